// The layout report written on a worker thread while the analysis goes on:
// the job hands over each record of the work file once no later entry can
// change it, and the notes at their places.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "report/layout_report.h"
#include "report/page_header.h"
#include "report/report_sink.h"

class ReportStream {
 public:
  // The report goes to report_file_name (appended to when append), its
  // pages naming source_file_name. The header is used on the worker until
  // Finish or Abandon.
  ReportStream(std::string source_file_name, std::string report_file_name, bool append, PageHeader& header);
  ~ReportStream();  // abandons a stream that was not finished
  ReportStream(const ReportStream&) = delete;
  ReportStream& operator=(const ReportStream&) = delete;

  // Opens the report and starts the worker; false when it cannot start (the
  // report is then written the usual way, after the analysis).
  bool Start();
  // The next record of the work file, as its 97-byte image.
  void AddRecord(const std::string& image);
  // A note line before the next record (or, after EndRecords, at the end).
  void AddNote(const std::string& text);
  // Every record has been handed over.
  void EndRecords();
  // The report is completed and closed. The outcome names the report for a
  // failed write.
  ReportOutcome Finish();
  // The analysis failed: nothing more is written, and the worker ends.
  void Abandon();

 private:
  std::unique_ptr<class RecordChannel> channel_;
  FileSink sink_;
  std::string source_file_name_;
  std::string report_file_name_;
  bool append_;
  PageHeader& header_;
};

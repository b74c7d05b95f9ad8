// A source's records added to the layout document on a worker thread while
// the analysis goes on: the job hands over the details of each record as the
// entry is read, and the record of the work file once no later entry can
// change it.
#pragma once

#include <memory>
#include <string>

#include "report/layout_document.h"
#include "report/layout_report.h"

class DocumentStream {
 public:
  // The source named source_name goes into document, which is used on the
  // worker until Finish or Abandon. Details waiting for their records go to
  // the scratch file details_file_name beyond a memory budget (see
  // DetailsStore).
  DocumentStream(LayoutDocument& document, std::string source_name, bool word_storage, std::string details_file_name);
  ~DocumentStream();  // abandons a stream that was not finished
  DocumentStream(const DocumentStream&) = delete;
  DocumentStream& operator=(const DocumentStream&) = delete;

  // Starts the worker; false when it cannot start (nothing has then been
  // written, and the source is added the usual way after the analysis).
  bool Start();
  // The details of the next record recorded.
  void AddDetails(const EntryDetails& details);
  // The next record of the work file, as its 97-byte image.
  void AddRecord(const std::string& image);
  // The source is complete in the document. The outcome counts its records;
  // a failed write has an empty file name (the document's is the caller's),
  // a failure of the details' scratch file names that file.
  ReportOutcome Finish();
  // The analysis failed: nothing more is written, and the worker ends.
  void Abandon();

 private:
  std::unique_ptr<class RecordChannel> channel_;
  LayoutDocument& document_;
  std::string source_name_;
  bool word_storage_;
  std::string details_file_name_;
};

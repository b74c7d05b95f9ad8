// The layout report.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cobol/data_entry.h"
#include "layout/offsets.h"
#include "report/columns.h"
#include "report/page_header.h"
#include "report/report_sink.h"

using DataTypeLiterals = std::array<std::string, kMaxDataTypeCode + 1>;
void LoadDataTypeLiterals(DataTypeLiterals& type_literals);

// A line of its own in the report after the entry with that record
// number (0: before the first), such as a COPY member that was not found.
struct ReportNote {
  int32_t after_record = 0;
  std::string text;
};

// How writing a report or a listing went: 0, or the error number of the
// failed file operation and the name of the file that failed (the work
// file, the report file or the source).
struct ReportOutcome {
  int16_t error = 0;
  std::string failed_file;
  int32_t entry_count = 0;  // entries reported (0 after a failure)

  // The failure err of the file named file (empty: the report's own, which
  // the caller knows).
  static ReportOutcome Failure(const std::string& file, int16_t err) {
    ReportOutcome outcome;
    outcome.error = err;
    outcome.failed_file = file;
    return outcome;
  }
};

// Writes the layout report one work-file record at a time: the pages and
// their headings, a blank line before each level-01 and level-77 record, the
// detail line of each entry with the REDEFINES line under it, and note
// lines. Each call returns 0 or the error number of a failed write; after a
// failure nothing more is written.
class LayoutReportWriter {
 public:
  // Entries are placed with walk; pages are started through header.
  LayoutReportWriter(const std::string& source_file_name, ReportSink& out, PageHeader& header, OffsetWalk& walk);
  // The next record, as its 97-byte image.
  int16_t AddRecord(std::string_view image);
  // The next record, decoded.
  int16_t AddEntry(DataEntry entry);
  // A note line, such as a COPY member that was not found.
  int16_t AddNote(const std::string& text);
  // After the last record: a source without entries still gets a page with
  // the column heading, so the report never looks like the output of a
  // failed run.
  int16_t EndRecords();

 private:
  int16_t StartPageIfFull();
  int16_t WriteLine(std::string_view text);

  const std::string& source_file_name_;
  ReportSink& out_;
  PageHeader& header_;
  OffsetWalk& walk_;
  DataTypeLiterals type_literals_;
  int16_t lines_printed_;
  long record_count_ = 0;
  int16_t error_ = 0;
  columns::LineBuffer line_;
};

// Reads the closed work file back, placing every entry at its offset with
// walk, and writes the report pages to out, each note at its place.
ReportOutcome WriteLayoutReport(const std::string& source_file_name, const std::string& work_file_name, ReportSink& out,
                                PageHeader& header, OffsetWalk& walk, const std::vector<ReportNote>& notes = {});
// The same into the report file report_file_name (appended to when append,
// else replaced), which is closed afterwards.
ReportOutcome WriteLayoutReport(const std::string& source_file_name, const std::string& work_file_name,
                                const std::string& report_file_name, bool append, PageHeader& header, OffsetWalk& walk,
                                const std::vector<ReportNote>& notes = {});

// Opens the report file report_file_name (appended to when append, else
// created anew), hands it to write and closes it. A failed open or close,
// and a failure of write without a file name, name the report file.
ReportOutcome WriteReportFile(const std::string& report_file_name, bool append,
                              const std::function<ReportOutcome(ReportSink&)>& write);

// The report's type column of an entry, trimmed: the type code, "SL" or
// "ST" for a separate sign, empty for groups and condition names. The view
// is into type_literals or a constant.
std::string_view TypeCode(const DataEntry& entry, const DataTypeLiterals& type_literals);

// The layout report.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "layout/offsets.h"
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

// The report's type column of an entry, trimmed: the type code, "SL" or
// "ST" for a separate sign, empty for groups and condition names.
std::string TypeCode(const DataEntry& entry, const DataTypeLiterals& type_literals);

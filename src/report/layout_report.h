// The layout report.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "layout/offsets.h"

using DataTypeLiterals = std::array<std::string, kMaxDataTypeCode + 1>;
void LoadDataTypeLiterals(DataTypeLiterals& type_literals);

// Reads the closed work file INFILENAME back and writes the report to
// OUTFILENAME (appended when APPENDIT, else replaced). Returns 0, or the
// error number of a failed file operation. NODATANAMES is the number of
// entries reported (0 after a failure).
// A line of its own in the report after the entry with that record
// number (0: before the first), such as a COPY member that was not found.
struct ReportNote {
  int32_t after_record = 0;
  std::string text;
};
int16_t WriteLayoutReport(const std::string& source_file_name, const std::string& work_file_name, const std::string& report_file_name,
                     int32_t& entry_count, OffsetWalk& walk, const int16_t& append,
                     const std::vector<ReportNote>& notes = {});

// The file whose operation made the last WriteLayoutReport or WriteSourceListing
// fail (the work file, the report file or the source); empty after success.
// Lets the caller name it in its message.
const std::string& FailedFileName();

// The layout report.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cobol/data_entry.h"

using DATATYPELITERALS = std::array<std::string, kMaxDataTypes + 1>;
void LOADDATATYPELITERALS(DATATYPELITERALS& type_literals);

// Reads the closed work file INFILENAME back and writes the report to
// OUTFILENAME (appended when APPENDIT, else replaced). Returns 0, or the
// error number of a failed file operation. NODATANAMES is the number of
// entries reported (0 after a failure).
int16_t SHOWWORKFILE(const std::string& source_file_name, const std::string& work_file_name, const std::string& report_file_name,
                     int32_t& entry_count, int16_t& restart, const int16_t& append);

// The file whose operation made the last SHOWWORKFILE or OUTPUTCOBOLFILE
// fail (the work file, the report file or the source); empty after success.
// Lets the caller name it in its message.
const std::string& REPORTFAILEDFILE();

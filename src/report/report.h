// The layout report.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cobol/kartoa.h"

using DATATYPELITERALS = std::array<std::string, MAXDATATYPES + 1>;
void LOADDATATYPELITERALS(DATATYPELITERALS& DTLIT);

// Reads the closed work file INFILENAME back and writes the report to
// OUTFILENAME (appended when APPENDIT, else replaced). Returns 0, or the
// error number of a failed file operation.
int16_t SHOWWORKFILE(const std::string& COBOLFILE, const std::string& INFILENAME, const std::string& OUTFILENAME,
                     int32_t& NODATANAMES, int16_t& RESTART, const int16_t& APPENDIT);

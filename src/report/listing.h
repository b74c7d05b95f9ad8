// The source listing appended after the report.
#pragma once

#include <cstdint>
#include <string>

// Returns 0, or the error number of a failed file operation.
int16_t OUTPUTCOBOLFILE(const std::string& COBOLFILE, const std::string& REPORTFILE);

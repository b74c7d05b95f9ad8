// The source listing appended after the report.
#pragma once

#include <cstdint>
#include <string>

// Returns 0, or the error number of a failed file operation; the file that
// failed is then FailedFileName() (report/report.h).
int16_t WriteSourceListing(const std::string& source_file_name, const std::string& report_file_name);

// The source listing appended after the report.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos_files.h"

// Copies the open source from its first line (it is read again from the
// start). Returns 0, or the error number of a failed file operation; the
// file that failed is then FailedFileName() (report/layout_report.h).
int16_t WriteSourceListing(dos::TextReader& source, const std::string& source_file_name,
                           const std::string& report_file_name);
// The same for a source opened here by its name.
int16_t WriteSourceListing(const std::string& source_file_name, const std::string& report_file_name);

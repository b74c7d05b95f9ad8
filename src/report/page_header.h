// Page headers shared by the report and the source listing.
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos_files.h"

// Starts a page: a form-feed line from the second page of the run on, then
// the two header lines. LINESPRINTED becomes 2. Returns 0 or an error number.
int16_t WritePageHeader(const std::string& source_file_name, dos::TextWriter& report, int16_t& lines_printed);
// Forgets the page number, date and time of the run.
void ResetHeaderState();

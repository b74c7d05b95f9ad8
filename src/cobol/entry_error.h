// The message for a status left over at the end of a file.
#pragma once

#include <cstdint>
#include <string>

#include "cobol/data_entry.h"

// Batch mode: one line on standard output. Interactive mode: the status and
// the entry's level, name and picture on the screen from the cursor, then a
// wait for one key. Statuses 1, 4 and 8 are not shown.
void ReportEntryError(const DataEntry& entry, int16_t status, bool batch);

// The line of batch mode for the status, or "" for statuses 1, 4 and 8.
std::string EntryErrorLine(int16_t status);

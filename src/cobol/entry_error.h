// The text of the message for a status left over at the end of a file: the
// line of batch mode and the lines interactive mode shows (ui/entry_error_screen
// puts those on the screen).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cobol/data_entry.h"

// Statuses 1, 4 and 8 are not shown in either mode.
bool IsEntryErrorShown(int16_t status);

// The line of batch mode for the status, or "" for statuses 1, 4 and 8.
std::string EntryErrorLine(int16_t status);

// The lines of interactive mode: the status and the entry's level, name and
// picture, then a blank line; none for statuses 1, 4 and 8.
std::vector<std::string> EntryErrorScreenLines(const DataEntry& entry, int16_t status);

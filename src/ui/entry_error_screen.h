// The message for a status left over at the end of a file, on the screen of
// interactive mode.
#pragma once

#include <cstdint>

#include "cobol/data_entry.h"

// The status and the entry's level, name and picture on the screen from
// the cursor, then a wait for one key. Statuses 1, 4 and 8 are not shown.
void ShowEntryError(const DataEntry& entry, int16_t status);

// Offsets of the items within their records.
#pragma once

#include <cstdint>

#include "cobol/data_entry.h"

// Sets OFFSET of the record just read back from the work file. SECONDFILE
// (the driver's restart flag) clears the state and is set back to FALSE.
void PlaceEntryOffset(DataEntry& data_name, int16_t& restart);
// Forgets the run-wide state, as at program start.
void ResetOffsetState();

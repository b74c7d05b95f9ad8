// The data description entry parser.
#pragma once

#include <cstdint>
#include <string>

#include "cobol/data_entry.h"

// The empty record: LEVEL "00", OCCURS 1, numbers and flags 0, text blank,
// DATATYPE left as two blanks.
void InitializeEntry(DataEntry& data_name);

// Turns one sentence into a record and a status. SOURCEIN is trimmed and
// stripped of literals in place.
void ParseEntry(std::string& sentence, DataEntry& data_name, int16_t& status);

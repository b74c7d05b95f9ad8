// The group table: running sizes of open groups and group USAGE.
#pragma once

#include <array>
#include <cstdint>

#include "cobol/data_entry.h"

struct GROUPTYPE {
  uint8_t active = 0;
  int32_t record_number = 0;
  int32_t occurs = 0;
  int16_t redefines = 0;
  int16_t data_type = 0;
  int64_t current_size = 0;
};

// Entries 0 to 49, one per level number.
using GROUPTABLE = std::array<GROUPTYPE, 50>;

void PROCESSGROUPSTARTEND(DATANAMETYPE& data_name, GROUPTABLE& groups, int32_t& record_number, int16_t& handle);
void UPDATEGROUPARRAY(DATANAMETYPE& data_name, GROUPTABLE& groups, int16_t& binary_storage, int16_t& status);
// Forgets the run-wide state (the level of the previous entry).
void RESETGROUPSTATE();

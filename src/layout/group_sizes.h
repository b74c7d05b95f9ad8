// The group table: running sizes of open groups and group USAGE.
#pragma once

#include <array>
#include <cstdint>

#include "cobol/data_entry.h"

struct GROUPTYPE {
  uint8_t ACTIVE = 0;
  int32_t RECORDNO = 0;
  int32_t GROUPOCCURS = 0;
  int16_t GROUPREDEFINES = 0;
  int16_t GROUPDATATYPE = 0;
  int64_t CURRENTSIZE = 0;
};

// Entries 0 to 49, one per level number.
using GROUPTABLE = std::array<GROUPTYPE, 50>;

void PROCESSGROUPSTARTEND(DATANAMETYPE& DATANAME, GROUPTABLE& GROUP, int32_t& RECNUM, int16_t& HANDLE);
void UPDATEGROUPARRAY(DATANAMETYPE& DATANAME, GROUPTABLE& GROUP, int16_t& COMPSTORAGE, int16_t& STATUS);
// Forgets the run-wide state (the level of the previous entry).
void RESETGROUPSTATE();

// The group table: running sizes of open groups and group USAGE.
#pragma once

#include <array>
#include <cstdint>

#include "cobol/data_entry.h"

struct GroupTableEntry {
  uint8_t active = 0;
  int32_t record_number = 0;
  int32_t occurs = 0;
  int16_t redefines = 0;
  int16_t data_type = 0;
  int64_t current_size = 0;
};

// Entries 0 to 49, one per level number.
using GroupTable = std::array<GroupTableEntry, 50>;

void CloseAndOpenGroups(DataEntry& data_name, GroupTable& groups, int32_t& record_number, int16_t& handle);
void AddEntryToGroups(DataEntry& data_name, GroupTable& groups, int16_t& binary_storage, int16_t& status);
// Forgets the run-wide state (the level of the previous entry).
void ResetGroupState();

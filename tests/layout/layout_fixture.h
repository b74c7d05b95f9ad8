// Records as the entry parser leaves them, and a run of the record steps
// through the real work file followed by the offset walk of the report.
#pragma once

#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "layout/group_sizes.h"

namespace layout_test {

// One entry: level, name, type, size of one occurrence, occurs, redefines.
struct Entry {
  std::string level;
  std::string name;
  int16_t data_type = kAlphanumeric;
  int32_t size = 0;
  int16_t occurs = 1;
  std::string redefines = "";
  std::string picture = "";
  int16_t digits = 0;
};

DataEntry MakeRecord(const Entry& e);

// Writes the entries as the driver does (group steps, then the write),
// closes the groups with the final level-01 record, closes the work file,
// and reads it back through PlaceEntryOffset as the report writer does.
// RESTART is the flag handed to the offset walk and is left as it returns.
std::vector<DataEntry> Analyse(const std::vector<Entry>& entries, int16_t& restart,
                                  int16_t binary_storage = kByteStorage);

std::string NameOf(const DataEntry& d);

}  // namespace LAYOUTTEST

// Records as the entry parser leaves them, and a run of the record steps
// through the real work file followed by the offset walk of the report.
#pragma once

#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "layout/group_sizes.h"

namespace LAYOUTTEST {

// One entry: level, name, type, size of one occurrence, occurs, redefines.
struct ENTRY {
  std::string LEVEL;
  std::string NAME;
  int16_t TYPE = ALPHANUMERIC;
  int32_t SIZE = 0;
  int16_t OCCURS = 1;
  std::string REDEFINES = "";
  std::string PICTURE = "";
  int16_t DIGITS = 0;
};

DATANAMETYPE MAKERECORD(const ENTRY& e);

// Writes the entries as the driver does (group steps, then the write),
// closes the groups with the final level-01 record, closes the work file,
// and reads it back through UPDATERECORDOFFSET as the report writer does.
// RESTART is the flag handed to the offset walk and is left as it returns.
std::vector<DATANAMETYPE> ANALYSE(const std::vector<ENTRY>& entries, int16_t& RESTART,
                                  int16_t COMPSTORAGE = COMPSTORAGEBYTE);

std::string NAMEOF(const DATANAMETYPE& d);

}  // namespace LAYOUTTEST

// The texts of an EntryDetails held as strings, for tests and fuzz targets
// that keep details beyond the life of the texts they were read from.
#pragma once

#include <cstdint>
#include <string>

#include "cobol/entry_details.h"

namespace test_support {

struct OwnedDetails {
  std::string line, picture, usage, depending_on, values;
  bool has_occurs = false;
  int32_t occurs_min = 0, occurs_max = 0;
  bool sync = false;

  // Views into this object's strings.
  EntryDetails View() const {
    EntryDetails d;
    d.line = line;
    d.picture = picture;
    d.usage = usage;
    d.depending_on = depending_on;
    d.values = values;
    d.has_occurs = has_occurs;
    d.occurs_min = occurs_min;
    d.occurs_max = occurs_max;
    d.sync = sync;
    return d;
  }
};

}  // namespace test_support

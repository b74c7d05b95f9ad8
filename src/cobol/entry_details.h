// What an entry's text says beyond its layout record, as written: the
// clause texts the layout document shows.
#pragma once

#include <cstdint>
#include <string_view>

// The texts are views: into the entry's text while it is read, into a
// record of the details queue afterwards.
struct EntryDetails {
  std::string_view line;     // where the entry starts: "12", "MEMBER.CPY:3"; empty for a generated record
  std::string_view picture;  // the PICTURE string as written, empty without one
  std::string_view usage;    // the USAGE as written; empty without one
  bool has_occurs = false;
  int32_t occurs_min = 0;
  int32_t occurs_max = 0;
  std::string_view depending_on;
  bool sync = false;
  // The VALUE texts of a condition name, as written, each followed by a
  // line end (no entry's text holds one).
  std::string_view values;
};

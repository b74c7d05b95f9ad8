// The directory search over DOS names.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_errors.h"

namespace dos {

// Directory search, as find first / find next. A hit is the 43-byte entry
// record: 21 reserved bytes, attribute at 21, packed time at 22, packed date
// at 24, 32-bit size at 26, the upper-case 8.3 name (or alias) at 30,
// zero-terminated. The mask selects hidden (2), system (4) and directory (16)
// entries besides ordinary files. "." is never delivered, ".." is in a
// subdirectory, before the other hits, which follow the sorted host names.
// A pattern ending in ":" or "\" means that directory, "*.*".
// Matching is that of 8.3 directory entries: base and extension are
// compared separately, "?" matches any character or the padding, "*" fills
// the rest of its part with "?"; so "*.*" matches every name and "*" or "*."
// only names without an extension. A pattern without wildcards finds what
// opening that name would open.
using DirEntryRecord = std::array<uint8_t, 43>;
struct DirSearch {
  std::vector<DirEntryRecord> hits;
  std::size_t next_hit = 0;
};
// 0 and the first hit, or kErrFileNotFound when nothing matches (or another
// error number when the directory cannot be searched).
int16_t FindFirst(const std::string& pattern, uint8_t mask, DirSearch& search, DirEntryRecord& hit);
// 0 and the next hit, or kErrFileNotFound when there is none.
int16_t FindNext(DirSearch& search, DirEntryRecord& hit);

// Packed directory date and time.
void UnpackDate(uint16_t packed, int& month, int& day, int& year);
void UnpackTime(uint16_t packed, int& hour, int& minute);

}  // namespace dos

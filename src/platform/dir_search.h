// The directory search over DOS names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_errors.h"

namespace dos {

// One hit of the directory search: what a DOS directory entry shows of a
// file or directory.
struct DirEntry {
  uint8_t attribute = 0;
  uint16_t time = 0;  // packed local time: hour << 11 | minute << 5 | second / 2
  uint16_t date = 0;  // packed local date: (year - 1980) << 9 | month << 5 | day, 1980 to 2107
  uint32_t size = 0;  // bytes of a regular file (4 GB and more: 4,294,967,295), else 0
  std::string name;   // the upper-case 8.3 name or alias, or ".."
};

// Directory search, as find first / find next. The mask selects hidden
// (2), system (4) and directory (16)
// entries besides ordinary files. "." is never delivered, ".." is in a
// subdirectory, before the other hits, which follow the sorted host names.
// A pattern ending in ":" or "\" means that directory, "*.*".
// Matching is that of 8.3 directory entries: base and extension are
// compared separately, "?" matches any character or the padding, "*" fills
// the rest of its part with "?"; so "*.*" matches every name and "*" or "*."
// only names without an extension. A pattern without wildcards finds what
// opening that name would open.
struct DirSearch {
  std::vector<DirEntry> hits;
  std::size_t next_hit = 0;
};
// 0 and the first hit, or kErrFileNotFound when nothing matches (or another
// error number when the directory cannot be searched).
int16_t FindFirst(const std::string& pattern, uint8_t mask, DirSearch& search, DirEntry& hit);
// 0 and the next hit, or kErrFileNotFound when there is none.
int16_t FindNext(DirSearch& search, DirEntry& hit);

// Packed directory date and time.
void UnpackDate(uint16_t packed, int& month, int& day, int& year);
void UnpackTime(uint16_t packed, int& hour, int& minute);

}  // namespace dos

// Directory entries: gathering, aligning, sorting and formatting
// the entries that the directory window lists.
#pragma once

#include <cstdint>
#include <climits>
#include <string>
#include <vector>

#include "platform/dos_files.h"

// One entry of a listing: the directory search's hit, its name made the
// list's 13-column name field (see AlignDirEntryName).
using DirEntryRecord = dos::DirEntry;

namespace dir_entry {
constexpr std::size_t kNameLength = 13;
// A listing holds entries 1 to kMaxEntries (the count is 16 bits); entry 0
// is never used.
constexpr int16_t kMaxEntries = INT16_MAX;
constexpr std::size_t kDisplayWidth = 40;
}  // namespace dir_entry

// Entries of a listing from index 1; it grows with the directory.
using DirEntryList = std::vector<DirEntryRecord>;

// Fills entries 1 to entry_count from the current directory: the parent
// entry ".." outside a root, plain directories whatever the mask, and the
// files (hidden ones included, system entries not) that match file_mask.
// Directory names are lower-cased and every name is aligned. Entries beyond
// kMaxEntries are not stored; left_out receives how many were left out.
void BuildDirEntryArray(DirEntryList& entries, int16_t& entry_count, const std::string& file_mask, int16_t& left_out);

// Sorts the entries from 1 on by their name fields, by character code.
void SortDirEntries(DirEntryList& entries);

// The 40-character list line of an entry: name, size or <DIR>, MM-DD-YY and
// hh:mm with a or p.
void FormatDirEntryLine(const DirEntryRecord& entry, std::string& line);

// Aligns the name: base in 8 columns, the period in column 9, extension,
// blank-padded to 13 ("PAY.COB" -> "PAY     .COB ").
void AlignDirEntryName(DirEntryRecord& entry);

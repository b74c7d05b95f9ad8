// Offsets of the items within their records, computed while the work file
// is read back in record order.
#include "layout/offsets.h"

#include <array>
#include <string>

#include "layout/saturating_math.h"

namespace {

using saturating::Add;
using saturating::Multiply;

// Run-wide state of the walk.
bool started = false;
// Bytes used so far at each level inside the enclosing group (levels 2-49).
std::array<int64_t, 50> bytes_used{};
// OCCURS of the group most recently seen at each level (levels 2-49).
std::array<int64_t, 50> level_occurs{};
// Level of the previous entry, condition names and RENAMES not counted.
int16_t previous_level = 99;
// The previous entry at a level 02-49, with its offset.
DataEntry previous_entry{};

bool IsGroup(const DataEntry& d) { return d.data_type == kGroupItem; }
bool HasRedefines(const DataEntry& d) { return d.redefines_flag != 0; }

int64_t BytesUsedThrough(int level) {
  int64_t sum = 0;
  for (int k = 2; k <= level; ++k) sum = Add(sum, bytes_used[k]);
  return sum;
}

void ClearDeeperLevels(int level) {
  for (int k = level + 1; k <= 49; ++k) {
    bytes_used[k] = 0;
    level_occurs[k] = 1;
  }
}

void StartRecord(DataEntry& d, int16_t level) {
  d.offset = 0;
  ClearDeeperLevels(1);
  previous_entry.offset = 0;
  previous_entry.size = 0;
  previous_level = level;
}

// The entry ends one or more groups: the storage of the group just left,
// all occurrences of it and of the groups nested in it, is folded into
// this level.
void PlaceAfterClosedGroups(DataEntry& d, int level) {
  int64_t subordinate_bytes = 0;
  if (!HasRedefines(d)) {
    int64_t scale = level_occurs[level];
    for (int k = level + 1; k <= 49; ++k) {
      subordinate_bytes = Add(subordinate_bytes, Multiply(bytes_used[k], scale));
      scale = Multiply(level_occurs[k], scale);
    }
  }
  int64_t offset = BytesUsedThrough(level);
  // A redefining entry starts where the group it redefines started.
  if (!HasRedefines(d)) {
    offset = Add(offset, subordinate_bytes);
    bytes_used[level] = Add(bytes_used[level], subordinate_bytes);
  }
  d.offset = saturating::ClampToInt32(offset);
  if (!IsGroup(d)) bytes_used[level] = Add(bytes_used[level], saturating::TotalStorage(d));
  ClearDeeperLevels(level);
  if (IsGroup(d)) level_occurs[level] = d.occurs;
}

void PlaceSibling(DataEntry& d, int level) {
  // A redefining entry steps back over the area it shares with the entry
  // before it.
  if (HasRedefines(d)) bytes_used[level] = Add(bytes_used[level], -saturating::TotalStorage(d));
  d.offset = saturating::ClampToInt32(BytesUsedThrough(level));
  if (!IsGroup(d))
    bytes_used[level] = Add(bytes_used[level], saturating::TotalStorage(d));
  else
    level_occurs[level] = d.occurs;
}

void MoveDown(DataEntry& d, int level) {
  d.offset = previous_entry.offset;
  if (!IsGroup(d))
    bytes_used[level] = saturating::TotalStorage(d);
  else
    level_occurs[level] = d.occurs;
}

}  // namespace

void PlaceEntryOffset(DataEntry& data_name, int16_t& restart) {
  if (!started) {
    started = true;
    previous_level = 99;
  }
  if (restart != 0) {
    bytes_used.fill(0);
    level_occurs.fill(0);
    restart = kFalse;
    previous_level = 99;
    previous_entry = StringToEntry(std::string(kDataEntrySize, ' '));
  }
  const int16_t level = saturating::LevelNumber(data_name);

  if (level == 88) {
    // A condition name sits on the item it follows.
    data_name.offset = previous_entry.offset;
    return;
  }
  if (level == 66) return;
  if (level == 1 || level == 77) {
    StartRecord(data_name, level);
    return;
  }
  // No level the parser accepts falls here; such an entry is left as read
  // and does not disturb the walk.
  if (level > 49) return;

  if (previous_level > level)
    PlaceAfterClosedGroups(data_name, level);
  else if (previous_level == level)
    PlaceSibling(data_name, level);
  else
    MoveDown(data_name, level);
  previous_level = level;
  previous_entry = data_name;
}

void ResetOffsetState() {
  started = false;
  bytes_used.fill(0);
  level_occurs.fill(0);
  previous_level = 99;
  previous_entry = DataEntry{};
}

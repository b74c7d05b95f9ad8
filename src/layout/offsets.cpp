// The offset walk: offsets of the items within their records, computed
// while the work file is read back in record order (or kept as written).
#include "layout/offsets.h"

#include "layout/saturating_math.h"

namespace {

using saturating::Add;
using saturating::Multiply;

bool IsGroup(const DataEntry& d) { return d.data_type == DataType::kGroupItem; }

}  // namespace

int64_t OffsetWalk::BytesUsedThrough(int level) const {
  int64_t sum = 0;
  for (int k = 2; k <= level; ++k) sum = Add(sum, bytes_used_[k]);
  return sum;
}

void OffsetWalk::ClearDeeperLevels(int level) {
  for (int k = level + 1; k <= 49; ++k) {
    bytes_used_[k] = 0;
    level_occurs_[k] = 1;
  }
}

void OffsetWalk::StartRecord(DataEntry& d, int16_t level) {
  d.offset = 0;
  ClearDeeperLevels(1);
  previous_entry_.offset = 0;
  previous_entry_.size = 0;
  previous_level_ = level;
}

// The entry ends one or more groups: the storage of the group just left,
// all occurrences of it and of the groups nested in it, is folded into
// this level.
void OffsetWalk::PlaceAfterClosedGroups(DataEntry& d, int level) {
  int64_t subordinate_bytes = 0;
  if (!d.has_redefines) {
    int64_t scale = level_occurs_[level];
    for (int k = level + 1; k <= 49; ++k) {
      subordinate_bytes = Add(subordinate_bytes, Multiply(bytes_used_[k], scale));
      scale = Multiply(level_occurs_[k], scale);
    }
  }
  int64_t offset = BytesUsedThrough(level);
  // A redefining entry starts where the group it redefines started.
  if (!d.has_redefines) {
    offset = Add(offset, subordinate_bytes);
    bytes_used_[level] = Add(bytes_used_[level], subordinate_bytes);
  }
  d.offset = saturating::ClampToInt32(offset);
  if (!IsGroup(d)) bytes_used_[level] = Add(bytes_used_[level], saturating::TotalStorage(d));
  ClearDeeperLevels(level);
  if (IsGroup(d)) level_occurs_[level] = d.occurs;
}

void OffsetWalk::PlaceSibling(DataEntry& d, int level) {
  // A redefining entry steps back over the area it shares with the entry
  // before it.
  if (d.has_redefines) bytes_used_[level] = Add(bytes_used_[level], -saturating::TotalStorage(d));
  d.offset = saturating::ClampToInt32(BytesUsedThrough(level));
  if (!IsGroup(d))
    bytes_used_[level] = Add(bytes_used_[level], saturating::TotalStorage(d));
  else
    level_occurs_[level] = d.occurs;
}

void OffsetWalk::MoveDown(DataEntry& d, int level) {
  d.offset = previous_entry_.offset;
  if (!IsGroup(d))
    bytes_used_[level] = saturating::TotalStorage(d);
  else
    level_occurs_[level] = d.occurs;
}

void OffsetWalk::Place(DataEntry& entry) {
  if (offsets_in_records_) return;
  const int16_t level = saturating::LevelNumber(entry);

  if (level == 88) {
    // A condition name sits on the item it follows.
    entry.offset = previous_entry_.offset;
    return;
  }
  if (level == 66) return;
  if (level == 1 || level == 77) {
    StartRecord(entry, level);
    return;
  }
  // No level the parser accepts falls here; such an entry is left as read
  // and does not disturb the walk.
  if (level > 49) return;

  if (previous_level_ > level)
    PlaceAfterClosedGroups(entry, level);
  else if (previous_level_ == level)
    PlaceSibling(entry, level);
  else
    MoveDown(entry, level);
  previous_level_ = level;
  previous_entry_ = entry;
}

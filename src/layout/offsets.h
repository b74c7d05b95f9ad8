// The offset walk: the offsets of the items within their records, set as
// the work file is read back in record order, or taken from the records
// when the job's layout already wrote them there.
#pragma once

#include <array>
#include <cstdint>

#include "cobol/data_entry.h"

// One walk covers the records of one job; the next job takes a fresh walk.
class OffsetWalk {
 public:
  // Places records from their sizes alone (a work file written elsewhere).
  OffsetWalk() = default;
  // Leaves every record at the offset written in it: the work file of a
  // job, whose record layout sets each entry's offset.
  static OffsetWalk FromRecords() {
    OffsetWalk walk;
    walk.offsets_in_records_ = true;
    return walk;
  }

  // Sets the offset of the entry just read back from the work file.
  void Place(DataEntry& entry);

 private:
  int64_t BytesUsedThrough(int level) const;
  void ClearDeeperLevels(int level);
  void StartRecord(DataEntry& d, int16_t level);
  void PlaceAfterClosedGroups(DataEntry& d, int level);
  void PlaceSibling(DataEntry& d, int level);
  void MoveDown(DataEntry& d, int level);

  // Bytes used so far at each level inside the enclosing group (levels 2-49).
  std::array<int64_t, 50> bytes_used_{};
  // OCCURS of the group most recently seen at each level (levels 2-49).
  std::array<int64_t, 50> level_occurs_{};
  // Level of the previous entry, condition names and RENAMES not counted.
  int16_t previous_level_ = 99;
  // The previous entry at a level 02-49, with its offset.
  DataEntry previous_entry_{};
  bool offsets_in_records_ = false;
};

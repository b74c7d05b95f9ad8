// The record layout of a job: the size of every group and the offset of every
// entry, worked out as the entries arrive in source order and kept in the
// entries' own work-file records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "common/binary_storage.h"

class WorkFile;

class GroupSizes {
 public:
  // Lays out the entry just parsed and sized, which is record record_number
  // of the work file (numbered from 1), and sets its offset. Groups that the
  // entry ends are closed: their final size (and, for an entry that turned
  // out to be an item of a picture-less usage, its type and size) is written
  // into their records, and so is every offset that the close changes (an
  // item moved by alignment or by the padding of its table, and the
  // condition names on it). A numeric member takes the USAGE and SIGN of its
  // groups.
  void Add(DataEntry& entry, int32_t record_number, BinaryStorage binary_storage, WorkFile& work_file);
  // Closes every open group, as at the end of the source.
  void CloseAll(WorkFile& work_file);

  // After Add: the entry has a PICTURE under a floating-point USAGE (COMP-1,
  // COMP-2), which takes none; it was laid out as that usage all the same.
  bool PictureSetAside() const { return picture_set_aside_; }

  bool HasOpenGroup() const;
  bool IsOpen(int level) const;

 private:
  // An open group (or the record an entry at level 01 or 77 starts).
  struct Frame {
    int16_t level = 0;
    int32_t record_number = 0;  // 0: nothing to write back
    int64_t start = 0;          // offset from the start of the record
    int64_t end = 0;            // where the next member goes
    int64_t area_start = 0;     // the first entry of the area a REDEFINES shares
    bool has_area = false;
    bool has_members = false;
    bool redefines = false;     // shares the area of the entry before it
    bool counts = true;         // takes room in its parent
    int32_t occurs = 1;
    // USAGE and SIGN in force for the members.
    DataType usage = DataType::kUnset;
    int16_t usage_size = 0;
    bool synchronized = false;
    bool has_sign = false;
    bool sign_separate = false;
    bool sign_leading = false;
    // The alignment an occurrence of a table is rounded to, and the record
    // of the member that takes the padding in front of it (0: none).
    int64_t alignment = 0;
    int32_t last_item = 0;
  };

  // The condition names that follow one item, records first to last (any
  // RENAMES among them is left alone), kept while that item can still move.
  struct Conditions {
    int32_t item = 0;
    int32_t first = 0;
    int32_t last = 0;
  };

  // Where an entry goes in its parent: a REDEFINES shares the area of the
  // entry before it; one that redefines nothing takes no room.
  struct Placement {
    int64_t offset = 0;
    bool redefines = false;
    bool counts = true;
  };

  // The steps of Add: a condition name, the entry that starts a record, the
  // group an entry goes in (closing those it ends), what a member takes
  // from its groups, and a member group or item laid out in its parent.
  void AddCondition(DataEntry& entry, int32_t record_number);
  void StartRecord(DataEntry& entry, int16_t level, int32_t record_number, bool is_group, DataType own_usage,
                   WorkFile& work_file);
  Frame& ParentOf(int16_t level, WorkFile& work_file);
  void InheritFromGroups(DataEntry& entry, const Frame& parent, bool is_group, BinaryStorage binary_storage);
  void OpenGroup(DataEntry& entry, int16_t level, int32_t record_number, DataType own_usage, const Placement& at);
  void PlaceItem(DataEntry& entry, int32_t record_number, const Placement& at);

  void Close(WorkFile& work_file);
  void Place(Frame& parent, int64_t offset, int64_t storage, bool redefines, bool counts);
  // Moves the item of a closed record by delta bytes, with its conditions.
  void ShiftRecord(int32_t record_number, int64_t delta, WorkFile& work_file);
  // Gives the conditions kept for item the item's new offset.
  void MoveConditions(int32_t item, int32_t offset, WorkFile& work_file);
  // Only an open group, or the last item of one, can still move.
  bool CanMove(int32_t record_number) const;
  void ForgetSettledConditions();

  std::vector<Frame> open_;
  std::vector<Conditions> conditions_;
  // The last entry that is neither a condition nor a RENAMES, and its offset.
  int32_t last_record_ = 0;
  int32_t last_offset_ = 0;
  // The record of the work file being changed, its room used again.
  std::string record_;
  bool picture_set_aside_ = false;
};

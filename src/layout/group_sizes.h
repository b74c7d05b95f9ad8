// The group table of a job: the running sizes of the open groups and the
// USAGE they pass on to their numeric members.
#pragma once

#include <array>
#include <cstdint>

#include "cobol/data_entry.h"

class WorkFile;

class GroupSizes {
 public:
  // Closes every open group that the entry ends, writing its final size into
  // its work-file record, and opens the entry when it is a group.
  // RECORD_NUMBER is the entry's own record in the work file.
  void CloseAndOpen(const DataEntry& entry, int32_t record_number, WorkFile& work_file);
  // Gives a numeric member the USAGE of its nearest open group (and sizes it
  // again), makes every group a plain group, and adds the entry's storage to
  // the open groups.
  void AddEntry(DataEntry& entry, BinaryStorage binary_storage);
  bool HasOpenGroup() const;
  bool IsOpen(int level) const { return level >= 0 && level <= 49 && groups_[level].active; }

 private:
  struct OpenGroup {
    bool active = false;
    int32_t record_number = 0;
    int32_t occurs = 0;
    bool redefines = false;
    DataType data_type = DataType::kUnset;
    int64_t current_size = 0;
  };
  void CloseGroup(OpenGroup& group, WorkFile& work_file);

  // One entry per level number, 0 to 49.
  std::array<OpenGroup, 50> groups_{};
  // The level of the previous entry.
  int16_t previous_level_ = 49;
};

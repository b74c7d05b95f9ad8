// Group table: opens and closes groups, passes group USAGE down to numeric
// members and accumulates the storage of every open group.
#include "layout/group_sizes.h"

#include <string>

#include "cobol/picture.h"
#include "layout/saturating_math.h"
#include "layout/work_file.h"

namespace {

// Level of the previous entry seen by CloseAndOpenGroups, for the whole run.
int16_t previous_level = 0;
bool started = false;

// Elementary type a NUMERIC member takes under a group with this USAGE, or 0.
int16_t MemberTypeForGroup(int16_t group_type) {
  switch (group_type) {
    case kGroupComp: return kComp;
    case kGroupComp1: return kComp1;
    case kGroupComp2: return kComp2;
    case kGroupComp3: return kComp3;
    case kGroupComp4: return kComp4;
    case kGroupComp5: return kComp5;
    case kGroupCompX: return kCompX;
    case kGroupPackedDecimal: return kPackedDecimal;
    default: return 0;
  }
}

// Writes the final size of one occurrence into the group's record and frees
// the table entry.
void CloseGroup(GroupTableEntry& g, int16_t& handle) {
  std::string rec;
  int16_t status = 0;
  // A failed read or write leaves the record as it is; nothing acts on it.
  AccessWorkFile(work_file::kRead, "", rec, g.record_number, handle, status);
  DataEntry d = StringToEntry(rec);
  // A table that occurs zero times has no storage.
  d.size = g.occurs == 0 ? 0 : saturating::ClampToInt32(g.current_size / g.occurs);
  rec = EntryToString(d);
  AccessWorkFile(work_file::kWrite, "", rec, g.record_number, handle, status);
  g.record_number = 0;
  g.active = 0;
  g.current_size = 0;
  g.occurs = 1;
  g.redefines = 0;
  g.data_type = 0;
}

}  // namespace

void CloseAndOpenGroups(DataEntry& data_name, GroupTable& groups, int32_t& record_number, int16_t& handle) {
  if (!started) {
    started = true;
    previous_level = 49;
  }
  const int16_t level = saturating::LevelNumber(data_name);
  // A level-77 item is a record of its own: it ends every open group as a
  // level-01 entry does.
  const int16_t first_closed_level = level == 77 ? 1 : level;
  if (previous_level >= first_closed_level) {
    for (int i = 49; i >= first_closed_level; --i)
      if (groups[i].active) CloseGroup(groups[i], handle);
  }
  if (saturating::IsGroupType(data_name.data_type) && level <= 49) {
    GroupTableEntry& g = groups[level];
    g.active = kByteTrue;
    g.record_number = record_number;
    g.occurs = data_name.occurs;
    g.data_type = data_name.data_type;
    g.redefines = data_name.redefines_flag != 0 ? kTrue : kFalse;
  }
  previous_level = level;
}

void AddEntryToGroups(DataEntry& data_name, GroupTable& groups, int16_t& binary_storage, int16_t& status) {
  (void)status;
  const int16_t level = saturating::LevelNumber(data_name);

  // Only the nearest open group below the entry decides its USAGE.
  if (data_name.data_type == kNumeric && level >= 1 && level <= 49) {
    int i = level;
    do {
      --i;
      if (groups[i].active) {
        const int16_t t = MemberTypeForGroup(groups[i].data_type);
        if (t != 0) {
          data_name.data_type = t;
          int16_t local_status = 0;
          ComputeEntrySize(data_name, binary_storage, local_status);
        }
        break;
      }
    } while (i > 1);
  }

  // Every group is a plain group from here on; its USAGE lives on in the table.
  if (saturating::IsGroupType(data_name.data_type)) data_name.data_type = kGroupItem;

  // A level-77 item belongs to no group.
  if (level == 77) return;

  // Each open group holds the storage of all its occurrences: the entry's
  // storage times the occurs of every open group from that one inwards.
  // An entry that redefines another, or that takes no storage of its own,
  // adds nothing to any group.
  const int64_t storage = saturating::TotalStorage(data_name);
  if (data_name.redefines_flag != 0 || storage == 0) return;
  int64_t scale_factor = 1;
  for (int i = 49; i >= 1; --i) {
    GroupTableEntry& g = groups[i];
    if (g.active && data_name.redefines_flag == 0) {
      const int64_t scaled = saturating::Multiply(saturating::Multiply(storage, g.occurs), scale_factor);
      g.current_size = saturating::Add(g.current_size, scaled);
      scale_factor = saturating::Multiply(g.occurs, scale_factor);
    }
    // A redefining group measures its own members only.
    if (g.redefines != 0) break;
  }
}

void ResetGroupState() {
  previous_level = 0;
  started = false;
}

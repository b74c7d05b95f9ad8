// The group table: opens and closes groups, passes group USAGE down to
// numeric members and accumulates the storage of every open group.
#include "layout/group_sizes.h"

#include <string>

#include "cobol/picture.h"
#include "layout/saturating_math.h"
#include "layout/work_file.h"

namespace {

// The elementary type a numeric member takes under a group with this
// USAGE; kUnset when the group passes none on.
DataType MemberTypeForGroup(DataType group_type) {
  switch (group_type) {
    case DataType::kGroupComp: return DataType::kComp;
    case DataType::kGroupComp3: return DataType::kComp3;
    case DataType::kGroupComp4: return DataType::kComp4;
    case DataType::kGroupComp5: return DataType::kComp5;
    case DataType::kGroupCompX: return DataType::kCompX;
    case DataType::kGroupPackedDecimal: return DataType::kPackedDecimal;
    default: return DataType::kUnset;
  }
}

}  // namespace

// Writes the final size of one occurrence into the group's record and frees
// the table entry.
void GroupSizes::CloseGroup(OpenGroup& g, WorkFile& work_file) {
  std::string rec;
  // A failed read or write is kept by the work file, which refuses every
  // later write and reports it when closed: the job then stops.
  work_file.Read(g.record_number, rec);
  DataEntry d = StringToEntry(rec);
  // A table that occurs zero times has no storage.
  d.size = g.occurs == 0 ? 0 : saturating::ClampToInt32(g.current_size / g.occurs);
  rec = EntryToString(d);
  work_file.Write(g.record_number, rec);
  g = OpenGroup{};
  g.occurs = 1;
}

void GroupSizes::CloseAndOpen(const DataEntry& entry, int32_t record_number, WorkFile& work_file) {
  const int16_t level = saturating::LevelNumber(entry);
  // A level-77 item is a record of its own: it ends every open group as a
  // level-01 entry does.
  const int16_t first_closed_level = level == 77 ? 1 : level;
  if (previous_level_ >= first_closed_level) {
    for (int i = 49; i >= first_closed_level; --i)
      if (groups_[i].active) CloseGroup(groups_[i], work_file);
  }
  if (saturating::IsGroupType(entry.data_type) && level <= 49) {
    OpenGroup& g = groups_[level];
    g.active = true;
    g.record_number = record_number;
    g.occurs = entry.occurs;
    g.data_type = entry.data_type;
    g.redefines = entry.has_redefines;
  }
  previous_level_ = level;
}

void GroupSizes::AddEntry(DataEntry& entry, BinaryStorage binary_storage) {
  const int16_t level = saturating::LevelNumber(entry);

  // Only the nearest open group below the entry decides its USAGE.
  if (entry.data_type == DataType::kNumeric && level >= 1 && level <= 49) {
    int i = level;
    do {
      --i;
      if (groups_[i].active) {
        const DataType t = MemberTypeForGroup(groups_[i].data_type);
        if (t != DataType::kUnset) {
          entry.data_type = t;
          ComputeEntrySize(entry, binary_storage);
        }
        break;
      }
    } while (i > 1);
  }

  // Every group is a plain group from here on; its USAGE lives on in the table.
  if (saturating::IsGroupType(entry.data_type)) entry.data_type = DataType::kGroupItem;

  // A level-77 item belongs to no group.
  if (level == 77) return;

  // Each open group holds the storage of all its occurrences: the entry's
  // storage times the occurs of every open group from that one inwards.
  // An entry that redefines another, or that takes no storage of its own,
  // adds nothing to any group.
  const int64_t storage = saturating::TotalStorage(entry);
  if (entry.has_redefines || storage == 0) return;
  int64_t scale_factor = 1;
  for (int i = 49; i >= 1; --i) {
    OpenGroup& g = groups_[i];
    if (g.active) {
      const int64_t scaled = saturating::Multiply(saturating::Multiply(storage, g.occurs), scale_factor);
      g.current_size = saturating::Add(g.current_size, scaled);
      scale_factor = saturating::Multiply(g.occurs, scale_factor);
    }
    // A redefining group measures its own members only.
    if (g.redefines) break;
  }
}

bool GroupSizes::HasOpenGroup() const {
  for (const OpenGroup& g : groups_)
    if (g.active) return true;
  return false;
}

// The record layout: opens and closes groups, passes group USAGE and SIGN
// down to numeric members, aligns SYNCHRONIZED items, lays REDEFINES over the
// area they share, and accumulates the storage of every group.
#include "layout/group_sizes.h"

#include <string>
#include <vector>

#include "cobol/picture.h"
#include "layout/saturating_math.h"
#include "layout/work_file.h"

namespace {

using saturating::Multiply;

// The elementary type a numeric member takes under a group of this USAGE;
// kUnset when the usage passes nothing on to members with a picture.
DataType MemberTypeForUsage(DataType usage) {
  switch (usage) {
    case DataType::kComp:
    case DataType::kComp3:
    case DataType::kComp4:
    case DataType::kComp5:
    case DataType::kCompX:
    case DataType::kPackedDecimal:
      return usage;
    default:
      return DataType::kUnset;
  }
}

bool IsFloatUsage(DataType usage) { return usage == DataType::kComp1 || usage == DataType::kComp2; }

// The USAGE written on a group entry, also for the group codes of the parser.
DataType GroupUsage(const DataEntry& entry) {
  if (entry.usage != DataType::kUnset) return entry.usage;
  switch (entry.data_type) {
    case DataType::kGroupComp: return DataType::kComp;
    case DataType::kGroupComp3: return DataType::kComp3;
    case DataType::kGroupComp4: return DataType::kComp4;
    case DataType::kGroupComp5: return DataType::kComp5;
    case DataType::kGroupCompX: return DataType::kCompX;
    case DataType::kGroupPackedDecimal: return DataType::kPackedDecimal;
    default: return DataType::kUnset;
  }
}

// A SYNCHRONIZED item of these usages and of 2, 4 or 8 bytes starts at a
// multiple of its size; any other stays where it is.
int64_t Alignment(DataType type, int64_t size) {
  switch (type) {
    case DataType::kComp:
    case DataType::kComp1:
    case DataType::kComp2:
    case DataType::kComp4:
    case DataType::kComp5:
    case DataType::kCompX:
    case DataType::kPointer:
    case DataType::kIndex:
      return size == 2 || size == 4 || size == 8 ? size : 0;
    default:
      return 0;
  }
}

int64_t RoundUp(int64_t value, int64_t multiple) {
  if (multiple <= 0) return value;
  const int64_t rest = value % multiple;
  return rest == 0 ? value : saturating::Add(value, multiple - rest);
}

}  // namespace

bool GroupSizes::CanMove(int32_t record_number) const {
  for (const Frame& f : open_)
    if (f.record_number == record_number || f.last_item == record_number) return true;
  return false;
}

void GroupSizes::ForgetSettledConditions() {
  std::erase_if(conditions_, [this](const Conditions& c) { return !CanMove(c.item); });
}

void GroupSizes::MoveConditions(int32_t item, int32_t offset, WorkFile& work_file) {
  std::string rec;
  for (const Conditions& c : conditions_) {
    if (c.item != item) continue;
    for (int32_t n = c.first; n <= c.last; ++n) {
      // A failed read or write is kept by the work file, which refuses every
      // later write and reports it when closed: the job then stops.
      work_file.Read(n, rec);
      DataEntry d = StringToEntry(rec);
      if (saturating::LevelNumber(d) != 88) continue;
      d.offset = offset;
      rec = EntryToString(d);
      work_file.Write(n, rec);
    }
  }
}

void GroupSizes::ShiftRecord(int32_t record_number, int64_t delta, WorkFile& work_file) {
  std::string& rec = record_;
  work_file.Read(record_number, rec);
  const int32_t offset = saturating::ClampToInt32(saturating::Add(ImageOffset(rec), delta));
  SetImageOffset(rec, offset);
  work_file.Write(record_number, rec);
  MoveConditions(record_number, offset, work_file);
}

// Adds a member's storage to its parent. A REDEFINES starts where the area's
// first entry starts and the area takes the largest of its entries; any
// other member starts a new area at the end of the last one.
void GroupSizes::Place(Frame& parent, int64_t offset, int64_t storage, bool redefines, bool counts) {
  parent.has_members = true;
  if (!counts) return;
  const int64_t end = saturating::Add(offset, storage);
  if (redefines) {
    if (end > parent.end) parent.end = end;
  } else {
    parent.area_start = offset;
    parent.has_area = true;
    parent.end = end;
  }
}

void GroupSizes::Close(WorkFile& work_file) {
  Frame f = open_.back();
  open_.pop_back();
  int64_t occurrence = f.end - f.start;
  DataType item_type = DataType::kUnset;
  bool aligned = false;
  // A picture-less entry of POINTER, INDEX or BINARY-xxx usage (its own or
  // its group's) without members is an item of that usage's size.
  if (!f.has_members && f.usage_size > 0) {
    item_type = f.usage;
    occurrence = f.usage_size;
    const int64_t alignment = f.synchronized ? Alignment(item_type, occurrence) : 0;
    if (alignment > 0 && !f.redefines) {
      f.start = RoundUp(f.start, alignment);
      aligned = true;
      if (!open_.empty() && alignment > open_.back().alignment) open_.back().alignment = alignment;
    }
  } else if (f.occurs > 1 && f.alignment > 0) {
    // Each occurrence of a table with aligned items is rounded up to their
    // alignment. The padding goes in front of the last member when that is
    // an item of the table itself, else at the end of the occurrence.
    const int64_t padded = RoundUp(occurrence, f.alignment);
    if (padded != occurrence && f.last_item != 0) ShiftRecord(f.last_item, padded - occurrence, work_file);
    occurrence = padded;
  }
  if (f.record_number > 0) {
    std::string& rec = record_;
    // A failed read or write is kept by the work file, which refuses every
    // later write and reports it when closed: the job then stops. The
    // record's fields change in place.
    work_file.Read(f.record_number, rec);
    // A table that occurs zero times has no storage.
    SetImageSize(rec, f.occurs == 0 ? 0 : saturating::ClampToInt32(occurrence));
    if (item_type != DataType::kUnset) SetImageDataType(rec, item_type);
    const int32_t offset = saturating::ClampToInt32(f.start);
    if (aligned) SetImageOffset(rec, offset);
    work_file.Write(f.record_number, rec);
    if (aligned) MoveConditions(f.record_number, offset, work_file);
  }
  if (open_.empty()) return;
  Frame& parent = open_.back();
  Place(parent, f.start, Multiply(occurrence, f.occurs), f.redefines, f.counts);
  if (item_type != DataType::kUnset) {
    parent.last_item = f.redefines ? 0 : f.record_number;
  } else {
    // After a member group, the alignment of the occurrence starts again
    // from that group's.
    parent.alignment = f.alignment;
    parent.last_item = 0;
  }
}

void GroupSizes::AddCondition(DataEntry& entry, int32_t record_number) {
  // A condition name sits on the item it follows, wherever that item
  // moves while its groups are still open.
  entry.offset = last_record_ > 0 ? last_offset_ : 0;
  if (last_record_ > 0 && CanMove(last_record_)) {
    if (!conditions_.empty() && conditions_.back().item == last_record_)
      conditions_.back().last = record_number;
    else
      conditions_.push_back({last_record_, record_number, record_number});
  }
}

void GroupSizes::StartRecord(DataEntry& entry, int16_t level, int32_t record_number, bool is_group,
                             DataType own_usage, WorkFile& work_file) {
  CloseAll(work_file);
  if (is_group) entry.data_type = DataType::kGroupItem;
  entry.offset = 0;
  last_offset_ = 0;
  Frame root;
  root.level = level;
  root.record_number = is_group ? record_number : 0;
  root.occurs = entry.occurs;
  root.usage = own_usage;
  root.usage_size = is_group ? entry.usage_size : 0;
  root.synchronized = entry.is_synchronized;
  root.has_sign = entry.has_sign_clause;
  root.sign_separate = entry.sign_separate;
  root.sign_leading = entry.sign_leading;
  open_.push_back(root);
}

GroupSizes::Frame& GroupSizes::ParentOf(int16_t level, WorkFile& work_file) {
  while (!open_.empty() && open_.back().level >= level && open_.back().level > 1 && open_.back().level <= 49)
    Close(work_file);
  if (open_.empty()) {
    Frame root;
    root.level = 1;
    open_.push_back(root);
  }
  return open_.back();
}

void GroupSizes::InheritFromGroups(DataEntry& entry, const Frame& parent, bool is_group,
                                   BinaryStorage binary_storage) {
  // The USAGE and SIGN of the groups reach every numeric item below them,
  // unless the item has its own.
  if (entry.data_type == DataType::kNumeric && entry.usage == DataType::kUnset) {
    const DataType t = MemberTypeForUsage(parent.usage);
    if (t != DataType::kUnset) {
      entry.data_type = t;
      ComputeEntrySize(entry, binary_storage);
    }
  }
  // Under a floating-point USAGE an item takes no PICTURE. One written all
  // the same is laid out as the usage says, and the caller is told.
  if (!is_group && entry.usage == DataType::kUnset && IsFloatUsage(parent.usage)) {
    entry.data_type = parent.usage;
    ComputeEntrySize(entry, binary_storage);
    picture_set_aside_ = true;
  }
  if (entry.data_type == DataType::kNumeric && entry.is_signed && !entry.has_sign_clause && parent.has_sign &&
      (parent.sign_separate || parent.sign_leading)) {
    entry.sign_separate = parent.sign_separate;
    entry.sign_leading = parent.sign_leading;
    ComputeEntrySize(entry, binary_storage);
  }
}

void GroupSizes::OpenGroup(DataEntry& entry, int16_t level, int32_t record_number, DataType own_usage,
                           const Placement& at) {
  Frame& parent = open_.back();
  entry.data_type = DataType::kGroupItem;
  entry.offset = last_offset_ = saturating::ClampToInt32(at.offset);
  parent.has_members = true;
  Frame g;
  g.level = level;
  g.record_number = record_number;
  g.start = g.end = at.offset;
  g.redefines = at.redefines;
  g.counts = at.counts;
  g.occurs = entry.occurs;
  g.usage = own_usage != DataType::kUnset ? own_usage : parent.usage;
  g.usage_size = own_usage != DataType::kUnset ? entry.usage_size : parent.usage_size;
  g.synchronized = entry.is_synchronized;
  g.has_sign = entry.has_sign_clause || parent.has_sign;
  g.sign_separate = entry.has_sign_clause ? entry.sign_separate : parent.sign_separate;
  g.sign_leading = entry.has_sign_clause ? entry.sign_leading : parent.sign_leading;
  open_.push_back(g);
}

void GroupSizes::PlaceItem(DataEntry& entry, int32_t record_number, const Placement& at) {
  Frame& parent = open_.back();
  int64_t offset = at.offset;
  const int64_t alignment = entry.is_synchronized ? Alignment(entry.data_type, entry.size) : 0;
  if (alignment > 0 && !at.redefines) {
    offset = RoundUp(offset, alignment);
    if (alignment > parent.alignment) parent.alignment = alignment;
  }
  entry.offset = last_offset_ = saturating::ClampToInt32(offset);
  Place(parent, offset, saturating::TotalStorage(entry), at.redefines, at.counts);
  parent.last_item = at.redefines || !at.counts ? 0 : record_number;
}

void GroupSizes::Add(DataEntry& entry, int32_t record_number, BinaryStorage binary_storage, WorkFile& work_file) {
  const int16_t level = saturating::LevelNumber(entry);
  picture_set_aside_ = false;

  if (level == 88) {
    AddCondition(entry, record_number);
    return;
  }
  if (level == 66) {
    entry.offset = 0;
    return;
  }

  const bool is_group = saturating::IsGroupType(entry.data_type);
  const DataType own_usage = is_group ? GroupUsage(entry) : entry.usage;
  last_record_ = record_number;

  // Level 01 and 77 start a record of their own at offset 0; so does any
  // level the parser lets through below 01.
  if (level <= 1 || level > 49) {
    StartRecord(entry, level, record_number, is_group, own_usage, work_file);
    return;
  }

  const Frame& parent = ParentOf(level, work_file);
  InheritFromGroups(entry, parent, is_group, binary_storage);

  // A REDEFINES with no entry before it in the group redefines nothing and
  // takes no room.
  Placement at;
  at.redefines = entry.has_redefines && parent.has_area;
  at.counts = !entry.has_redefines || parent.has_area;
  at.offset = at.redefines ? parent.area_start : parent.end;

  if (is_group)
    OpenGroup(entry, level, record_number, own_usage, at);
  else
    PlaceItem(entry, record_number, at);
  if (!conditions_.empty()) ForgetSettledConditions();
}

void GroupSizes::CloseAll(WorkFile& work_file) {
  while (!open_.empty()) Close(work_file);
  conditions_.clear();
}

bool GroupSizes::HasOpenGroup() const {
  for (const Frame& f : open_)
    if (f.record_number > 0) return true;
  return false;
}

bool GroupSizes::IsOpen(int level) const {
  for (const Frame& f : open_)
    if (f.level == level && f.record_number > 0) return true;
  return false;
}

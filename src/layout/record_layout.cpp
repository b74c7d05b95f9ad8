// The records of a source as values: items nested as the levels say, the
// usage a group passes on, and each record's shortest and longest length.
#include "layout/record_layout.h"

#include <utility>

#include "common/letter_case.h"
#include "layout/saturating_math.h"

namespace {

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperCaseChar(a[i]) != UpperCaseChar(b[i])) return false;
  return true;
}

// The item as the entry and its texts give it, without its place in the record.
LayoutItem MakeItem(const DataEntry& entry, const RecordLayoutBuilder::EntryTexts& texts) {
  LayoutItem item;
  item.level = saturating::LevelNumber(entry);
  item.name = std::string(TrimmedField(entry.data_name));
  item.picture = texts.picture.empty() ? std::string(TrimmedField(entry.picture)) : std::string(texts.picture);
  item.usage = std::string(texts.usage);
  item.type = entry.data_type;
  item.digits = entry.digits;
  // An entry of the source carries OCCURS in its texts; a table the work
  // file alone describes has only its count.
  item.has_occurs = texts.has_occurs || entry.occurs > 1;
  item.occurs_max = texts.has_occurs ? texts.occurs_max : (entry.occurs > 1 ? entry.occurs : 1);
  item.occurs_min = texts.has_occurs ? texts.occurs_min : (entry.occurs > 1 ? entry.occurs : 1);
  if (!item.IsCondition()) {
    item.size = entry.size;
    item.storage = static_cast<int64_t>(entry.size) * item.occurs_max;
  }
  item.offset = entry.offset;
  item.depending_on = std::string(texts.depending_on);
  item.redefines = std::string(TrimmedField(entry.redefines));
  item.is_signed = entry.is_signed;
  item.sign_separate = entry.sign_separate;
  item.sign_leading = entry.sign_leading;
  item.sync = texts.sync;
  item.binary_storage = entry.binary_storage;
  if (item.IsCondition()) {
    for (std::size_t at = 0; at < texts.values.size();) {
      std::size_t end = texts.values.find('\n', at);
      if (end == std::string_view::npos) end = texts.values.size();
      item.values.emplace_back(texts.values.substr(at, end - at));
      at = end + 1;
    }
  }
  item.line = std::string(texts.line);
  return item;
}

}  // namespace

int RecordLayout::Find(std::string_view name) const {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (SameName(items[i].name, name)) return static_cast<int>(i);
  return -1;
}

RecordLayoutBuilder::RecordLayoutBuilder(std::string source_name, BinaryStorage storage)
    : source_(std::move(source_name)), storage_(storage) {}

// Condition names go under the item before them, RENAMES entries under the
// record; any other item closes the groups of its level or a deeper one,
// and a level 01 or 77 every group. An item with nothing open to go under
// starts a record of its own.
void RecordLayoutBuilder::Add(const DataEntry& entry, const EntryTexts& texts) {
  LayoutItem item = MakeItem(entry, texts);
  if (item.binary_storage == BinaryStorage::kUnset) item.binary_storage = storage_;
  const int level = item.level;
  bool opens = true;
  if (level == 88 && !open_.empty()) {
    opens = false;
  } else if (level == 66 && !open_.empty()) {
    open_.erase(open_.begin() + 1, open_.end());  // back to the record itself
    opens = false;
  } else {
    if (level == 1 || level == 77) open_.clear();
    while (!open_.empty() && records_.back().items[static_cast<std::size_t>(open_.back())].level >= level)
      open_.pop_back();
  }
  if (open_.empty()) {
    CloseRecord();
    records_.emplace_back();
    records_.back().source = source_;
  }
  RecordLayout& record = records_.back();
  if (!open_.empty()) {
    const LayoutItem& parent = record.items[static_cast<std::size_t>(open_.back())];
    if (item.usage.empty()) item.usage = parent.usage;
    item.parent = open_.back();
    // A table that depends on a count may be shorter by its unused
    // occurrences, in every occurrence of the tables above it.
    if (!item.depending_on.empty() && !entry.has_redefines) {
      int64_t multiplier = 1;
      for (const int open : open_) multiplier *= record.items[static_cast<std::size_t>(open)].occurs_max;
      shrink_ += item.size * (item.occurs_max - item.occurs_min) * multiplier;
    }
  }
  const int index = static_cast<int>(record.items.size());
  if (item.parent >= 0) record.items[static_cast<std::size_t>(item.parent)].children.push_back(index);
  record.items.push_back(std::move(item));
  if (opens) open_.push_back(index);
}

void RecordLayoutBuilder::CloseRecord() {
  if (!records_.empty() && !records_.back().items.empty()) {
    RecordLayout& record = records_.back();
    record.max_length = record.items.front().storage;
    record.min_length = record.max_length - shrink_;
  }
  shrink_ = 0;
  open_.clear();
}

std::vector<RecordLayout> RecordLayoutBuilder::Finish() {
  CloseRecord();
  std::vector<RecordLayout> records;
  records.swap(records_);
  return records;
}

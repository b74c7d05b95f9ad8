// One level-01 record laid out: its items in source order with everything
// the layout knows of each (level, name, picture, usage, type, size,
// offset, occurs, redefines, sign, sync, condition values, source line) and
// the links between groups and their members. The value that the decoder
// and the record viewer read; nothing needs to re-read a report for it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cobol/data_entry.h"
#include "cobol/entry_details.h"
#include "cobol/data_type.h"
#include "common/binary_storage.h"

struct LayoutItem {
  int level = 0;             // 1-49, 66, 77 or 88
  std::string name;          // as the layout holds it; "FILLER" for a filler
  std::string picture;       // the PICTURE string as written, empty without
  // The USAGE in force as written (its own or its group's, "COMP-3",
  // "PACKED-DECIMAL", "DISPLAY"...); empty when none was written, which is
  // DISPLAY for an elementary item. `type` says the same as a code.
  std::string usage;
  DataType type = DataType::kUnset;  // elementary type, kGroupItem, kCondition or kRenames
  int digits = 0;            // character positions of the picture
  int64_t size = 0;          // bytes of one occurrence; 0 for a condition name
  int64_t storage = 0;       // size times its own OCCURS maximum; 0 for a condition name
  int64_t offset = 0;        // from the start of the record, first occurrence of every table above
  bool has_occurs = false;
  int32_t occurs_min = 0;    // without OCCURS both are 1
  int32_t occurs_max = 1;
  std::string depending_on;  // the ODO object's name as written, empty without
  std::string redefines;     // the name it redefines, empty without
  bool is_signed = false;
  bool sign_separate = false;
  bool sign_leading = false;
  bool sync = false;
  BinaryStorage binary_storage = BinaryStorage::kUnset;  // the rule its size was worked out with
  std::vector<std::string> values;  // a condition name's VALUE texts, as written
  std::string line;          // "12" or "MEMBER.CPY:3"; empty for a generated record
  int parent = -1;           // index in RecordLayout::items, -1 for the record itself
  std::vector<int> children; // members, condition names and RENAMES entries, in source order

  bool IsGroup() const { return type == DataType::kGroupItem; }
  bool IsCondition() const { return type == DataType::kCondition; }
  bool IsFiller() const { return name.empty() || name == "FILLER"; }
};

struct RecordLayout {
  std::string source;        // the source as the user named it
  // items[0] is the level-01 (or level-77) record itself.
  std::vector<LayoutItem> items;
  // The record's length: the shortest when its tables depend on a count,
  // and at their maximum.
  int64_t min_length = 0;
  int64_t max_length = 0;

  const std::string& Name() const { return items.front().name; }
  // The first item of that name (letter case ignored), or -1.
  int Find(std::string_view name) const;
};

// Builds the records of one source from its entries in source order, each
// with its offset already set, as the work file holds them, and the texts
// the parser kept of it.
class RecordLayoutBuilder {
 public:
  // STORAGE: the rule binary sizes were worked out with, for the items whose
  // entry does not carry one (the work file does not).
  explicit RecordLayoutBuilder(std::string source_name, BinaryStorage storage = BinaryStorage::kUnset);
  // The clause texts the parser kept of an entry.
  using EntryTexts = EntryDetails;
  void Add(const DataEntry& entry, const EntryTexts& texts);
  // The records built; the builder is empty afterwards.
  std::vector<RecordLayout> Finish();

 private:
  void CloseRecord();
  std::string source_;
  BinaryStorage storage_;
  std::vector<RecordLayout> records_;
  std::vector<int> open_;  // indexes of the open groups of the last record
  int64_t shrink_ = 0;     // bytes the last record's tables may be shorter by
};

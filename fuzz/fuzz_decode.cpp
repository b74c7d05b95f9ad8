// Random record layouts and random data through the decoder: framing,
// decoding to JSON Lines and to CSV, the field map and the schemas.
//
// The input: two bytes give the length N of the settings that follow (at
// most 1024 bytes); the settings build one or two record layouts by hand
// (groups, every kind of elementary item, OCCURS fixed and DEPENDING ON,
// REDEFINES, FILLER, condition names) and pick the options (record format,
// descriptor variant, header, trailer, prefix, suffix, code page, COMP-5
// and float choices, fillers, spaces, --select rules). Every byte after the
// settings is the data file.
//
// Checked on every input:
// - no crash, no undefined behaviour, no read outside a record: each record
//   (and the bytes a record length is worked out from) is handed to the
//   decoder in a buffer of exactly its size;
// - the framing: records numbered 1, 2, ..., inside the file, in order; the
//   byte account adds up to the file's size and its record bytes and counts
//   to those of the records delivered;
// - JSON Lines: one line per record written, each a JSON object with
//   _record, _offset and _layout as the record's; every member as the
//   layout has it: no key twice, left-out alternatives absent, groups as
//   objects, tables as arrays of their count, numbers as JSON numbers
//   (an infinity or NaN is invalid, so never a string), text as strings,
//   null where invalid; _errors, when present, a non-empty array of entries;
// - CSV: a strict RFC 4180 reading of each output; every row has the
//   header's number of fields and its _record and _offset, and between
//   them the values of the record's JSON line (numbers as written there),
//   column for column, empty for null, absent and beyond a table's count; no
//   column name twice in a header (a repeated name is NAME-2, a table's
//   columns NAME_1, NAME_2);
// - the field map and its text, the DuckDB tables and the JSON Schema
//   (which parses) of the same layouts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "decode/code_page.h"
#include "decode/field_map.h"
#include "decode/field_plan.h"
#include "decode/record_decoder.h"
#include "decode/record_reader.h"
#include "decode/schema_writer.h"
#include "fuzz_support.h"
#include "layout/record_layout.h"
#include "platform/data_file.h"

namespace {

using Json = nlohmann::json;

// Settings bytes, read one at a time; zeros once they run out.
class Settings {
 public:
  Settings(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  uint8_t Byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  // A number in [lo, hi].
  int Range(int lo, int hi) {
    if (hi <= lo) return lo;
    unsigned span = static_cast<unsigned>(hi - lo) + 1;
    unsigned v = span > 256 ? (Byte() << 8 | Byte()) : Byte();
    return lo + static_cast<int>(v % span);
  }
  // True about once in N.
  bool OneIn(int n) { return Byte() % n == 0 && pos_ <= size_; }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

// Limits that keep the work of one input bounded.
constexpr int kMaxItems = 90;
constexpr int64_t kMaxRecordBytes = 6000;
constexpr int64_t kDecodeBudget = 400000;  // plan nodes times records, per output format

struct EditedTemplate {
  const char* picture;
  int size;
};
constexpr EditedTemplate kEdited[] = {
    {"ZZ9.99", 6},      {"-ZZ9", 4},         {"+999", 4},          {"$$$,$$9.99", 10}, {"***,**9.99", 10},
    {"9(3)CR", 5},      {"ZZ9DB", 5},        {"ZZ,ZZ9.99-", 10},   {"99/99/99", 8},    {"9B9B9", 5},
    {"0999", 4},        {"--9", 3},          {"++++9.99", 8},      {"Z(5)", 5},        {"9(4).9(2)+", 8},
    {"$Z,ZZ9.99CR", 11}, {"ZZZ.ZZ9,99", 10}, {"-$$,$$9.99", 10},   {"Z.ZZ", 4},        {"ZZ9V99", 5},
    {"$$$$", 4},        {"+(4)9", 5},        {"*(6).99", 9},       {"-(8)", 8},        {"9(3)PP", 3},
};

// The character positions of an edited picture: every symbol but V and P,
// CR and DB two each, repeat factors written out.
int EditedSize(const std::string& picture) {
  int size = 0, last = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    char c = picture[i];
    if (c == '(') {
      size_t close = picture.find(')', i);
      int repeat = std::atoi(picture.substr(i + 1, close - i - 1).c_str());
      size += last * (repeat - 1);
      i = close;
      continue;
    }
    last = (c == 'V' || c == 'P') ? 0 : 1;
    if ((c == 'C' && i + 1 < picture.size() && picture[i + 1] == 'R') ||
        (c == 'D' && i + 1 < picture.size() && picture[i + 1] == 'B')) {
      ++i;
      last = 2;
    }
    size += last;
  }
  return size;
}

std::string RandomEditedPicture(Settings& in) {
  static constexpr const char* kSymbols[] = {"9", "Z", "*", "+", "-", "$", ".", ",", "B", "0", "/", "V", "CR", "DB", "P"};
  std::string picture;
  int n = in.Range(1, 8);
  for (int i = 0; i < n; ++i) {
    picture += kSymbols[in.Range(0, 14)];
    if (in.OneIn(4)) picture += "(" + std::to_string(in.Range(1, 12)) + ")";
  }
  return picture;
}

// Builds one record layout from the settings, offsets and sizes as a
// compiler would give them for the items chosen.
class LayoutMaker {
 public:
  LayoutMaker(Settings& in, RecordLayout& layout) : in_(in), layout_(layout) {}

  void Make(const std::string& name) {
    LayoutItem record;
    record.level = 1;
    record.name = name;
    record.type = DataType::kGroupItem;
    record.parent = -1;
    layout_.items.push_back(record);
    Context top;
    int64_t size = 0;
    if (in_.OneIn(12)) {
      // An elementary 01.
      MakeElementary(layout_.items[0], top, 0);
      size = layout_.items[0].size;
      layout_.items[0].storage = size;
    } else {
      size = MakeChildren(0, 1, 0, 0, top);
      layout_.items[0].size = layout_.items[0].storage = size;
      if (in_.OneIn(10)) AddRenames();
    }
    layout_.max_length = size;
    layout_.min_length = size - shortfall_;
  }

 private:
  struct Context {
    bool in_table = false;
    bool in_redefine = false;
    std::vector<int>* table_counts = nullptr;  // count items in the innermost table's occurrence
  };

  std::string NewName() { return "F" + std::to_string(++names_); }

  // The members of group PARENT starting at START; returns the group's size.
  int64_t MakeChildren(int parent, int level, int64_t start, int depth, const Context& ctx) {
    int n = in_.Range(1, depth == 0 ? 6 : 4);
    int child_level = std::min(49, level + in_.Range(1, 4));
    int64_t pos = start, extent = start;
    int base = -1;
    for (int i = 0; i < n && static_cast<int>(layout_.items.size()) < kMaxItems; ++i) {
      bool redefine = base >= 0 && !layout_.items[base].IsFiller() && !has_odo_.count(base) && in_.OneIn(5);
      Context child_ctx = ctx;
      if (redefine) child_ctx.in_redefine = true;
      int64_t offset = redefine ? layout_.items[base].offset : pos;
      int idx = MakeItem(parent, child_level, offset, depth, child_ctx);
      if (idx < 0) break;
      LayoutItem& item = layout_.items[idx];
      if (redefine) {
        item.redefines = layout_.items[base].name;
      } else {
        pos = offset + item.storage;
        base = idx;
      }
      extent = std::max(extent, offset + item.storage);
    }
    return extent - start;
  }

  int Push(const LayoutItem& item) {
    int idx = static_cast<int>(layout_.items.size());
    layout_.items.push_back(item);
    if (item.parent >= 0) layout_.items[item.parent].children.push_back(idx);
    return idx;
  }

  int MakeItem(int parent, int level, int64_t offset, int depth, const Context& ctx) {
    LayoutItem item;
    item.level = level;
    item.parent = parent;
    item.offset = offset;
    item.name = in_.OneIn(7) ? "FILLER" : in_.OneIn(12) ? std::string("DUP") : NewName();
    item.sync = in_.OneIn(8);
    item.line = std::to_string(layout_.items.size() + 1);
    bool group = depth < 4 && level < 48 && in_.OneIn(3);
    int occurs = in_.OneIn(4) ? in_.Range(1, depth == 0 ? 12 : 5) : 0;
    int idx = Push(item);
    std::vector<int> my_counts;
    Context inner = ctx;
    if (occurs > 0) {
      inner.in_table = true;
      inner.table_counts = &my_counts;
    }
    if (group) {
      layout_.items[idx].type = DataType::kGroupItem;
      int64_t size = MakeChildren(idx, level, offset, depth + 1, inner);
      layout_.items[idx].size = size;
    } else {
      MakeElementary(layout_.items[idx], ctx, idx);
    }
    LayoutItem& made = layout_.items[idx];
    if (made.size == 0) {
      // A group whose members were cut by the item limit.
      made.type = DataType::kAlphanumeric;
      made.picture = "X";
      made.size = 1;
    }
    if (occurs > 0 && made.size * occurs + offset <= kMaxRecordBytes) AddOccurs(idx, occurs, ctx);
    made.storage = made.size * made.occurs_max;
    if (made.storage + offset > kMaxRecordBytes) {
      // Too large: make it one byte of text instead (its members stay out).
      TruncateTo(idx);
      LayoutItem& cut = layout_.items[idx];
      cut.type = DataType::kAlphanumeric;
      cut.picture = "X";
      cut.usage.clear();
      cut.size = cut.storage = 1;
      cut.has_occurs = false;
      cut.occurs_min = cut.occurs_max = 1;
      cut.depending_on.clear();
    }
    if (!layout_.items[idx].IsGroup() && in_.OneIn(6)) AddCondition(idx);
    return idx;
  }

  void TruncateTo(int idx) {
    layout_.items.resize(static_cast<size_t>(idx) + 1);
    layout_.items[idx].children.clear();
    auto keep = [&](std::vector<int>& list) {
      std::vector<int> kept;
      for (int i : list) if (i < idx) kept.push_back(i);
      list = kept;
    };
    keep(counts_);
    has_odo_.erase(has_odo_.lower_bound(idx + 1), has_odo_.end());
  }

  void AddOccurs(int idx, int occurs, const Context& ctx) {
    LayoutItem& item = layout_.items[idx];
    item.has_occurs = true;
    item.occurs_min = item.occurs_max = occurs;
    // DEPENDING ON a count before it: outside every table (only before the
    // first table of varying length), or in the occurrence of the table
    // around it.
    std::vector<int>* pool = ctx.in_table ? ctx.table_counts : &counts_;
    if (ctx.in_redefine || pool == nullptr || pool->empty() || !in_.OneIn(2)) return;
    if (!ctx.in_table && odo_outside_) return;
    int count = (*pool)[in_.Range(0, static_cast<int>(pool->size()) - 1)];
    item.depending_on = layout_.items[count].name;
    item.occurs_min = in_.Range(0, occurs);
    for (int up = idx; up >= 0; up = layout_.items[up].parent) has_odo_.insert(up);
    if (!ctx.in_table) {
      odo_outside_ = true;
      shortfall_ += static_cast<int64_t>(item.occurs_max - item.occurs_min) * item.size;
    }
  }

  void AddCondition(int idx) {
    LayoutItem cond;
    cond.level = 88;
    cond.name = "C" + std::to_string(++names_);
    cond.type = DataType::kCondition;
    cond.parent = idx;
    cond.offset = layout_.items[idx].offset;
    cond.values = {"1", "'A'"};
    Push(cond);
  }

  void AddRenames() {
    LayoutItem ren;
    ren.level = 66;
    ren.name = "R" + std::to_string(++names_);
    ren.type = DataType::kRenames;
    ren.parent = 0;
    ren.size = ren.storage = std::min<int64_t>(1, layout_.items[0].size);
    Push(ren);
  }

  // Picture of digits: S, 9s before and after V, or P scaling.
  std::string NumericPicture(LayoutItem& item, int& nines) {
    int whole = in_.Range(0, 12), places = in_.Range(0, 6);
    if (in_.OneIn(30)) whole = in_.Range(13, 90);
    if (whole + places == 0) whole = 1;
    nines = whole + places;
    std::string p = item.is_signed ? "S" : "";
    int scaling = in_.OneIn(8) ? in_.Range(1, 3) : 0;
    if (scaling > 0 && in_.OneIn(2)) {
      p += "V" + std::string(static_cast<size_t>(scaling), 'P') + "9(" + std::to_string(nines) + ")";
    } else {
      if (whole > 0) p += "9(" + std::to_string(whole) + ")";
      if (scaling > 0) p += std::string(static_cast<size_t>(scaling), 'P');
      else if (places > 0) p += "V9(" + std::to_string(places) + ")";
    }
    item.digits = nines + scaling;
    return p;
  }

  void MakeElementary(LayoutItem& item, const Context& ctx, int idx) {
    item.is_signed = in_.OneIn(2);
    int kind = in_.Range(0, 8);
    bool countable = false;
    int nines = 0;
    switch (kind) {
      case 0:
      case 8: {
        int n = in_.Range(1, 20);
        item.type = DataType::kAlphanumeric;
        item.picture = (in_.OneIn(4) ? "A(" : "X(") + std::to_string(n) + ")";
        item.digits = n;
        item.size = n;
        item.is_signed = false;
        break;
      }
      case 1: {
        int n = in_.Range(1, 10);
        item.type = DataType::kNational;
        item.picture = "N(" + std::to_string(n) + ")";
        item.usage = "NATIONAL";
        item.digits = n;
        item.size = 2 * n;
        item.is_signed = false;
        break;
      }
      case 2: {
        item.type = DataType::kNumeric;
        item.picture = NumericPicture(item, nines);
        if (item.is_signed) {
          int sign = in_.Range(0, 3);
          item.sign_leading = sign & 1;
          item.sign_separate = sign & 2;
        }
        item.size = nines + (item.sign_separate ? 1 : 0);
        countable = item.picture.find('V') == std::string::npos && item.picture.find('P') == std::string::npos;
        break;
      }
      case 3: {
        item.type = in_.OneIn(2) ? DataType::kComp3 : DataType::kPackedDecimal;
        item.usage = item.type == DataType::kComp3 ? "COMP-3" : "PACKED-DECIMAL";
        item.picture = NumericPicture(item, nines);
        item.size = nines / 2 + 1;
        countable = item.picture.find('V') == std::string::npos && item.picture.find('P') == std::string::npos;
        break;
      }
      case 4: {
        static constexpr DataType kTypes[] = {DataType::kComp, DataType::kComp4, DataType::kComp5, DataType::kCompX};
        static constexpr const char* kUsages[] = {"COMP", "BINARY", "COMP-5", "COMP-X"};
        int t = in_.Range(0, 3);
        item.type = kTypes[t];
        item.usage = kUsages[t];
        item.size = in_.Range(1, 8);
        item.binary_storage = in_.OneIn(2) ? BinaryStorage::kByte : BinaryStorage::kWord;
        int places = in_.OneIn(3) ? in_.Range(1, 4) : 0;
        int whole = in_.Range(1, 18);
        item.picture = std::string(item.is_signed ? "S" : "") + "9(" + std::to_string(whole) + ")" +
                       (places > 0 ? "V9(" + std::to_string(places) + ")" : "");
        if (item.type == DataType::kCompX && in_.OneIn(2)) item.picture = "X(" + std::to_string(item.size) + ")";
        item.digits = whole + places;
        countable = places == 0;
        break;
      }
      case 5: {
        bool comp2 = in_.OneIn(2);
        item.type = comp2 ? DataType::kComp2 : DataType::kComp1;
        item.usage = comp2 ? "COMP-2" : "COMP-1";
        item.size = comp2 ? 8 : 4;
        break;
      }
      case 6: {
        item.type = DataType::kEditedNumeric;
        if (in_.OneIn(3)) {
          item.picture = RandomEditedPicture(in_);
          item.size = std::max(1, EditedSize(item.picture));
        } else {
          const EditedTemplate& t = kEdited[in_.Range(0, static_cast<int>(std::size(kEdited)) - 1)];
          item.picture = t.picture;
          item.size = t.size;
        }
        item.digits = static_cast<int>(item.size);
        item.is_signed = false;
        break;
      }
      case 7: {
        bool index = in_.OneIn(3);
        item.type = index ? DataType::kIndex : DataType::kPointer;
        item.usage = index ? "INDEX" : "POINTER";
        item.size = index ? 4 : (in_.OneIn(4) ? 4 : 8);
        item.is_signed = false;
        break;
      }
    }
    if (countable && idx > 0 && !ctx.in_redefine && !item.IsFiller() && item.name != "DUP") {
      if (!ctx.in_table && !odo_outside_) counts_.push_back(idx);
      else if (ctx.in_table && ctx.table_counts != nullptr) ctx.table_counts->push_back(idx);
    }
  }

  Settings& in_;
  RecordLayout& layout_;
  int names_ = 0;
  std::vector<int> counts_;     // count items outside every table
  std::set<int> has_odo_;       // items that hold an ODO table (not redefined)
  bool odo_outside_ = false;    // a table of varying length outside tables was made
  int64_t shortfall_ = 0;
};

// What the inputs reached, shown at exit when FUZZ_VERBOSE is set.
struct Reach {
  long inputs = 0, csv_compared = 0, setup_failed = 0, framing_refused = 0, records = 0, clean = 0, with_errors = 0, bad = 0;
  long by_format[5] = {};
};
Reach& Reached() {
  static Reach reach;
  return reach;
}

// ---- Output checks ----

// A strict RFC 4180 reading of one CSV row from TEXT at POS (rows end with
// CR LF). False when the row is malformed.
bool ReadCsvRow(const std::string& text, size_t& pos, std::vector<std::string>& fields) {
  fields.clear();
  std::string field;
  for (;;) {
    field.clear();
    if (pos < text.size() && text[pos] == '"') {
      ++pos;
      for (;;) {
        if (pos >= text.size()) return false;
        if (text[pos] == '"') {
          if (pos + 1 < text.size() && text[pos + 1] == '"') {
            field += '"';
            pos += 2;
            continue;
          }
          ++pos;
          break;
        }
        field += text[pos++];
      }
    } else {
      while (pos < text.size() && text[pos] != ',' && text[pos] != '\r' && text[pos] != '\n') {
        if (text[pos] == '"') return false;
        field += text[pos++];
      }
    }
    fields.push_back(field);
    if (pos < text.size() && text[pos] == ',') {
      ++pos;
      continue;
    }
    if (pos + 1 < text.size() && text[pos] == '\r' && text[pos + 1] == '\n') {
      pos += 2;
      return true;
    }
    return false;
  }
}

// Checks a JSON value against plan node N of the record just decoded.
class JsonShape {
 public:
  JsonShape(const RecordDecoder& decoder, const FieldPlan& plan) : decoder_(decoder), plan_(plan) {}

  void Members(const Json& object, int first, int end) {
    FUZZCHECK(object.is_object(), "a group is not an object: %s", object.dump().c_str());
    size_t expected = 0;
    for (int c = first; c < end; c = plan_.Nodes()[c].end) {
      const PlanNode& n = plan_.Nodes()[c];
      if (n.alternative >= 0 && decoder_.ModeOf(n.alternative) == RecordDecoder::AlternativeMode::kLeftOut) {
        FUZZCHECK(!object.contains(n.key), "a left-out alternative %s is written", n.key.c_str());
        continue;
      }
      ++expected;
      FUZZCHECK(object.contains(n.key), "member %s is missing from %s", n.key.c_str(), object.dump().c_str());
      Node(object.at(n.key), c);
    }
    FUZZCHECK(object.size() == expected, "an object of %zu members where %zu are laid out: %s", object.size(),
              expected, object.dump().c_str());
  }

 private:
  void Node(const Json& v, int node) {
    const PlanNode& n = plan_.Nodes()[node];
    if (v.is_null()) return;  // an alternative found invalid, a field beyond the end
    if (n.is_array) {
      FUZZCHECK(v.is_array(), "table %s is not an array", n.key.c_str());
      FUZZCHECK(static_cast<int64_t>(v.size()) <= n.occurs_max &&
                    (n.odo >= 0 || static_cast<int64_t>(v.size()) == n.occurs_max) &&
                    static_cast<int64_t>(v.size()) >= (n.odo >= 0 ? n.occurs_min : n.occurs_max),
                "table %s has %zu elements, OCCURS %d to %d", n.key.c_str(), v.size(), n.occurs_min, n.occurs_max);
      for (const Json& e : v) Occurrence(e, node);
    } else {
      Occurrence(v, node);
    }
  }

  void Occurrence(const Json& v, int node) {
    const PlanNode& n = plan_.Nodes()[node];
    if (n.kind == PlanNode::Kind::kGroup) {
      if (v.is_null()) return;
      Members(v, node + 1, n.end);
      return;
    }
    if (v.is_null()) return;
    if (IsNumericKind(n.format.kind)) {
      FUZZCHECK(v.is_number(), "numeric field %s is %s", n.key.c_str(), v.dump().c_str());
    } else {
      FUZZCHECK(v.is_string(), "text field %s is %s", n.key.c_str(), v.dump().c_str());
    }
  }

  const RecordDecoder& decoder_;
  const FieldPlan& plan_;
};

// A JSON value as written, numbers kept as their text (the DOM would turn
// 12.50 into 12.5): what a CSV field of the same record must hold.
struct RawJson {
  enum class Type { kNull, kText, kNumber, kObject, kArray, kOther } type = Type::kNull;
  std::string text;
  std::vector<std::string> keys;
  std::vector<RawJson> elements;  // of an array, or the members of an object (their keys in keys)
  const RawJson* Member(const std::string& key) const {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return &elements[i];
    }
    return nullptr;
  }
};

class RawJsonBuilder : public nlohmann::json_sax<Json> {
 public:
  RawJson root;
  bool null() override { return Put(RawJson::Type::kNull, ""); }
  bool boolean(bool) override { return Put(RawJson::Type::kOther, ""); }
  bool number_integer(number_integer_t v) override { return Put(RawJson::Type::kNumber, std::to_string(v)); }
  bool number_unsigned(number_unsigned_t v) override { return Put(RawJson::Type::kNumber, std::to_string(v)); }
  bool number_float(number_float_t, const string_t& s) override { return Put(RawJson::Type::kNumber, s); }
  bool string(string_t& s) override { return Put(RawJson::Type::kText, s); }
  bool binary(binary_t&) override { return Put(RawJson::Type::kOther, ""); }
  bool start_object(std::size_t) override { return Open(RawJson::Type::kObject); }
  bool key(string_t& k) override {
    key_ = k;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(RawJson::Type::kArray); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  RawJson* Add() {
    if (open_.empty()) return &root;
    RawJson* top = open_.back();
    if (top->type == RawJson::Type::kObject) top->keys.push_back(key_);
    top->elements.emplace_back();
    return &top->elements.back();
  }
  bool Put(RawJson::Type type, std::string text) {
    RawJson* v = Add();
    v->type = type;
    v->text = std::move(text);
    return true;
  }
  bool Open(RawJson::Type type) {
    RawJson* v = Add();
    v->type = type;
    open_.push_back(v);
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
  std::vector<RawJson*> open_;  // members and elements are added only to the innermost, so these stay put
  std::string key_;
};

// The CSV fields of a record from its JSON object, column by column as the
// CSV writer lays them out: empty for null, absent (left-out) and the
// elements of a table beyond its count.
class CsvFromJson {
 public:
  CsvFromJson(const FieldPlan& plan, std::vector<std::string>& out) : plan_(plan), out_(out) {}
  void Record(const RawJson& object) {
    for (int n : plan_.TopNodes()) Node(object.Member(plan_.Nodes()[n].key), n);
  }

 private:
  void Empty(int64_t count) {
    for (int64_t i = 0; i < count; ++i) out_.emplace_back();
  }
  void Node(const RawJson* v, int node) {
    const PlanNode& n = plan_.Nodes()[node];
    if (v == nullptr || v->type == RawJson::Type::kNull) {
      Empty(n.columns * n.occurs_max);
      return;
    }
    if (!n.is_array) {
      Occurrence(v, node);
      return;
    }
    for (const RawJson& e : v->elements) Occurrence(&e, node);
    Empty((n.occurs_max - static_cast<int64_t>(v->elements.size())) * n.columns);
  }
  void Occurrence(const RawJson* v, int node) {
    const PlanNode& n = plan_.Nodes()[node];
    if (n.kind == PlanNode::Kind::kField) {
      out_.push_back(v->type == RawJson::Type::kNull ? std::string() : v->text);
      return;
    }
    if (v->type == RawJson::Type::kNull) {
      Empty(n.columns);
      return;
    }
    for (int c = node + 1; c < n.end; c = plan_.Nodes()[c].end) Node(v->Member(plan_.Nodes()[c].key), c);
  }
  const FieldPlan& plan_;
  std::vector<std::string>& out_;
};

// Checks one JSON line; EXPECTED receives the CSV fields of its columns.
void CheckJsonLine(const std::string& line, const FramedRecord& record, const RecordDecoder& decoder,
                   const RecordOutcome& outcome, std::vector<std::string>& expected) {
  Json j = Json::parse(line, nullptr, false);
  FUZZCHECK(!j.is_discarded(), "a JSON line does not parse: %s", line.c_str());
  FUZZCHECK(j.is_object(), "a JSON line is no object: %s", line.c_str());
  FUZZCHECK(j.contains("_record") && j["_record"] == record.number, "_record: %s", line.c_str());
  FUZZCHECK(j.contains("_offset") && j["_offset"] == record.data_offset, "_offset: %s", line.c_str());
  const FieldPlan& plan = decoder.Plan(outcome.layout);
  FUZZCHECK(j.contains("_layout") && j["_layout"] == plan.Name(), "_layout: %s", line.c_str());
  bool errors = outcome.field_errors + outcome.alternative_errors > 0;
  FUZZCHECK(j.contains("_errors") == errors, "_errors present %d, errors counted %d+%d: %s",
            static_cast<int>(j.contains("_errors")), outcome.field_errors, outcome.alternative_errors, line.c_str());
  if (errors) {
    const Json& e = j["_errors"];
    FUZZCHECK(e.is_array() && !e.empty(), "_errors: %s", line.c_str());
    for (const Json& entry : e) {
      FUZZCHECK(entry.is_object() && entry.contains("field") && entry.contains("offset") && entry.contains("hex") &&
                    entry.contains("reason"),
                "an _errors entry: %s", entry.dump().c_str());
    }
    j.erase("_errors");
  }
  j.erase("_record");
  j.erase("_offset");
  j.erase("_layout");
  if (plan.TopNodes().empty()) {
    FUZZCHECK(j.empty(), "members without nodes: %s", line.c_str());
    expected.clear();
    return;
  }
  JsonShape shape(decoder, plan);
  // The members of the record are the top nodes, which follow one another.
  shape.Members(j, plan.TopNodes().front(), static_cast<int>(plan.Nodes().size()));
  RawJsonBuilder raw;
  FUZZCHECK(Json::sax_parse(line, &raw), "a JSON line the SAX reader refuses: %s", line.c_str());
  CsvFromJson(plan, expected).Record(raw.root);
}

// ---- The run ----

struct Case {
  std::vector<RecordLayout> layouts;
  DecodeSetup setup;
  FramingOptions framing;
  const CodePage* page = nullptr;
  bool length_function = false;
  bool make_descriptors = false;  // V/VB: the data bytes are record bodies, the descriptors written around them
  std::vector<int> body_lengths;  // of the records so written, in turn
};

const std::vector<CodePage>& Pages() {
  static const std::vector<CodePage> pages = [] {
    std::vector<CodePage> made;
    for (const std::string& name : CodePage::Names()) {
      CodePage page;
      std::string error;
      if (!CodePage::Make(name, page, error)) {
        std::fprintf(stderr, "code page %s: %s\n", name.c_str(), error.c_str());
        std::abort();
      }
      made.push_back(page);
    }
    return made;
  }();
  return pages;
}

// A name that --select rules can use: an elementary, named item of LAYOUT.
std::string SomeField(Settings& in, const RecordLayout& layout) {
  std::vector<int> named;
  for (size_t i = 1; i < layout.items.size(); ++i) {
    const LayoutItem& item = layout.items[i];
    if (!item.IsFiller() && !item.IsCondition() && item.level != 66) named.push_back(static_cast<int>(i));
  }
  if (named.empty()) return "F1";
  return layout.items[named[in.Range(0, static_cast<int>(named.size()) - 1)]].name;
}

std::string SomeAlternative(Settings& in, const RecordLayout& layout) {
  for (size_t i = 1; i < layout.items.size(); ++i) {
    const LayoutItem& item = layout.items[i];
    // A FILLER or a repeated name cannot be named in a rule.
    if (!item.redefines.empty() && !item.IsFiller() && item.name != "DUP" && in.OneIn(2)) return item.name;
  }
  return "";
}

std::string SelectValue(Settings& in) {
  static constexpr const char* kValues[] = {"1", "0", "A", "", "12", "-1", "  7.00", "AB"};
  return kValues[in.Range(0, 7)];
}

void ChooseSelect(Settings& in, Case& c) {
  std::vector<std::string>& select = c.setup.select;
  int records = static_cast<int>(c.layouts.size());
  if (records > 1 || in.OneIn(3)) {
    int rules = in.Range(1, 3);
    for (int r = 0; r < rules; ++r) {
      const RecordLayout& target = c.layouts[in.Range(0, records - 1)];
      const RecordLayout& holder = c.layouts[in.Range(0, records - 1)];
      select.push_back(target.Name() + ":" + SomeField(in, holder) + "=" + SelectValue(in));
    }
    if (in.OneIn(2)) select.push_back(c.layouts[in.Range(0, records - 1)].Name() + ":*");
  }
  if (in.OneIn(3)) {
    const RecordLayout& layout = c.layouts[0];
    std::string alt = SomeAlternative(in, layout);
    if (!alt.empty()) select.push_back(alt + ":" + SomeField(in, layout) + "=" + SelectValue(in));
  }
  c.setup.skip_unmatched = in.OneIn(2);
}

void ChooseFraming(Settings& in, Case& c, int64_t max_length, bool has_odo) {
  FramingOptions& f = c.framing;
  f.format = static_cast<RecordFormat>(in.Range(0, 4));
  f.descriptor_order = in.OneIn(2) ? DescriptorOrder::kBig : DescriptorOrder::kLittle;
  f.descriptor_length = in.OneIn(2) ? DescriptorLength::kInclusive : DescriptorLength::kExclusive;
  if (in.OneIn(3)) f.header_bytes = in.Range(0, 12);
  if (in.OneIn(3)) f.trailer_bytes = in.Range(0, 12);
  if (f.format != RecordFormat::kLine) {
    if (in.OneIn(4)) f.record_prefix = in.Range(0, 6);
    if (in.OneIn(4)) f.record_suffix = in.Range(0, 6);
  }
  f.pad_byte = c.page->Space();
  switch (f.format) {
    case RecordFormat::kFixed:
    case RecordFormat::kFixedBlocked:
      f.record_length = std::max<int64_t>(1, max_length + (in.OneIn(5) ? in.Range(0, 20) : 0));
      c.length_function = has_odo && in.OneIn(2);
      if (c.length_function) f.record_length = std::max<int64_t>(1, max_length);
      break;
    case RecordFormat::kLine:
      f.record_length = in.OneIn(4) ? 0 : max_length;
      break;
    default:
      f.record_length = in.OneIn(2) ? 0 : max_length + in.Range(0, 16);
      c.make_descriptors = in.OneIn(2);
      for (int i = 0; i < 8; ++i) c.body_lengths.push_back(static_cast<int>(std::max<int64_t>(1, max_length - in.Range(0, 3))));
      break;
  }
}

bool MakeCase(Settings& in, Case& c) {
  int records = in.OneIn(4) ? 2 : 1;
  c.layouts.resize(static_cast<size_t>(records));
  for (int r = 0; r < records; ++r) {
    c.layouts[r].source = "FUZZ.CPY";
    LayoutMaker(in, c.layouts[r]).Make("REC" + std::to_string(r + 1));
  }
  const std::vector<CodePage>& pages = Pages();
  c.page = &pages[static_cast<size_t>(in.Range(0, static_cast<int>(pages.size()) - 1))];
  PlanOptions& o = c.setup.options;
  o.family = c.page->Family();
  o.comp5 = static_cast<Comp5Order>(in.Range(0, 2));
  o.float_format = static_cast<FloatChoice>(in.Range(0, 3));
  o.keep_spaces = in.OneIn(3);
  o.fillers = in.OneIn(3);
  o.decimal_point_is_comma = in.OneIn(4);
  if (records > 1 && in.OneIn(3)) c.setup.record = "REC2";
  ChooseSelect(in, c);
  int64_t max_length = 0;
  bool has_odo = false;
  for (const RecordLayout& l : c.layouts) {
    max_length = std::max(max_length, l.max_length);
    has_odo = has_odo || l.min_length != l.max_length;
    for (const LayoutItem& item : l.items) has_odo = has_odo || !item.depending_on.empty();
  }
  ChooseFraming(in, c, max_length, has_odo);
  return true;
}

void AppendDescriptor(const FramingOptions& f, int64_t length, std::string& out) {
  if (f.descriptor_length == DescriptorLength::kInclusive) length += 4;
  const char hi = static_cast<char>((length >> 8) & 0xFF), lo = static_cast<char>(length & 0xFF);
  if (f.descriptor_order == DescriptorOrder::kBig) out += {hi, lo, '\0', '\0'};
  else out += {'\0', '\0', lo, hi};
}

// A V or VB file around the bytes: each record body in turn with its
// descriptor, prefix and suffix, for VB a few records to a block.
std::string WithDescriptors(const Case& c, const uint8_t* data, size_t size) {
  const FramingOptions& f = c.framing;
  std::string file(static_cast<size_t>(f.header_bytes), '\0');
  std::string block;
  size_t pos = 0, k = 0;
  auto flush = [&] {
    if (block.empty()) return;
    AppendDescriptor(f, static_cast<int64_t>(block.size()), file);
    file += block;
    block.clear();
  };
  while (pos < size) {
    size_t n = std::min(size - pos, static_cast<size_t>(c.body_lengths[k % c.body_lengths.size()]));
    std::string& out = f.format == RecordFormat::kVariableBlocked ? block : file;
    out.append(static_cast<size_t>(f.record_prefix), '\0');
    AppendDescriptor(f, static_cast<int64_t>(n), out);
    out.append(reinterpret_cast<const char*>(data + pos), n);
    out.append(static_cast<size_t>(f.record_suffix), '\0');
    pos += n;
    if (++k % 3 == 0) flush();
  }
  flush();
  file.append(static_cast<size_t>(f.trailer_bytes), '\0');
  return file;
}

// The bytes at DATA in a buffer of exactly LENGTH bytes, so that a read
// beyond them is caught.
std::unique_ptr<uint8_t[]> ExactCopy(const uint8_t* data, int64_t length) {
  auto copy = std::make_unique<uint8_t[]>(static_cast<size_t>(std::max<int64_t>(length, 0)));
  if (length > 0) std::memcpy(copy.get(), data, static_cast<size_t>(length));
  return copy;
}

void CheckFieldMaps(const Case& c, const uint8_t* data, int64_t length) {
  for (const RecordLayout& layout : c.layouts) {
    FieldMap map;
    std::string error;
    auto copy = ExactCopy(data, length);
    if (!BuildFieldMap(layout, c.setup.options, *c.page, copy.get(), length, map, error)) continue;
    std::string text = FormatFieldMap(map, 1, 0, layout.Name());
    FUZZCHECK(!text.empty(), "an empty field map of %s", layout.Name().c_str());
    for (const FieldMapRow& row : map.rows) {
      FUZZCHECK(row.offset >= 0 && row.length >= 0, "a field map row at %lld of %lld bytes",
                static_cast<long long>(row.offset), static_cast<long long>(row.length));
    }
  }
}

// The DuckDB tables and the JSON Schema of the layouts used; the CSV
// table has one column per field of the CSV header.
void CheckSchemas(const RecordDecoder& decoder, const std::vector<std::vector<std::string>>& headers) {
  std::vector<FieldPlan> plans;
  for (int l = 0; l < decoder.LayoutCount(); ++l) {
    std::string ddl;
    AppendDuckDbJsonTable(decoder.Plan(l), ddl);
    FUZZCHECK(ddl.rfind("CREATE TABLE", 0) == 0, "a DuckDB table: %s", ddl.c_str());
    ddl.clear();
    AppendDuckDbCsvTable(decoder.Plan(l), ddl);
    size_t columns = 0;
    for (size_t at = ddl.find("\n  "); at != std::string::npos; at = ddl.find("\n  ", at + 1)) ++columns;
    if (static_cast<size_t>(l) < headers.size()) {
      FUZZCHECK(columns == headers[l].size() && columns > 0, "the CSV table has %zu columns, the CSV %zu: %s",
                columns, headers[l].size(), ddl.c_str());
    }
    plans.push_back(decoder.Plan(l));
  }
  std::string schema;
  AppendJsonSchema(plans.data(), static_cast<int>(plans.size()), schema);
  Json j = Json::parse(schema, nullptr, false);
  FUZZCHECK(!j.is_discarded() && j.is_object(), "the JSON Schema does not parse: %s", schema.c_str());
}

// Frames the file and decodes every record in FORMAT, checking the framing
// and the output.
// Records decoded to JSON Lines: by record number, the fields their CSV rows
// must have between _offset and _errors.
using ExpectedRows = std::map<int64_t, std::vector<std::string>>;

void RunFormat(const Case& c, const dos::DataFile& file, DecodeFormat format, bool first_pass, ExpectedRows& rows) {
  DecodeSetup setup = c.setup;
  setup.format = format;
  RecordDecoder decoder;
  std::string error;
  if (!decoder.Setup(c.layouts, setup, *c.page, error)) {
    if (const char* v = std::getenv("FUZZ_VERBOSE"); v != nullptr && v[0] == '2') std::fprintf(stderr, "setup: %s\n", error.c_str());
    ++Reached().setup_failed;
    return;
  }
  FramingOptions framing = c.framing;
  RecordDecoder length_decoder = decoder;
  if (c.length_function) {
    framing.record_length = std::max<int64_t>(1, decoder.MaxLength());
    framing.length_of = [&length_decoder](const uint8_t* data, int64_t available) -> int64_t {
      auto copy = ExactCopy(data, available);
      std::string reason;
      int64_t length = length_decoder.RecordLength(copy.get(), available, reason);
      return length;
    };
  } else if (framing.format == RecordFormat::kFixed || framing.format == RecordFormat::kFixedBlocked) {
    framing.record_length = std::max(framing.record_length, decoder.MaxLength());
    if (framing.record_length <= 0) framing.record_length = 1;
  }
  if (!CheckFraming(framing).empty()) {
    ++Reached().framing_refused;
    return;
  }

  std::vector<std::string> outputs(static_cast<size_t>(decoder.OutputCount()));
  decoder.AppendHeaders(outputs);
  std::vector<size_t> header_fields(outputs.size(), 0);
  std::vector<std::vector<std::string>> headers;
  std::vector<std::string> fields;
  for (size_t i = 0; i < outputs.size() && format == DecodeFormat::kCsv; ++i) {
    size_t pos = 0;
    FUZZCHECK(ReadCsvRow(outputs[i], pos, fields) && pos == outputs[i].size(), "a CSV header: %s",
              outputs[i].c_str());
    header_fields[i] = fields.size();
    headers.push_back(fields);
    {
      std::set<std::string> unique(fields.begin(), fields.end());
      FUZZCHECK(unique.size() == fields.size(), "a CSV header names a column twice: %s", outputs[i].c_str());
    }
    FUZZCHECK(fields.size() >= 3 && fields[0] == "_record" && fields[1] == "_offset" && fields.back() == "_errors",
              "a CSV header: %s", outputs[i].c_str());
  }

  if (format == DecodeFormat::kCsv && !first_pass) CheckSchemas(decoder, headers);
  RecordReader reader(file, framing);
  FramedRecord record;
  int64_t count = 0, last_end = 0, good_bytes = 0, good = 0, budget = kDecodeBudget;
  bool field_map_done = !first_pass;
  while (reader.Next(record)) {
    ++count;
    FUZZCHECK(record.number == count, "record %lld numbered %lld", static_cast<long long>(count),
              static_cast<long long>(record.number));
    FUZZCHECK(record.offset >= last_end && record.file_bytes > 0 && record.offset + record.file_bytes <= file.Size(),
              "record %lld at %lld of %lld bytes, the last ended at %lld, file %lld", static_cast<long long>(count),
              static_cast<long long>(record.offset), static_cast<long long>(record.file_bytes),
              static_cast<long long>(last_end), static_cast<long long>(file.Size()));
    FUZZCHECK(record.data_offset >= record.offset && record.length >= 0, "record %lld data at %lld",
              static_cast<long long>(count), static_cast<long long>(record.data_offset));
    last_end = record.offset + record.file_bytes;
    FUZZCHECK(count <= file.Size(), "more records than bytes");
    if (record.status != RecordStatus::kOk) continue;
    ++good;
    good_bytes += record.file_bytes;
    if (framing.format != RecordFormat::kLine) {
      FUZZCHECK(record.data_offset + record.length <= record.offset + record.file_bytes,
                "record %lld's data runs past its bytes", static_cast<long long>(count));
    }
    const int64_t cost = 1 + static_cast<int64_t>(decoder.Plan(0).Nodes().size()) * 4;
    if (budget < cost) continue;
    budget -= cost;
    auto copy = ExactCopy(record.data, record.length);
    if (!field_map_done) {
      CheckFieldMaps(c, copy.get(), record.length);
      field_map_done = true;
    }
    std::vector<size_t> before(outputs.size());
    for (size_t i = 0; i < outputs.size(); ++i) before[i] = outputs[i].size();
    const RecordOutcome& outcome =
        decoder.Decode(copy.get(), record.length, record.number, record.data_offset, outputs);
    bool written = outcome.status == DecodeStatus::kClean || outcome.status == DecodeStatus::kFieldErrors;
    Reach& reach = Reached();
    ++reach.records;
    ++reach.by_format[static_cast<int>(framing.format)];
    if (outcome.status == DecodeStatus::kClean) ++reach.clean;
    else if (outcome.status == DecodeStatus::kFieldErrors) ++reach.with_errors;
    else ++reach.bad;
    for (size_t i = 0; i < outputs.size(); ++i) {
      bool mine = written && static_cast<int>(i) == (format == DecodeFormat::kCsv ? outcome.layout : 0);
      FUZZCHECK((outputs[i].size() > before[i]) == mine, "record %lld (status %d) changed output %zu %d",
                static_cast<long long>(count), static_cast<int>(outcome.status), i, static_cast<int>(mine));
    }
    if (!written) {
      FUZZCHECK(!outcome.reason.empty(), "record %lld left out without a reason", static_cast<long long>(count));
      continue;
    }
    FUZZCHECK(outcome.layout >= 0 && outcome.layout < decoder.LayoutCount(), "record %lld: layout %d",
              static_cast<long long>(count), outcome.layout);
    FUZZCHECK((outcome.status == DecodeStatus::kFieldErrors) == (outcome.field_errors > 0),
              "record %lld: status %d with %d field errors", static_cast<long long>(count),
              static_cast<int>(outcome.status), outcome.field_errors);
    std::string& out = outputs[format == DecodeFormat::kCsv ? static_cast<size_t>(outcome.layout) : 0];
    if (format == DecodeFormat::kJsonLines) {
      std::string line = out.substr(before[0]);
      FUZZCHECK(!line.empty() && line.back() == '\n' && line.find('\n') == line.size() - 1,
                "record %lld is not one line: %s", static_cast<long long>(count), line.c_str());
      line.pop_back();
      std::vector<std::string>& expected = rows[record.number];
      CheckJsonLine(line, record, decoder, outcome, expected);
    } else {
      size_t i = static_cast<size_t>(outcome.layout);
      size_t pos = before[i];
      FUZZCHECK(ReadCsvRow(out, pos, fields) && pos == out.size(), "record %lld is not one CSV row: %s",
                static_cast<long long>(count), out.substr(before[i]).c_str());
      FUZZCHECK(fields.size() == header_fields[i], "record %lld: %zu CSV fields, the header has %zu: %s",
                static_cast<long long>(count), fields.size(), header_fields[i], out.substr(before[i]).c_str());
      FUZZCHECK(fields[0] == std::to_string(record.number) && fields[1] == std::to_string(record.data_offset),
                "record %lld: CSV row starts %s,%s", static_cast<long long>(count), fields[0].c_str(),
                fields[1].c_str());
      if (auto e = rows.find(record.number); e != rows.end()) {
        FUZZCHECK(e->second.size() + 3 == fields.size(), "record %lld: %zu CSV fields, %zu from its JSON line",
                  static_cast<long long>(count), fields.size(), e->second.size() + 3);
        ++Reached().csv_compared;
        for (size_t k = 0; k < e->second.size(); ++k) {
          FUZZCHECK(fields[k + 2] == e->second[k], "record %lld column %zu: CSV '%s', JSON '%s'",
                    static_cast<long long>(count), k + 2, fields[k + 2].c_str(), e->second[k].c_str());
        }
      }
      FUZZCHECK(fields.back().empty() == (outcome.field_errors + outcome.alternative_errors == 0),
                "record %lld: _errors column '%s' with %d+%d errors", static_cast<long long>(count),
                fields.back().c_str(), outcome.field_errors, outcome.alternative_errors);
    }
    // Keep memory bounded: the checks above are per record.
    if (out.size() > (1u << 20)) {
      for (size_t k = 0; k < outputs.size(); ++k) {
        if (outputs[k].size() > (1u << 20)) outputs[k].clear();
      }
    }
  }
  const ByteAccount& account = reader.Account();
  FUZZCHECK(account.Total() == file.Size(),
            "the account: %lld good + %lld bad + %lld header/trailer + %lld block descriptors + %lld padding + %lld "
            "unread = %lld, the file has %lld (format %d, stop %d at %lld)",
            static_cast<long long>(account.good_records), static_cast<long long>(account.bad_records),
            static_cast<long long>(account.header_trailer), static_cast<long long>(account.block_descriptors),
            static_cast<long long>(account.padding), static_cast<long long>(account.unread),
            static_cast<long long>(account.Total()), static_cast<long long>(file.Size()),
            static_cast<int>(framing.format), static_cast<int>(reader.Stop()),
            static_cast<long long>(reader.StopOffset()));
  FUZZCHECK(account.good_count == good && account.good_count + account.bad_count == count,
            "the account counts %lld good and %lld bad of %lld records (%lld good)",
            static_cast<long long>(account.good_count), static_cast<long long>(account.bad_count),
            static_cast<long long>(count), static_cast<long long>(good));
  FUZZCHECK(account.good_records == good_bytes, "the account has %lld bytes in good records, they hold %lld",
            static_cast<long long>(account.good_records), static_cast<long long>(good_bytes));
  FUZZCHECK(reader.Stop() != StopReason::kReadError && reader.Stop() != StopReason::kFileShrank,
            "the reader stopped with %d", static_cast<int>(reader.Stop()));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDir();
  Pages();
  if (std::getenv("FUZZ_VERBOSE") != nullptr) {
    std::atexit([] {
      const Reach& r = Reached();
      std::fprintf(stderr,
                   "inputs %ld, setup refused %ld, framing refused %ld; records %ld: clean %ld, with errors %ld, "
                   "left out %ld; CSV rows compared with JSON %ld; by format F %ld FB %ld V %ld VB %ld LINE %ld\n",
                   r.inputs, r.setup_failed, r.framing_refused, r.records, r.clean, r.with_errors, r.bad,
                   r.csv_compared, r.by_format[0], r.by_format[1], r.by_format[2], r.by_format[3], r.by_format[4]);
    });
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  size_t settings_size = std::min<size_t>((data[0] << 8 | data[1]) % 1025, size - 2);
  Settings in(data + 2, settings_size);
  ++Reached().inputs;
  Case c;
  if (!MakeCase(in, c)) return 0;
  const uint8_t* file_bytes = data + 2 + settings_size;
  size_t file_size = size - 2 - settings_size;

  fuzz::ScratchDirGuard guard;
  const std::string path = fuzz::ScratchDir() + "/DATA.BIN";
  std::string made;
  if (c.make_descriptors) {
    made = WithDescriptors(c, file_bytes, std::min<size_t>(file_size, 32768));
    file_bytes = reinterpret_cast<const uint8_t*>(made.data());
    file_size = made.size();
  }
  fuzz::WriteBytes(path, file_bytes, file_size);
  dos::DataFile file;
  FUZZCHECK(file.Open(path) == 0, "cannot open %s", path.c_str());
  FUZZCHECK(file.Size() == static_cast<int64_t>(file_size), "the file has %lld bytes, %zu written",
            static_cast<long long>(file.Size()), file_size);
  ExpectedRows rows;
  RunFormat(c, file, DecodeFormat::kJsonLines, true, rows);
  RunFormat(c, file, DecodeFormat::kCsv, false, rows);
  return 0;
}

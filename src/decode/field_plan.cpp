// Compiles a record layout into the decoding plan: picture analysis, field
// formats, output keys and CSV column names, ODO tables and REDEFINES sets.
#include "decode/field_plan.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "cobol/picture.h"
#include "decode/decimal_text.h"
#include "decode/record_writers.h"

namespace {

// More values than this in one record is not a layout but a fault: the plan
// is refused rather than written out for ever.
constexpr int64_t kMaxValues = int64_t{1} << 24;

// The product, or kMaxValues + 1 once it would pass the limit. Dividing first avoids overflow: for
// 5000 by 5000, 5000 is above 16777216 / 5000 = 3355, so the result is 16777217.
int64_t SaturatingProduct(int64_t a, int64_t b) { return b != 0 && a > kMaxValues / b ? kMaxValues + 1 : a * b; }

// The picture with its repeat factors written out ("9(3)V99" -> "999V99"),
// symbols in upper case.
std::string ExpandPicture(std::string_view picture) {
  std::string out;
  for (size_t i = 0; i < picture.size(); ++i) {
    char c = PictureSymbol(picture[i]);
    if (c == '(' ) {
      size_t close = picture.find(')', i);
      // A factor without its closing parenthesis, or with no symbol before it to repeat, ends the
      // expansion; what was gathered so far is the result.
      if (close == std::string_view::npos || out.empty()) break;
      long repeat = 0;
      for (size_t j = i + 1; j < close; ++j) {
        if (picture[j] < '0' || picture[j] > '9') break;
        // The cap keeps a huge factor from overflowing the number or filling memory with symbols.
        repeat = std::min<long>(repeat * 10 + (picture[j] - '0'), 100000);
      }
      // The symbol itself is already in the output, so "9(3)" adds two more; a factor of 0 or 1
      // adds none.
      if (repeat > 1) out.append(static_cast<size_t>(repeat - 1), out.back());
      i = close;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// Counts digit positions and places in one pass; symbols other than 9, P and V are passed over.
// "999V99" gives 5 digits and scale 2, "999PP" 5 digits and scale -2, "VPP9" 3 digits and scale 3.
PictureFacts NumericFacts(const std::string& symbols) {
  PictureFacts facts;
  int nines = 0, after_point = 0, leading_p = 0, trailing_p = 0;
  bool point = false;
  for (char c : symbols) {
    if (c == '9') {
      ++nines;
      if (point || leading_p > 0) ++after_point;
    } else if (c == 'P') {
      // The side a P scales to depends on whether a 9 has been seen yet, not on where V stands, so
      // "PP9" gives the same facts as "VPP9".
      if (nines == 0) ++leading_p; else ++trailing_p;
    } else if (c == 'V') {
      point = true;
    }
  }
  facts.digits = static_cast<int16_t>(nines + leading_p + trailing_p);
  // Ps before the digits stand right of the point: they count as places.
  if (leading_p > 0) facts.scale = static_cast<int16_t>(leading_p + after_point);
  else facts.scale = static_cast<int16_t>(after_point - trailing_p);
  return facts;
}

// Counts the positions that can hold a digit. In "$$,$$9.99" the first $ is not one, the other
// three are, and with the three 9s that makes 6 digits, 2 of them after the point.
PictureFacts EditedFacts(const std::string& symbols, bool decimal_point_is_comma) {
  PictureFacts facts;
  // With the comma as decimal point the two symbols swap roles: "ZZ9,99" has scale 2, and a '.' in
  // the picture is mere grouping.
  const char point_symbol = decimal_point_is_comma ? ',' : '.';
  bool point = false, seen_plus = false, seen_minus = false, seen_currency = false;
  int digits = 0, after = 0;
  for (char c : symbols) {
    bool digit = false;
    if (c == '9' || c == 'Z' || c == '*') digit = true;
    // A floating sign or currency symbol: every one after the first is a digit position.
    else if (c == '+') { digit = seen_plus; seen_plus = true; }
    else if (c == '-') { digit = seen_minus; seen_minus = true; }
    else if (c == '$') { digit = seen_currency; seen_currency = true; }
    else if (c == point_symbol || c == 'V') point = true;
    if (digit) {
      ++digits;
      if (point) ++after;
    }
  }
  facts.digits = static_cast<int16_t>(digits);
  facts.scale = static_cast<int16_t>(after);
  return facts;
}

// The byte order of COMP-5, pointer and index items: an explicit option wins, otherwise the code
// page family stands for the machine, EBCDIC for big-endian and the rest for little-endian.
ByteOrder MachineOrder(const PlanOptions& options) {
  if (options.comp5 == Comp5Order::kBig) return ByteOrder::kBig;
  if (options.comp5 == Comp5Order::kLittle) return ByteOrder::kLittle;
  return options.family == CodePageFamily::kEbcdic ? ByteOrder::kBig : ByteOrder::kLittle;
}

FloatFormat FloatFormatOf(const PlanOptions& options) {
  switch (options.float_format) {
    case FloatChoice::kIbmHex: return FloatFormat::kIbmHex;
    case FloatChoice::kIeeeBig: return FloatFormat::kIeeeBig;
    case FloatChoice::kIeeeLittle: return FloatFormat::kIeeeLittle;
    // Leaves the switch so that the code page family decides below.
    case FloatChoice::kByCodePage: break;
  }
  return options.family == CodePageFamily::kEbcdic ? FloatFormat::kIbmHex : FloatFormat::kIeeeLittle;
}

// An unsigned item has no sign position, whatever its separate and leading flags say, so that test
// comes first.
SignPosition SignOf(const LayoutItem& item) {
  if (!item.is_signed) return SignPosition::kNone;
  if (item.sign_separate) return item.sign_leading ? SignPosition::kLeadingSeparate : SignPosition::kTrailingSeparate;
  return item.sign_leading ? SignPosition::kLeading : SignPosition::kTrailing;
}

using plan_names::EqualNoCase;
using plan_names::Trim;

// The integer of a decoded count ("12", "-1", "3.00"); false when it is none.
bool ParseCount(std::string_view text, int64_t& value) {
  // The sign is taken off before the digits are read, so a lone "-" leaves nothing and is refused.
  bool negative = !text.empty() && text.front() == '-';
  if (negative || (!text.empty() && text.front() == '+')) text.remove_prefix(1);
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  if (whole.empty()) return false;
  value = 0;
  for (char c : whole) {
    if (c < '0' || c > '9') return false;
    // Stopping at 2^40 avoids overflow on a long digit string, yet the value stays beyond a 32-bit
    // table maximum, so the range check in ReadCount still refuses it.
    value = std::min<int64_t>(value * 10 + (c - '0'), int64_t{1} << 40);
  }
  if (point != std::string_view::npos) {
    // Decimals are accepted when they are zeros: "3.00" is 3, while "3.50" is not a count.
    for (char c : text.substr(point + 1)) {
      if (c != '0') return false;
    }
  }
  if (negative) value = -value;
  return true;
}

// True when some item below the group at INDEX has a name of its own.
bool HoldsNamedItems(const RecordLayout& layout, int index) {
  // Relies on items standing in declaration order, a parent before its members: climbing from an
  // item ends at the group itself or passes above it, and the first item outside ends the search.
  for (size_t i = index + 1; i < layout.items.size(); ++i) {
    const LayoutItem& below = layout.items[i];
    int up = below.parent;
    while (up > index) up = layout.items[up].parent;
    if (up != index) return false;
    if (!below.IsFiller() && !below.IsCondition() && below.level != 66) return true;
  }
  return false;
}

}  // namespace

PictureFacts AnalysePicture(std::string_view picture, DataType type, bool decimal_point_is_comma) {
  std::string symbols = ExpandPicture(picture);
  if (type == DataType::kEditedNumeric) return EditedFacts(symbols, decimal_point_is_comma);
  return NumericFacts(symbols);
}

// Turns a layout item into what DecodeField needs. It serves the plan's fields and also the counts
// of variable tables, which LinkOdo formats through it with count_options_.
FieldFormat MakeFieldFormat(const LayoutItem& item, const PlanOptions& options) {
  FieldFormat format;
  format.length = static_cast<int32_t>(std::min<int64_t>(item.size, INT32_MAX));
  format.keep_spaces = options.keep_spaces;
  format.decimal_point_is_comma = options.decimal_point_is_comma;
  format.is_signed = item.is_signed;
  format.sign = SignOf(item);
  format.float_format = FloatFormatOf(options);
  PictureFacts facts = AnalysePicture(item.picture, item.type, options.decimal_point_is_comma);
  format.digits = facts.digits;
  format.scale = facts.scale;
  switch (item.type) {
    case DataType::kNumeric: format.kind = FieldKind::kZoned; break;
    case DataType::kEditedNumeric:
      format.kind = FieldKind::kEdited;
      // A view, not a copy: the picture's text has to outlive the format and the plan that holds
      // it.
      format.picture = item.picture;
      break;
    case DataType::kComp:
    case DataType::kComp4:
    case DataType::kCompX:
      format.kind = FieldKind::kBinary;
      // These usages are big-endian whatever the options say; COMP-5 is the binary usage that
      // follows the machine order.
      format.byte_order = ByteOrder::kBig;
      break;
    case DataType::kComp5:
      format.kind = FieldKind::kBinary;
      format.byte_order = MachineOrder(options);
      break;
    case DataType::kComp1:
    case DataType::kComp2: format.kind = FieldKind::kFloat; break;
    case DataType::kComp3:
    case DataType::kPackedDecimal: format.kind = FieldKind::kPacked; break;
    case DataType::kPointer:
    case DataType::kIndex:
      format.kind = FieldKind::kPointer;
      format.byte_order = MachineOrder(options);
      break;
    case DataType::kNational: format.kind = FieldKind::kNational; break;
    default: format.kind = FieldKind::kText; break;
  }
  if (format.kind == FieldKind::kText || format.kind == FieldKind::kNational) {
    // The picture of a text item has been through the numeric analysis too, so what that found is
    // dropped here.
    format.digits = 0;
    format.scale = 0;
  }
  return format;
}

int FieldPlan::FindItem(const RecordLayout& layout, std::string_view name) {
  // "NAME OF GROUP IN OUTER": the name, then the groups above it in order.
  std::vector<std::string_view> words;
  name = Trim(name);
  while (!name.empty()) {
    size_t cut = name.size();
    // The qualifier is matched with a space on both sides, so a name that merely contains OF or IN
    // is not split. "COUNT OF LINES IN ORDER" becomes COUNT, LINES, ORDER.
    for (size_t j = 0; j + 4 <= name.size(); ++j) {
      std::string_view word = name.substr(j, 4);
      if (EqualNoCase(word, " OF ") || EqualNoCase(word, " IN ")) { cut = j; break; }
    }
    words.push_back(Trim(name.substr(0, cut)));
    name = cut < name.size() ? Trim(name.substr(cut + 4)) : std::string_view();
  }
  if (words.empty()) return -1;
  for (size_t i = 0; i < layout.items.size(); ++i) {
    const LayoutItem& item = layout.items[i];
    if (item.IsCondition() || !EqualNoCase(item.name, words[0])) continue;
    size_t matched = 1;
    // The qualifiers must be met in order on the way up, but levels between them may be left out,
    // as COBOL allows. The first item in layout order that fits is taken.
    for (int up = item.parent; up >= 0 && matched < words.size(); up = layout.items[up].parent) {
      if (EqualNoCase(layout.items[up].name, words[matched])) ++matched;
    }
    if (matched == words.size()) return static_cast<int>(i);
  }
  return -1;
}

// Appends the node of an item and, by recursion, those of its members, so a subtree fills the
// range from its index to its end. Returns the node's index, or -1 for an item that gets none: a
// condition, a RENAMES or a FILLER that is not wanted.
int FieldPlan::AddNode(int item_index, int parent, const PlanOptions& options) {
  const LayoutItem& item = layout_->items[item_index];
  if (item.IsCondition() || item.type == DataType::kRenames || item.level == 66 || item.level == 88) return -1;
  bool group = item.IsGroup() && !item.children.empty();
  // A FILLER group stays only for the named items it holds.
  if (item.IsFiller() && !options.fillers && (!group || !HoldsNamedItems(*layout_, item_index))) return -1;
  // The node is kept by index because nodes_ grows while the members are added; the reference
  // below ends with its block, before that happens.
  int index = static_cast<int>(nodes_.size());
  nodes_.emplace_back();
  {
    PlanNode& node = nodes_.back();
    node.kind = group ? PlanNode::Kind::kGroup : PlanNode::Kind::kField;
    node.item = item_index;
    node.parent = parent;
    node.key = item.IsFiller() ? "FILLER" : item.name;
    node.offset = item.offset;
    node.size = item.size;
    node.is_array = item.has_occurs;
    node.occurs_min = item.has_occurs ? std::max(item.occurs_min, 0) : 1;
    // Raising the maximum to the minimum, itself at least 0, keeps the range from being empty when
    // a count is checked against it.
    node.occurs_max = item.has_occurs ? std::max(item.occurs_max, node.occurs_min) : 1;
    int around = parent >= 0 ? nodes_[parent].depth_arrays : 0;
    node.depth_arrays = around + (node.is_array ? 1 : 0);
    if (!group) node.format = MakeFieldFormat(item, options);
  }
  node_of_item_[item_index] = index;
  // The values in one occurrence of the node; the parent multiplies by the occurrences. A group
  // with one plain field and a table of 10 two-field groups has 1 + 2 * 10 = 21.
  int64_t columns = group ? 0 : 1;
  if (group) {
    for (int child : item.children) {
      int c = AddNode(child, index, options);
      if (c < 0) continue;
      columns = std::min(columns + SaturatingProduct(nodes_[c].columns, nodes_[c].occurs_max), kMaxValues + 1);
    }
  }
  nodes_[index].columns = columns;
  nodes_[index].end = static_cast<int>(nodes_.size());
  return index;
}

void FieldPlan::NameKeys() {
  // Repeated keys among the members of one group get -2, -3, ... so that a
  // JSON object never holds a key twice. A hyphen, not an underscore: the
  // CSV columns of a table of that name are NAME_1, NAME_2, ...
  std::unordered_map<std::string, int> seen;
  std::unordered_set<std::string> taken;
  auto name_members = [&](auto members) {
    seen.clear();
    taken.clear();
    // The original keys are reserved before new ones are made. With members A, A and A-2, the
    // second A finds A-2 taken and becomes A-3, while the real A-2 keeps its name.
    for (int n : members) taken.insert(nodes_[n].key);
    for (int n : members) {
      int count = ++seen[nodes_[n].key];
      if (count == 1) continue;
      std::string key = nodes_[n].key + "-" + std::to_string(count);
      while (taken.count(key) != 0) key = nodes_[n].key + "-" + std::to_string(++count);
      taken.insert(key);
      nodes_[n].key = key;
    }
  };
  name_members(top_);
  std::vector<int> members;
  for (size_t g = 0; g < nodes_.size(); ++g) {
    if (nodes_[g].kind != PlanNode::Kind::kGroup) continue;
    members.clear();
    // Jumping from one member's end to the next lists direct members, leaving deeper ones to the
    // turn of their own group.
    for (int n = static_cast<int>(g) + 1; n < nodes_[g].end; n = nodes_[n].end) members.push_back(n);
    name_members(members);
  }
}

void FieldPlan::NameColumns() {
  // A field's column is the shortest tail of its path of keys that no other
  // field's path ends with.
  std::unordered_map<std::string, int> tails;
  std::vector<std::vector<std::string>> field_tails(nodes_.size());
  for (size_t n = 0; n < nodes_.size(); ++n) {
    if (nodes_[n].kind != PlanNode::Kind::kField) continue;
    std::string tail;
    // Builds the tails from the field's own key outwards, shortest first: AMOUNT, LINES.AMOUNT,
    // ORDER.LINES.AMOUNT.
    for (int up = static_cast<int>(n); up >= 0; up = nodes_[up].parent) {
      tail = tail.empty() ? nodes_[up].key : nodes_[up].key + "." + tail;
      field_tails[n].push_back(tail);
      ++tails[tail];
    }
  }
  for (size_t n = 0; n < nodes_.size(); ++n) {
    if (field_tails[n].empty()) continue;
    // The full path stands when no tail is unique. A top-level X beside a field Y.X is such a
    // case: it stays X, and the other becomes Y.X.
    nodes_[n].column = field_tails[n].back();
    for (const std::string& tail : field_tails[n]) {
      if (tails[tail] == 1) { nodes_[n].column = tail; break; }
    }
  }
}

int FieldPlan::ShiftIndex(int64_t offset, int self) const {
  // The ODO tables outside tables that end at or before OFFSET, the one
  // around SELF (or SELF itself) not counted.
  int k = 0;
  for (int t : top_odos_) {
    const PlanNode& table = nodes_[odos_[t].node];
    // A subtree is a range of node indexes, so this tells whether SELF is the table or lies in it.
    // A SELF of -1 is in no range.
    bool around = self >= odos_[t].node && self < table.end;
    // Layout offsets assume full tables, so the end is taken at the maximum: a table at 10 with 4
    // occurrences of 5 bytes ends at 30 and moves a field at 30, but not one at 12.
    if (!around && table.offset + table.size * table.occurs_max <= offset) ++k;
  }
  return k;
}

// Ties each table with a DEPENDING ON to its count item, then works out which tables move which
// nodes. The two steps stay apart because ShiftIndex needs the complete, sorted list of tables.
bool FieldPlan::LinkOdo(std::string& error) {
  for (size_t n = 0; n < nodes_.size(); ++n) {
    PlanNode& node = nodes_[n];
    const LayoutItem& item = layout_->items[node.item];
    if (!node.is_array || item.depending_on.empty()) continue;
    OdoTable table;
    table.node = static_cast<int>(n);
    table.count_item = FindItem(*layout_, item.depending_on);
    if (table.count_item < 0 || layout_->items[table.count_item].IsGroup()) {
      error = "the count " + item.depending_on + " of " + item.name + " is not an elementary item of " + Name();
      return false;
    }
    const LayoutItem& count = layout_->items[table.count_item];
    table.count_offset = count.offset;
    table.count_format = MakeFieldFormat(count, count_options_);
    // depth_arrays includes the table itself, so more than 1 means another table around it.
    table.in_table = node.depth_arrays > 1;
    if (table.in_table) {
      int outer = node.parent;
      while (outer >= 0 && !nodes_[outer].is_array) outer = nodes_[outer].parent;
      // Tells whether the count lies within the first occurrence of the nearest table around. With
      // that table at 20 and 50 bytes an occurrence, a count at 22 is read anew in each
      // occurrence; one at 4 holds for them all.
      table.count_per_occurrence = outer >= 0 && count.offset >= nodes_[outer].offset &&
                                   count.offset < nodes_[outer].offset + nodes_[outer].size;
    }
    node.odo = static_cast<int>(odos_.size());
    odos_.push_back(table);
    if (!table.in_table) top_odos_.push_back(node.odo);
  }
  // ResolveOdo works through the tables from left to right, adding up the bytes missing so far,
  // and shift indexes point into those sums; both need this order.
  std::sort(top_odos_.begin(), top_odos_.end(),
            [&](int a, int b) { return nodes_[odos_[a].node].offset < nodes_[odos_[b].node].offset; });
  if (top_odos_.empty()) return true;
  for (size_t n = 0; n < nodes_.size(); ++n) nodes_[n].shift_index = ShiftIndex(nodes_[n].offset, static_cast<int>(n));
  // The count is looked up by offset alone, with no node of its own to exclude, hence -1.
  for (OdoTable& table : odos_) table.count_shift_index = ShiftIndex(table.count_offset, -1);
  return true;
}

void FieldPlan::LinkAlternatives() {
  // The item redefined and every item redefining it form one set.
  std::vector<int> set_of_item(layout_->items.size(), -1);
  for (size_t i = 0; i < layout_->items.size(); ++i) {
    const LayoutItem& item = layout_->items[i];
    if (item.redefines.empty()) continue;
    int base = -1;
    // The item redefined is the nearest earlier item of that name at the same level.
    for (int j = static_cast<int>(i) - 1; j >= 0; --j) {
      const LayoutItem& before = layout_->items[j];
      if (before.level == item.level && before.parent == item.parent && EqualNoCase(before.name, item.redefines)) {
        base = j;
        break;
      }
    }
    // A REDEFINES whose target is not found joins no set and is treated as an ordinary item.
    if (base < 0) continue;
    // Joining the set the target already has keeps chains together: if B redefines A and C
    // redefines B, all three share one set.
    int set = set_of_item[base] >= 0 ? set_of_item[base] : alternative_sets_++;
    set_of_item[base] = set;
    set_of_item[i] = set;
  }
  for (size_t i = 0; i < layout_->items.size(); ++i) {
    int node = NodeOfItem(static_cast<int>(i));
    if (set_of_item[i] < 0 || node < 0) continue;
    nodes_[node].alternative = static_cast<int>(alternatives_.size());
    alternatives_.push_back({node, set_of_item[i]});
  }
}

// Builds the plan afresh, so one object can be compiled again for another layout. The steps depend
// on each other: nodes, then keys, then what is made from keys, and Flatten last because it looks
// at the alternatives and tables. After false the plan is incomplete and not to be used.
bool FieldPlan::Compile(const RecordLayout& layout, const PlanOptions& options, std::string& error) {
  // The plan keeps a pointer to the layout and reads names from it later, so the layout must
  // outlive the plan.
  layout_ = &layout;
  nodes_.clear();
  odos_.clear();
  alternatives_.clear();
  top_.clear();
  top_odos_.clear();
  alternative_sets_ = 0;
  columns_ = 0;
  options_ = options;
  max_length_ = layout.max_length > 0 ? layout.max_length : (layout.items.empty() ? 0 : layout.items[0].storage);
  count_options_ = options;
  // A count decoded as text would otherwise keep its trailing spaces, and ParseCount refuses "12 "
  // as not a number.
  count_options_.keep_spaces = false;
  node_of_item_.assign(layout.items.size(), -1);
  if (layout.items.empty()) {
    error = "the record has no items";
    return false;
  }
  const LayoutItem& record = layout.items.front();
  if (record.IsGroup()) {
    // The record's own item gets no node; its members are the top nodes, so keys and paths begin
    // below the record name.
    for (int child : record.children) {
      int n = AddNode(child, -1, options);
      if (n >= 0) top_.push_back(n);
    }
  } else {
    // A level-77 item or an elementary 01: the record is its one field.
    int n = AddNode(0, -1, options);
    if (n >= 0) top_.push_back(n);
  }
  for (int n : top_) {
    columns_ = std::min(columns_ + SaturatingProduct(nodes_[n].columns, nodes_[n].occurs_max), kMaxValues + 1);
  }
  if (columns_ > kMaxValues) {
    error = "the record " + Name() + " has more than " + std::to_string(kMaxValues) + " values";
    return false;
  }
  NameKeys();
  json_layout_ = ",\"_layout\":";
  record_text::AppendJsonString(json_layout_, Name());
  for (PlanNode& node : nodes_) {
    // The key is stored with its comma in front; the first member of an object is written from the
    // second character on.
    node.json_key = ",";
    record_text::AppendJsonString(node.json_key, node.key);
    node.json_key += ':';
  }
  NameColumns();
  LinkAlternatives();
  if (!LinkOdo(error)) return false;
  Flatten();
  return true;
}

// The walk of RecordDecoder::EmitNode for a record whose every node is
// written and every table full, its constant text put together once.
void FieldPlan::FlattenNode(int node, int64_t delta, bool& first, std::vector<int32_t>& subscripts) {
  const PlanNode& n = nodes_[node];
  flat_text_.append(n.json_key, first ? 1 : 0);
  first = false;
  if (!n.is_array) {
    FlattenOccurrence(node, delta, first, subscripts);
    return;
  }
  flat_text_ += '[';
  for (int32_t i = 0; i < n.occurs_max; ++i) {
    if (i > 0) flat_text_ += ',';
    subscripts.push_back(i + 1);
    FlattenOccurrence(node, delta + i * n.size, first, subscripts);
    subscripts.pop_back();
  }
  flat_text_ += ']';
}

// A field closes the piece of constant text gathered since the field before it and becomes a step;
// a group adds its braces and goes on into its members. In {"A":1,"B":2} the step of B holds the
// text ,"B": and the value follows it.
void FieldPlan::FlattenOccurrence(int node, int64_t delta, bool& first, std::vector<int32_t>& subscripts) {
  const PlanNode& n = nodes_[node];
  if (n.kind == PlanNode::Kind::kField) {
    FlatStep step;
    step.format = n.format;
    step.node = node;
    step.offset = n.offset + delta;
    step.text_begin = flat_tail_;
    step.text_length = static_cast<uint32_t>(flat_text_.size()) - flat_tail_;
    // The steps share one list of subscripts, each noting where its own begin; it has as many as
    // its node's depth_arrays.
    step.subscripts = static_cast<uint32_t>(flat_subscripts_.size());
    flat_subscripts_.insert(flat_subscripts_.end(), subscripts.begin(), subscripts.end());
    flat_.push_back(step);
    flat_tail_ = static_cast<uint32_t>(flat_text_.size());
    return;
  }
  flat_text_ += '{';
  first = true;
  for (int c = node + 1; c < n.end; c = nodes_[c].end) FlattenNode(c, delta, first, subscripts);
  flat_text_ += '}';
  // Set even after a group without members, so that whatever follows the closing brace starts with
  // a comma.
  first = false;
}

void FieldPlan::Flatten() {
  // Beyond this many fields the nodes are walked instead.
  constexpr int64_t kMaxFlatFields = int64_t{1} << 16;
  flat_.clear();
  flat_text_.clear();
  flat_subscripts_.clear();
  flat_tail_ = 0;
  flat_room_ = 0;
  flat_end_ = 0;
  // Alternatives and variable tables make the written text differ from record to record, so no
  // constant text can be prepared; flat_ then stays empty.
  if (!alternatives_.empty() || !odos_.empty() || columns_ > kMaxFlatFields) return;
  bool first = false;  // after _record, _offset and _layout
  flat_text_ = json_layout_;
  std::vector<int32_t> subscripts;
  for (int n : top_) FlattenNode(n, 0, first, subscripts);
  // Steps hold text positions in 32 bits. Longer text is thrown away together with its steps,
  // whose positions might not have fitted.
  if (flat_text_.size() > (uint32_t{1} << 30)) {
    flat_.clear();
    flat_text_.clear();
    return;
  }
  flat_text_.append(kFlatTextSlack, ' ');
  // Per field: the text before it, the slack of its copy, and its value at
  // its longest (a number's text, or 8 bytes a byte of text).
  flat_room_ = flat_text_.size() + kFlatTextSlack;
  flat_end_ = 0;
  for (const FlatStep& step : flat_) {
    const FieldFormat& format = step.format;
    // Becomes the offset just past the last byte that the steps read, the furthest end and not
    // necessarily that of the last step.
    flat_end_ = std::max(flat_end_, step.offset + format.length);
    // A 10-byte field reserves 88 bytes for its value, or the longest number text plus one if that
    // is more.
    size_t text = 8 * static_cast<size_t>(format.length) + 8;
    flat_room_ += kFlatTextSlack + std::max<size_t>(decimal_text::kMaxText + 1, text);
  }
}

// Reads and checks one count, with DELTA moving it from its layout offset to its place in this
// record. Returns -1 with REASON set when it fails; no valid count is negative, as occurs_min is
// at least 0.
int32_t FieldPlan::ReadCount(int odo, const uint8_t* data, int64_t available, int64_t delta, const CodePage& page,
                             std::string& reason, std::string& scratch) const {
  const OdoTable& table = odos_[odo];
  const PlanNode& node = nodes_[table.node];
  const LayoutItem& count = layout_->items[table.count_item];
  int64_t at = table.count_offset + delta;
  if (at < 0 || at + table.count_format.length > available) {
    reason = "the count " + count.name + " of " + layout_->items[node.item].name + " lies beyond the record's end";
    return -1;
  }
  // DecodeField appends, so a value left from an earlier count would run into this one.
  scratch.clear();
  FieldResult result = DecodeField(table.count_format, data + at, page, scratch);
  int64_t value = 0;
  // An empty count, such as a zoned item of spaces, ends here too: it is not taken as 0.
  if (result.outcome != FieldOutcome::kValue || !ParseCount(scratch, value)) {
    reason = "the count " + count.name + " of " + layout_->items[node.item].name + " is not a number";
    return -1;
  }
  if (value < node.occurs_min || value > node.occurs_max) {
    reason = "the count " + count.name + " of " + layout_->items[node.item].name + " is " + std::to_string(value) +
             ", outside " + std::to_string(node.occurs_min) + " to " + std::to_string(node.occurs_max);
    return -1;
  }
  return static_cast<int32_t>(value);
}

bool FieldPlan::ResolveOdo(const uint8_t* data, int64_t available, const CodePage& page, OdoState& state,
                           std::string& reason, std::string& scratch) const {
  state.counts.assign(odos_.size(), 0);
  // shortfall[k] is the number of bytes missing because of the first k outer tables, so entry 0
  // stays 0 and the last entry is the total.
  state.shortfall.assign(top_odos_.size() + 1, 0);
  for (size_t k = 0; k < top_odos_.size(); ++k) {
    int t = top_odos_[k];
    const OdoTable& table = odos_[t];
    // Such a count sits behind a table whose own count is not read yet, so its position cannot be
    // known.
    if (table.count_shift_index > static_cast<int>(k)) {
      reason = "the count of " + layout_->items[nodes_[table.node].item].name + " follows a table of variable length";
      return false;
    }
    int32_t count = ReadCount(t, data, available, -state.shortfall[table.count_shift_index], page, reason, scratch);
    if (count < 0) return false;
    state.counts[t] = count;
    const PlanNode& node = nodes_[table.node];
    // A table of at most 10 occurrences of 20 bytes that holds 3 adds 7 * 20 = 140 missing bytes.
    state.shortfall[k + 1] = state.shortfall[k] + (node.occurs_max - count) * node.size;
  }
  // Tables inside tables whose count lies outside them: one count for all.
  for (size_t t = 0; t < odos_.size(); ++t) {
    const OdoTable& table = odos_[t];
    // Counts that differ per occurrence keep the 0 set above; whoever walks the occurrences reads
    // them there.
    if (!table.in_table || table.count_per_occurrence) continue;
    int32_t count = ReadCount(static_cast<int>(t), data, available, -state.shortfall[table.count_shift_index], page,
                              reason, scratch);
    if (count < 0) return false;
    state.counts[t] = count;
  }
  return true;
}

// Outer tables alone shorten the record: one of at most 500 bytes with 140 missing is 360 long. A
// state that was not resolved gives the maximum.
int64_t FieldPlan::RecordLength(const OdoState& state) const {
  return max_length_ - (state.shortfall.empty() ? 0 : state.shortfall.back());
}

// Returns -1 with REASON set when a count cannot be resolved. Without variable tables the data is
// not looked at.
int64_t FieldPlan::RecordLength(const uint8_t* data, int64_t available, const CodePage& page,
                                std::string& reason) const {
  if (odos_.empty()) return max_length_;
  OdoState state;
  std::string scratch;
  if (!ResolveOdo(data, available, page, state, reason, scratch)) return -1;
  return RecordLength(state);
}

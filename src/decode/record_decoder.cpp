// Record decoding: the --select rules, the REDEFINES choices and ODO counts
// of each record, and the walk of the plan that writes its fields.
#include "decode/record_decoder.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "decode/number_fields.h"

namespace {

using plan_names::EqualNoCase;
using plan_names::Trim;

// A decimal number in one spelling ("+007.50" -> "7.5", "-0" -> "0"); false
// when TEXT is not a plain decimal number.
bool CanonicalNumber(std::string_view text, std::string& out) {
  out.clear();
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  size_t point = text.find('.');
  std::string_view whole = text.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
  if (whole.empty() && fraction.empty()) return false;
  for (char c : whole) if (c < '0' || c > '9') return false;
  for (char c : fraction) if (c < '0' || c > '9') return false;
  while (!whole.empty() && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  if (whole.empty() && fraction.empty()) {
    out = "0";
    return true;
  }
  if (negative) out += '-';
  out += whole.empty() ? std::string_view("0") : whole;
  if (!fraction.empty()) {
    out += '.';
    out += fraction;
  }
  return true;
}

int FindRecord(const std::vector<RecordLayout>& records, std::string_view name) {
  for (size_t i = 0; i < records.size(); ++i) {
    if (!records[i].items.empty() && EqualNoCase(records[i].Name(), name)) return static_cast<int>(i);
  }
  return -1;
}

bool ParseRule(std::string_view text, RuleText& rule, std::string& error) {
  size_t colon = text.find(':');
  size_t equals = colon == std::string_view::npos ? colon : text.find('=', colon);
  rule.target = std::string(Trim(text.substr(0, colon)));
  std::string_view rest = colon == std::string_view::npos ? std::string_view() : Trim(text.substr(colon + 1));
  rule.fallback = rest == "*";
  if (!rule.fallback && equals != std::string_view::npos) {
    rule.field = std::string(Trim(text.substr(colon + 1, equals - colon - 1)));
    std::string_view value = Trim(text.substr(equals + 1));
    // A value may be quoted as in a VALUE clause: 'H' or "H".
    if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    rule.value = std::string(value);
  }
  if (rule.target.empty() || (!rule.fallback && rule.field.empty())) {
    error = "--select=" + std::string(text) + ": expected RECORD:FIELD=VALUE or RECORD:*";
    return false;
  }
  return true;
}

// Byte-wise tests on 8 bytes at once: whether any byte of WORD is below N
// (N at most 128), or is C.
constexpr uint64_t kOnes = 0x0101010101010101u, kHighs = 0x8080808080808080u;
constexpr uint64_t AnyBelow(uint64_t word, uint8_t n) { return (word - kOnes * n) & ~word & kHighs; }
constexpr uint64_t AnyIs(uint64_t word, uint8_t c) { return AnyBelow(word ^ (kOnes * c), 1); }

uint64_t Word(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, 8);
  return word;
}

// For pages whose bytes below 128 are ASCII: whether the N bytes (8 or
// more) go into a JSON string as they are (all of 32 to 127 but the quote
// and the backslash), or into a CSV field (all below 128 but the comma,
// the quote, CR and LF). The last word overlaps the one before it.
bool PlainAscii(const uint8_t* bytes, size_t n, bool json) {
  uint64_t bad = 0;
  for (size_t i = 0;; i += 8) {
    uint64_t w = Word(bytes + (i + 8 <= n ? i : n - 8));
    bad |= (w & kHighs) | AnyIs(w, '"');
    if (json) bad |= AnyBelow(w, 0x20) | AnyIs(w, '\\');
    else bad |= AnyIs(w, ',') | AnyIs(w, '\r') | AnyIs(w, '\n');
    if (i + 8 >= n) return bad == 0;
  }
}

// The length of N bytes without their trailing SPACE bytes.
size_t TrimmedLength(const uint8_t* bytes, size_t n, uint8_t space) {
  while (n >= 8 && Word(bytes + n - 8) == kOnes * space) n -= 8;
  while (n > 0 && bytes[n - 1] == space) --n;
  return n;
}

// N bytes copied to P. Short runs (a field's text mostly is) in two
// overlapping fixed-size copies that read nothing beyond the run. Inline,
// as the writers below that call it.
[[gnu::always_inline]] inline char* CopyBytes(const uint8_t* bytes, size_t n, char* p) {
  if (n >= 16 && n <= 32) {
    std::memcpy(p, bytes, 16);
    std::memcpy(p + n - 16, bytes + n - 16, 16);
  } else if (n >= 8 && n < 16) {
    std::memcpy(p, bytes, 8);
    std::memcpy(p + n - 8, bytes + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(p, bytes, 4);
    std::memcpy(p + n - 4, bytes + n - 4, 4);
  } else if (n < 4) {
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<char>(bytes[i]);
  } else {
    std::memcpy(p, bytes, n);
  }
  return p + n;
}

}  // namespace

bool RecordDecoder::ResolveRuleField(Rule& rule, std::string_view field, std::string& error) {
  // An alternative's rule reads its own record; a record's rule the first
  // record used that holds the field.
  for (int l = 0; l < LayoutCount(); ++l) {
    int layout = rule.alternative >= 0 ? rule.layout : l;
    const RecordLayout& records = plans_[layout].Layout();
    int item = FieldPlan::FindItem(records, field);
    if (item >= 0) {
      const LayoutItem& found = records.items[item];
      rule.field_layout = layout;
      rule.field_offset = found.offset;
      PlanOptions options = plans_[layout].Options();
      options.keep_spaces = false;
      rule.field_format = MakeFieldFormat(found, options);
      if (found.IsGroup()) rule.field_format.kind = FieldKind::kText;
      if (IsNumericKind(rule.field_format.kind)) {
        std::string canonical;
        if (CanonicalNumber(rule.value, canonical)) rule.value = canonical;
      }
      return true;
    }
    if (rule.alternative >= 0) break;
  }
  error = "--select: no field " + std::string(field) +
          (rule.alternative >= 0 ? " in " + plans_[rule.layout].Name() : std::string(" in the records decoded"));
  return false;
}

bool RecordDecoder::ResolveAlternative(const RuleText& text, Rule& rule, std::string& error) {
  for (int l = 0; l < LayoutCount() && rule.alternative < 0; ++l) {
    int node = plans_[l].NodeOfItem(FieldPlan::FindItem(plans_[l].Layout(), text.target));
    if (node < 0) continue;
    rule.layout = l;
    rule.alternative = plans_[l].Nodes()[node].alternative;
    if (rule.alternative < 0) {
      error = "--select: " + text.target + " is neither a record nor a REDEFINES alternative";
      return false;
    }
  }
  if (rule.alternative < 0) {
    error = "--select: no record or REDEFINES alternative named " + text.target;
    return false;
  }
  if (rule.fallback) {
    error = "--select: " + text.target + ":* names an alternative; a fallback names a record";
    return false;
  }
  return true;
}

bool RecordDecoder::Setup(const std::vector<RecordLayout>& records, const DecodeSetup& setup, const CodePage& page,
                          std::string& error) {
  plans_.clear();
  record_rules_.clear();
  alternative_rules_.clear();
  page_ = &page;
  skip_unmatched_ = setup.skip_unmatched;
  format_ = setup.format;
  if (records.empty()) {
    error = "the source has no 01 record";
    return false;
  }
  std::vector<RuleText> texts(setup.select.size());
  std::vector<int> used;  // records, in the order used
  for (size_t i = 0; i < setup.select.size(); ++i) {
    if (!ParseRule(setup.select[i], texts[i], error)) return false;
    int record = FindRecord(records, texts[i].target);
    if (record >= 0 && std::find(used.begin(), used.end(), record) == used.end()) used.push_back(record);
  }
  if (used.empty()) {
    int record = setup.record.empty() ? 0 : FindRecord(records, setup.record);
    if (record < 0) {
      error = "--record=" + setup.record + ": no such 01 record in the source";
      return false;
    }
    used.push_back(record);
  }
  PlanOptions options = setup.options;
  options.family = page.Family();
  plans_.resize(used.size());
  for (size_t i = 0; i < used.size(); ++i) {
    if (!plans_[i].Compile(records[used[i]], options, error)) return false;
  }
  alternative_rules_.resize(plans_.size());
  for (const RuleText& text : texts) {
    Rule rule;
    rule.fallback = text.fallback;
    rule.value = text.value;
    int record = FindRecord(records, text.target);
    if (record >= 0) rule.layout = static_cast<int>(std::find(used.begin(), used.end(), record) - used.begin());
    else if (!ResolveAlternative(text, rule, error)) return false;
    if (!rule.fallback && !ResolveRuleField(rule, text.field, error)) return false;
    if (rule.alternative >= 0) alternative_rules_[rule.layout].push_back(rule);
    else record_rules_.push_back(rule);
  }
  flat_writes_.assign(plans_.size(), {});
  for (size_t i = 0; i < plans_.size(); ++i) {
    for (const FlatStep& step : plans_[i].Flat()) flat_writes_[i].push_back(ChooseFlatWrite(step.format, page));
  }
  frames_.reserve(64);
  path_.reserve(128);
  errors_.reserve(16);
  return true;
}

int64_t RecordDecoder::MaxLength() const {
  int64_t most = 0;
  for (const FieldPlan& plan : plans_) most = std::max(most, plan.MaxLength());
  return most;
}

int64_t RecordDecoder::MinLength() const {
  int64_t least = INT64_MAX;
  for (const FieldPlan& plan : plans_) least = std::min(least, plan.Layout().min_length);
  return plans_.empty() ? 0 : least;
}

void RecordDecoder::AppendHeaders(std::vector<std::string>& outputs) const {
  if (format_ != DecodeFormat::kCsv) return;
  for (int i = 0; i < LayoutCount() && i < static_cast<int>(outputs.size()); ++i) {
    AppendCsvHeader(plans_[i], outputs[i]);
  }
}

bool RecordDecoder::Matches(const Rule& rule, const uint8_t* data, int64_t length) {
  if (rule.field_offset < 0 || rule.field_offset + rule.field_format.length > length) return false;
  value_.clear();
  FieldResult result = DecodeField(rule.field_format, data + rule.field_offset, *page_, value_);
  if (result.outcome == FieldOutcome::kInvalid) return false;
  std::string_view value = Trim(value_);
  if (IsNumericKind(rule.field_format.kind) && result.outcome == FieldOutcome::kValue) {
    if (!CanonicalNumber(value, scratch_)) return false;
    return scratch_ == rule.value;
  }
  return value == rule.value;
}

int RecordDecoder::Select(const uint8_t* data, int64_t length) {
  if (record_rules_.empty()) return 0;
  int fallback = -1;
  for (const Rule& rule : record_rules_) {
    if (rule.fallback) {
      if (fallback < 0) fallback = rule.layout;
    } else if (Matches(rule, data, length)) {
      return rule.layout;
    }
  }
  return fallback;
}

int64_t RecordDecoder::RecordLength(const uint8_t* data, int64_t available, std::string& reason) {
  int layout = Select(data, available);
  if (layout < 0) {
    reason = "no --select rule matches the record";
    return -1;
  }
  return plans_[layout].RecordLength(data, available, *page_, reason);
}

void RecordDecoder::ChooseAlternatives(int layout, const uint8_t* data, int64_t length) {
  const FieldPlan& plan = plans_[layout];
  if (plan.Alternatives().empty()) {
    alt_mode_.clear();
    return;
  }
  alt_mode_.assign(plan.Alternatives().size(), AlternativeMode::kNormal);
  const std::vector<Rule>& rules = alternative_rules_[layout];
  if (rules.empty()) return;
  set_choice_.assign(plan.AlternativeSets(), -1);
  for (const Rule& rule : rules) {
    int set = plan.Alternatives()[rule.alternative].set;
    if (set_choice_[set] < 0 && Matches(rule, data, length)) set_choice_[set] = rule.alternative;
  }
  // An alternative with rules is decoded only where one of them matched;
  // where one did, the other alternatives of its set are left out.
  for (const Rule& rule : rules) alt_mode_[rule.alternative] = AlternativeMode::kLeftOut;
  for (size_t a = 0; a < alt_mode_.size(); ++a) {
    int choice = set_choice_[plan.Alternatives()[a].set];
    if (choice < 0) continue;
    alt_mode_[a] = static_cast<int>(a) == choice ? AlternativeMode::kSelected : AlternativeMode::kLeftOut;
  }
}

bool RecordDecoder::Prepare(int layout, const uint8_t* data, int64_t length, std::string& reason) {
  plan_ = &plans_[layout];
  if (plan_->HasOdo()) {
    if (!plan_->ResolveOdo(data, length, *page_, odo_, reason, scratch_)) return false;
  } else {
    odo_.counts.clear();
    odo_.shortfall.clear();
  }
  int64_t needed = plan_->RecordLength(odo_);
  outcome_.length = needed;
  if (length < needed) {
    reason = "the record has " + std::to_string(length) + " bytes, fewer than the " + std::to_string(needed) +
             " of " + plan_->Name();
    return false;
  }
  ChooseAlternatives(layout, data, length);
  return true;
}

void RecordDecoder::FillPath(std::string& path) const {
  path.clear();
  if (flat_step_ != nullptr) {
    // The nodes from the record down to the field, with the subscripts
    // the flat plan kept for the tables among them.
    std::pair<int, int32_t> chain[64];
    int depth = 0;
    for (int n = flat_step_->node; n >= 0 && depth < 64; n = plan_->Nodes()[n].parent) chain[depth++] = {n, 0};
    const int32_t* subscript = plan_->FlatSubscripts().data() + flat_step_->subscripts;
    for (int i = depth - 1; i >= 0; --i) {
      if (!path.empty()) path += '.';
      const PlanNode& n = plan_->Nodes()[chain[i].first];
      path += n.key;
      if (n.is_array) {
        path += '(';
        record_text::AppendInteger(path, *subscript++);
        path += ')';
      }
    }
    return;
  }
  for (const auto& [node, subscript] : path_) {
    if (!path.empty()) path += '.';
    path += plan_->Nodes()[node].key;
    if (subscript > 0) {
      path += '(';
      record_text::AppendInteger(path, subscript);
      path += ')';
    }
  }
}

void RecordDecoder::AddError(const PlanNode& node, int64_t at, const char* reason) {
  bool alternative = !frames_.empty();
  if (alternative) {
    // One entry per alternative: its first invalid field.
    if (frames_.back().invalid) return;
    frames_.back().invalid = true;
    ++outcome_.alternative_errors;
  } else {
    ++outcome_.field_errors;
  }
  if (error_count_ == errors_.size()) errors_.emplace_back();
  FieldError& error = errors_[error_count_++];
  FillPath(error.path);
  error.offset = file_offset_ + at;
  error.bytes = data_ + std::clamp<int64_t>(at, 0, length_);
  error.length = std::clamp<int64_t>(std::min<int64_t>(node.format.length, length_ - at), 0, length_);
  error.reason = reason ? reason : "invalid";
  error.alternative = alternative;
}

namespace {

// The room WriteTextAt may write into for a field of LENGTH bytes: the
// longest form of each byte, and what the last copy writes over.
size_t TextRoom(int32_t length) { return 8 * static_cast<size_t>(length) + 8; }

// Text of bytes that each stand for one character, written at P (room
// TextRoom): JSON as a string, CSV after its comma; in one copy when every
// byte is its own character and needs no escaping. Returns the end, or
// nullptr with nothing written for the text the general path takes (UTF-8
// beyond ASCII; CSV that needs quotes).
// Inline in the loop of a flat record, as the number writers: measured,
// the call per field cost more there than the larger loop.
template <bool IsJson>
[[gnu::always_inline]] inline char* WriteTextAt(const FieldFormat& format, const uint8_t* bytes, const CodePage& page,
                                                char* p) {
  size_t n = static_cast<size_t>(format.length);
  if (!format.keep_spaces) n = TrimmedLength(bytes, n, page.Space());
  *p++ = IsJson ? '"' : ',';
  if (n >= 8 && page.AsciiBelow128() && PlainAscii(bytes, n, IsJson)) {
    p = CopyBytes(bytes, n, p);
  } else {
    uint8_t all = 0xFF, any = 0;
    for (size_t i = 0; i < n; ++i) {
      uint8_t c = page.Class(bytes[i]);
      all &= c;
      any |= c;
    }
    if (!(all & CodePage::kFixedForm)) return nullptr;
    if constexpr (IsJson) {
      p = (all & CodePage::kPlainJson) ? CopyBytes(bytes, n, p) : page.WriteJsonText(bytes, n, p);
    } else {
      if (any & CodePage::kCsvSpecial) return nullptr;
      p = (all & CodePage::kPlainCsv) ? CopyBytes(bytes, n, p) : page.WriteUtf8(bytes, n, p);
    }
  }
  if constexpr (IsJson) *p++ = '"';
  return p;
}

// The room WriteValueAt may write into for NODE's field.
size_t ValueRoom(const PlanNode& node) {
  return WritesNumberDirectly(node.format) ? decimal_text::kMaxText + 1 : TextRoom(node.format.length);
}

// A field's value written at P (room ValueRoom) by the writers that need
// no string: numbers (zoned, packed, binary) and text. Returns the end, or
// nullptr with nothing written when the field is to be decoded into a
// string first or has no value.
// Inline: in the loop of a flat record it saves a call per field.
template <bool IsJson>
[[gnu::always_inline]] inline char* WriteValueAt(const FieldFormat& format, const uint8_t* bytes, const CodePage& page,
                                                 char* p) {
  if (WritesNumberDirectly(format)) {
    // Zoned, packed and binary numbers are valid JSON numbers and hold no
    // character CSV quotes.
    char* q = p;
    if (!IsJson) *q++ = ',';
    return WriteNumber(format, bytes, page, q) ? q : nullptr;
  }
  return format.kind == FieldKind::kText ? WriteTextAt<IsJson>(format, bytes, page, p) : nullptr;
}

// A binary or pointer item of 1 to 8 bytes without places, written at P
// (room for 21 bytes); returns the end. Inline, as WriteTextAt.
[[gnu::always_inline]] inline char* WriteBinaryInteger(const FieldFormat& format, const uint8_t* bytes, char* p) {
  bool negative = false;
  uint64_t v =
      number_fields::BinaryMagnitude(format, bytes, format.kind != FieldKind::kPointer && format.is_signed, negative);
  *p = '-';
  return decimal_text::WriteUnsigned(v, p + (negative ? 1 : 0));
}

}  // namespace

RecordDecoder::FlatWrite RecordDecoder::ChooseFlatWrite(const FieldFormat& format, const CodePage& page) {
  if (format.kind == FieldKind::kText) return FlatWrite::kText;
  if (!WritesNumberDirectly(format)) return FlatWrite::kDecoded;
  switch (format.kind) {
    case FieldKind::kZoned: {
      bool sign_last = format.sign == SignPosition::kNone || format.sign == SignPosition::kTrailing;
      return sign_last && page.ZonedDigits() ? FlatWrite::kZoned : FlatWrite::kNumber;
    }
    case FieldKind::kPacked:
      return FlatWrite::kPacked;
    default: {  // binary and pointer
      bool integer = format.kind == FieldKind::kPointer || format.scale == 0;
      return integer && format.length >= 1 && format.length <= 8 ? FlatWrite::kBinaryInteger : FlatWrite::kNumber;
    }
  }
}

// The value of a field of a flat plan at P (room ValueRoom) by the writer
// chosen for it: what WriteValueAt writes, without finding the writer
// again for every record. Returns the end, or nullptr as WriteValueAt.
template <bool IsJson>
[[gnu::always_inline]] inline char* RecordDecoder::WriteFlatValue(FlatWrite how, const FieldFormat& format,
                                                                   const uint8_t* bytes, char* p) const {
  const CodePage& page = *page_;
  if (how == FlatWrite::kText) return WriteTextAt<IsJson>(format, bytes, page, p);
  // Numbers are valid JSON numbers and hold no character CSV quotes.
  char* q = p;
  if (!IsJson) *q++ = ',';
  switch (how) {
    case FlatWrite::kZoned:
      return number_fields::WriteZonedFast(format, bytes, page, q) ? q : nullptr;
    case FlatWrite::kPacked:
      return number_fields::WritePacked(format, bytes, page, q) ? q : nullptr;
    case FlatWrite::kBinaryInteger:
      return WriteBinaryInteger(format, bytes, q);
    case FlatWrite::kNumber:
      return WriteNumber(format, bytes, page, q) ? q : nullptr;
    default:
      return nullptr;
  }
}

template <class Writer>
void RecordDecoder::EmitField(Writer& writer, const PlanNode& node, int64_t delta) {
  int64_t at = node.offset + delta;
  if (at < 0 || at + node.format.length > length_) [[unlikely]] {
    AddError(node, at, "the field lies beyond the record's end");
    writer.Null();
    return;
  }
  RecordBuffer& out = writer.Out();
  char* p = out.Room(ValueRoom(node));
  if (char* end = WriteValueAt<std::is_same_v<Writer, JsonLineWriter>>(node.format, data_ + at, *page_, p)) {
    out.Commit(end);
    return;
  }
  EmitDecoded(writer, node, at);
}

// A field the writers above leave: decoded into a string first, or found
// to have no value (an empty number, an invalid field).
template <class Writer>
void RecordDecoder::EmitDecoded(Writer& writer, const PlanNode& node, int64_t at) {
  value_.clear();
  FieldResult result = DecodeField(node.format, data_ + at, *page_, value_);
  switch (result.outcome) {
    case FieldOutcome::kValue:
      if constexpr (std::is_same_v<Writer, JsonLineWriter>) {
        if (IsNumericKind(node.format.kind)) writer.Number(value_);
        else writer.Text(value_);
      } else {
        writer.Value(value_);
      }
      return;
    case FieldOutcome::kEmpty:
      ++outcome_.empty_fields;
      writer.Null();
      return;
    case FieldOutcome::kInvalid:
      AddError(node, at, result.reason);
      writer.Null();
      return;
  }
}

template <class Writer>
void RecordDecoder::EmitOccurrence(Writer& writer, int node, int64_t delta) {
  const PlanNode& n = plan_->Nodes()[node];
  if (n.kind == PlanNode::Kind::kField) {
    EmitField(writer, n, delta);
    return;
  }
  if constexpr (std::is_same_v<Writer, JsonLineWriter>) writer.BeginObject();
  for (int c = node + 1; c < n.end && !bad_; c = plan_->Nodes()[c].end) EmitNode(writer, c, delta);
  if constexpr (std::is_same_v<Writer, JsonLineWriter>) writer.EndObject();
}

template <class Writer>
void RecordDecoder::EmitTable(Writer& writer, int node, int64_t delta) {
  constexpr bool kJson = std::is_same_v<Writer, JsonLineWriter>;
  const PlanNode& n = plan_->Nodes()[node];
  int32_t count = n.occurs_max;
  if (n.odo >= 0) {
    count = plan_->Odos()[n.odo].count_per_occurrence
                ? plan_->ReadCount(n.odo, data_, length_, delta, *page_, outcome_.reason, scratch_)
                : odo_.counts[n.odo];
    if (count < 0) {
      bad_ = true;
      count = 0;
    }
  }
  if constexpr (kJson) writer.BeginArray();
  for (int32_t i = 0; i < count && !bad_; ++i) {
    path_.back().second = i + 1;
    if constexpr (kJson) writer.Element();
    EmitOccurrence(writer, node, delta + i * n.size);
  }
  if constexpr (kJson) writer.EndArray();
  else writer.Nulls((n.occurs_max - count) * n.columns);
}

template <class Writer>
void RecordDecoder::EmitNode(Writer& writer, int node, int64_t delta) {
  constexpr bool kJson = std::is_same_v<Writer, JsonLineWriter>;
  const PlanNode& n = plan_->Nodes()[node];
  AlternativeMode mode = n.alternative >= 0 ? alt_mode_[n.alternative] : AlternativeMode::kNormal;
  if (mode == AlternativeMode::kLeftOut) {
    if constexpr (!kJson) writer.Nulls(n.columns * n.occurs_max);
    return;
  }
  // Outside every table a node moves by the shortfall of the ODO tables before it.
  if (n.depth_arrays == (n.is_array ? 1 : 0)) delta = plan_->Shift(n.shift_index, odo_);
  if constexpr (kJson) writer.RawKey(n.json_key);
  bool framed = n.alternative >= 0 && mode == AlternativeMode::kNormal;
  if (framed) frames_.push_back({writer.Mark(), node, false});
  path_.emplace_back(node, 0);
  if (n.is_array) EmitTable(writer, node, delta);
  else EmitOccurrence(writer, node, delta);
  path_.pop_back();
  if (framed) {
    AltFrame frame = frames_.back();
    frames_.pop_back();
    if (frame.invalid) {
      if constexpr (kJson) writer.ReplaceWithNull(frame.mark);
      else writer.ReplaceWithNulls(frame.mark, n.columns * n.occurs_max);
    }
  }
}

// A record of a flat plan: each field after its constant text, written
// through one pointer into room made once for the whole record.
template <class Writer>
void RecordDecoder::EmitFlat(Writer& writer, const FlatWrite* writes) {
  constexpr bool kJson = std::is_same_v<Writer, JsonLineWriter>;
  const char* text = plan_->FlatText().data();
  const PlanNode* nodes = plan_->Nodes().data();
  RecordBuffer& out = writer.Out();
  char* p = out.Room(plan_->FlatRoom());
  const bool whole = length_ >= plan_->FlatEnd();  // every field in the record's bytes
  for (const FlatStep& step : plan_->Flat()) {
    FlatWrite how = *writes++;
    if constexpr (kJson) {
      // Most texts are short: one fixed-size copy (the text has slack after its end).
      const char* from = text + step.text_begin;
      if (step.text_length <= FieldPlan::kFlatTextSlack) std::memcpy(p, from, FieldPlan::kFlatTextSlack);
      else std::memcpy(p, from, step.text_length);
      p += step.text_length;
    }
    if (whole || step.offset + step.format.length <= length_) {
      if (char* end = WriteFlatValue<kJson>(how, step.format, data_ + step.offset, p)) {
        p = end;
        continue;
      }
    }
    // Decoded into a string, without a value, or beyond the record's end:
    // the writer takes over, and the room is made again after it.
    out.Commit(p);
    flat_step_ = &step;
    const PlanNode& node = nodes[step.node];
    EmitField(writer, node, step.offset - node.offset);
    flat_step_ = nullptr;
    p = out.Room(plan_->FlatRoom());
  }
  if constexpr (kJson) {
    // The text after the last value, as the texts before the values.
    uint32_t tail = plan_->FlatTailBegin();
    size_t length = plan_->FlatText().size() - FieldPlan::kFlatTextSlack - tail;
    if (length <= FieldPlan::kFlatTextSlack) std::memcpy(p, text + tail, FieldPlan::kFlatTextSlack);
    else std::memcpy(p, text + tail, length);
    p += length;
  }
  out.Commit(p);
}

const RecordOutcome& RecordDecoder::Decode(const uint8_t* data, int64_t length, int64_t number, int64_t offset,
                                           std::vector<std::string>& outputs) {
  outcome_.status = DecodeStatus::kClean;
  outcome_.layout = -1;
  outcome_.length = 0;
  outcome_.field_errors = outcome_.alternative_errors = outcome_.empty_fields = 0;
  outcome_.reason.clear();
  int layout = Select(data, length);
  if (layout < 0) {
    outcome_.status = skip_unmatched_ ? DecodeStatus::kUnmatched : DecodeStatus::kBad;
    outcome_.reason = "no --select rule matches the record";
    return outcome_;
  }
  outcome_.layout = layout;
  const FieldPlan& plan = plans_[layout];
  if (!plan.HasOdo() && plan.Alternatives().empty() && length >= plan.MaxLength()) {
    // What Prepare finds for a layout without ODO tables and alternatives.
    plan_ = &plan;
    odo_.counts.clear();
    odo_.shortfall.clear();
    alt_mode_.clear();
    outcome_.length = plan.MaxLength();
  } else if (!Prepare(layout, data, length, outcome_.reason)) {
    outcome_.status = DecodeStatus::kBad;
    return outcome_;
  }
  if (outputs.size() < static_cast<size_t>(OutputCount())) outputs.resize(OutputCount());
  std::string& out = outputs[format_ == DecodeFormat::kCsv ? layout : 0];
  data_ = data;
  length_ = length;
  file_offset_ = offset;
  bad_ = false;
  error_count_ = 0;
  frames_.clear();
  path_.clear();
  buffer_.Clear();
  if (format_ == DecodeFormat::kCsv) {
    CsvRowWriter writer(buffer_, text_);
    writer.BeginRecord(number, offset, counts_);
    if (!plan_->Flat().empty()) EmitFlat(writer, flat_writes_[layout].data());
    else for (int n : plan_->TopNodes()) EmitNode(writer, n, 0);
    writer.EndRecord(errors_, error_count_);
  } else {
    JsonLineWriter writer(buffer_, text_);
    writer.BeginRecord(number, offset, counts_);
    // A flat plan's text holds the _layout member.
    if (!plan_->Flat().empty()) {
      EmitFlat(writer, flat_writes_[layout].data());
    } else {
      buffer_.Put(plan_->JsonLayoutMember());
      for (int n : plan_->TopNodes()) EmitNode(writer, n, 0);
    }
    writer.EndRecord(errors_, error_count_);
  }
  if (bad_) {
    outcome_.status = DecodeStatus::kBad;
    return outcome_;
  }
  out.append(buffer_.View());
  outcome_.status = outcome_.field_errors > 0 ? DecodeStatus::kFieldErrors : DecodeStatus::kClean;
  return outcome_;
}

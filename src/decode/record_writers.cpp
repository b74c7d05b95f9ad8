// JSON Lines objects and CSV rows of decoded records: the record's start
// and end, the values that come as strings, and the CSV header.
#include "decode/record_writers.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "decode/decimal_text.h"

namespace record_text {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

// Clean stretches are copied in one piece and only a quote, a backslash or a byte below 0x20
// interrupts them. Bytes from 0x80 up pass unchanged, so the result is valid JSON only when the
// text is already UTF-8.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  size_t run = 0;  // start of the bytes not yet copied
  for (size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else {
      char escape[6] = {'\\', 'u', '0', '0', kHexDigits[c >> 4], kHexDigits[c & 15]};
      out.append(escape, 6);
    }
  }
  out.append(text.data() + run, text.size() - run);
  out += '"';
}

// A field is quoted only when it holds a comma, a quote, CR or LF: a"b becomes "a""b", while an
// empty text adds nothing.
void AppendCsvField(std::string& out, std::string_view text) {
  bool quote = false;
  for (char c : text) quote |= c == ',' || c == '"' || c == '\r' || c == '\n';
  if (!quote) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendInteger(std::string& out, int64_t value) {
  // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room and
  // its error code needs no check.
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void AppendHex(std::string& out, const uint8_t* bytes, int64_t length) {
  for (int64_t i = 0; i < length; ++i) {
    out += kHexDigits[bytes[i] >> 4];
    out += kHexDigits[bytes[i] & 15];
  }
}

// Follows the JSON grammar, which is narrower than what number parsers take: "-0.5" and "1E+5"
// pass, "+1", ".5", "5." and "" do not.
bool IsJsonNumber(std::string_view text) {
  size_t i = 0;
  auto digits = [&] {
    size_t start = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    return i - start;
  };
  if (i < text.size() && text[i] == '-') ++i;
  size_t whole_start = i;
  size_t whole = digits();
  // A lone zero may lead ("0", "0.5"), but "007" has three whole digits starting with 0 and is
  // refused.
  if (whole == 0 || (whole > 1 && text[whole_start] == '0')) return false;
  if (i < text.size() && text[i] == '.') {
    ++i;
    if (digits() == 0) return false;
  }
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == text.size();
}

}  // namespace record_text

namespace {

char* WriteInteger(int64_t value, char* p) {
  if (value < 0) {
    *p++ = '-';
    // Negated as unsigned, since negating the smallest int64_t would overflow; here it gives 2^63.
    return decimal_text::WriteUnsigned(~static_cast<uint64_t>(value) + 1, p);
  }
  return decimal_text::WriteUnsigned(static_cast<uint64_t>(value), p);
}

}  // namespace

// Keeps the digits above the last four from call to call, so rising numbers mostly format four
// digits: 1234567 splits into 123 and 4567, and 1234568 reuses the stored "123". Each series needs
// its own CountText to profit. P must have 16 writable bytes even for a shorter result.
char* CountText::Write(int64_t value, char* p) {
  if (value < 10000) return WriteInteger(value, p);
  const int64_t high = value / 10000;
  const auto low = static_cast<uint32_t>(value - high * 10000);
  if (high != high_) {
    high_ = high;
    length_ = static_cast<int>(decimal_text::WriteUnsigned(static_cast<uint64_t>(high), text_) - text_);
  }
  // At most 15 digits above the last 4: one copy of 16 bytes.
  std::memcpy(p, text_, 16);
  p += length_;
  // Two digits at a time keep the inner zeros: a low part of 407 is written as "04" and "07".
  std::memcpy(p, decimal_text::kDigitPairs + 2 * (low / 100), 2);
  std::memcpy(p + 2, decimal_text::kDigitPairs + 2 * (low % 100), 2);
  return p + 4;
}

void JsonLineWriter::BeginRecord(int64_t number, int64_t offset, RecordCounts& counts) {
  // "{"_record":" and "_offset" take at most 20 digits and a sign each,
  // and their writer 16 bytes at a time.
  char* p = out_.Room(80);
  constexpr std::string_view kRecord = "{\"_record\":", kOffset = ",\"_offset\":";
  p = std::copy(kRecord.begin(), kRecord.end(), p);
  p = counts.number.Write(number, p);
  p = std::copy(kOffset.begin(), kOffset.end(), p);
  out_.Commit(counts.offset.Write(offset, p));
  // The object already has two members, so whatever comes next needs a comma before it.
  first_ = false;
}

// A valid number goes out digit for digit, so no precision is lost in a conversion.
void JsonLineWriter::Number(std::string_view text) {
  if (record_text::IsJsonNumber(text)) {
    out_.Put(text);
    return;
  }
  Text(text);  // "inf", "nan": kept, as a string
}

void JsonLineWriter::Text(std::string_view text) {
  // The scratch string is emptied before TEXT is read, so TEXT must not point into it.
  scratch_.clear();
  record_text::AppendJsonString(scratch_, text);
  out_.Put(scratch_);
}

// Reads just the first error_count entries, so the count must not exceed the vector's size. The
// leading comma relies on the members BeginRecord wrote; the object is left open.
void JsonLineWriter::PutErrors(const std::vector<FieldError>& errors, size_t error_count) {
  std::string& text = scratch_;
  text.clear();
  text += ",\"_errors\":[";
  for (size_t i = 0; i < error_count; ++i) {
    const FieldError& e = errors[i];
    if (i > 0) text += ',';
    text += "{\"field\":";
    record_text::AppendJsonString(text, e.path);
    text += ",\"offset\":";
    record_text::AppendInteger(text, e.offset);
    text += ",\"hex\":\"";
    record_text::AppendHex(text, e.bytes, e.length);
    text += "\",\"reason\":";
    record_text::AppendJsonString(text, e.reason);
    if (e.alternative) text += ",\"alternative\":true";
    text += '}';
  }
  text += ']';
  out_.Put(text);
}

void CsvRowWriter::BeginRecord(int64_t number, int64_t offset, RecordCounts& counts) {
  char* p = out_.Room(64);
  p = counts.number.Write(number, p);
  *p++ = ',';
  out_.Commit(counts.offset.Write(offset, p));
}

void CsvRowWriter::Value(std::string_view text) {
  scratch_.clear();
  scratch_ += ',';
  record_text::AppendCsvField(scratch_, text);
  out_.Put(scratch_);
}

// Unlike Value, this puts no comma before its field. Without errors the field is "", and two
// errors read like "A at 12: reason [C1]; B at 14: reason [C2]".
void CsvRowWriter::PutErrors(const std::vector<FieldError>& errors, size_t error_count) {
  // Quoted whole, its quotes doubled: paths and reasons may hold commas.
  std::string& text = scratch_;
  text.clear();
  auto part = [&text](std::string_view piece) {
    for (char c : piece) {
      if (c == '"') text += '"';
      text += c;
    }
  };
  text += '"';
  for (size_t i = 0; i < error_count; ++i) {
    const FieldError& e = errors[i];
    if (i > 0) text += "; ";
    part(e.path);
    text += " at ";
    record_text::AppendInteger(text, e.offset);
    text += ": ";
    part(e.reason);
    text += " [";
    record_text::AppendHex(text, e.bytes, e.length);
    text += e.alternative ? "] (alternative)" : "]";
  }
  text += '"';
  out_.Put(text);
}

namespace {

// Walks the plan depth first, with one suffix string shared by all levels. A field under an array
// of 2 that itself occurs 3 times is visited as _1_1, _1_2, _1_3, _2_1 and so on, always up to the
// maximum count.
void VisitColumns(const FieldPlan& plan, int node, std::string& suffix, const CsvColumnVisitor& visit) {
  const PlanNode& n = plan.Nodes()[node];
  size_t kept = suffix.size();
  for (int32_t i = 1; i <= n.occurs_max; ++i) {
    if (n.is_array) {
      // Drops the index of the previous round, else the second occurrence would end in _1_2
      // instead of _2.
      suffix.resize(kept);
      suffix += '_';
      record_text::AppendInteger(suffix, i);
    }
    if (n.kind == PlanNode::Kind::kField) {
      visit(n.column + suffix, n);
    } else {
      // The first child follows its parent directly, and a node's end is the index of its next
      // sibling, so this steps over whole subtrees.
      for (int c = node + 1; c < n.end; c = plan.Nodes()[c].end) VisitColumns(plan, c, suffix, visit);
    }
  }
  // Gives the caller its suffix back, so that siblings do not inherit this node's index.
  suffix.resize(kept);
}

}  // namespace

void VisitCsvColumns(const FieldPlan& plan, const CsvColumnVisitor& visit) {
  std::string suffix;
  for (int n : plan.TopNodes()) VisitColumns(plan, n, suffix, visit);
}

void AppendCsvHeader(const FieldPlan& plan, std::string& out) {
  out += "_record,_offset";
  VisitCsvColumns(plan, [&out](const std::string& name, const PlanNode&) {
    out += ',';
    // Names are escaped like values, so a comma in one cannot shift the columns.
    record_text::AppendCsvField(out, name);
  });
  out += ",_errors\r\n";
}

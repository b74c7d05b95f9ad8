// The writers of decoded records: a JSON Lines object or an RFC 4180 CSV
// row appended to a reusable buffer, with the text escaping, number checks
// and hex of both. Values come in the order of the plan; the writers keep
// only the nesting state, never a copy of a value.
//
// CSV columns: _record, _offset, then one column per elementary item and
// occurrence, then _errors. A column is named by the item's data name,
// qualified by as many of its parents as make it unique in the record,
// joined by "." ("ORDER.AMOUNT"), then the subscripts of the tables around it
// ("AMOUNT_1", nested "AMOUNT_1_2"). Rows end with CR LF; a value holding a
// comma, a quote, CR or LF is quoted with its quotes doubled; null is an
// empty field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decode/field_plan.h"

// A field that could not be decoded, as the record's _errors lists it.
struct FieldError {
  std::string path;             // "ORDER.LINES(2).AMOUNT": keys, 1-based subscripts
  int64_t offset = 0;           // of the field in the file
  const uint8_t* bytes = nullptr;  // the field's raw bytes, in the record being written
  int64_t length = 0;
  const char* reason = "";
  bool alternative = false;     // in a REDEFINES alternative: does not make the record unclean
};

namespace record_text {
// TEXT as a JSON string with its quotes: ", \ and control characters escaped
// (\u00XX), other bytes as they are (the decoders give UTF-8).
void AppendJsonString(std::string& out, std::string_view text);
// TEXT as one CSV field: quoted when it holds a comma, a quote, CR or LF.
void AppendCsvField(std::string& out, std::string_view text);
void AppendInteger(std::string& out, int64_t value);
// Two upper-case hex digits per byte.
void AppendHex(std::string& out, const uint8_t* bytes, int64_t length);
// True when TEXT is a number as JSON writes it ("-12.50", "0", "1E+5").
bool IsJsonNumber(std::string_view text);
}  // namespace record_text

// One JSON Lines object per record. Key() before every member of an
// object, Element() before every member of an array.
class JsonLineWriter {
 public:
  explicit JsonLineWriter(std::string& out) : out_(out) {}
  // Opens the object with _record, _offset and _layout.
  void BeginRecord(int64_t number, int64_t offset, std::string_view layout);
  void Key(std::string_view key);
  // A key already quoted and escaped, with its colon (PlanNode::json_key).
  void RawKey(std::string_view json_key) {
    Separate();
    out_ += json_key;
  }
  void Element();
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // A value: a number (unquoted when it is a JSON number, else as a string), a text, null.
  void Number(std::string_view text);
  void Text(std::string_view text);
  void Null() { out_ += "null"; }
  // The buffer's length now; ReplaceWithNull(mark) takes back what was
  // written since and writes null instead (an alternative found invalid).
  size_t Mark() const { return out_.size(); }
  void ReplaceWithNull(size_t mark);
  // Adds _errors when there are any, closes the object, ends the line.
  void EndRecord(const std::vector<FieldError>& errors, size_t error_count);

 private:
  void Separate();
  std::string& out_;
  uint8_t first_[256] = {};  // per open object or array: nothing written in it yet
  int depth_ = 0;
};

// One CSV row per record, its columns in plan order.
class CsvRowWriter {
 public:
  explicit CsvRowWriter(std::string& out) : out_(out) {}
  void BeginRecord(int64_t number, int64_t offset);
  void Value(std::string_view text) {
    out_ += ',';
    record_text::AppendCsvField(out_, text);
  }
  void Null() { out_ += ','; }
  void Nulls(int64_t count) { out_.append(static_cast<size_t>(count), ','); }
  size_t Mark() const { return out_.size(); }
  // Takes back what was written since MARK and writes COLUMNS empty fields.
  void ReplaceWithNulls(size_t mark, int64_t columns) {
    out_.resize(mark);
    Nulls(columns);
  }
  // The _errors column ("PATH at OFFSET: REASON [HEX]; ..."), then CR LF.
  void EndRecord(const std::vector<FieldError>& errors, size_t error_count);

 private:
  std::string& out_;
};

// The header row of PLAN's CSV, ending with CR LF.
void AppendCsvHeader(const FieldPlan& plan, std::string& out);

// The writers of decoded records: a JSON Lines object or an RFC 4180 CSV
// row written into the decoder's record buffer, with the text escaping,
// number checks and hex of both. Values come in the order of the plan; the
// writers keep only the nesting state, never a copy of a value. The
// decoder's fast paths write most values straight into the buffer through
// RecordBuffer::Room; the writers' own calls are inline where they are hot.
//
// CSV columns: _record, _offset, then one column per elementary item and
// occurrence, then _errors. A column is named by the item's data name,
// qualified by as many of its parents as make it unique in the record,
// joined by "." ("ORDER.AMOUNT"), then the subscripts of the tables around it
// ("AMOUNT_1", nested "AMOUNT_1_2"). Rows end with CR LF; a value holding a
// comma, a quote, CR or LF is quoted with its quotes doubled; null is an
// empty field.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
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

// The decimal text of a count that mostly changes in its last digits from
// one record to the next (a record's number, its offset): the text of its
// part above the last 4 digits is kept, so that most values are written as
// a copy of that text and 4 digits from a table.
class CountText {
 public:
  // VALUE at P (room for 24 bytes); returns the end.
  char* Write(int64_t value, char* p);

 private:
  int64_t high_ = -1;  // the value / 10000 whose text is kept, -1 for none
  int length_ = 0;
  char text_[24] = {};
};

// The record's number and offset, written by BeginRecord.
struct RecordCounts {
  CountText number, offset;
};

// The bytes of the record being written: a buffer of the decoder's own
// that the writers fill through a raw pointer, appended to the output in
// one piece once the record is done. Room(n) makes space for n more bytes
// and returns where they go; Commit(end) says how far was written.
class RecordBuffer {
 public:
  void Clear() { used_ = 0; }
  char* Room(size_t n) {
    if (bytes_.size() - used_ < n) Grow(n);
    return bytes_.data() + used_;
  }
  void Commit(char* end) { used_ = static_cast<size_t>(end - bytes_.data()); }
  void Put(std::string_view text) {
    char* p = Room(text.size());
    __builtin_memcpy(p, text.data(), text.size());
    used_ += text.size();
  }
  void Put(char c) { *Room(1) = c, ++used_; }
  size_t Size() const { return used_; }
  // Takes back what was written beyond SIZE.
  void Cut(size_t size) { used_ = size; }
  std::string_view View() const { return std::string_view(bytes_.data(), used_); }

 private:
  void Grow(size_t n) { bytes_.resize(std::max(bytes_.size() * 2, used_ + n + 4096)); }
  std::string bytes_;  // its size is the room; used_ the bytes written
  size_t used_ = 0;
};

// One JSON Lines object per record. Key() before every member of an
// object, Element() before every member of an array. The writer keeps one
// flag: whether the object or array open now has no member yet (after a
// member is closed, its parent has one).
class JsonLineWriter {
 public:
  // SCRATCH: a string for the values that are put together before they go in.
  JsonLineWriter(RecordBuffer& out, std::string& scratch) : out_(out), scratch_(scratch) {}
  // Opens the object with _record and _offset; the _layout member
  // (FieldPlan::JsonLayoutMember) is the caller's to put next.
  void BeginRecord(int64_t number, int64_t offset, RecordCounts& counts);
  // A key already quoted and escaped with its colon and a comma before it
  // (PlanNode::json_key); the comma is left out for a first member.
  void RawKey(std::string_view json_key) {
    out_.Put(json_key.substr(first_ ? 1 : 0));
    first_ = false;
  }
  void Element() {
    if (!first_) out_.Put(',');
    first_ = false;
  }
  void BeginObject() {
    out_.Put('{');
    first_ = true;
  }
  void EndObject() {
    out_.Put('}');
    first_ = false;
  }
  void BeginArray() {
    out_.Put('[');
    first_ = true;
  }
  void EndArray() {
    out_.Put(']');
    first_ = false;
  }
  // A value: a number (unquoted when it is a JSON number, else as a string), a text, null.
  void Number(std::string_view text);
  void Text(std::string_view text);
  void Null() { out_.Put("null"); }
  RecordBuffer& Out() { return out_; }
  // The buffer's length now; ReplaceWithNull(mark) takes back what was
  // written since and writes null instead (an alternative found invalid).
  size_t Mark() const { return out_.Size(); }
  void ReplaceWithNull(size_t mark) {
    out_.Cut(mark);
    Null();
  }
  // Adds _errors when there are any, closes the object, ends the line.
  void EndRecord(const std::vector<FieldError>& errors, size_t error_count) {
    if (error_count > 0) PutErrors(errors, error_count);
    out_.Put("}\n");
  }

 private:
  void PutErrors(const std::vector<FieldError>& errors, size_t error_count);
  RecordBuffer& out_;
  std::string& scratch_;
  bool first_ = false;
};

// One CSV row per record, its columns in plan order.
class CsvRowWriter {
 public:
  CsvRowWriter(RecordBuffer& out, std::string& scratch) : out_(out), scratch_(scratch) {}
  void BeginRecord(int64_t number, int64_t offset, RecordCounts& counts);
  void Value(std::string_view text);
  void Null() { out_.Put(','); }
  void Nulls(int64_t count) {
    char* p = out_.Room(static_cast<size_t>(count));
    __builtin_memset(p, ',', static_cast<size_t>(count));
    out_.Commit(p + count);
  }
  RecordBuffer& Out() { return out_; }
  size_t Mark() const { return out_.Size(); }
  // Takes back what was written since MARK and writes COLUMNS empty fields.
  void ReplaceWithNulls(size_t mark, int64_t columns) {
    out_.Cut(mark);
    Nulls(columns);
  }
  // The _errors column ("PATH at OFFSET: REASON [HEX]; ..."), then CR LF.
  void EndRecord(const std::vector<FieldError>& errors, size_t error_count) {
    out_.Put(',');
    if (error_count > 0) PutErrors(errors, error_count);
    out_.Put("\r\n");
  }

 private:
  void PutErrors(const std::vector<FieldError>& errors, size_t error_count);
  RecordBuffer& out_;
  std::string& scratch_;
};

// The header row of PLAN's CSV, ending with CR LF.
void AppendCsvHeader(const FieldPlan& plan, std::string& out);
// Each CSV column of PLAN's elementary items, in order, with its name and
// its field: the header and the schema of the CSV name them alike.
using CsvColumnVisitor = std::function<void(const std::string& name, const PlanNode& node)>;
void VisitCsvColumns(const FieldPlan& plan, const CsvColumnVisitor& visit);

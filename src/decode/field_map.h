// The field map of one record (--dump=N): every group and elementary item
// of its layout, FILLER included, each occurrence of every table, with its
// offset, length, raw bytes in hex and decoded value, invalid ones marked
// with their reason. The rows are data, for a full-screen viewer; the
// text form is for standard output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "decode/code_page.h"
#include "decode/field_decoders.h"
#include "decode/field_plan.h"
#include "layout/record_layout.h"

struct FieldMapRow {
  std::string path;        // "ORDER.LINES(2).AMOUNT": keys, 1-based subscripts
  std::string name;        // the item's own key
  int depth = 0;           // 0 for a member of the record, one more per group
  int level = 0;
  bool is_group = false;
  int64_t offset = 0;      // in the record
  int64_t length = 0;      // bytes of this occurrence
  std::string hex;         // fields: the raw bytes, two upper-case digits each
  std::string value;       // fields: the decoded value (empty when null)
  FieldOutcome outcome = FieldOutcome::kValue;  // fields
  std::string reason;      // kInvalid: why
  bool alternative = false;  // one of a REDEFINES set
  int item = -1;           // its index in the layout's items
};

struct FieldMap {
  std::vector<FieldMapRow> rows;
  // Set when the record's ODO counts cannot be read: its tables are then
  // shown at their maximum.
  std::string note;
};

// Maps the record in DATA (LENGTH bytes) through LAYOUT. False with error
// set when the layout cannot be compiled. Through a set-up RecordDecoder:
// int l = decoder.Select(data, length); then BuildFieldMap with
// decoder.Plan(l).Layout(), decoder.Plan(l).Options() and decoder.Page().
bool BuildFieldMap(const RecordLayout& layout, const PlanOptions& options, const CodePage& page,
                   const uint8_t* data, int64_t length, FieldMap& map, std::string& error);

// The same through PLAN, compiled once for many records (with fillers, for
// every item to have its row).
void BuildFieldMap(const FieldPlan& plan, const CodePage& page, const uint8_t* data, int64_t length, FieldMap& map);

// The map as text lines: a heading naming the record's number, offset and
// layout, then one line per row: offset in the record, length, the path
// indented by depth, hex (the first 32 bytes) and value or "INVALID: reason".
std::string FormatFieldMap(const FieldMap& map, int64_t number, int64_t file_offset, std::string_view layout);

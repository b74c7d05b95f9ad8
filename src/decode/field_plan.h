// A record layout compiled once into a flat plan of steps for decoding its
// data: one node per output item in source order (groups, tables and
// elementary fields), each with its place in the record, its decoding format
// and its output key, the tables depending on a count and the REDEFINES sets.
//
// The nodes are in source order (pre-order): the members of group node g
// are g+1, then each next member at the previous one's `end`, up to g's
// `end`. A node's bytes in a record: its `offset` plus, outside every
// table, Shift(shift_index) for the ODO tables before it, or inside a table
// the delta of the occurrence around it (the table's delta plus i times its
// `size`). The decoder, the field map and the viewer all walk it this way.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cobol/picture.h"
#include "decode/code_page.h"
#include "decode/field_decoders.h"
#include "layout/record_layout.h"

// Data names and values as the command line gives them: compared with
// the letter case of a-z ignored, and cut of the blanks and tabs around them.
namespace plan_names {

inline bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (PictureSymbol(a[i]) != PictureSymbol(b[i])) return false;
  }
  return true;
}

inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace plan_names

// How COMP-5 (and BINARY-CHAR ... BINARY-DOUBLE, POINTER, INDEX) is ordered.
// By default the machine's order goes with the code page: big-endian with
// EBCDIC, little-endian with ASCII. COMP-X is big-endian on every machine
// that writes it and is not affected.
enum class Comp5Order : uint8_t { kByCodePage = 0, kBig = 1, kLittle = 2 };
// The format of COMP-1 and COMP-2. By default IBM hexadecimal with EBCDIC,
// IEEE 754 little-endian with ASCII.
enum class FloatChoice : uint8_t { kByCodePage = 0, kIbmHex = 1, kIeeeBig = 2, kIeeeLittle = 3 };

struct PlanOptions {
  CodePageFamily family = CodePageFamily::kEbcdic;
  Comp5Order comp5 = Comp5Order::kByCodePage;
  FloatChoice float_format = FloatChoice::kByCodePage;
  bool keep_spaces = false;             // text keeps its trailing spaces
  bool fillers = false;                 // FILLER items are output (as FILLER, FILLER_2, ...)
  bool decimal_point_is_comma = false;  // numeric-edited pictures
};

// What the picture of an elementary item says, for the decoder and the
// schemas.
struct PictureFacts {
  int16_t digits = 0;  // 9s and Ps (numeric-edited: digit positions)
  int16_t scale = 0;   // as FieldFormat::scale
};
PictureFacts AnalysePicture(std::string_view picture, DataType type, bool decimal_point_is_comma);

// The decoding format of an elementary item under these options.
FieldFormat MakeFieldFormat(const LayoutItem& item, const PlanOptions& options);

struct PlanNode {
  enum class Kind : uint8_t { kField, kGroup };
  Kind kind = Kind::kField;
  int item = 0;          // index in RecordLayout::items
  int parent = -1;       // node index, -1 for a member of the record itself
  int end = 0;           // one past the last node of this node's subtree
  std::string key;       // the output key: the data name as written, a repeated name gets _2, _3...
  std::string json_key;  // the key as JSON writes it, quoted and escaped, with a comma before and its colon after
  std::string column;    // CSV: the key qualified by as many parents as make it unique ("PARENT.NAME")
  int64_t offset = 0;    // in the record, first occurrence of every table above, every table at its maximum
  int64_t size = 0;      // bytes of one occurrence
  bool is_array = false;
  int32_t occurs_min = 1;
  int32_t occurs_max = 1;
  int odo = -1;          // index in FieldPlan::Odos() when the count is read from the record
  int alternative = -1;  // index in FieldPlan::Alternatives() when the node is one of a REDEFINES set
  int depth_arrays = 0;  // tables around the node (itself included when it is one)
  int64_t columns = 0;   // CSV columns of one occurrence of the node's subtree
  int shift_index = 0;   // how many ODO tables outside tables end at or before this node's offset
  FieldFormat format;        // fields
};

// A table whose count is read from the record (OCCURS DEPENDING ON).
struct OdoTable {
  int node = 0;             // the table's node
  int count_item = -1;      // the layout item holding the count
  int64_t count_offset = 0; // that item's offset, every table at its maximum
  FieldFormat count_format;
  int count_shift_index = 0;  // as PlanNode::shift_index, for the count item
  bool in_table = false;    // the table lies inside another table: its size does not move what follows
  // In a table: the innermost table around it holds the count too, so each
  // of its occurrences has a count of its own.
  bool count_per_occurrence = false;
};

// One alternative of a REDEFINES set: the item redefined and each item
// redefining it are alternatives of the same set.
struct Alternative {
  int node = 0;
  int set = 0;
};

// One field of a flat plan (FieldPlan::Flat): a record without REDEFINES
// sets and ODO tables is written as its fields in order, each after a
// constant text (JSON: the commas, brackets and keys before its value).
struct FlatStep {
  FieldFormat format;              // the field's, kept here so that the steps are read in one run
  int node = 0;                // the field's node
  int64_t offset = 0;          // of its bytes in the record
  uint32_t text_begin = 0;     // JSON: the text before its value, in FieldPlan::FlatText()
  uint32_t text_length = 0;
  uint32_t subscripts = 0;     // in FlatSubscripts(): the 1-based subscripts of the tables around it, outermost first
};

// The counts of one record's ODO tables and how far each node moves
// because of the tables before it that are shorter than their maximum.
struct OdoState {
  std::vector<int32_t> counts;     // per OdoTable
  std::vector<int64_t> shortfall;  // by PlanNode::shift_index: bytes the node moves down
};

class FieldPlan {
 public:
  // Compiles LAYOUT. False with error set when an ODO count item cannot be
  // found. The plan keeps a pointer to LAYOUT, which must outlive it.
  bool Compile(const RecordLayout& layout, const PlanOptions& options, std::string& error);

  const RecordLayout& Layout() const { return *layout_; }
  const std::string& Name() const { return layout_->Name(); }
  // The record's _layout member with the name as a JSON string, quoted
  // and escaped (",\"_layout\":NAME"), as it follows _offset.
  const std::string& JsonLayoutMember() const { return json_layout_; }
  const PlanOptions& Options() const { return options_; }
  const std::vector<PlanNode>& Nodes() const { return nodes_; }
  const std::vector<OdoTable>& Odos() const { return odos_; }
  const std::vector<Alternative>& Alternatives() const { return alternatives_; }
  int AlternativeSets() const { return alternative_sets_; }
  // Nodes that are members of the record itself (parent -1), in order.
  const std::vector<int>& TopNodes() const { return top_; }
  // The node of a layout item, -1 when it is not output (condition, RENAMES,
  // FILLER without fillers, the record itself).
  int NodeOfItem(int item) const {
    return item >= 0 && item < static_cast<int>(node_of_item_.size()) ? node_of_item_[item] : -1;
  }
  // CSV columns of the whole record (metadata not counted).
  int64_t Columns() const { return columns_; }
  bool HasOdo() const { return !odos_.empty(); }

  // Reads the record's ODO counts into STATE. False with reason set when a
  // count lies outside the record, is not a number or is outside its
  // OCCURS range.
  bool ResolveOdo(const uint8_t* data, int64_t available, const CodePage& page, OdoState& state,
                  std::string& reason, std::string& scratch) const;
  // The length of the record that starts at DATA (of which AVAILABLE bytes
  // are at hand): the layout's length, less what its ODO tables fall short
  // of their maximum. -1 with reason set when a count cannot be read or is
  // out of range. For the framing of fixed-length files with ODO.
  int64_t RecordLength(const uint8_t* data, int64_t available, const CodePage& page, std::string& reason) const;
  // The same from a resolved state.
  int64_t RecordLength(const OdoState& state) const;
  // The layout's length with every table at its maximum.
  int64_t MaxLength() const { return max_length_; }
  // How far a node outside every table lies from its layout offset in this
  // record (0 or less: the ODO tables before it may be short). Inside a
  // table a node moves with the occurrence it belongs to.
  int64_t Shift(int shift_index, const OdoState& state) const {
    return state.shortfall.empty() ? 0 : -state.shortfall[shift_index];
  }
  // The count of ODO table ODO: from STATE, or for a count per occurrence
  // read at DELTA bytes from the count item's layout offset. -1 with reason
  // set when it cannot be read or is out of range.
  int32_t ReadCount(int odo, const uint8_t* data, int64_t available, int64_t delta, const CodePage& page,
                    std::string& reason, std::string& scratch) const;

  // The record as a flat list of fields, empty when it has REDEFINES sets
  // or ODO tables (or is too large to be worth it): the decoder then walks
  // the nodes. FlatText() begins with the _layout member, which the text
  // before the first value holds, and ends with the text after the last
  // value (from FlatTailBegin()) and kFlatTextSlack bytes more, so that
  // short texts can be copied in fixed-size pieces.
  static constexpr uint32_t kFlatTextSlack = 32;
  const std::vector<FlatStep>& Flat() const { return flat_; }
  const std::string& FlatText() const { return flat_text_; }
  uint32_t FlatTailBegin() const { return flat_tail_; }
  const std::vector<int32_t>& FlatSubscripts() const { return flat_subscripts_; }
  // Bytes enough for a flat record's texts and values as the decoder's
  // direct writers write them, with the slack of their fixed-size copies.
  size_t FlatRoom() const { return flat_room_; }
  // The end of the last byte of any flat field: a record at least this long
  // has all of them.
  int64_t FlatEnd() const { return flat_end_; }

  // Looks an item up by its data name, letter case ignored ("NAME" or
  // "NAME OF GROUP"): its index in the layout or -1.
  static int FindItem(const RecordLayout& layout, std::string_view name);

 private:
  int AddNode(int item, int parent, const PlanOptions& options);
  void NameKeys();
  void NameColumns();
  bool LinkOdo(std::string& error);
  int ShiftIndex(int64_t offset, int self) const;
  void LinkAlternatives();
  void Flatten();
  void FlattenNode(int node, int64_t delta, bool& first, std::vector<int32_t>& subscripts);
  void FlattenOccurrence(int node, int64_t delta, bool& first, std::vector<int32_t>& subscripts);

  const RecordLayout* layout_ = nullptr;
  std::vector<PlanNode> nodes_;
  std::vector<OdoTable> odos_;
  std::vector<Alternative> alternatives_;
  std::vector<int> top_;
  std::vector<int> top_odos_;  // ODO tables outside tables, by offset
  std::vector<int> node_of_item_;
  std::string json_layout_;
  std::vector<FlatStep> flat_;
  std::string flat_text_;
  uint32_t flat_tail_ = 0;
  size_t flat_room_ = 0;
  int64_t flat_end_ = 0;
  std::vector<int32_t> flat_subscripts_;
  PlanOptions options_;
  PlanOptions count_options_;  // how ODO counts are read: as their fields, spaces trimmed
  int alternative_sets_ = 0;
  int64_t columns_ = 0;
  int64_t max_length_ = 0;
};

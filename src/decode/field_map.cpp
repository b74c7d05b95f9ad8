// The field map of one record: its plan walked over its bytes into rows,
// and the rows as text.
#include "decode/field_map.h"

#include <algorithm>

#include "decode/record_writers.h"

namespace {

// Walks a compiled plan over one record's bytes and lists what it finds as rows, which can then be
// laid out as aligned text. The counts of variable tables are resolved first, since they decide
// how far the fields behind them move; the walk then goes depth first, a group's row before those
// of its members, and appends to the caller's map. A count that cannot be read does not stop the
// walk: the map's note takes the reason and the table is shown at its maximum. The text form works
// from the finished rows alone.
constexpr int64_t kHexShown = 32;

class FieldMapper {
 public:
  FieldMapper(const FieldPlan& plan, const CodePage& page, const uint8_t* data, int64_t length, const OdoState& odo,
              FieldMap& map)
      : plan_(plan), page_(page), data_(data), length_(length), odo_(odo), map_(map) {}

  void MapNode(int node, int64_t delta, int depth, const std::string& parent_path) {
    const PlanNode& n = plan_.Nodes()[node];
    // A node with no other table around it takes its shift from the resolved counts; inside a
    // table it keeps the delta of the occurrence that holds it, passed down by the recursion.
    if (n.depth_arrays == (n.is_array ? 1 : 0)) delta = plan_.Shift(n.shift_index, odo_);
    int32_t count = n.occurs_max;
    if (n.odo >= 0) {
      std::string reason, scratch;
      // A count stored inside the outer table differs per occurrence, so it is read here, at this
      // occurrence's delta. Otherwise the count resolved for the whole record serves, or the
      // maximum when resolving failed.
      count = plan_.Odos()[n.odo].count_per_occurrence
                  ? plan_.ReadCount(n.odo, data_, length_, delta, page_, reason, scratch)
                  : (odo_.counts.empty() ? n.occurs_max : odo_.counts[n.odo]);
      if (count < 0) {
        if (map_.note.empty()) map_.note = reason;
        count = n.occurs_max;
      }
    }
    std::string path = parent_path.empty() ? n.key : parent_path + "." + n.key;
    for (int32_t i = 0; i < count; ++i) {
      std::string own = n.is_array ? path + "(" + std::to_string(i + 1) + ")" : path;
      int64_t at_delta = delta + i * n.size;
      AddRow(n, own, n.offset + at_delta, depth);
      if (n.kind == PlanNode::Kind::kGroup) {
        // Stepping to the end of a member's subtree reaches its next sibling; the recursion visits
        // what lies between.
        for (int c = node + 1; c < n.end; c = plan_.Nodes()[c].end) MapNode(c, at_delta, depth + 1, own);
      }
    }
  }

 private:
  void AddRow(const PlanNode& n, const std::string& path, int64_t at, int depth) {
    FieldMapRow row;
    row.path = path;
    row.name = n.key;
    row.depth = depth;
    row.level = plan_.Layout().items[n.item].level;
    row.is_group = n.kind == PlanNode::Kind::kGroup;
    row.offset = at;
    row.length = n.size;
    row.alternative = n.alternative >= 0;
    row.item = n.item;
    if (!row.is_group) {
      // Must come before the hex and the decoding, which read the bytes: a record may be shorter
      // than its layout.
      if (at < 0 || at + n.format.length > length_) {
        row.outcome = FieldOutcome::kInvalid;
        row.reason = "the field lies beyond the record's end";
      } else {
        record_text::AppendHex(row.hex, data_ + at, n.format.length);
        FieldResult result = DecodeField(n.format, data_ + at, page_, row.value);
        row.outcome = result.outcome;
        if (result.outcome == FieldOutcome::kInvalid) row.reason = result.reason ? result.reason : "invalid";
      }
    }
    map_.rows.push_back(std::move(row));
  }

  const FieldPlan& plan_;
  const CodePage& page_;
  const uint8_t* data_;
  int64_t length_;
  const OdoState& odo_;
  FieldMap& map_;
};

// Text already as wide as the column is written whole, not cut.
void AppendPadded(std::string& out, std::string_view text, size_t width, bool right) {
  size_t pad = text.size() < width ? width - text.size() : 0;
  if (right) out.append(pad, ' ');
  out += text;
  if (!right) out.append(pad, ' ');
}

}  // namespace

bool BuildFieldMap(const RecordLayout& layout, const PlanOptions& options, const CodePage& page,
                   const uint8_t* data, int64_t length, FieldMap& map, std::string& error) {
  PlanOptions all = options;
  all.fillers = true;
  FieldPlan plan;
  if (!plan.Compile(layout, all, error)) return false;
  BuildFieldMap(plan, page, data, length, map);
  return true;
}

void BuildFieldMap(const FieldPlan& plan, const CodePage& page, const uint8_t* data, int64_t length, FieldMap& map) {
  map.rows.clear();
  map.note.clear();
  OdoState odo;
  if (plan.HasOdo()) {
    std::string scratch;
    // A failed resolve leaves counts of 0 behind for the tables it did not reach; a fresh state
    // has no counts at all, which MapNode takes as the maximum.
    if (!plan.ResolveOdo(data, length, page, odo, map.note, scratch)) odo = OdoState();
  }
  FieldMapper mapper(plan, page, data, length, odo, map);
  for (int n : plan.TopNodes()) mapper.MapNode(n, 0, 0, std::string());
}

std::string FormatFieldMap(const FieldMap& map, int64_t number, int64_t file_offset, std::string_view layout) {
  std::string out = "record " + std::to_string(number) + " at offset " + std::to_string(file_offset) +
                    ", layout " + std::string(layout) + "\n";
  if (!map.note.empty()) out += "note: " + map.note + "; its tables are shown at their maximum\n";
  size_t path_width = 5;
  for (const FieldMapRow& row : map.rows) path_width = std::max(path_width, row.name.size() + 2 * row.depth);
  path_width = std::min<size_t>(path_width, 48);
  out += "OFFSET LENGTH  ";
  AppendPadded(out, "FIELD", path_width, false);
  out += "  HEX";
  // "HEX" and 63 spaces span 66 characters: the 64 hex digits of a row and the two spaces before
  // its value.
  out.append(static_cast<size_t>(kHexShown * 2 - 1), ' ');
  out += "VALUE\n";
  for (const FieldMapRow& row : map.rows) {
    AppendPadded(out, std::to_string(row.offset), 6, true);
    out += ' ';
    AppendPadded(out, std::to_string(row.length), 6, true);
    out += "  ";
    std::string label(static_cast<size_t>(2 * row.depth), ' ');
    size_t dot = row.path.rfind('.');
    label += dot == std::string::npos ? row.path : row.path.substr(dot + 1);
    AppendPadded(out, label, path_width, false);
    out += "  ";
    if (!row.is_group) {
      const size_t shown = static_cast<size_t>(kHexShown * 2);
      // A 40-byte field has 80 digits: 61 of them and "..." fill the 64 places.
      std::string hex = row.hex.size() > shown ? row.hex.substr(0, shown - 3) + "..." : row.hex;
      AppendPadded(out, hex, static_cast<size_t>(kHexShown * 2), false);
      out += "  ";
      if (row.outcome == FieldOutcome::kInvalid) out += "INVALID: " + row.reason;
      else if (row.outcome == FieldOutcome::kEmpty) out += "(empty)";
      else out += row.value;
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
  }
  return out;
}

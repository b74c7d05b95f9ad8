// The viewer's model: the current record, its layout and rows, searches,
// and the records of the table view.
#include "viewer/record_model.h"

#include <algorithm>
#include <unordered_map>

// Holds the current record and turns it into labelled rows. GoTo fetches a record and BuildRows
// maps it: MapRecord asks LayoutOf which 01 applies, then decodes the bytes with that 01's plan
// and page_. Searches and the table view run readers of their own through the same MapRecord, so
// the user's choice of layout and the code page hold there too. Setup has to succeed before a
// record is mapped, because it fills plans_ and record_of_plan_.
RecordModel::RecordModel(RecordSource& source, const std::vector<RecordLayout>& records, RecordDecoder& decoder,
                         const CodePage& page, const PlanOptions& options)
    : source_(source), records_(records), decoder_(decoder), page_(page), options_(options) {
  // Set whatever the caller passed, so the plans cover FILLER items and they get rows too.
  options_.fillers = true;
}

bool RecordModel::CompilePlans(std::string& error) {
  // Taken from page_ on each call: the plans depend on the code page's family, and CycleCodePage
  // replaces page_ before it compiles again.
  options_.family = page_.Family();
  // plans_[i] belongs to records_[i]; MapRecord uses one index for both.
  plans_.assign(records_.size(), FieldPlan());
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (!plans_[i].Compile(records_[i], options_, error)) return false;
  return true;
}

bool RecordModel::Setup(std::string& error) {
  if (!CompilePlans(error)) return false;
  record_of_plan_.clear();
  // Decoder plans and 01s are matched by name, as their orders may differ: 01s A, B, C with plans
  // C, A give {2, 0}. Of two 01s with the same name the later wins; a name not found maps to 0.
  for (int p = 0; p < decoder_.LayoutCount(); ++p) {
    int found = 0;
    for (std::size_t i = 0; i < records_.size(); ++i)
      if (records_[i].Name() == decoder_.Plan(p).Name()) found = static_cast<int>(i);
    record_of_plan_.push_back(found);
  }
  return true;
}

// The user's choice goes before the rules and is already an index in records_, while the decoder's
// answer is a plan number that needs translating. note is written just when no rule matches, so a
// caller that shows it clears it first.
int RecordModel::LayoutOf(const uint8_t* data, int64_t length, std::string& note) {
  if (chosen_ >= 0) return chosen_;
  const int plan = decoder_.Select(data, length);
  if (plan < 0) {
    note = "no --select rule matches this record; shown as " + decoder_.Plan(0).Name();
    return record_of_plan_.empty() ? 0 : record_of_plan_.front();
  }
  return record_of_plan_[static_cast<std::size_t>(plan)];
}

int RecordModel::MapRecord(const uint8_t* data, int64_t length, FieldMap& map, std::string& note) {
  const int layout = LayoutOf(data, length, note);
  BuildFieldMap(plans_[static_cast<std::size_t>(layout)], page_, data, length, map);
  return layout;
}

// Collects what stands in each pair of parentheses of the path, outermost first, and ignores the
// names between: B with the path "A(2).B(1)" becomes "B (2,1)". An unclosed parenthesis ends the
// collecting.
std::string RowName(const FieldMapRow& row) {
  std::string subscripts;
  for (std::size_t at = row.path.find('('); at != std::string::npos; at = row.path.find('(', at + 1)) {
    const std::size_t close = row.path.find(')', at);
    if (close == std::string::npos) break;
    if (!subscripts.empty()) subscripts += ',';
    subscripts += row.path.substr(at + 1, close - at - 1);
  }
  return subscripts.empty() ? row.name : row.name + " (" + subscripts + ")";
}

namespace {

// REDEFINES and OCCURS are fallbacks, used when picture and usage leave the text empty; an item
// with both shows REDEFINES. A DISPLAY usage is left out.
std::string PictureText(const LayoutItem& item) {
  std::string text = item.picture;
  if (!item.usage.empty() && item.usage != "DISPLAY") text += text.empty() ? item.usage : " " + item.usage;
  if (text.empty() && !item.redefines.empty()) text = "REDEFINES " + item.redefines;
  if (text.empty() && item.has_occurs) text = "OCCURS " + std::to_string(item.occurs_max);
  return text;
}

}  // namespace

void RecordModel::BuildRows() {
  note_.clear();
  rows_.clear();
  if (!HasRecord()) return;
  layout_ = MapRecord(record_.data.data(), static_cast<int64_t>(record_.data.size()), map_, note_);
  // The note about an unmatched rule takes precedence over the one from the field map.
  if (note_.empty()) note_ = map_.note;
  const RecordLayout& layout = records_[static_cast<std::size_t>(layout_)];
  for (const FieldMapRow& field : map_.rows) {
    ViewRow row;
    row.field = field;
    // A negative item index means the row has no layout item; its picture stays empty.
    const LayoutItem* item = field.item >= 0 ? &layout.items[static_cast<std::size_t>(field.item)] : nullptr;
    row.label = std::string(static_cast<std::size_t>(2 * field.depth), ' ');
    if (field.level < 10) row.label += '0';
    row.label += std::to_string(field.level) + " " + RowName(field);
    if (item) row.picture = PictureText(*item);
    rows_.push_back(std::move(row));
  }
}

bool RecordModel::GoTo(int64_t number, std::string& message) {
  // Fetched into a local first, so a failure leaves the current record and its rows untouched.
  ViewRecord record;
  if (!source_.Fetch(number, record, message)) return false;
  record_ = std::move(record);
  BuildRows();
  return true;
}

bool RecordModel::GoToOffset(int64_t offset, std::string& message) {
  // NumberAt gives 0 with the message set when no record holds the offset.
  const int64_t number = source_.NumberAt(offset, message);
  return number > 0 && GoTo(number, message);
}

bool RecordModel::Step(int64_t delta, std::string& message) {
  const int64_t target = record_.number + delta;
  if (target < 1) {
    message = "this is the first record";
    return false;
  }
  if (!GoTo(target, message)) {
    // Until the count is done the end of the file is unknown, and the message from GoTo stands.
    if (source_.CountDone() && target > source_.Count()) message = "this is the last record";
    return false;
  }
  return true;
}

void RecordModel::Choose(int layout) {
  // An index out of range, not just -1, goes back to the rules. The rows are rebuilt from the
  // bytes already held.
  chosen_ = layout >= 0 && layout < static_cast<int>(records_.size()) ? layout : -1;
  BuildRows();
}

void RecordModel::CycleCodePage() {
  const std::vector<std::string> names = CodePage::Names();
  if (names.empty()) return;
  auto it = std::find(names.begin(), names.end(), page_.Name());
  // Wraps from the last name to the first; a current page missing from the list also leads to the
  // first.
  const std::string next = it == names.end() || it + 1 == names.end() ? names.front() : *(it + 1);
  CodePage page;
  std::string error;
  if (!CodePage::Make(next, page, error)) return;
  page_ = page;
  // Has to come before BuildRows, which decodes with these plans.
  if (!CompilePlans(error)) return;
  BuildRows();
}

// Reads on from the current record until match accepts one, the reader stops, or kScanStep records
// have gone by. A pause does not move the current record, so a caller that goes on has to GoTo
// reached first, or the next call reads the same records again.
template <class Match>
ScanResult RecordModel::Scan(Match match, int64_t& reached) {
  // Keeps reached meaningful when there is no further record to read.
  reached = record_.number;
  std::unique_ptr<RecordReader> reader = source_.ReaderAt(record_.number + 1);
  FramedRecord framed;
  FieldMap map;
  std::string note;
  for (int64_t n = 0; n < kScanStep; ++n) {
    if (!reader->Next(framed)) return ScanResult::kEnd;
    reached = framed.number;
    MapRecord(framed.data, framed.length, map, note);
    if (match(framed, map)) {
      std::string message;
      GoTo(framed.number, message);
      return ScanResult::kFound;
    }
  }
  return ScanResult::kPaused;
}

ScanResult RecordModel::Search(const std::string& path, const std::string& value, int64_t& reached) {
  return Scan(
      [&](const FramedRecord&, const FieldMap& map) {
        // The path must be equal, subscripts included, and a record whose layout lacks it does not
        // match. An empty value matches every record that has the field.
        for (const FieldMapRow& row : map.rows)
          if (row.path == path) return row.value.find(value) != std::string::npos;
        return false;
      },
      reached);
}

ScanResult RecordModel::NextInvalid(int64_t& reached) {
  return Scan(
      [](const FramedRecord& framed, const FieldMap& map) {
        // Tested before the fields: a truncated record counts even if its fields decode well.
        if (framed.status != RecordStatus::kOk) return true;
        return std::any_of(map.rows.begin(), map.rows.end(), IsInvalidField);
      },
      reached);
}

std::vector<RecordModel::Column> RecordModel::Columns() const {
  std::vector<Column> columns;
  for (const ViewRow& row : rows_) {
    if (row.field.is_group) continue;
    Column column;
    column.path = row.field.path;
    column.name = RowName(row.field);
    // Between 8 and 24 cells: "QTY" of length 3 gets 8, "AMOUNT (2)" of length 4 gets 10, and a
    // field of length 40 gets 24.
    column.width = std::clamp(static_cast<int>(std::max<int64_t>(column.name.size(), row.field.length)), 8, 24);
    columns.push_back(std::move(column));
  }
  return columns;
}

void RecordModel::Lines(int64_t first, int count, const std::vector<Column>& columns, std::vector<TableLine>& lines) {
  lines.clear();
  std::unique_ptr<RecordReader> reader = source_.ReaderAt(first);
  FramedRecord framed;
  std::string note;
  for (int i = 0; i < count && reader->Next(framed); ++i) {
    lines.emplace_back();
    TableLine& line = lines.back();
    line.number = framed.number;
    line.bad = framed.status != RecordStatus::kOk;
    MapRecord(framed.data, framed.length, line.map, note);
  }
  // Cells point into each line's own map, set once the lines stop moving.
  for (TableLine& line : lines) {
    // Each record may have another layout than the columns came from, hence the lookup by path.
    // The cells stay valid as long as lines keeps these elements; the next call clears them.
    std::unordered_map<std::string, const FieldMapRow*> by_path;
    for (const FieldMapRow& row : line.map.rows) by_path.emplace(row.path, &row);
    for (const Column& column : columns) {
      auto it = by_path.find(column.path);
      line.cells.push_back(it == by_path.end() ? nullptr : it->second);
    }
  }
}

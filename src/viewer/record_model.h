// What the viewer shows, apart from how it is drawn: the current record of
// the file, its layout (picked by the --select rules, or by the user), its
// rows of items with their values under the code page in use, the search
// for a value and for the next record with an invalid field, and the
// records of the table view.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/code_page.h"
#include "decode/field_map.h"
#include "decode/field_plan.h"
#include "decode/record_decoder.h"
#include "layout/record_layout.h"
#include "viewer/record_source.h"

// An invalid field that is not a REDEFINES alternative (those are invalid
// for most records and are only dimmed).
inline bool IsInvalidField(const FieldMapRow& field) {
  return !field.is_group && !field.alternative && field.outcome == FieldOutcome::kInvalid;
}

// One row of the record view: a field map row and its item's texts.
struct ViewRow {
  FieldMapRow field;
  std::string label;    // "05 AMOUNT (2)": level, name, subscripts (indented by depth)
  std::string picture;  // "S9(5)V99 COMP-3", "REDEFINES A", "OCCURS 3"
  bool IsInvalid() const { return IsInvalidField(field); }
};

// A record of the table view: its number and its fields by column.
struct TableLine {
  int64_t number = 0;
  std::vector<const FieldMapRow*> cells;  // per column; nullptr where its layout lacks the column
  bool bad = false;                       // the record is truncated or otherwise not whole
  FieldMap map;                           // what the cells point into
};

enum class ScanResult : uint8_t { kFound = 0, kEnd = 1, kPaused = 2 };

class RecordModel {
 public:
  // RECORDS: every 01 of the copybook; DECODER picks each record's layout
  // (the --select rules, or --record). All must outlive the model.
  RecordModel(RecordSource& source, const std::vector<RecordLayout>& records, RecordDecoder& decoder,
              const CodePage& page, const PlanOptions& options);
  // Compiles the layouts; false with error set.
  bool Setup(std::string& error);

  RecordSource& Source() { return source_; }
  // Records. Each returns false with MESSAGE set and leaves the record as
  // it was when there is no such record.
  bool GoTo(int64_t number, std::string& message);
  bool GoToOffset(int64_t offset, std::string& message);
  bool Step(int64_t delta, std::string& message);
  bool HasRecord() const { return record_.number > 0; }
  const ViewRecord& Record() const { return record_; }

  // Layouts: index in the copybook's 01s of the current record's layout;
  // the user's choice (-1: by the rules).
  const std::vector<RecordLayout>& Layouts() const { return records_; }
  int Layout() const { return layout_; }
  int Chosen() const { return chosen_; }
  void Choose(int layout);

  const CodePage& Page() const { return page_; }
  // The next code page of CodePage::Names(); the rows are decoded again.
  void CycleCodePage();

  const std::vector<ViewRow>& Rows() const { return rows_; }
  // Why the layout does not fit this record ("" when it does): no rule
  // matched, an ODO count that cannot be read.
  const std::string& Note() const { return note_; }

  // From the record after the current one, the first whose field PATH
  // holds VALUE (as a part of its decoded value). kPaused after a number of
  // records without a match, REACHED the last one looked at; the current
  // record moves to a match only.
  ScanResult Search(const std::string& path, const std::string& value, int64_t& reached);
  // From the record after the current one, the first with an invalid field
  // or that is not whole.
  ScanResult NextInvalid(int64_t& reached);
  static constexpr int64_t kScanStep = 200000;

  // The table view: its columns, the elementary items of the current
  // record's layout; its lines, the records from FIRST on, each with the
  // cells of COLUMNS (found by path) its own layout has.
  struct Column {
    std::string path;
    std::string name;  // with its subscripts
    int width = 0;     // room for the name, the field's characters or "!INVALID"
  };
  std::vector<Column> Columns() const;
  void Lines(int64_t first, int count, const std::vector<Column>& columns, std::vector<TableLine>& lines);

 private:
  int LayoutOf(const uint8_t* data, int64_t length, std::string& note);
  // The record's field map under its layout (LayoutOf), which it returns.
  int MapRecord(const uint8_t* data, int64_t length, FieldMap& map, std::string& note);
  void BuildRows();
  bool CompilePlans(std::string& error);
  template <class Match>
  ScanResult Scan(Match match, int64_t& reached);

  RecordSource& source_;
  const std::vector<RecordLayout>& records_;
  RecordDecoder& decoder_;
  CodePage page_;
  PlanOptions options_;
  std::vector<FieldPlan> plans_;  // one per 01, fillers included
  std::vector<int> record_of_plan_;  // decoder plan -> index in records_
  ViewRecord record_;
  int layout_ = 0;
  int chosen_ = -1;
  FieldMap map_;
  std::vector<ViewRow> rows_;
  std::string note_;
};

// The row's name with the subscripts of its path: "AMOUNT (2,1)".
std::string RowName(const FieldMapRow& row);

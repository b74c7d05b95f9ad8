// Layout report: one detail line per entry of the work file, in source order.
#include "report/layout_report.h"

#include <cstring>
#include <string_view>

#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/columns.h"

namespace {

// Turns the records of a closed work file into printed report pages. Records are read by number,
// decoded, given their offset by the walk, laid out in fixed columns and handed to a sink, with
// notes slotted in between. Page header and walk come from the caller, so numbering and placement
// can carry on across sources. The writer keeps the first error it meets and returns it from later
// calls. Failures of the report itself travel upward without a file name until the code that
// opened the report fills it in.
constexpr int16_t kLinesPerPage = 55;
constexpr const char* kColumnHeading = "Level and Dataname                         Picture Type  Occurs Size    Offset";
constexpr const char* kDashLine = "------------------                         ------- ----  ------ -----   ------";

template <std::size_t N>
constexpr std::array<char, N> Blanks() {
  std::array<char, N> blanks{};
  blanks.fill(' ');
  return blanks;
}

// Compares all N characters with blanks, so a field filled with NUL bytes does not count as blank.
template <std::size_t N>
bool IsBlank(const std::array<char, N>& field) {
  static constexpr std::array<char, N> kBlanks = Blanks<N>();
  return std::memcmp(field.data(), kBlanks.data(), N) == 0;
}

// Length without trailing blanks: "X(10)" in a 15-character field gives 5, an all-blank field
// gives 0. Blanks inside the text are kept.
template <std::size_t N>
std::size_t TrimmedLength(const std::array<char, N>& field) {
  std::size_t n = N;
  while (n > 0 && field[n - 1] == ' ') --n;
  return n;
}

// The type column of an item: "SL" or "ST" for a separate sign, else the
// literal of its type code.
std::string_view TypeColumn(const DataEntry& entry, const DataTypeLiterals& type_literals) {
  // The sign is tested before the type code, so a numeric item with a separate leading sign shows
  // "SL" and not "N ".
  if (entry.sign_separate) return entry.sign_leading ? "SL" : "ST";
  const int16_t code = DataTypeCode(entry.data_type);
  // The range check keeps an unexpected code from indexing outside the literal table; such an
  // entry gets an empty type.
  if (code >= 0 && code <= kMaxDataTypeCode) return type_literals[static_cast<std::size_t>(code)];
  return {};
}

// The detail line of one entry (76 characters unless a number needs more,
// 88 at most).
void BuildDetailLine(const DataEntry& entry, const DataTypeLiterals& type_literals, columns::LineBuffer& line) {
  line.Clear();
  line.Append(entry.level.data(), entry.level.size());
  line.AppendBlanks(1);
  line.Append(entry.data_name.data(), entry.data_name.size());
  line.AppendBlanks(2);
  if (entry.data_type == DataType::kGroupItem) {
    line.PutText("Group", 15);
    // Stands in for the gap and the two-character type column, which groups and condition names
    // leave empty, so the later columns stay aligned.
    line.AppendBlanks(2 + 2);
  } else if (entry.data_type == DataType::kCondition) {
    line.PutText("  Condition", 15);
    line.AppendBlanks(2 + 2);
  } else {
    const std::size_t len = TrimmedLength(entry.picture);
    // Right-aligns the picture: a 5-character picture in the 15-character field is preceded by 10
    // blanks.
    line.AppendBlanks(entry.picture.size() - len);
    line.Append(entry.picture.data(), len);
    line.AppendBlanks(2);
    line.PutText(TypeColumn(entry, type_literals), 2);
  }
  line.AppendBlanks(3);
  // A count of 0 or 1 means no repetition and leaves the column blank.
  if (entry.occurs > 1)
    line.PutNumber(entry.occurs, 5);
  else
    line.AppendBlanks(5);
  line.AppendBlanks(2);
  // A condition name shows no size, but its offset is still printed below.
  if (entry.data_type != DataType::kCondition)
    line.PutNumber(entry.size, 5);
  else
    line.AppendBlanks(5);
  line.AppendBlanks(2);
  line.PutNumber(entry.offset, 5);
}

// The line under an entry that redefines another (62 characters).
void BuildRedefinesLine(const DataEntry& entry, columns::LineBuffer& line) {
  line.Clear();
  line.AppendBlanks(10);
  line.Append("REDEFINES   ");
  line.Append(entry.redefines.data(), entry.redefines.size());
  // Pads the line to its full width: 10 + 12 + 30 + 10 = 62 characters.
  line.AppendBlanks(1 + 5 + 4);
}


}  // namespace

void LoadDataTypeLiterals(DataTypeLiterals& type_literals) {
  // Codes without an assignment below stay empty strings, even if the table was filled before.
  for (auto& s : type_literals) s.clear();
  type_literals[DataTypeCode(DataType::kAlphanumeric)] = "AN";
  type_literals[DataTypeCode(DataType::kNumeric)] = "N ";
  type_literals[DataTypeCode(DataType::kEditedNumeric)] = "NE";
  type_literals[DataTypeCode(DataType::kComp)] = "C ";
  type_literals[DataTypeCode(DataType::kComp1)] = "C1";
  type_literals[DataTypeCode(DataType::kComp2)] = "C2";
  type_literals[DataTypeCode(DataType::kComp3)] = "C3";
  type_literals[DataTypeCode(DataType::kComp4)] = "C4";
  type_literals[DataTypeCode(DataType::kComp5)] = "C5";
  type_literals[DataTypeCode(DataType::kCompX)] = "CX";
  type_literals[DataTypeCode(DataType::kCondition)] = "88";
  type_literals[DataTypeCode(DataType::kGroupItem)] = "  ";
  type_literals[DataTypeCode(DataType::kPackedDecimal)] = "PD";
  type_literals[DataTypeCode(DataType::kPointer)] = "PT";
  type_literals[DataTypeCode(DataType::kIndex)] = "IX";
  type_literals[DataTypeCode(DataType::kNational)] = "NA";
}

// Groups and condition names are sorted out first, so a sign flag on a group cannot produce "SL"
// or "ST". For other entries the padding of the literal is cut: "N " becomes "N". The table must
// outlive the returned view.
std::string_view TypeCode(const DataEntry& entry, const DataTypeLiterals& type_literals) {
  if (entry.data_type == DataType::kGroupItem || entry.data_type == DataType::kCondition) return {};
  std::string_view type = TypeColumn(entry, type_literals);
  while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
  return type;
}

// The file name, sink, header and walk are held by reference and must outlive the writer.
LayoutReportWriter::LayoutReportWriter(const std::string& source_file_name, ReportSink& out, PageHeader& header,
                                       OffsetWalk& walk)
    : source_file_name_(source_file_name),
      out_(out),
      header_(header),
      walk_(walk),
      lines_printed_(kLinesPerPage + 1) {  // the first line starts a page
  LoadDataTypeLiterals(type_literals_);
}

// A new page with the column heading when the current one is full.
int16_t LayoutReportWriter::StartPageIfFull() {
  if (lines_printed_ <= kLinesPerPage) return 0;
  if (int16_t e = header_.Write(source_file_name_, out_, lines_printed_)) return e;
  if (int16_t e = out_.WriteLine("")) return e;
  if (int16_t e = out_.WriteLine(kColumnHeading)) return e;
  if (int16_t e = out_.WriteLine(kDashLine)) return e;
  // The header has set the count to 2; the blank line, heading and dashes bring it to 5. They go
  // straight to the sink, so they are counted here.
  lines_printed_ += 3;
  return 0;
}

int16_t LayoutReportWriter::WriteLine(std::string_view text) {
  ++lines_printed_;
  return out_.WriteLine(text);
}

int16_t LayoutReportWriter::AddRecord(std::string_view image) { return AddEntry(StringToEntry(image)); }

// The entry is taken by value because the walk writes the offset into this copy before the line is
// built. Entries must arrive in source order, since the walk carries its position from one to the
// next.
int16_t LayoutReportWriter::AddEntry(DataEntry entry) {
  if (error_ != 0) return error_;
  ++record_count_;
  walk_.Place(entry);
  // Checked once per entry, so its lines stay together on one page. With 55 lines counted the
  // entry still fits the test, and a blank, a detail and a REDEFINES line then take the page to
  // 58.
  int16_t e = StartPageIfFull();
  const bool newrecord = (entry.level[0] == '0' && entry.level[1] == '1') || (entry.level[0] == '7' && entry.level[1] == '7');
  if (e == 0 && newrecord) e = WriteLine("");
  if (e == 0) {
    BuildDetailLine(entry, type_literals_, line_);
    e = WriteLine(line_.View());
  }
  if (e == 0 && !IsBlank(entry.redefines)) {
    BuildRedefinesLine(entry, line_);
    e = WriteLine(line_.View());
  }
  return error_ = e;
}

// Notes count as lines but not as records, so a source with notes alone still counts as having no
// entries.
int16_t LayoutReportWriter::AddNote(const std::string& text) {
  if (error_ != 0) return error_;
  int16_t e = StartPageIfFull();
  if (e == 0) e = WriteLine("      *** " + text + " ***");
  return error_ = e;
}

int16_t LayoutReportWriter::EndRecords() {
  if (error_ != 0 || record_count_ > 0) return error_;
  return error_ = StartPageIfFull();
}

namespace {

// The report of the records of the open work file.
ReportOutcome ReportRecords(dos::RecordFile& work, const std::string& source_file_name, const std::string& work_file_name,
                            ReportSink& out, PageHeader& header, OffsetWalk& walk, const std::vector<ReportNote>& notes) {
  const long record_count = work.RecordCount();

  // The report's own name is the caller's to give; a failed write is
  // reported with an empty name and filled in there.
  const std::string report_file;
  LayoutReportWriter writer(source_file_name, out, header, walk);
  DataEntryImage image;
  std::size_t next_note = 0;
  for (long record_number = 1; record_number <= record_count; ++record_number) {
    // Notes must be sorted by after_record, because the first one not yet due holds back those
    // behind it. A note with after_record 3 is written just before record 4, one with 0 before
    // record 1.
    for (; next_note < notes.size() && notes[next_note].after_record < record_number; ++next_note)
      if (int16_t e = writer.AddNote(notes[next_note].text)) return ReportOutcome::Failure(report_file, e);
    if (int16_t e = work.ReadInto(record_number, reinterpret_cast<char*>(image.data())))
      return ReportOutcome::Failure(work_file_name, e);
    if (int16_t e = writer.AddEntry(DecodeEntry(image))) return ReportOutcome::Failure(report_file, e);
  }
  // Comes before the remaining notes so that an empty source gets its heading first and the notes
  // follow under it.
  if (int16_t e = writer.EndRecords()) return ReportOutcome::Failure(report_file, e);
  for (; next_note < notes.size(); ++next_note)
    if (int16_t e = writer.AddNote(notes[next_note].text)) return ReportOutcome::Failure(report_file, e);

  ReportOutcome outcome;
  outcome.entry_count = static_cast<int32_t>(record_count);
  return outcome;
}

// The same, the work file closed afterwards whatever the outcome, before the
// report file is.
ReportOutcome ReportAndCloseWorkFile(dos::RecordFile& work, const std::string& source_file_name,
                                     const std::string& work_file_name, ReportSink& out, PageHeader& header,
                                     OffsetWalk& walk, const std::vector<ReportNote>& notes) {
  ReportOutcome outcome = ReportRecords(work, source_file_name, work_file_name, out, header, walk, notes);
  work.Close();
  return outcome;
}

}  // namespace

// The caller opens and closes the sink; a work file that cannot be opened leaves it untouched.
ReportOutcome WriteLayoutReport(const std::string& source_file_name, const std::string& work_file_name, ReportSink& out,
                                PageHeader& header, OffsetWalk& walk, const std::vector<ReportNote>& notes) {
  dos::RecordFile work;
  if (int16_t e = work.Open(work_file_name, kDataEntrySize, false)) return ReportOutcome::Failure(work_file_name, e);
  return ReportAndCloseWorkFile(work, source_file_name, work_file_name, out, header, walk, notes);
}

ReportOutcome WriteLayoutReport(const std::string& source_file_name, const std::string& work_file_name,
                                const std::string& report_file_name, bool append, PageHeader& header, OffsetWalk& walk,
                                const std::vector<ReportNote>& notes) {
  // The work file is opened first: a missing one leaves the report file as
  // it was.
  dos::RecordFile work;
  if (int16_t e = work.Open(work_file_name, kDataEntrySize, false)) return ReportOutcome::Failure(work_file_name, e);
  // The lambda captures by reference, which holds because it is called before WriteReportFile
  // returns.
  return WriteReportFile(report_file_name, append, [&](ReportSink& out) {
    return ReportAndCloseWorkFile(work, source_file_name, work_file_name, out, header, walk, notes);
  });
}

ReportOutcome WriteReportFile(const std::string& report_file_name, bool append,
                              const std::function<ReportOutcome(ReportSink&)>& write) {
  FileSink out;
  if (int16_t e = out.Open(report_file_name, append)) return ReportOutcome::Failure(report_file_name, e);
  ReportOutcome outcome = write(out);
  const int16_t closed = out.Close();
  // An earlier failure takes precedence over one from closing. A failed close after a good write
  // replaces the outcome, so its entry count drops to 0.
  if (outcome.error == 0 && closed != 0) outcome = ReportOutcome::Failure(report_file_name, closed);
  // A name already set, such as the work file's, is kept.
  if (outcome.error != 0 && outcome.failed_file.empty()) outcome.failed_file = report_file_name;
  return outcome;
}

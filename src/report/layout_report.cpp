// Layout report: one detail line per entry of the work file, in source order.
#include "report/layout_report.h"

#include <string_view>

#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/columns.h"

namespace {

constexpr int16_t kLinesPerPage = 55;
constexpr const char* kColumnHeading = "Level and Dataname                         Picture Type  Occurs Size    Offset";
constexpr const char* kDashLine = "------------------                         ------- ----  ------ -----   ------";

template <std::size_t N>
bool IsBlank(const std::array<char, N>& field) {
  for (char c : field)
    if (c != ' ') return false;
  return true;
}

template <std::size_t N>
std::size_t TrimmedLength(const std::array<char, N>& field) {
  std::size_t n = N;
  while (n > 0 && field[n - 1] == ' ') --n;
  return n;
}

// The detail line of one entry (76 characters unless a number needs more).
void BuildDetailLine(const DataEntry& entry, const DataTypeLiterals& type_literals, std::string& detail_line) {
  detail_line.clear();
  detail_line.append(entry.level.data(), entry.level.size());
  detail_line += ' ';
  detail_line.append(entry.data_name.data(), entry.data_name.size());
  detail_line.append(2, ' ');
  if (entry.data_type == DataType::kGroupItem) {
    columns::PutText(detail_line, "Group", 15);
    detail_line.append(2 + 2, ' ');
  } else if (entry.data_type == DataType::kCondition) {
    columns::PutText(detail_line, "  Condition", 15);
    detail_line.append(2 + 2, ' ');
  } else {
    const std::size_t len = TrimmedLength(entry.picture);
    detail_line.append(entry.picture.size() - len, ' ');
    detail_line.append(entry.picture.data(), len);
    detail_line.append(2, ' ');
    std::string_view type;
    const int16_t code = DataTypeCode(entry.data_type);
    if (entry.sign_separate)
      type = entry.sign_leading ? "SL" : "ST";
    else if (code >= 0 && code <= kMaxDataTypeCode)
      type = type_literals[static_cast<std::size_t>(code)];
    columns::PutText(detail_line, type, 2);
  }
  detail_line.append(3, ' ');
  if (entry.occurs > 1)
    columns::PutNumber(detail_line, entry.occurs, 5);
  else
    detail_line.append(5, ' ');
  detail_line.append(2, ' ');
  if (entry.data_type != DataType::kCondition)
    columns::PutNumber(detail_line, entry.size, 5);
  else
    detail_line.append(5, ' ');
  detail_line.append(2, ' ');
  columns::PutNumber(detail_line, entry.offset, 5);
}

// The line under an entry that redefines another (62 characters).
void BuildRedefinesLine(const DataEntry& entry, std::string& redefines_line) {
  redefines_line.assign(10, ' ');
  redefines_line += "REDEFINES   ";
  redefines_line.append(entry.redefines.data(), entry.redefines.size());
  redefines_line.append(1 + 5 + 4, ' ');
}

// Failure of a write to the report.
ReportOutcome Failed(const std::string& file, int16_t err) {
  ReportOutcome outcome;
  outcome.error = err;
  outcome.failed_file = file;
  return outcome;
}

}  // namespace

void LoadDataTypeLiterals(DataTypeLiterals& type_literals) {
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

std::string TypeCode(const DataEntry& entry, const DataTypeLiterals& type_literals) {
  if (entry.data_type == DataType::kGroupItem || entry.data_type == DataType::kCondition) return "";
  std::string type;
  const int16_t code = DataTypeCode(entry.data_type);
  if (entry.sign_separate)
    type = entry.sign_leading ? "SL" : "ST";
  else if (code >= 0 && code <= kMaxDataTypeCode)
    type = type_literals[static_cast<std::size_t>(code)];
  while (!type.empty() && type.back() == ' ') type.pop_back();
  return type;
}

LayoutReportWriter::LayoutReportWriter(const std::string& source_file_name, ReportSink& out, PageHeader& header,
                                       OffsetWalk& walk)
    : source_file_name_(source_file_name),
      out_(out),
      header_(header),
      walk_(walk),
      lines_printed_(kLinesPerPage + 1) {  // the first line starts a page
  LoadDataTypeLiterals(type_literals_);
  detail_line_.reserve(96);
  redefines_line_.reserve(62);
}

// A new page with the column heading when the current one is full.
int16_t LayoutReportWriter::StartPageIfFull() {
  if (lines_printed_ <= kLinesPerPage) return 0;
  if (int16_t e = header_.Write(source_file_name_, out_, lines_printed_)) return e;
  if (int16_t e = out_.WriteLine("")) return e;
  if (int16_t e = out_.WriteLine(kColumnHeading)) return e;
  if (int16_t e = out_.WriteLine(kDashLine)) return e;
  lines_printed_ += 3;
  return 0;
}

int16_t LayoutReportWriter::WriteLine(const std::string& text) {
  ++lines_printed_;
  return out_.WriteLine(text);
}

int16_t LayoutReportWriter::AddRecord(const std::string& image) {
  if (error_ != 0) return error_;
  ++record_count_;
  DataEntry entry = StringToEntry(image);
  walk_.Place(entry);
  int16_t e = StartPageIfFull();
  const bool newrecord = (entry.level[0] == '0' && entry.level[1] == '1') || (entry.level[0] == '7' && entry.level[1] == '7');
  if (e == 0 && newrecord) e = WriteLine("");
  if (e == 0) {
    BuildDetailLine(entry, type_literals_, detail_line_);
    e = WriteLine(detail_line_);
  }
  if (e == 0 && !IsBlank(entry.redefines)) {
    BuildRedefinesLine(entry, redefines_line_);
    e = WriteLine(redefines_line_);
  }
  return error_ = e;
}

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

ReportOutcome WriteLayoutReport(const std::string& source_file_name, const std::string& work_file_name, ReportSink& out,
                                PageHeader& header, OffsetWalk& walk, const std::vector<ReportNote>& notes) {
  dos::RecordFile work;
  if (int16_t e = work.Open(work_file_name, kDataEntrySize, false)) return Failed(work_file_name, e);
  const long record_count = work.RecordCount();

  // The report's own name is the caller's to give; a failed write is
  // reported with an empty name and filled in there.
  const std::string report_file;
  LayoutReportWriter writer(source_file_name, out, header, walk);
  std::string image;
  std::size_t next_note = 0;
  for (long record_number = 1; record_number <= record_count; ++record_number) {
    for (; next_note < notes.size() && notes[next_note].after_record < record_number; ++next_note)
      if (int16_t e = writer.AddNote(notes[next_note].text)) return Failed(report_file, e);
    if (int16_t e = work.Read(record_number, image)) return Failed(work_file_name, e);
    if (int16_t e = writer.AddRecord(image)) return Failed(report_file, e);
  }
  if (int16_t e = writer.EndRecords()) return Failed(report_file, e);
  for (; next_note < notes.size(); ++next_note)
    if (int16_t e = writer.AddNote(notes[next_note].text)) return Failed(report_file, e);

  work.Close();
  ReportOutcome outcome;
  outcome.entry_count = static_cast<int32_t>(record_count);
  return outcome;
}

ReportOutcome WriteLayoutReport(const std::string& source_file_name, const std::string& work_file_name,
                                const std::string& report_file_name, bool append, PageHeader& header, OffsetWalk& walk,
                                const std::vector<ReportNote>& notes) {
  {
    // A missing work file leaves the report file as it was.
    dos::RecordFile probe;
    if (int16_t e = probe.Open(work_file_name, kDataEntrySize, false)) return Failed(work_file_name, e);
    probe.Close();
  }
  FileSink out;
  if (int16_t e = out.Open(report_file_name, append)) return Failed(report_file_name, e);
  ReportOutcome outcome = WriteLayoutReport(source_file_name, work_file_name, out, header, walk, notes);
  const int16_t closed = out.Close();
  if (outcome.error == 0 && closed != 0) outcome = Failed(report_file_name, closed);
  if (outcome.error != 0 && outcome.failed_file.empty()) outcome.failed_file = report_file_name;
  return outcome;
}

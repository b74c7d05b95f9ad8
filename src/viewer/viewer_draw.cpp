// The viewer's screens drawn on its canvas: the record view, the table of
// records, the dump, the help, the choice of the 01, dialogs, the status
// and message lines.
#include "viewer/viewer.h"

#include <algorithm>

#include "platform/curses_terminal.h"

namespace {

// Both markers go in column 1 of a row, which the columns of the record view leave free.
constexpr char kInvalidMarker = '!';      // an invalid field
constexpr char kAlternativeMarker = '?';  // an invalid REDEFINES alternative

// Widths in cells, without the one blank cell that separates the columns.
struct RecordColumns {
  int name, picture, offset, length, hex, value;
};

// Widths of the record view's columns for a screen COLUMNS wide: those of
// 80 columns, the extra shared by the name, the hex and the value.
RecordColumns ColumnsFor(int columns) {
  // The value's 0 is a placeholder, replaced below by what the other columns leave.
  RecordColumns widths{21, 15, 5, 4, 8, 0};
  // At 120 columns the extra is 40: name and hex get 10 each and the value gets the other 20.
  const int extra = std::max(0, columns - 80);
  widths.name += extra / 4;
  widths.hex += extra / 4;
  // Takes off the marker column, the five other widths and a blank after each. At 80 columns that
  // is 59, which leaves 21 for the value. On a very narrow screen the result can be 0 or less, for
  // which Fit gives empty text.
  widths.value = columns - (1 + widths.name + 1 + widths.picture + 1 + widths.offset + 1 + widths.length + 1 +
                            widths.hex + 1);
  return widths;
}

// Where the characters of UTF-8 TEXT begin, one a cell.
std::vector<std::size_t> CharacterStarts(const std::string& text) {
  std::vector<std::size_t> starts;
  // Bytes of the form 10xxxxxx continue a character in UTF-8, so every other byte starts one. The
  // size of the result is the width in cells, and its entries are byte positions where the text
  // can be cut without splitting a character.
  for (std::size_t i = 0; i < text.size(); ++i)
    if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  return starts;
}

// UTF-8 TEXT cut to WIDTH cells, its last cell a '>' when it was longer.
std::string Fit(const std::string& text, int width) {
  if (width <= 0) return "";
  const std::vector<std::size_t> starts = CharacterStarts(text);
  if (static_cast<int>(starts.size()) <= width) return text;
  // Keeps WIDTH - 1 characters for the '>' to follow: "ABCDEFGH" in 5 cells becomes "ABCD>".
  return text.substr(0, starts[static_cast<std::size_t>(width - 1)]) + ">";
}

std::string RightAligned(const std::string& text, int width) {
  // Text that is too long comes back whole, not cut. The size is in bytes, which equals cells for
  // the digits and plain headings passed here.
  return text.size() >= static_cast<std::size_t>(width) ? text
                                                        : std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
}

// A row's value column: the value, "(empty)", or what is wrong.
std::string ValueText(const FieldMapRow& row) {
  // Tested first, so a group shows nothing whatever its outcome says.
  if (row.is_group) return "";
  if (row.outcome == FieldOutcome::kInvalid) return "INVALID";
  if (row.outcome == FieldOutcome::kEmpty) return "(empty)";
  return row.value;
}

// The dump's character of a byte's code point: itself in code page 437,
// '.' for a control character or one the screen cannot show.
uint8_t DumpCharacter(char32_t c) {
  // Leaves out both ranges of control characters, below 0x20 and 0x80 to 0x9F, and DEL.
  if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0)) return '.';
  if (c < 0x80) return static_cast<uint8_t>(c);
  // A result of 0 or less counts as no usable character and gives the dot.
  const int16_t b = terminal::Cp437Of(c);
  return b > 0 ? static_cast<uint8_t>(b) : '.';
}

// The paint of a row or cell of the record view or the table.
Paint RowPaint(bool selected, bool invalid) {
  // Invalid outranks selected but has a selected shade of its own, so the cursor stays visible on
  // a bad row.
  if (invalid) return selected ? Paint::kInvalidSelected : Paint::kInvalid;
  return selected ? Paint::kSelected : Paint::kNormal;
}

std::string HexByte(uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  // The high four bits come first: 0xC1 gives "C1".
  return std::string{kDigits[b >> 4], kDigits[b & 15]};
}

}  // namespace

// Rebuilds the whole canvas from the current state. The view comes first, then the status and
// message lines, and a box last so that it lies over them. It does not put anything on the
// terminal; Run does that with Present.
void Viewer::Draw() {
  canvas_.Clear();
  // An overlay is drawn over the view it was opened from, which back_ holds. A prompt has no box
  // of its own: DrawMessage shows it on the last line.
  const Mode view = mode_ == Mode::kHelp || mode_ == Mode::kPick || mode_ == Mode::kPrompt || mode_ == Mode::kDialog
                        ? back_
                        : mode_;
  if (view == Mode::kTable) DrawTableView();
  else if (view == Mode::kDump) DrawDump();
  else DrawRecordView();
  DrawStatus();
  DrawMessage();
  if (mode_ == Mode::kHelp) DrawHelp();
  if (mode_ == Mode::kPick) DrawPick();
  if (mode_ == Mode::kDialog) DrawDialog();
}

void Viewer::DrawRecordView() {
  const RecordColumns w = ColumnsFor(canvas_.Columns());
  // Column 1 is kept for the marker. Headings and rows must advance by the same widths plus 1, or
  // they no longer line up.
  int column = 2;
  canvas_.Fill(1, 1, canvas_.Columns(), ' ', Paint::kHeading);
  for (const auto& [title, width] : {std::pair<const char*, int>{"Lv Name", w.name}, {"Picture", w.picture},
                                     {"  Off", w.offset}, {" Len", w.length}, {"Hex", w.hex}, {"Value", w.value}}) {
    canvas_.Put(1, column, title, Paint::kHeading, width);
    column += width + 1;
  }
  const std::vector<ViewRow>& rows = model_.Rows();
  if (rows.empty()) {
    // No rows before the count is done may only mean that the first record has not been read yet.
    canvas_.Put(3, 3, model_.Source().CountDone() ? "No record to show." : "Reading the file...", Paint::kNormal);
    return;
  }
  // Stops at the end of the body or of the rows, whichever comes first.
  for (int line = 0; line < BodyRows() && top_ + line < static_cast<int>(rows.size()); ++line) {
    const ViewRow& row = rows[static_cast<std::size_t>(top_ + line)];
    // Row 1 is the heading, and the last two rows are the status and message lines. A screen of 25
    // rows therefore has 22 body rows, 2 to 23.
    const int r = line + 2;
    const bool selected = top_ + line == selected_;
    // A field inside a REDEFINES alternative that does not decode is marked apart from a plain
    // invalid field, since the bytes may belong to another alternative.
    const bool alternative_invalid =
        !row.field.is_group && row.field.alternative && row.field.outcome == FieldOutcome::kInvalid;
    Paint paint = RowPaint(selected, row.IsInvalid());
    // The selected row keeps its selection paint, or the cursor would vanish on a dimmed row.
    if (!row.IsInvalid() && alternative_invalid && !selected) paint = Paint::kDimmed;
    canvas_.Fill(r, 1, canvas_.Columns(), ' ', paint);
    if (row.IsInvalid()) canvas_.Put(r, 1, std::string(1, kInvalidMarker), paint);
    // Put after the '!' in the same cell, so '?' wins if a row has both.
    if (alternative_invalid) canvas_.Put(r, 1, std::string(1, kAlternativeMarker), paint);
    column = 2;
    canvas_.Put(r, column, Fit(row.label, w.name), paint);
    column += w.name + 1;
    canvas_.Put(r, column, Fit(row.picture, w.picture), paint);
    column += w.picture + 1;
    canvas_.Put(r, column, RightAligned(std::to_string(row.field.offset), w.offset), paint, w.offset);
    column += w.offset + 1;
    canvas_.Put(r, column, RightAligned(std::to_string(row.field.length), w.length), paint, w.length);
    column += w.length + 1;
    canvas_.Put(r, column, Fit(row.field.hex, w.hex), paint);
    column += w.hex + 1;
    canvas_.Put(r, column, Fit(ValueText(row.field), w.value), paint);
  }
}

void Viewer::DrawTableView() {
  std::vector<TableLine> lines;
  // Asks for just the lines that fit the body. Fewer may come back, so the loops below go by the
  // size of LINES.
  model_.Lines(table_top_, BodyRows(), table_columns_, lines);
  canvas_.Fill(1, 1, canvas_.Columns(), ' ', Paint::kHeading);
  // The record numbers' column: room for the largest number known.
  const int number_width = std::max<int>(8, static_cast<int>(std::to_string(model_.Source().Count()).size()) + 1);
  canvas_.Put(1, 1, RightAligned("Record", number_width), Paint::kHeading);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int r = static_cast<int>(i) + 2;
    const bool current = lines[i].number == model_.Record().number;
    const Paint number_paint = RowPaint(current, lines[i].bad);
    // The line is filled without the invalid paint: in a bad record only its number and the
    // invalid cells stand out.
    canvas_.Fill(r, 1, canvas_.Columns(), ' ', RowPaint(current, false));
    canvas_.Put(r, 1, RightAligned(std::to_string(lines[i].number), number_width), number_paint);
    if (lines[i].bad) canvas_.Put(r, 1, std::string(1, kInvalidMarker), number_paint);
  }
  // One blank cell after the record number.
  int column = number_width + 2;
  for (std::size_t c = static_cast<std::size_t>(first_column_); c < table_columns_.size() && column <= canvas_.Columns();
       ++c) {
    const int width = table_columns_[c].width;
    canvas_.Put(1, column, Fit(table_columns_[c].name, width), Paint::kHeading);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      // Columns are fixed when the table opens, so a line can lack a cell for one, either as a
      // null pointer or as a shorter list. That cell stays blank.
      const FieldMapRow* cell = c < lines[i].cells.size() ? lines[i].cells[c] : nullptr;
      if (!cell) continue;
      const bool current = lines[i].number == model_.Record().number;
      // An invalid alternative gets no '!' and no invalid paint, but ValueText still writes
      // INVALID in its cell.
      const bool invalid = !cell->alternative && cell->outcome == FieldOutcome::kInvalid;
      const Paint paint = RowPaint(current, invalid);
      const std::string text = invalid ? std::string(1, kInvalidMarker) + "INVALID" : ValueText(*cell);
      canvas_.Put(static_cast<int>(i) + 2, column, Fit(text, width), paint);
    }
    column += width + 1;
  }
  if (lines.empty()) canvas_.Put(3, 3, "No record to show.", Paint::kNormal);
}

void Viewer::DrawDump() {
  const ViewRecord& record = model_.Record();
  const int64_t size = static_cast<int64_t>(record.data.size());
  // An empty range: no position is at least -1 and also below -1, so nothing is marked when no row
  // is selected.
  int64_t mark_begin = -1, mark_end = -1;
  if (selected_ < static_cast<int>(model_.Rows().size())) {
    const FieldMapRow& field = model_.Rows()[static_cast<std::size_t>(selected_)].field;
    mark_begin = field.offset;
    mark_end = field.offset + field.length;
  }
  canvas_.Fill(1, 1, canvas_.Columns(), ' ', Paint::kHeading);
  canvas_.Put(1, 1, "Offset  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F  Characters", Paint::kHeading);
  for (int line = 0; line < BodyRows(); ++line) {
    // The top counts lines, not bytes: with dump_top_ 4 the first line shown starts at byte 64.
    const int64_t first = (dump_top_ + line) * 16;
    // Missing bytes count towards the length, as in DumpLines, which sets how far the dump
    // scrolls; the two have to agree.
    if (first >= size + record.missing) break;
    const int r = line + 2;
    canvas_.Put(r, 1, RightAligned(std::to_string(first), 6), Paint::kNormal);
    for (int64_t i = 0; i < 16 && first + i < size + record.missing; ++i) {
      const int64_t at = first + i;
      const bool marked = at >= mark_begin && at < mark_end;
      // These columns follow the heading text above. Byte 0 is at column 9 and byte 15 at 54 and
      // 55; after two blanks the characters take 58 to 73.
      const int hex_column = 9 + static_cast<int>(i) * 3;
      const int char_column = 58 + static_cast<int>(i);
      // This position lies past the bytes held, so it must not be read from the data. The dashes
      // stand for a byte the record should have had, marked if the selected field covers it.
      if (at >= size) {
        canvas_.Put(r, hex_column, "--", marked ? Paint::kMarked : Paint::kMissing);
        canvas_.SetCell(r, char_column, ' ', Paint::kMissing);
        continue;
      }
      const uint8_t b = record.data[static_cast<std::size_t>(at)];
      const Paint paint = marked ? Paint::kMarked : Paint::kNormal;
      canvas_.Put(r, hex_column, HexByte(b), paint);
      // The character goes through the model's current code page, so changing the page changes
      // this column while the hex stays.
      canvas_.SetCell(r, char_column, DumpCharacter(model_.Page().ToUnicode(b)), paint);
    }
  }
}

namespace {

// LINES broken at spaces into lines of at most WIDTH cells.
std::vector<std::string> Wrapped(const std::vector<std::string>& lines, int width) {
  std::vector<std::string> out;
  // Taken by value, because the loop shortens the line as it cuts pieces off.
  for (std::string line : lines) {
    while (static_cast<int>(CharacterStarts(line).size()) > width) {
      // The byte where the first character that no longer fits begins. A space exactly there is a
      // good place to break, as the piece before it fills WIDTH exactly.
      const std::size_t limit = CharacterStarts(line)[static_cast<std::size_t>(width)];
      std::size_t cut = line.rfind(' ', limit);
      // With no space, or only one at the very start, the line is cut at the limit. Cutting at 0
      // would give an empty piece.
      if (cut == std::string::npos || cut == 0) cut = limit;
      out.push_back(line.substr(0, cut));
      // Drops the space it broke at; after a cut inside a word nothing is lost.
      line = line.substr(cut + (line[cut] == ' ' ? 1 : 0));
    }
    out.push_back(line);
  }
  return out;
}

}  // namespace

void Viewer::DrawBox(const std::vector<std::string>& given, const std::string& title) {
  // Four cells go to the box's side margins and two stay outside it. On 80 columns the text wraps
  // at 74, so the widest box is 78 and starts at column 2.
  const std::vector<std::string> lines = Wrapped(given, canvas_.Columns() - 6);
  int width = static_cast<int>(title.size()) + 4;
  for (const std::string& line : lines) width = std::max(width, static_cast<int>(CharacterStarts(line).size()) + 4);
  width = std::min(width, canvas_.Columns() - 2);
  // The title takes the first row and the last stays blank. Lines beyond the height are not shown,
  // as a box does not scroll.
  const int height = std::min(static_cast<int>(lines.size()) + 2, canvas_.Rows() - 2);
  const int top = std::max(1, (canvas_.Rows() - height) / 2);
  const int left = std::max(1, (canvas_.Columns() - width) / 2 + 1);
  for (int r = top; r < top + height; ++r) canvas_.Fill(r, left, width, ' ', Paint::kDialog);
  canvas_.Put(top, left + 2, title, Paint::kDialog, width - 4);
  for (int i = 0; i + 2 < height; ++i)
    canvas_.Put(top + 1 + i, left + 2, Fit(lines[static_cast<std::size_t>(i)], width - 4), Paint::kDialog);
}

void Viewer::DrawHelp() {
  std::vector<std::string> lines;
  for (const KeyAction& entry : KeyTable()) {
    // An empty text marks the second key of an action, which the line before already names.
    if (*entry.keys == '\0') continue;
    std::string line = entry.keys;
    // Pads the keys to 11 cells so that the descriptions line up; a longer text would be cut.
    line.resize(11, ' ');
    lines.push_back(line + entry.help);
  }
  lines.push_back("Mouse: a click selects a row, the wheel scrolls. Any key closes.");
  DrawBox(lines, "[ Keys ]");
}

void Viewer::DrawPick() {
  std::vector<std::string> lines;
  lines.push_back(std::string(pick_ == 0 ? "> " : "  ") + "by the --select rules");
  for (std::size_t i = 0; i < model_.Layouts().size(); ++i)
    lines.push_back(std::string(pick_ == static_cast<int>(i) + 1 ? "> " : "  ") + "01 " + model_.Layouts()[i].Name());
  DrawBox(lines, "[ The 01 of this record: Up, Down, Enter ]");
}

void Viewer::DrawDialog() {
  // A copy, since Draw runs many times while the dialog is open and the closing lines must not
  // pile up in dialog_.
  std::vector<std::string> lines = dialog_;
  lines.push_back("");
  lines.push_back("Press any key.");
  DrawBox(lines, "[ The file and the layout ]");
}

std::string Viewer::RecordText() const {
  const RecordSource& source = model_.Source();
  std::string total = std::to_string(source.Count());
  if (!source.CountDone()) {
    // At least 1, so that an empty file does not divide by zero.
    const int64_t size = std::max<int64_t>(1, source.File().Size());
    // Whole percent, rounded down: 3,000 of 12,000 bytes give 25%. The '+' says that the total may
    // still grow.
    total += "+ (counting " + std::to_string(source.CountedBytes() * 100 / size) + "%)";
  }
  if (!model_.HasRecord()) return "no record of " + total;
  return "record " + std::to_string(model_.Record().number) + " of " + total;
}

void Viewer::DrawStatus() {
  const int row = canvas_.Rows() - 1;
  canvas_.Fill(row, 1, canvas_.Columns(), ' ', Paint::kStatus);
  std::vector<std::string> parts = {RecordText()};
  if (model_.HasRecord()) {
    parts.push_back("@" + std::to_string(model_.Record().offset));
    // The star marks an 01 chosen by hand; without it the --select rules decided.
    parts.push_back("01 " + model_.Layouts()[static_cast<std::size_t>(model_.Layout())].Name() +
                    (model_.Chosen() >= 0 ? "*" : ""));
  }
  parts.push_back(info_.encoding);
  parts.push_back(info_.recfm);
  // Bars between the parts while the file name keeps room; else spaces,
  // and the name loses its start.
  std::string rest;
  for (const char* separator : {" | ", "  "}) {
    rest.clear();
    for (const std::string& part : parts) rest += separator + part;
    // The narrower separator is tried only if the name would get fewer than 12 cells, or less than
    // its full length when it is shorter. After the second try the result stands even if the room
    // is still too small.
    if (canvas_.Columns() - 1 - static_cast<int>(rest.size()) >= std::min<int>(12, static_cast<int>(info_.file.size())))
      break;
  }
  std::string file = info_.file;
  const int room = canvas_.Columns() - 1 - static_cast<int>(rest.size());
  // Keeps the end of the name, which tells files apart better than the start of a path. With 10
  // cells "customers.dat" becomes "<omers.dat". With 4 or fewer the name is left out.
  if (room < static_cast<int>(file.size())) file = room > 4 ? "<" + file.substr(file.size() - room + 1) : "";
  canvas_.Put(row, 1, " " + file + rest, Paint::kStatus);
}

void Viewer::DrawMessage() {
  const int row = canvas_.Rows();
  std::string text;
  Paint paint = Paint::kMessage;
  const std::vector<ViewRow>& rows = model_.Rows();
  // Null when there are no rows, so the tests below have to check it.
  const ViewRow* current = selected_ < static_cast<int>(rows.size()) ? &rows[static_cast<std::size_t>(selected_)] : nullptr;
  // The first case that holds wins the single line: the prompt being typed, the answer to the last
  // key, the selected field's fault, the record's, then notes on the file, and the key hints when
  // there is nothing else to say.
  if (mode_ == Mode::kPrompt) {
    // CURRENT is used without a test because AskSearch opens this prompt only with a row selected.
    text = (prompt_ == Prompt::kGoTo ? "Go to record (N or @offset): " : "Search " + current->field.path + " for: ") +
           prompt_text_ + "_";
  } else if (!message_.empty()) {
    text = message_;
  } else if (current && current->field.outcome == FieldOutcome::kInvalid && mode_ != Mode::kTable) {
    text = current->field.path + ": " + current->field.reason;
    paint = Paint::kInvalid;
  } else if (model_.HasRecord() && model_.Record().missing > 0) {
    text = "the last record is truncated: " + std::to_string(model_.Record().missing) + " bytes missing (--)";
    paint = Paint::kInvalid;
  } else if (!model_.Note().empty()) {
    text = model_.Note();
  } else if (!info_.notes.empty()) {
    text = info_.notes.front();
  } else if (!model_.Source().CountStop().empty() && model_.Source().CountDone()) {
    text = "the count stopped: " + model_.Source().CountStop();
  } else {
    text = mode_ == Mode::kTable ? "t or Esc: back   Left/Right: scroll   F1: help   q: quit"
                                 : "F1: help   x: dump   t: table   g: go to   q: quit";
  }
  // Clears the whole row in the normal paint, so that the message's paint covers only its own
  // text.
  canvas_.Fill(row, 1, canvas_.Columns(), ' ', Paint::kNormal);
  canvas_.Put(row, 1, Fit(text, canvas_.Columns()), paint);
}

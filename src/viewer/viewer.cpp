// The viewer's keys: one action per key from a table, the prompts, the
// choice of the 01, the mouse and the loop over the terminal.
#include "viewer/viewer.h"

#include <algorithm>
#include <cctype>

#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"

namespace {

// A decimal number of TEXT, or -1 when it is none.
int64_t ParseCount(const std::string& text) {
  // Eighteen digits at most keep the sum below 10^18, well inside int64_t, so the loop needs no
  // overflow check. Empty text fails here too, which is how a lone "@" is refused in GoToText.
  if (text.empty() || text.size() > 18) return -1;
  int64_t value = 0;
  for (char c : text) {
    // The cast matters because std::isdigit is undefined for a negative char. A sign is not a
    // digit, so -1 can only mean failure.
    if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
    // For "407" the value goes 4, 40, 407.
    value = value * 10 + (c - '0');
  }
  return value;
}

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // FIRST is known to exist here, so the search from the back also finds a character and the
  // length is at least 1.
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Serves both HandleKey, which runs the first entry with the key, and DrawHelp, which lists the
// entries in this order. A second key of an action has empty texts so that the help shows one line
// for the pair.
const std::vector<Viewer::KeyAction>& Viewer::KeyTable() {
  static const std::vector<KeyAction> kTable = {
      {keys::kF1, &Viewer::ShowHelp, "F1", "this help"},
      {keys::kUpArrow, &Viewer::LineUp, "Up Down", "previous, next row (dump: line; table: record)"},
      {keys::kDownArrow, &Viewer::LineDown, "", ""},
      {keys::kPageUp, &Viewer::PageUp, "PgUp PgDn", "a screen up, down"},
      {keys::kPageDown, &Viewer::PageDown, "", ""},
      {keys::kHome, &Viewer::Top, "Home End", "first, last row (table: record)"},
      {keys::kEnd, &Viewer::Bottom, "", ""},
      {keys::kRightArrow, &Viewer::NextRecord, "Right +", "next record (table: Right scrolls right)"},
      {'+', &Viewer::NextRecord, "", ""},
      {keys::kLeftArrow, &Viewer::PreviousRecord, "Left -", "previous record (table: Left scrolls left)"},
      {'-', &Viewer::PreviousRecord, "", ""},
      {'g', &Viewer::AskGoTo, "g", "go to record N, or to the record at @OFFSET"},
      {'/', &Viewer::AskSearch, "/", "search forward for a value in the selected field"},
      {'n', &Viewer::RepeatSearch, "n", "search again"},
      {'e', &Viewer::NextInvalid, "e", "next record with an invalid field"},
      {'x', &Viewer::ToggleDump, "x", "hex and character dump of the record"},
      {'t', &Viewer::ToggleTable, "t", "table of records, one a line"},
      {'c', &Viewer::CycleCodePage, "c", "next code page"},
      {'l', &Viewer::PickLayout, "l", "choose the 01 of the record"},
      {keys::kEscape, &Viewer::Escape, "Esc", "back to the record view; there, quit"},
      {'q', &Viewer::Quit, "q", "quit"},
  };
  return kTable;
}

// The model is held by reference and must outlive the viewer.
Viewer::Viewer(RecordModel& model, ViewerInfo info, int rows, int columns)
    : model_(model), info_(std::move(info)), canvas_(rows, columns) {}

void Viewer::Open() {
  std::string message;
  // While a count is still running a total of 0 proves nothing, so record 1 is tried all the same.
  // Only a finished count of 0 skips it. The message of a failure is dropped, since the view
  // itself says that there is no record.
  if (model_.Source().Count() > 0 || !model_.Source().CountDone()) model_.GoTo(1, message);
  if (!model_.HasRecord() && model_.Source().CountDone() && model_.Source().File().Size() == 0)
    info_.notes.insert(info_.notes.begin(), "the file is empty");
  if (!info_.notes.empty()) {
    dialog_ = info_.notes;
    back_ = Mode::kRecord;
    mode_ = Mode::kDialog;
  }
  // Comes after the notes' dialog is open, so that an early end of the count is added to it
  // instead of replacing it.
  NoteCountStop();
  Draw();
}

// Once the count of a variable file ends early: a dialog saying where and
// why (over the view, or added to the dialog already open).
void Viewer::NoteCountStop() {
  const RecordSource& source = model_.Source();
  // The flag is set once the count is done, whether or not there is a stop to tell, so later calls
  // return at once and a dialog the user closed does not come back.
  if (count_noted_ || !source.CountDone()) return;
  count_noted_ = true;
  const std::string stop = source.CountStop();
  if (stop.empty()) return;
  const std::string line = "the records end after record " + std::to_string(source.Count()) + ": " + stop;
  if (mode_ == Mode::kDialog) {
    dialog_.push_back(line);
    return;
  }
  // Under a help, pick or prompt, back_ already names the view below. Overwriting it then would
  // make the closing key return to that overlay instead of the view. An open prompt or pick is
  // given up for the dialog.
  if (mode_ == Mode::kRecord || mode_ == Mode::kTable || mode_ == Mode::kDump) back_ = mode_;
  dialog_ = {line};
  mode_ = Mode::kDialog;
}

void Viewer::HandleKey(int16_t key) {
  switch (mode_) {
    case Mode::kPrompt:
      PromptKey(key);
      break;
    case Mode::kPick:
      PickKey(key);
      break;
    case Mode::kHelp:
    case Mode::kDialog:
      // The closing key is used up here: 'q' over the help closes the help and does not quit.
      mode_ = back_;
      break;
    default: {
      // Only 'Q' is folded to lower case; other capitals stay as typed and match no entry. The
      // range test keeps key codes outside 1 to 255 as they are.
      if (key < 256 && key > 0) key = static_cast<int16_t>(key == 'Q' ? 'q' : key);
      // Cleared before the action so that the action can set a new message, which then stays until
      // the next key in a view.
      message_.clear();
      for (const KeyAction& entry : KeyTable()) {
        if (entry.key == key) {
          (this->*entry.action)();
          break;
        }
      }
    }
  }
  Draw();
}

void Viewer::ShowHelp() {
  // Table actions run from HandleKey only in the record, table and dump modes, so back_ gets a
  // real view here and not another overlay.
  back_ = mode_;
  mode_ = Mode::kHelp;
}

// Moves the selected row within the current rows and scrolls just enough to show it. With 22 body
// rows and top_ 0, going from row 21 to 22 makes top_ 1. A DELTA of 0 is used after the record or
// the screen changed, to bring an old selection back into range.
void Viewer::MoveSelection(int delta) {
  const int count = static_cast<int>(model_.Rows().size());
  // Without rows selected_ keeps its value, so code that indexes the rows has to compare it with
  // their size first.
  if (count == 0) return;
  selected_ = std::clamp(selected_ + delta, 0, count - 1);
  if (selected_ < top_) top_ = selected_;
  if (selected_ >= top_ + BodyRows()) top_ = selected_ - BodyRows() + 1;
}

void Viewer::MoveRecord(int64_t delta) {
  std::string message;
  if (!model_.Step(delta, message)) {
    message_ = message;
    return;
  }
  // The new record may have fewer rows than the last one.
  MoveSelection(0);
}

// Table view: moves the current record by DELTA, keeping it on screen.
void Viewer::MoveTable(int64_t delta) {
  std::string message;
  const int64_t from = model_.Record().number;
  int64_t target = std::max<int64_t>(1, from + delta);
  // The upper bound holds only once the count is done. Before that a target past the known records
  // goes to GoTo, which reports a failure through MESSAGE.
  if (model_.Source().CountDone()) target = std::min(target, model_.Source().Count());
  if (target != from && !model_.GoTo(target, message)) message_ = message;
  // Read again instead of using the target, because GoTo may have failed.
  const int64_t now = model_.Record().number;
  if (now < table_top_) table_top_ = now;
  // With 22 body rows and table_top_ 1, record 23 makes the top 2, so the current record is on the
  // last line.
  if (now >= table_top_ + BodyRows()) table_top_ = now - BodyRows() + 1;
}

int64_t Viewer::DumpLines() const {
  const ViewRecord& record = model_.Record();
  // Rounds up to whole lines of 16 and counts the missing bytes, which the dump shows too: 100
  // bytes with 20 missing take (120 + 15) / 16 = 8 lines.
  return (static_cast<int64_t>(record.data.size()) + record.missing + 15) / 16;
}

void Viewer::LineUp() {
  if (mode_ == Mode::kTable) return MoveTable(-1);
  if (mode_ == Mode::kDump) {
    dump_top_ = std::max<int64_t>(0, dump_top_ - 1);
    return;
  }
  MoveSelection(-1);
}
void Viewer::LineDown() {
  if (mode_ == Mode::kTable) return MoveTable(1);
  if (mode_ == Mode::kDump) {
    // Stops where the last line reaches the bottom of the body, so the dump does not scroll into
    // blank lines.
    dump_top_ = std::clamp<int64_t>(dump_top_ + 1, 0, LastDumpTop());
    return;
  }
  MoveSelection(1);
}
void Viewer::PageUp() {
  if (mode_ == Mode::kTable) return MoveTable(-BodyRows());
  if (mode_ == Mode::kDump) {
    dump_top_ = std::max<int64_t>(0, dump_top_ - BodyRows());
    return;
  }
  MoveSelection(-BodyRows());
}
void Viewer::PageDown() {
  if (mode_ == Mode::kTable) return MoveTable(BodyRows());
  if (mode_ == Mode::kDump) {
    dump_top_ = std::clamp<int64_t>(dump_top_ + BodyRows(), 0, LastDumpTop());
    return;
  }
  MoveSelection(BodyRows());
}
void Viewer::Top() {
  // The difference to record 1: from record 40 this is -39.
  if (mode_ == Mode::kTable) return MoveTable(1 - model_.Record().number);
  if (mode_ == Mode::kDump) {
    dump_top_ = 0;
    return;
  }
  MoveSelection(-selected_);
}
void Viewer::Bottom() {
  if (mode_ == Mode::kTable) {
    // The last record is not known before the count ends; going to the count so far would land
    // somewhere in the middle.
    if (!model_.Source().CountDone()) {
      message_ = "the records are still being counted";
      return;
    }
    return MoveTable(model_.Source().Count() - model_.Record().number);
  }
  if (mode_ == Mode::kDump) {
    dump_top_ = LastDumpTop();
    return;
  }
  // One more than the largest index, which MoveSelection clamps to the last row.
  MoveSelection(static_cast<int>(model_.Rows().size()));
}

void Viewer::NextRecord() {
  if (mode_ == Mode::kTable) {
    // Scrolls by whole columns until the last one is leftmost. The inner max keeps the index at 0
    // when the table has no columns.
    first_column_ = std::min(first_column_ + 1, std::max(0, static_cast<int>(table_columns_.size()) - 1));
    return;
  }
  MoveRecord(1);
}
void Viewer::PreviousRecord() {
  if (mode_ == Mode::kTable) {
    first_column_ = std::max(0, first_column_ - 1);
    return;
  }
  MoveRecord(-1);
}

void Viewer::AskGoTo() {
  back_ = mode_;
  mode_ = Mode::kPrompt;
  prompt_ = Prompt::kGoTo;
  prompt_text_.clear();
}

void Viewer::AskSearch() {
  // FinishPrompt takes the path from the selected row without a test of its own, so the prompt
  // must not open without a row. A group row is refused as it has no value of its own to show.
  if (selected_ >= static_cast<int>(model_.Rows().size()) || model_.Rows()[static_cast<std::size_t>(selected_)].field.is_group) {
    message_ = "select a field to search in";
    return;
  }
  back_ = mode_;
  mode_ = Mode::kPrompt;
  prompt_ = Prompt::kSearch;
  prompt_text_.clear();
}

void Viewer::PromptKey(int16_t key) {
  if (key == keys::kEscape) {
    mode_ = back_;
    return;
  }
  if (key == keys::kEnter) return FinishPrompt();
  if (key == keys::kBackspace) {
    if (!prompt_text_.empty()) prompt_text_.pop_back();
    return;
  }
  // Only printable ASCII is taken, at most 64 characters, so one pop_back removes exactly one
  // character.
  if (key >= 32 && key < 127 && prompt_text_.size() < 64) prompt_text_ += static_cast<char>(key);
}

void Viewer::FinishPrompt() {
  // The view is restored first, because GoToText and ShowScan look at mode_ to decide whether the
  // table must scroll.
  mode_ = back_;
  if (prompt_ == Prompt::kGoTo) return GoToText(Trimmed(prompt_text_));
  // Spaces in a search value count, so it is not trimmed. An empty one leaves the previous search
  // in place for 'n'.
  if (prompt_text_.empty()) return;
  // The path is kept and not the row's index, so that the field can be found again among another
  // record's rows.
  search_path_ = model_.Rows()[static_cast<std::size_t>(selected_)].field.path;
  search_value_ = prompt_text_;
  Search();
}

void Viewer::GoToText(const std::string& text) {
  std::string message;
  const bool offset = !text.empty() && text.front() == '@';
  const int64_t value = ParseCount(offset ? text.substr(1) : text);
  // Records count from 1, so "0" is refused, while "@0" is a valid offset, the first byte of the
  // file.
  if (value < 0 || (!offset && value == 0)) {
    message_ = "give a record number (g 1000) or a byte offset (g @4096)";
    return;
  }
  if (!(offset ? model_.GoToOffset(value, message) : model_.GoTo(value, message))) {
    message_ = message;
    return;
  }
  MoveSelection(0);
  // A DELTA of 0 does not move the record but scrolls the table to it.
  if (mode_ == Mode::kTable) MoveTable(0);
  dump_top_ = 0;
}

void Viewer::ShowScan(ScanResult result, int64_t reached, const std::string& what) {
  if (result == ScanResult::kPaused) {
    // Go on from where the scan stopped when the key comes again.
    std::string message;
    // Makes the record reached the current one, so that the next press does not repeat the stretch
    // already scanned.
    model_.GoTo(reached, message);
  }
  switch (result) {
    case ScanResult::kFound:
      message_ = what + " found";
      break;
    case ScanResult::kEnd:
      message_ = what + " not found up to the last record";
      break;
    case ScanResult::kPaused:
      message_ = what + " not found up to record " + std::to_string(reached) + "; press again to go on";
      break;
  }
  MoveSelection(0);
  if (mode_ == Mode::kTable) MoveTable(0);
}

void Viewer::Search() {
  int64_t reached = 0;
  const ScanResult result = model_.Search(search_path_, search_value_, reached);
  if (result == ScanResult::kFound) {
    // Selects the searched field in the record found, where its row may have another index. Were a
    // path to occur twice, the last row would win.
    for (std::size_t i = 0; i < model_.Rows().size(); ++i)
      if (model_.Rows()[i].field.path == search_path_) selected_ = static_cast<int>(i);
  }
  ShowScan(result, reached, "'" + search_value_ + "'");
}

void Viewer::RepeatSearch() {
  if (search_path_.empty()) {
    message_ = "nothing to search for yet: press / first";
    return;
  }
  Search();
}

void Viewer::NextInvalid() {
  int64_t reached = 0;
  const ScanResult result = model_.NextInvalid(reached);
  if (result == ScanResult::kFound) {
    for (std::size_t i = 0; i < model_.Rows().size(); ++i) {
      // The first invalid row is selected, so that DrawMessage can give its reason once the
      // "found" message is cleared.
      if (model_.Rows()[i].IsInvalid()) {
        selected_ = static_cast<int>(i);
        break;
      }
    }
  }
  ShowScan(result, reached, "a record with an invalid field");
}

void Viewer::ToggleDump() {
  // Leaving the dump always leads to the record view, even when it was opened from the table.
  mode_ = mode_ == Mode::kDump ? Mode::kRecord : Mode::kDump;
  dump_top_ = 0;
  if (mode_ == Mode::kDump && selected_ < static_cast<int>(model_.Rows().size()))
    dump_top_ = std::clamp<int64_t>(model_.Rows()[static_cast<std::size_t>(selected_)].field.offset / 16 - 2, 0,
                                    LastDumpTop());
}

void Viewer::ToggleTable() {
  mode_ = mode_ == Mode::kTable ? Mode::kRecord : Mode::kTable;
  if (mode_ == Mode::kTable) {
    // Without a record the number is 0, and the table starts at 1.
    table_top_ = std::max<int64_t>(1, model_.Record().number);
    table_columns_ = model_.Columns();
    first_column_ = 0;
  }
}

void Viewer::CycleCodePage() {
  model_.CycleCodePage();
  message_ = "code page " + model_.Page().Name();
  // The status line draws this text, so it must follow the change; a remark such as "(auto)" goes
  // with the old name.
  info_.encoding = model_.Page().Name();
}

void Viewer::PickLayout() {
  back_ = mode_;
  mode_ = Mode::kPick;
  pick_ = model_.Chosen() + 1;
}

void Viewer::PickKey(int16_t key) {
  const int choices = static_cast<int>(model_.Layouts().size()) + 1;
  if (key == keys::kUpArrow) pick_ = std::max(0, pick_ - 1);
  if (key == keys::kDownArrow) pick_ = std::min(choices - 1, pick_ + 1);
  if (key == keys::kEscape) mode_ = back_;
  if (key == keys::kEnter) {
    // Restored before the table test below, which would otherwise still see kPick.
    mode_ = back_;
    model_.Choose(pick_ - 1);
    // Another 01 has other rows, so the old selection and scroll position mean nothing there.
    selected_ = 0;
    top_ = 0;
    if (mode_ == Mode::kTable) table_columns_ = model_.Columns();
    // Names the layout now in use, so that choosing the rules also tells which 01 they gave.
    message_ = "01 " + model_.Layouts()[static_cast<std::size_t>(model_.Layout())].Name() +
               (pick_ == 0 ? " by the --select rules" : " chosen");
  }
}

void Viewer::Escape() {
  if (mode_ == Mode::kTable || mode_ == Mode::kDump) {
    mode_ = Mode::kRecord;
    return;
  }
  Quit();
}

void Viewer::Quit() { done_ = true; }

void Viewer::Click(int row, int column) {
  (void)column;
  if (mode_ == Mode::kRecord && row >= 2 && row < 2 + BodyRows()) {
    // The body starts on screen row 2, under the heading: with top_ 10 a click on row 5 selects
    // index 13.
    const int index = top_ + row - 2;
    if (index < static_cast<int>(model_.Rows().size())) selected_ = index;
  } else if (mode_ == Mode::kTable && row >= 2 && row < 2 + BodyRows()) {
    const int64_t number = table_top_ + row - 2;
    std::string message;
    if (number != model_.Record().number && !model_.GoTo(number, message)) message_ = message;
  }
  Draw();
}

void Viewer::Wheel(int steps) {
  for (int i = 0; i < std::abs(steps); ++i) {
    // Negative steps go up. Going through the line actions makes the wheel scroll whatever the
    // mode scrolls: rows, records or dump lines.
    if (steps < 0) LineUp();
    else LineDown();
  }
  Draw();
}

void Viewer::Resize(int rows, int columns) {
  canvas_ = Canvas(rows, columns);
  const int count = static_cast<int>(model_.Rows().size());
  // On a taller screen the top moves back so that the rows fill it: 30 rows with top_ 20 and 22
  // body rows give top_ 8.
  top_ = std::max(0, std::min(top_, count - BodyRows()));
  MoveSelection(0);
  const int64_t now = model_.Record().number;
  // A shorter screen may have cut off the current record, which then becomes the last line.
  if (now >= table_top_ + BodyRows()) table_top_ = now - BodyRows() + 1;
  dump_top_ = std::clamp<int64_t>(dump_top_, 0, LastDumpTop());
  Draw();
}

void Viewer::Run() {
  const bool has_mouse = mouse::DetectMouse();
  // No byte count is negative, so the first idle pass always draws and looks at the count.
  int64_t counted = -1;
  Draw();
  canvas_.Present();
  while (!done_) {
    if (keyboard::IsKeyWaiting()) {
      const int16_t key = keyboard::ReadKey();
      if (key == keys::kResize)
        Resize(text_screen::Rows(), text_screen::Columns());
      else
        HandleKey(key);
    } else if (const int16_t wheel = has_mouse ? mouse::TakeWheelSteps() : 0; wheel != 0) {
      Wheel(wheel);
    } else {
      int16_t clicks = 0, row = 0, column = 0;
      // Reached only with no key and no wheel step pending, so keys go first. Without a mouse
      // CLICKS stays 0.
      if (has_mouse) mouse::TakeButtonPresses(mouse::kLeftButton, clicks, row, column);
      if (clicks > 0) {
        Click(row, column);
      } else {
        // The count of a variable-length file goes on meanwhile: its
        // progress is drawn as it comes.
        if (counted != model_.Source().CountedBytes()) {
          // Remembered so that idle passes redraw only when the count has moved on.
          counted = model_.Source().CountedBytes();
          NoteCountStop();
          Draw();
          canvas_.Present();
        }
        mouse::WaitForEvent(100);
        // Skips the Present at the end of the loop, since an idle pass has already presented
        // anything it drew. Only this path waits; after an event the loop looks for the next one
        // at once.
        continue;
      }
    }
    canvas_.Present();
  }
}

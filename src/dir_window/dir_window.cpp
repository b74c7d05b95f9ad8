// The directory window: drawing, browsing by keyboard and mouse, choosing.
#include "dir_window/dir_window.h"

#include <algorithm>

#include "cobol/data_entry.h"
#include "dir_window/dir_entries.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "ui/text_attribute.h"

namespace {

// Window geometry: frame from (1, 20) to (24, 61), list rows 2-21 in columns
// 21-60, separator on row 22, status row 23, scroll bar in column 61.
constexpr int16_t kTopRow = 1;
constexpr int16_t kLeftColumn = 20;
constexpr int16_t kRightColumn = 61;
constexpr int16_t kListColumn = 21;
constexpr int16_t kListWidth = 40;
constexpr int16_t kSeparatorRow = 22;
constexpr int16_t kStatusRow = 23;
constexpr int16_t kBottomRow = 24;
// 22 - 1 - 1 = 20 rows. Region values 1 to kSlotCount mean list rows, and the buttons and scroll
// bar parts are numbered after them.
constexpr int16_t kSlotCount = kSeparatorRow - kTopRow - 1;  // list rows
constexpr int16_t kOkColumn = 28;
constexpr int16_t kCancelColumn = 43;
constexpr int16_t kTitleColumn = 22;
constexpr std::size_t kTitleWidth = 38;

constexpr uint8_t kUpArrowChar = 24;
constexpr uint8_t kDownArrowChar = 25;
constexpr uint8_t kTrackChar = 176;
constexpr uint8_t kMarkerChar = 219;

constexpr int16_t kHighlightAttribute = colors::Attribute(colors::kBlack, colors::kLightGrey);

std::string RepeatChar(std::size_t count, uint8_t ch) { return std::string(count, static_cast<char>(ch)); }

// Removes blanks everywhere, not just at the ends, because an aligned name has them before the
// period too.
std::string StripBlanks(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

// One call of the window.
class WindowSession {
 public:
  // Both state and mask are kept by reference and must outlive the session.
  WindowSession(DirectoryWindowState& state, const std::string& mask, bool mouse)
      : state_(state), user_mask_(mask), has_mouse_(mouse) {
    // On blue with colours, on black without.
    const int16_t background = state_.has_colors ? colors::kBlue : colors::kBlack;
    frame_attribute_ = colors::Attribute(colors::kBrightWhite, background);
    normal_attribute_ = colors::Attribute(colors::kLightGrey, background);
  }

  // The side lines skip the separator row, which is drawn afterwards with its own end pieces. The
  // cursor stays hidden until DirectoryWindow::Run restores it. The scroll bar later covers the
  // right edge from row 1 to row 22.
  void DrawFrame() {
    const std::string fill = RepeatChar(kListWidth, 205);
    SetTextAttribute(frame_attribute_);
    text_screen::PutText(kTopRow, kLeftColumn, RepeatChar(1, 201) + fill + RepeatChar(1, 187));
    for (int16_t row = kTopRow + 1; row < kBottomRow; ++row) {
      if (row == kSeparatorRow) continue;
      text_screen::PutText(row, kLeftColumn, RepeatChar(1, 186));
      text_screen::PutText(row, kRightColumn, RepeatChar(1, 186));
    }
    text_screen::PutText(kSeparatorRow, kLeftColumn, RepeatChar(1, 199) + RepeatChar(kListWidth, 196) + RepeatChar(1, 182));
    text_screen::PutText(kBottomRow, kLeftColumn, RepeatChar(1, 200) + fill + RepeatChar(1, 188));
    text_screen::SetCursorVisible(false);
  }

  // Lists the current directory with the highlight on its first entry.
  void ShowDirectory() {
    // The whole title line is redrawn first, otherwise a shorter path would leave the ends of the
    // previous one standing.
    SetTextAttribute(frame_attribute_);
    text_screen::PutText(kTopRow, kTitleColumn, RepeatChar(kTitleWidth, 205));
    const std::string cd = dos::CurrentDirectory();
    const std::string search_path = cd + (!cd.empty() && cd.back() == '\\' ? "" : "\\") + user_mask_;
    if (search_path.size() > kTitleWidth)
      text_screen::PutText(kTopRow, kTitleColumn, search_path.substr(search_path.size() - kTitleWidth));
    else
      text_screen::PutText(kTopRow, kTitleColumn, " " + search_path + " ");

    SetTextAttribute(normal_attribute_);
    ClearList();
    text_screen::PutText(kStatusRow, kListColumn, std::string(kListWidth, ' '));
    text_screen::PutText(kStatusRow, kListColumn, "Getting Directory Information ...");

    int16_t leftout = 0;
    // Refills the list and its count from the current directory. Sorting has to come before
    // WritePage, which shows entries by their index.
    BuildDirEntryArray(state_.entries, entry_count_, user_mask_, leftout);
    SortDirEntries(state_.entries);
    WritePage(1);

    SetTextAttribute(normal_attribute_);
    text_screen::PutText(kStatusRow, kListColumn, std::string(kListWidth - 1, ' '));
    text_screen::PutText(kStatusRow, kOkColumn, "[ OK ]");
    text_screen::PutText(kStatusRow, kCancelColumn, "[ CANCEL ]");
    // The list holds only the first entries the search delivered; say so.
    if (leftout > 0) text_screen::PutText(kStatusRow, 54, "(more)");
    // The old position belonged to the previous listing and may lie beyond the end of this one.
    // Run paints the highlight itself on its next pass.
    highlight_row_ = 1;
    selected_index_ = 1;
  }

  // Runs the input loop; returns the chosen file's path, or "" for Esc.
  std::string Run() {
    // Each pass paints the highlight and the scroll bar from the current position, waits for one
    // input and hands it to its handler. The handlers move the position and take the old highlight
    // away, but leave painting the new one to the next pass.
    for (;;) {
      if (entry_count_ > 0) PaintEntry(highlight_row_, selected_index_, kHighlightAttribute);
      SetTextAttribute(normal_attribute_);
      // The ends are set outright, so a list with no entry or one entry shows 0. Between them the
      // figure is cut: entry 3 of 12 gives 25. The product can exceed 16 bits (entry 400 of 1000
      // gives 40000), though the quotient fits.
      if (selected_index_ <= 1)
        scroll_percent_ = 0;
      else if (selected_index_ >= entry_count_)
        scroll_percent_ = 100;
      else
        scroll_percent_ = static_cast<int16_t>(100 * static_cast<int32_t>(selected_index_) / entry_count_);
      DrawVerticalScrollBar(scroll_bar_row_, scroll_bar_column_, scroll_bar_height_, scroll_percent_, normal_attribute_);

      // WaitForInput sets just one of these per call, so all three must start at 0 for the
      // dispatch below to tell which input came.
      int16_t key = 0;
      int16_t region = 0;
      int16_t wheel = 0;
      WaitForInput(key, region, wheel);

      std::string chosen;
      bool leave = false;
      if (wheel != 0) {
        Scroll(wheel);
      } else if (region != 0) {
        leave = HandlePress(region, chosen);
      } else {
        leave = HandleKey(key, chosen);
      }
      // Esc and Cancel leave with chosen empty, which is how the caller tells them from a choice.
      if (leave) return chosen;
    }
  }

 private:
  DirectoryWindowState& state_;
  const std::string& user_mask_;
  const bool has_mouse_;
  int16_t frame_attribute_ = 0;
  int16_t normal_attribute_ = 0;
  int16_t entry_count_ = 0;
  // This index and highlight_row_ together fix the page shown, so they must change in step. In an
  // empty list both stay at 1 although entry 1 does not exist; code that reads the selected entry
  // has to check entry_count_ first.
  int16_t selected_index_ = 1;
  int16_t highlight_row_ = 1;
  const int16_t scroll_bar_row_ = kTopRow;
  const int16_t scroll_bar_column_ = kRightColumn;
  // The last row of the bar is scroll_bar_row_ + this, 1 + 21 = 22. The arrows are on rows 1 and
  // 22, with the track on rows 2 to 21 beside the list.
  const int16_t scroll_bar_height_ = static_cast<int16_t>(kSlotCount + 1);
  // Kept from the last drawing so that a press on the track can be compared with the marker as it
  // stands on the screen.
  int16_t scroll_percent_ = 0;
  int16_t mouse_row_ = 0;
  int16_t mouse_column_ = 0;

  // With entry 25 highlighted on row 6, the page starts at 25 - 5 = 20.
  int16_t FirstIndexOnPage() const { return static_cast<int16_t>(selected_index_ - (highlight_row_ - 1)); }

  // A scroll count of 0 blanks the area, as in the BIOS scroll call. It is needed before a new
  // page because WritePage leaves rows without an entry untouched.
  void ClearList() {
    text_screen::ScrollUp(0, kTopRow + 1, kListColumn, kTopRow + kSlotCount, kListColumn + kListWidth - 1,
                     static_cast<uint8_t>(normal_attribute_));
  }

  // Writes entry index on list row slot in attribute att.
  void PaintEntry(int16_t slot, int16_t index, int16_t att) {
    // The index must be from 1 to entry_count_; nothing here checks it. The attribute set below
    // stays in force after the call, so callers set their own again before writing other text.
    std::string line;
    FormatDirEntryLine(state_.entries[index], line);
    SetTextAttribute(att);
    text_screen::PutText(static_cast<int16_t>(kTopRow + slot), kListColumn, line);
  }

  void WritePage(int16_t first) {
    // Stops at the last row or the last entry, whichever comes first: a page from 41 of 45 entries
    // fills 5 rows.
    for (int16_t slot = 1; slot <= kSlotCount && first + slot - 1 <= entry_count_; ++slot)
      PaintEntry(slot, static_cast<int16_t>(first + slot - 1), normal_attribute_);
  }

  void ShowPageFrom(int16_t first) {
    SetTextAttribute(normal_attribute_);
    ClearList();
    WritePage(first);
    selected_index_ = first;
    highlight_row_ = 1;
  }

  // Repaints the entry at the current position, so it must run before highlight_row_ or
  // selected_index_ changes or the list scrolls.
  void RemoveHighlight() { PaintEntry(highlight_row_, selected_index_, normal_attribute_); }

  // A key the window acts on, a press of the left button (region is then
  // its region value, 0 for anywhere else) or turns of the wheel (wheel
  // then holds the steps).
  void WaitForInput(int16_t& key, int16_t& region, int16_t& wheel) {
    // The pointer is shown just for the wait and hidden again before returning, so the window's
    // drawing is done without it.
    if (has_mouse_) mouse::ShowPointer();
    for (;;) {
      // Waiting keys are read before the mouse is looked at. Those the window does not act on are
      // read and dropped here, so they never reach Run.
      if (keyboard::IsKeyWaiting()) {
        key = keyboard::ReadKey();
        if (IsHandledKey(key)) break;
        continue;
      }
      // Without a mouse the keyboard is the one source of input, so the wait can block on it. With
      // a mouse the loop has to come back and poll the wheel and the button as well.
      if (!has_mouse_) {
        keyboard::WaitForKey();
        continue;
      }
      wheel = mouse::TakeWheelSteps();
      if (wheel != 0) break;
      int16_t click_count = 0;
      mouse::TakeButtonPresses(mouse::kLeftButton, click_count, mouse_row_, mouse_column_);
      if (click_count > 0) {
        region = ClickedRegionValue(state_.mouse_regions, mouse_row_, mouse_column_);
        // A press outside the regions does not end the wait. This also keeps Run from taking a
        // region of 0 for a key.
        if (region != 0) break;
        continue;
      }
      mouse::WaitForEvent(50);
    }
    if (has_mouse_) mouse::HidePointer();
  }

  static bool IsHandledKey(int16_t key) {
    switch (key) {
      case keys::kEnter: case keys::kEscape: case keys::kUpArrow: case keys::kDownArrow: case keys::kHome: case keys::kEnd: case keys::kPageUp: case keys::kPageDown:
        return true;
      default:
        return IsJumpKey(key);
    }
  }

  // A typed letter, digit or other name character moves to the next entry
  // whose name starts with it.
  static bool IsJumpKey(int16_t key) { return key > ' ' && key < 127; }

  // Returns true when the window is to close. For Enter that depends on the entry, since entering
  // a directory keeps the window open.
  bool HandleKey(int16_t key, std::string& chosen) {
    if (IsJumpKey(key)) {
      JumpToName(static_cast<char>(key));
      return false;
    }
    switch (key) {
      case keys::kEnter: return EnterSelection(chosen);
      case keys::kEscape: chosen.clear(); return true;
      case keys::kUpArrow: MoveUp(); break;
      case keys::kDownArrow: MoveDown(); break;
      case keys::kHome:
        // Home goes to the top of the page shown, not to the first entry of the directory.
        if (entry_count_ > 0) GoToEntry(FirstIndexOnPage());
        break;
      case keys::kEnd:
        // The last entry on the page.
        if (entry_count_ > 0)
          GoToEntry(std::min<int16_t>(static_cast<int16_t>(FirstIndexOnPage() + kSlotCount - 1), entry_count_));
        break;
      case keys::kPageUp: GoToPreviousPage(); break;
      case keys::kPageDown: GoToNextPage(); break;
      default: break;
    }
    return false;
  }

  // A press on another row moves the highlight there; a press on the highlighted row acts like
  // Enter. So choosing with the mouse takes two presses on an entry that is not yet highlighted.
  bool HandlePress(int16_t region, std::string& chosen) {
    if (region >= 1 && region <= kSlotCount) {
      const int16_t entry = static_cast<int16_t>(FirstIndexOnPage() + region - 1);
      // On a page that the list does not fill, the rows below the last entry are still regions,
      // and a press there does nothing.
      if (entry_count_ == 0 || entry > entry_count_) return false;
      if (region == highlight_row_) return EnterSelection(chosen);
      GoToEntry(entry);
      return false;
    }
    switch (region - kSlotCount) {
      case dir_window::kOkButton: return EnterSelection(chosen);
      case dir_window::kCancelButton: chosen.clear(); return true;
      case dir_window::kUpArrowRegion: MoveUp(); break;
      case dir_window::kDownArrowRegion: MoveDown(); break;
      case dir_window::kTrackRegion: {
        // Same calculation as in DrawVerticalScrollBar, so this is the row where the marker was
        // drawn. A press above it goes back a page, one below it goes forward, and one on the
        // marker itself does nothing.
        const int16_t marker = static_cast<int16_t>(scroll_bar_row_ + ScrollMarkerOffset(scroll_bar_height_, scroll_percent_));
        if (mouse_row_ < marker) GoToPreviousPage();
        if (mouse_row_ > marker) GoToNextPage();
        break;
      }
      default: break;
    }
    return false;
  }

  // On the top row the list scrolls down under a highlight that stays on row 1; elsewhere the
  // highlight moves up a row. The freed row stays blank until the selected entry is next painted,
  // by Run or by RemoveHighlight in a following move.
  void MoveUp() {
    if (entry_count_ == 0 || selected_index_ <= 1) {
      sound::Beep();
      return;
    }
    RemoveHighlight();
    if (highlight_row_ == 1) {
      text_screen::ScrollDown(1, kTopRow + 1, kListColumn, kTopRow + kSlotCount, kListColumn + kListWidth - 1,
                         static_cast<uint8_t>(normal_attribute_));
    } else {
      --highlight_row_;
    }
    --selected_index_;
  }

  // The mirror of MoveUp: on row 20 the list scrolls up and the highlight row stays, elsewhere the
  // highlight goes down a row. The old highlight is removed first, otherwise it would scroll along
  // with its entry.
  void MoveDown() {
    if (entry_count_ == 0 || selected_index_ >= entry_count_) {
      sound::Beep();
      return;
    }
    RemoveHighlight();
    if (highlight_row_ == kSlotCount) {
      text_screen::ScrollUp(1, kTopRow + 1, kListColumn, kTopRow + kSlotCount, kListColumn + kListWidth - 1,
                       static_cast<uint8_t>(normal_attribute_));
    } else {
      ++highlight_row_;
    }
    ++selected_index_;
  }

  // The wheel moves the highlight, scrolling the list at its top and bottom
  // rows; at the first or last entry it stops without a beep.
  void Scroll(int16_t steps) {
    // Negative steps go up and positive ones down. The bounds are tested before each move, so
    // MoveUp and MoveDown do not reach their beep; in an empty list neither loop runs.
    for (; steps < 0 && selected_index_ > 1; ++steps) MoveUp();
    for (; steps > 0 && selected_index_ < entry_count_; --steps) MoveDown();
  }

  // The highlight to an entry: on its row when the entry is on the page,
  // else on the top row of a page that starts with it.
  void GoToEntry(int16_t index) {
    const int16_t first = FirstIndexOnPage();
    if (index >= first && index < first + kSlotCount) {
      RemoveHighlight();
      // Row and index shift by the same amount, so the page stays put: from entry 23 on row 4 to
      // entry 30 is row 11.
      highlight_row_ = static_cast<int16_t>(highlight_row_ + (index - selected_index_));
      selected_index_ = index;
      return;
    }
    ShowPageFrom(index);
  }

  // The search starts after the current entry and wraps round, ignoring case. From entry 9 of 10
  // the first two steps give 8 + 1 = 9, entry 10, then 10 % 10 = 0, entry 1. The last step is the
  // current entry itself, so a sole match stays where it is without a beep. An empty list skips
  // the loop and beeps.
  void JumpToName(char typed) {
    const char wanted = UpperCaseChar(typed);
    for (int16_t step = 1; step <= entry_count_; ++step) {
      const int16_t index = static_cast<int16_t>((selected_index_ - 1 + step) % entry_count_ + 1);
      if (UpperCaseChar(state_.entries[index].name[0]) == wanted) {
        if (index != selected_index_) GoToEntry(index);
        return;
      }
    }
    sound::Beep();
  }

  void GoToPreviousPage() {
    if (entry_count_ == 0) return;
    // A page starting at entry 15 would go back to -5, so it is held at 1. On the first page this
    // just takes the highlight to entry 1.
    ShowPageFrom(std::max<int16_t>(1, FirstIndexOnPage() - kSlotCount));
  }

  // Pages follow on without overlap: 45 entries read from the top give pages at 1, 21 and 41. When
  // no entry lies beyond the page, nothing moves.
  void GoToNextPage() {
    const int16_t next = static_cast<int16_t>(FirstIndexOnPage() + kSlotCount);
    if (entry_count_ == 0 || next > entry_count_) return;
    ShowPageFrom(next);
  }

  // Enter on the current entry: a directory is entered (a hidden or
  // read-only one too), a file is the choice. Returns true when the window
  // is to close.
  bool EnterSelection(std::string& chosen) {
    if (entry_count_ == 0) return false;
    // This reference points into the list that ShowDirectory refills, so entry must not be used
    // after that call.
    const DirEntryRecord& entry = state_.entries[selected_index_];
    if (entry.attribute & dos::kAttrDirectory) {
      // The aligned name carries blanks the directory's name does not have:
      // "my      .dir" is MY.DIR, and the search's own "        .." is the
      // parent directory.
      if (dos::ChangeDirectory(StripBlanks(entry.name)) != 0) {
        // When the change fails, the listing and the position stay as they were.
        sound::Beep();
        return false;
      }
      ShowDirectory();
      return false;
    }
    // The name still has its alignment blanks here; DirectoryWindow::Run strips them from the path
    // it returns.
    const std::string full = dos::CurrentDirectory() + "\\" + entry.name;
    // A file in a root directory would otherwise get two backslashes.
    chosen.clear();
    chosen.reserve(full.size());
    for (char c : full)
      if (!(c == '\\' && !chosen.empty() && chosen.back() == '\\')) chosen.push_back(c);
    return true;
  }
};

}  // namespace

// The marker's distance from the top arrow, kept from 1 to height - 1 so that it does not cover an
// arrow. For height 21, 0 percent gives 0, raised to 1; 50 gives 10; 100 gives 21, lowered to 20.
int16_t ScrollMarkerOffset(int16_t height, int16_t percent) {
  int16_t offset = static_cast<int16_t>(static_cast<int32_t>(height) * percent / 100);
  if (offset == 0) offset = percent > 0 ? 2 : 1;
  if (offset == height) offset = static_cast<int16_t>(percent == 100 ? height - 1 : height - 2);
  return offset;
}

// Draws the bar on height + 1 rows, arrows included, and puts back the cursor's position, its
// visibility and the attribute, so it can be called amid other output.
void DrawVerticalScrollBar(int16_t row, int16_t column, int16_t height, int16_t percent, int16_t attribute) {
  const int16_t holdy = text_screen::CursorRow();
  const int16_t holdx = text_screen::CursorColumn();
  const bool holdvis = text_screen::IsCursorVisible();
  const int16_t holdatt = text_screen::GetAttribute();
  // The mask 0x70 keeps the background colour of the attribute given; the foreground is replaced
  // with bright white.
  SetTextAttribute(static_cast<int16_t>((attribute & 0x70) | colors::kBrightWhite));
  text_screen::SetCursorVisible(false);
  text_screen::PutText(row, column, RepeatChar(1, kUpArrowChar));
  for (int16_t r = static_cast<int16_t>(row + 1); r <= row + height - 1; ++r)
    text_screen::PutText(r, column, RepeatChar(1, kTrackChar));
  text_screen::PutText(static_cast<int16_t>(row + height), column, RepeatChar(1, kDownArrowChar));
  // Written last because it replaces one of the track characters.
  text_screen::PutText(static_cast<int16_t>(row + ScrollMarkerOffset(height, percent)), column, RepeatChar(1, kMarkerChar));
  SetTextAttribute(holdatt);
  text_screen::MoveCursor(holdy, holdx);
  text_screen::SetCursorVisible(holdvis);
}

void BuildMouseRegions(MouseRegionList& mouse_regions, int16_t slot_count) {
  // The list is indexed by region value: element 0 stays empty, then come the slots and five more
  // for the two buttons, the two arrows and the track.
  mouse_regions.assign(static_cast<std::size_t>(slot_count) + 6, MouseRegion{});
  const int16_t listright = kListColumn + kListWidth - 1;
  for (int16_t slot = 1; slot <= slot_count; ++slot) {
    const int16_t row = static_cast<int16_t>(kTopRow + slot);
    mouse_regions[slot] = {row, row, kListColumn, listright, slot};
  }
  // The rows follow from the slot count and must agree with the drawn window: for 20 slots the
  // status row is 23, the track ends on row 21 and the down arrow is on row 22.
  const int16_t status = static_cast<int16_t>(slot_count + 3);
  const int16_t trackbottom = static_cast<int16_t>(slot_count + 1);
  // The widths are those of the button texts: "[ OK ]" covers 6 columns and "[ CANCEL ]" 10, the
  // last column included.
  mouse_regions[slot_count + dir_window::kOkButton] = {status, status, kOkColumn, kOkColumn + 5, int16_t(slot_count + dir_window::kOkButton)};
  mouse_regions[slot_count + dir_window::kCancelButton] = {status, status, kCancelColumn, kCancelColumn + 9,
                                                int16_t(slot_count + dir_window::kCancelButton)};
  mouse_regions[slot_count + dir_window::kUpArrowRegion] = {kTopRow, kTopRow, kRightColumn, kRightColumn,
                                                 int16_t(slot_count + dir_window::kUpArrowRegion)};
  mouse_regions[slot_count + dir_window::kDownArrowRegion] = {int16_t(slot_count + 2), int16_t(slot_count + 2), kRightColumn, kRightColumn,
                                                   int16_t(slot_count + dir_window::kDownArrowRegion)};
  mouse_regions[slot_count + dir_window::kTrackRegion] = {kTopRow + 1, trackbottom, kRightColumn, kRightColumn,
                                               int16_t(slot_count + dir_window::kTrackRegion)};
}

// All four edges belong to a region, and the first match wins. A result of 0 means that the
// position is in none.
int16_t ClickedRegionValue(const MouseRegionList& mouse_regions, int16_t row, int16_t column) {
  // Element 0 is the empty region; it never matches.
  for (std::size_t i = 1; i < mouse_regions.size(); ++i) {
    const MouseRegion& m = mouse_regions[i];
    if (row >= m.top && row <= m.bottom && column >= m.left && column <= m.right) return m.value;
  }
  return 0;
}

// Saves the screen, cursor, attribute and current directory, runs one session, then restores them
// all. The result is the chosen file's path, or an empty string after Esc or Cancel. The entries,
// mouse regions and last directory stay in state_ for the next call.
std::string DirectoryWindow::Run(const std::string& file_mask, bool keep_directory) {
  DirectoryWindowState& state = state_;
  if (state.first_use) {
    state.first_use = false;
    state.has_colors = text_screen::HasColors();
  }

  const int16_t saved_row = text_screen::CursorRow();
  const int16_t saved_column = text_screen::CursorColumn();
  const bool saved_cursor_visible = text_screen::IsCursorVisible();
  const int16_t saved_attribute = text_screen::GetAttribute();
  const text_screen::SavedRows saved_screen = text_screen::SaveRows(1, text_screen::kRows);
  const bool has_mouse = mouse::DetectMouse();
  // The regions are built at the first call that finds a mouse.
  if (has_mouse && state.mouse_regions.empty()) BuildMouseRegions(state.mouse_regions, kSlotCount);
  // Read before the change to last_directory below, so that the program gets its own directory
  // back at the end.
  const std::string saved_directory = dos::CurrentDirectory();
  // A directory that is gone since the last call: start where the program is.
  if (!state.last_directory.empty() && dos::ChangeDirectory(state.last_directory) != 0) sound::Beep();

  WindowSession window(state, file_mask, has_mouse);
  // The order matters: ShowDirectory writes its title into the frame's top line and fills the list
  // that Run needs.
  window.DrawFrame();
  window.ShowDirectory();
  std::string selected_file = window.Run();

  // Has to be read before the change back, since the user may have moved to another directory in
  // the window.
  const std::string noted = dos::CurrentDirectory();
  dos::ChangeDirectory(saved_directory);
  // An empty value makes the next call start in the program's current directory.
  state.last_directory = keep_directory ? noted : std::string();
  mouse::DetectMouse();
  text_screen::RestoreRows(saved_screen);
  SetTextAttribute(saved_attribute);
  text_screen::MoveCursor(saved_row, saved_column);
  text_screen::SetCursorVisible(saved_cursor_visible);
  return StripBlanks(selected_file);
}

#include "dir_window/dir_window.h"

#include <algorithm>
#include <array>
#include <memory>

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
constexpr int16_t kOkColumn = 28;
constexpr int16_t kCancelColumn = 43;
constexpr int16_t kTitleColumn = 22;
constexpr std::size_t kTitleWidth = 38;

constexpr uint8_t kUpArrowChar = 24;
constexpr uint8_t kDownArrowChar = 25;
constexpr uint8_t kTrackChar = 176;
constexpr uint8_t kMarkerChar = 219;

constexpr int16_t kBrightWhite = 15;
constexpr int16_t kHighlightAttribute = 0x70;  // black on light grey

// Kept for the whole run.
struct RUNSTATE {
  bool first_use = true;
  std::string last_directory;
  uint16_t video_segment = text_screen::kColorSegment;
  int16_t color_monitor = kTrue;
  int16_t slot_count = 0;
  std::unique_ptr<DTAARRAYTYPE> entries;
  MOUSECONTROLTYPE mouse_regions;
};
RUNSTATE state;

std::string CHARS(std::size_t count, uint8_t ch) { return std::string(count, static_cast<char>(ch)); }

std::string WITHOUTBLANKS(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != ' ') out.push_back(c);
  return out;
}

std::string WITHOUTTRAILINGBLANKS(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// One call of the window.
class WINDOW {
 public:
  WINDOW(const std::string& mask, bool mouse) : user_mask_(mask), has_mouse_(mouse) {
    frame_attribute_ = state.color_monitor ? 0x1F : 0x0F;
    normal_attribute_ = state.color_monitor ? 0x17 : 0x07;
  }

  void DRAWFRAME() {
    const std::string fill = CHARS(kListWidth, 205);
    ATTCOLOR(frame_attribute_);
    text_screen::PUTTEXT(kTopRow, kLeftColumn, CHARS(1, 201) + fill + CHARS(1, 187));
    for (int16_t row = kTopRow + 1; row < kBottomRow; ++row) {
      if (row == kSeparatorRow) continue;
      text_screen::PUTTEXT(row, kLeftColumn, CHARS(1, 186));
      text_screen::PUTTEXT(row, kRightColumn, CHARS(1, 186));
    }
    text_screen::PUTTEXT(kSeparatorRow, kLeftColumn, CHARS(1, 199) + CHARS(kListWidth, 196) + CHARS(1, 182));
    text_screen::PUTTEXT(kBottomRow, kLeftColumn, CHARS(1, 200) + fill + CHARS(1, 188));
    text_screen::SETCURSORVISIBLE(false);
  }

  // Lists the current directory with the highlight on its first entry.
  void SHOWDIRECTORY() {
    ATTCOLOR(frame_attribute_);
    text_screen::PUTTEXT(kTopRow, kTitleColumn, CHARS(kTitleWidth, 205));
    const std::string cd = dos::CURRENTDIRECTORY();
    const std::string search_path = cd + (!cd.empty() && cd.back() == '\\' ? "" : "\\") + user_mask_;
    if (search_path.size() > kTitleWidth)
      text_screen::PUTTEXT(kTopRow, kTitleColumn, search_path.substr(search_path.size() - kTitleWidth));
    else
      text_screen::PUTTEXT(kTopRow, kTitleColumn, " " + search_path + " ");

    ATTCOLOR(normal_attribute_);
    CLEARLIST();
    text_screen::PUTTEXT(kStatusRow, kListColumn, std::string(kListWidth, ' '));
    text_screen::PUTTEXT(kStatusRow, kListColumn, "Getting Directory Information ...");

    int16_t leftout = 0;
    BUILDDIRECTORYARRAY(*state.entries, entry_count_, user_mask_, leftout);
    SORTDTAARRAY(*state.entries, entry_count_);
    WRITEPAGE(1);

    ATTCOLOR(normal_attribute_);
    text_screen::PUTTEXT(kStatusRow, kListColumn, std::string(kListWidth - 1, ' '));
    text_screen::PUTTEXT(kStatusRow, kOkColumn, "[ OK ]");
    text_screen::PUTTEXT(kStatusRow, kCancelColumn, "[ CANCEL ]");
    // The list holds only the first entries the search delivered; say so.
    if (leftout > 0) text_screen::PUTTEXT(kStatusRow, 54, "512 max");
    highlight_row_ = 1;
    selected_index_ = 1;
  }

  // Runs the input loop; returns the chosen file's path, or "" for Esc.
  std::string RUN() {
    for (;;) {
      if (entry_count_ > 0) PAINT(highlight_row_, selected_index_, kHighlightAttribute);
      ATTCOLOR(normal_attribute_);
      if (selected_index_ <= 1)
        scroll_percent_ = 0;
      else if (selected_index_ >= entry_count_)
        scroll_percent_ = 100;
      else
        scroll_percent_ = static_cast<int16_t>(100 * static_cast<int32_t>(selected_index_) / entry_count_);
      VERTICALSCROLLBAR(scroll_bar_row_, scroll_bar_column_, scroll_bar_height_, scroll_percent_, normal_attribute_);

      int16_t key = 0;
      int16_t region = 0;
      WAITFORINPUT(key, region);

      std::string chosen;
      bool leave = false;
      if (region != 0) {
        leave = ACTONPRESS(region, chosen);
      } else {
        leave = ACTONKEY(key, chosen);
      }
      if (leave) return chosen;
    }
  }

 private:
  const std::string& user_mask_;
  const bool has_mouse_;
  int16_t frame_attribute_ = 0;
  int16_t normal_attribute_ = 0;
  int16_t entry_count_ = 0;
  int16_t selected_index_ = 1;
  int16_t highlight_row_ = 1;
  const int16_t scroll_bar_row_ = kTopRow;
  const int16_t scroll_bar_column_ = kRightColumn;
  const int16_t scroll_bar_height_ = static_cast<int16_t>(state.slot_count + 1);
  int16_t scroll_percent_ = 0;
  int16_t mouse_row_ = 0;
  int16_t mouse_column_ = 0;

  int16_t FIRSTONPAGE() const { return static_cast<int16_t>(selected_index_ - (highlight_row_ - 1)); }

  void CLEARLIST() {
    text_screen::SCROLLUP(0, kTopRow + 1, kListColumn, kTopRow + state.slot_count, kListColumn + kListWidth - 1,
                     static_cast<uint8_t>(normal_attribute_));
  }

  // Writes entry index on list row slot in attribute att.
  void PAINT(int16_t slot, int16_t index, int16_t att) {
    std::string line;
    DTATYPETODISPLAYTYPE((*state.entries)[index], line);
    ATTCOLOR(att);
    text_screen::PUTTEXT(static_cast<int16_t>(kTopRow + slot), kListColumn, line);
  }

  void WRITEPAGE(int16_t first) {
    for (int16_t slot = 1; slot <= state.slot_count && first + slot - 1 <= entry_count_; ++slot)
      PAINT(slot, static_cast<int16_t>(first + slot - 1), normal_attribute_);
  }

  void NEWPAGE(int16_t first) {
    ATTCOLOR(normal_attribute_);
    CLEARLIST();
    WRITEPAGE(first);
    selected_index_ = first;
    highlight_row_ = 1;
  }

  void UNHIGHLIGHT() { PAINT(highlight_row_, selected_index_, normal_attribute_); }

  // A key the window acts on, or a press of the left button (region is then
  // its region value, 0 for anywhere else).
  void WAITFORINPUT(int16_t& key, int16_t& region) {
    if (has_mouse_) mouse::MOUSECURSORON();
    for (;;) {
      if (keyboard::KEYWAITING()) {
        key = keyboard::READKEY();
        if (KNOWNKEY(key)) break;
        continue;
      }
      if (!has_mouse_) {
        keyboard::WAITFORKEY();
        continue;
      }
      int16_t click_count = 0;
      mouse::MOUSETIMESCLICKED(mouse::kLeftButton, click_count, mouse_row_, mouse_column_);
      if (click_count > 0) {
        region = MOUSECLICKVALUE(state.mouse_regions, mouse_row_, mouse_column_);
        if (region != 0) break;
        continue;
      }
      mouse::WAITFOREVENT(50);
    }
    if (has_mouse_) mouse::MOUSECURSOROFF();
  }

  static bool KNOWNKEY(int16_t key) {
    switch (key) {
      case kEnter: case kEscape: case kUpArrow: case kDownArrow: case kHome: case kEnd: case kPageUp: case kPageDown:
        return true;
      default:
        return false;
    }
  }

  bool ACTONKEY(int16_t key, std::string& chosen) {
    switch (key) {
      case kEnter: return ENTER(chosen);
      case kEscape: chosen.clear(); return true;
      case kUpArrow: UP(); break;
      case kDownArrow: DOWN(); break;
      case kHome:
        if (entry_count_ > 0) {
          UNHIGHLIGHT();
          selected_index_ = FIRSTONPAGE();
          highlight_row_ = 1;
        }
        break;
      case kEnd:
        if (entry_count_ > 0) {
          UNHIGHLIGHT();
          const int16_t step = std::min<int16_t>(state.slot_count - highlight_row_, entry_count_ - selected_index_);
          selected_index_ = static_cast<int16_t>(selected_index_ + step);
          highlight_row_ = static_cast<int16_t>(highlight_row_ + step);
        }
        break;
      case kPageUp: PAGEBACK(); break;
      case kPageDown: PAGEON(); break;
      default: break;
    }
    return false;
  }

  bool ACTONPRESS(int16_t region, std::string& chosen) {
    if (region >= 1 && region <= state.slot_count) {
      const int16_t entry = static_cast<int16_t>(FIRSTONPAGE() + region - 1);
      if (entry_count_ == 0 || entry > entry_count_) return false;
      if (region == highlight_row_) return ENTER(chosen);
      UNHIGHLIGHT();
      const int16_t shift = static_cast<int16_t>(region - highlight_row_);
      selected_index_ = static_cast<int16_t>(selected_index_ + shift);
      highlight_row_ = region;
      return false;
    }
    switch (region - state.slot_count) {
      case dir_window::kOkButton: return ENTER(chosen);
      case dir_window::kCancelButton: chosen.clear(); return true;
      case dir_window::kUpArrowRegion: UP(); break;
      case dir_window::kDownArrowRegion: DOWN(); break;
      case dir_window::kTrackRegion: {
        const int16_t marker = static_cast<int16_t>(scroll_bar_row_ + SCROLLMARKEROFFSET(scroll_bar_height_, scroll_percent_));
        if (mouse_row_ < marker) PAGEBACK();
        if (mouse_row_ > marker) PAGEON();
        break;
      }
      default: break;
    }
    return false;
  }

  void UP() {
    if (entry_count_ == 0 || selected_index_ <= 1) {
      sound::BEEP();
      return;
    }
    UNHIGHLIGHT();
    if (highlight_row_ == 1) {
      text_screen::SCROLLDOWN(1, kTopRow + 1, kListColumn, kTopRow + state.slot_count, kListColumn + kListWidth - 1,
                         static_cast<uint8_t>(normal_attribute_));
    } else {
      --highlight_row_;
    }
    --selected_index_;
  }

  void DOWN() {
    if (entry_count_ == 0 || selected_index_ >= entry_count_) {
      sound::BEEP();
      return;
    }
    UNHIGHLIGHT();
    if (highlight_row_ == state.slot_count) {
      text_screen::SCROLLUP(1, kTopRow + 1, kListColumn, kTopRow + state.slot_count, kListColumn + kListWidth - 1,
                       static_cast<uint8_t>(normal_attribute_));
    } else {
      ++highlight_row_;
    }
    ++selected_index_;
  }

  void PAGEBACK() {
    if (entry_count_ == 0) return;
    NEWPAGE(std::max<int16_t>(1, FIRSTONPAGE() - state.slot_count));
  }

  void PAGEON() {
    const int16_t next = static_cast<int16_t>(FIRSTONPAGE() + state.slot_count);
    if (entry_count_ == 0 || next > entry_count_) return;
    NEWPAGE(next);
  }

  // Enter on the current entry: a plain directory is entered, anything else
  // is the choice. Returns true when the window is to close.
  bool ENTER(std::string& chosen) {
    if (entry_count_ == 0) return false;
    const DTATYPE& entry = (*state.entries)[selected_index_];
    const std::string chosen_name = WITHOUTTRAILINGBLANKS(DTANAME(entry));
    if (entry[dir_entry::kAttribute] == dos::kAttrDirectory) {
      // The aligned name carries blanks the directory's name does not have:
      // "my      .dir" is MY.DIR, and the search's own "        .." is the
      // parent directory.
      if (dos::CHANGEDIRECTORY(WITHOUTBLANKS(chosen_name)) != 0) {
        sound::BEEP();
        return false;
      }
      SHOWDIRECTORY();
      return false;
    }
    const std::string full = dos::CURRENTDIRECTORY() + "\\" + DTANAME(entry);
    // A file in a root directory would otherwise get two backslashes.
    chosen.clear();
    chosen.reserve(full.size());
    for (char c : full)
      if (!(c == '\\' && !chosen.empty() && chosen.back() == '\\')) chosen.push_back(c);
    return true;
  }
};

}  // namespace

int16_t SCROLLMARKEROFFSET(const int16_t& height, const int16_t& percent) {
  int16_t offset = static_cast<int16_t>(static_cast<int32_t>(height) * percent / 100);
  if (offset == 0) offset = percent > 0 ? 2 : 1;
  if (offset == height) offset = static_cast<int16_t>(percent == 100 ? height - 1 : height - 2);
  return offset;
}

void VERTICALSCROLLBAR(const int16_t& row, const int16_t& column, const int16_t& height, const int16_t& percent,
                       const int16_t& attribute) {
  const int16_t holdy = text_screen::CURSORROW();
  const int16_t holdx = text_screen::CURSORCOL();
  const bool holdvis = text_screen::CURSORVISIBLE();
  const int16_t holdatt = text_screen::GETATTRIBUTE();
  ATTCOLOR(static_cast<int16_t>((attribute & 0x70) | kBrightWhite));
  text_screen::SETCURSORVISIBLE(false);
  text_screen::PUTTEXT(row, column, CHARS(1, kUpArrowChar));
  for (int16_t r = static_cast<int16_t>(row + 1); r <= row + height - 1; ++r)
    text_screen::PUTTEXT(r, column, CHARS(1, kTrackChar));
  text_screen::PUTTEXT(static_cast<int16_t>(row + height), column, CHARS(1, kDownArrowChar));
  text_screen::PUTTEXT(static_cast<int16_t>(row + SCROLLMARKEROFFSET(height, percent)), column, CHARS(1, kMarkerChar));
  ATTCOLOR(holdatt);
  text_screen::LOCATE(holdy, holdx);
  text_screen::SETCURSORVISIBLE(holdvis);
}

void LOADMOUSECONTROLARRAY(MOUSECONTROLTYPE& mouse_regions, const int16_t& slot_count) {
  mouse_regions.assign(static_cast<std::size_t>(slot_count) + 6, MOUSEREGIONTYPE{});
  const int16_t listright = kListColumn + kListWidth - 1;
  for (int16_t slot = 1; slot <= slot_count; ++slot) {
    const int16_t row = static_cast<int16_t>(kTopRow + slot);
    mouse_regions[slot] = {row, row, kListColumn, listright, slot};
  }
  const int16_t status = static_cast<int16_t>(slot_count + 3);
  const int16_t trackbottom = static_cast<int16_t>(slot_count + 1);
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

int16_t MOUSECLICKVALUE(const MOUSECONTROLTYPE& mouse_regions, const int16_t& row, const int16_t& column) {
  // Element 0 is the empty region; it never matches.
  for (std::size_t i = 1; i < mouse_regions.size(); ++i) {
    const MOUSEREGIONTYPE& m = mouse_regions[i];
    if (row >= m.top && row <= m.bottom && column >= m.left && column <= m.right) return m.value;
  }
  return 0;
}

void DIRECTORYWINDOW(std::string& selected_file, const std::string& file_mask, const int16_t& keep_directory) {
  if (state.first_use) {
    state.first_use = false;
    const bool mono = text_screen::VIDEOMODE() == text_screen::kMonoMode;
    state.video_segment = mono ? text_screen::kMonoSegment : text_screen::kColorSegment;
    state.color_monitor = mono ? kFalse : kTrue;
    state.entries = std::make_unique<DTAARRAYTYPE>();
    state.slot_count = 24 - 3 - 1;
    if (mouse::MOUSETHERE()) LOADMOUSECONTROLARRAY(state.mouse_regions, state.slot_count);
  }

  const int16_t saved_row = text_screen::CURSORROW();
  const int16_t saved_column = text_screen::CURSORCOL();
  const bool saved_cursor_visible = text_screen::CURSORVISIBLE();
  const int16_t saved_attribute = text_screen::GETATTRIBUTE();
  std::array<uint8_t, text_screen::kBufferBytes> saved_screen;
  text_screen::COPYOUT(state.video_segment, 0, text_screen::kBufferBytes, saved_screen.data());
  const bool has_mouse = mouse::MOUSETHERE() != 0;
  // A mouse that was not there at the first call gets its regions now.
  if (has_mouse && state.mouse_regions.empty()) LOADMOUSECONTROLARRAY(state.mouse_regions, state.slot_count);
  const std::string saved_directory = dos::CURRENTDIRECTORY();
  // A directory that is gone since the last call: start where the program is.
  if (!state.last_directory.empty() && dos::CHANGEDIRECTORY(state.last_directory) != 0) sound::BEEP();

  WINDOW window(file_mask, has_mouse);
  window.DRAWFRAME();
  window.SHOWDIRECTORY();
  selected_file = window.RUN();

  const std::string noted = dos::CURRENTDIRECTORY();
  dos::CHANGEDIRECTORY(saved_directory);
  state.last_directory = keep_directory != 0 ? noted : std::string();
  mouse::MOUSETHERE();
  text_screen::COPYIN(state.video_segment, 0, text_screen::kBufferBytes, saved_screen.data());
  ATTCOLOR(saved_attribute);
  text_screen::LOCATE(saved_row, saved_column);
  text_screen::SETCURSORVISIBLE(saved_cursor_visible);
  dos::CHANGEDIRECTORY(saved_directory);
  selected_file = WITHOUTBLANKS(selected_file);
}

namespace dir_window {
const std::string& LASTDIRECTORY() { return state.last_directory; }
void RESET() { state = RUNSTATE{}; }
}  // namespace DWIN

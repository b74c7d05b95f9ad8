// The message row of the input form and the red error box.
#include "ui/message_box.h"

#include <array>

#include "cobol/data_entry.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "ui/text_attribute.h"

namespace {

// The message row lies between the separator and the bottom line of the
// input form's box (corner row 3, column 12, 7 text rows, 55 columns wide).
constexpr int16_t kMessageRow = 3 + 7 + 2;
constexpr int16_t kMessageColumn = 12 + 1;
constexpr std::size_t kMessageWidth = 55;

struct ERRMSGSTATE {
  int16_t initialized = kFalse;
  uint16_t video_segment = text_screen::kColorSegment;
};
ERRMSGSTATE state;

}  // namespace

void PRINTINMESSAGEAREA(const std::string& text) {
  text_screen::LOCATE(kMessageRow, kMessageColumn);
  text_screen::PRINT(std::string(kMessageWidth, ' '));
  text_screen::LOCATE(kMessageRow, kMessageColumn);
  text_screen::PRINT(text);
}

void ERRORMESSAGE(const int16_t& row, const int16_t& column, const std::string& text) {
  const int16_t message_attribute = 79;
  const int16_t saved_row = text_screen::CURSORROW(), saved_column = text_screen::CURSORCOL();
  const int16_t saved_attribute = text_screen::GETATTRIBUTE();
  const bool saved_cursor_visible = text_screen::CURSORVISIBLE();
  if (state.initialized == kFalse) {
    state.initialized = kTrue;
    state.video_segment = (text_screen::VIDEOMODE() & 0xFF) == text_screen::kMonoMode ? text_screen::kMonoSegment : text_screen::kColorSegment;
  }
  constexpr uint16_t kSavedBytes = 3 * text_screen::kRowBytes;
  std::array<uint8_t, kSavedBytes> saved{};
  const uint16_t start = static_cast<uint16_t>((row - 1) * text_screen::kRowBytes);
  text_screen::COPYOUT(state.video_segment, start, kSavedBytes, saved.data());

  text_screen::SETCURSORVISIBLE(false);
  ATTCOLOR(message_attribute);
  const std::string line(text.size(), '\xCD');
  // A box reaching past the screen is cut at its edge rather than wrapped
  // onto rows that are not saved.
  text_screen::PUTTEXT(row, column, "\xC9" + line + "\xBB");
  text_screen::PUTTEXT(static_cast<int16_t>(row + 1), column, "\xBA" + text + "\xBA");
  text_screen::PUTTEXT(static_cast<int16_t>(row + 2), column, "\xC8" + line + "\xBC");
  text_screen::LOCATE(saved_row, saved_column);
  text_screen::SETCURSORVISIBLE(saved_cursor_visible);

  keyboard::WAITFORKEY();

  text_screen::COPYIN(state.video_segment, start, kSavedBytes, saved.data());
  ATTCOLOR(saved_attribute);
}

namespace message_box {
void RESET() { state = ERRMSGSTATE{}; }
}  // namespace ERRMSG

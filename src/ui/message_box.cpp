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
constexpr int16_t MESSAGEROW = 3 + 7 + 2;
constexpr int16_t MESSAGECOLUMN = 12 + 1;
constexpr std::size_t MESSAGEWIDTH = 55;

struct ERRMSGSTATE {
  int16_t BEENHEREYET = FALSE;
  uint16_t VIDEOSEGMENT = SCREEN::COLORSEGMENT;
};
ERRMSGSTATE E;

}  // namespace

void PRINTINMESSAGEAREA(const std::string& text) {
  SCREEN::LOCATE(MESSAGEROW, MESSAGECOLUMN);
  SCREEN::PRINT(std::string(MESSAGEWIDTH, ' '));
  SCREEN::LOCATE(MESSAGEROW, MESSAGECOLUMN);
  SCREEN::PRINT(text);
}

void ERRORMESSAGE(const int16_t& row, const int16_t& column, const std::string& text) {
  const int16_t MESSAGEATTRIBUTE = 79;
  const int16_t SAVEROW = SCREEN::CURSORROW(), SAVECOL = SCREEN::CURSORCOL();
  const int16_t SAVEATT = SCREEN::GETATTRIBUTE();
  const bool SAVEVISIBLE = SCREEN::CURSORVISIBLE();
  if (E.BEENHEREYET == FALSE) {
    E.BEENHEREYET = TRUE;
    E.VIDEOSEGMENT = (SCREEN::VIDEOMODE() & 0xFF) == SCREEN::MONOMODE ? SCREEN::MONOSEGMENT : SCREEN::COLORSEGMENT;
  }
  constexpr uint16_t SAVEBYTES = 3 * SCREEN::ROWBYTES;
  std::array<uint8_t, SAVEBYTES> saved{};
  const uint16_t start = static_cast<uint16_t>((row - 1) * SCREEN::ROWBYTES);
  SCREEN::COPYOUT(E.VIDEOSEGMENT, start, SAVEBYTES, saved.data());

  SCREEN::SETCURSORVISIBLE(false);
  ATTCOLOR(MESSAGEATTRIBUTE);
  const std::string line(text.size(), '\xCD');
  // A box reaching past the screen is cut at its edge rather than wrapped
  // onto rows that are not saved.
  SCREEN::PUTTEXT(row, column, "\xC9" + line + "\xBB");
  SCREEN::PUTTEXT(static_cast<int16_t>(row + 1), column, "\xBA" + text + "\xBA");
  SCREEN::PUTTEXT(static_cast<int16_t>(row + 2), column, "\xC8" + line + "\xBC");
  SCREEN::LOCATE(SAVEROW, SAVECOL);
  SCREEN::SETCURSORVISIBLE(SAVEVISIBLE);

  KEYBOARD::WAITFORKEY();

  SCREEN::COPYIN(E.VIDEOSEGMENT, start, SAVEBYTES, saved.data());
  ATTCOLOR(SAVEATT);
}

namespace ERRMSG {
void RESET() { E = ERRMSGSTATE{}; }
}  // namespace ERRMSG

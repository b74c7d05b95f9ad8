// The one-line field editor.
#include "ui/field_editor.h"

#include "cobol/data_entry.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace {

struct EDITSTATE {
  bool FIRSTCALLDONE = false;
  int16_t INSERTING = TRUE;
  int16_t CURSORSIZE = 7;
};
EDITSTATE ED;

// Insert mode shows a thin underline, overtype the lower half of the cell.
void SETSHAPE() {
  if (ED.INSERTING != FALSE)
    SCREEN::SETCURSORSHAPE(static_cast<int16_t>(ED.CURSORSIZE - 1), ED.CURSORSIZE);
  else
    SCREEN::SETCURSORSHAPE(static_cast<int16_t>(ED.CURSORSIZE / 2), ED.CURSORSIZE);
}

// Rewrites the field from position pos (1-based) to its end, or count
// characters of it.
void REDRAW(const std::string& EDIT, int16_t row, int16_t LEFTCOL, int16_t pos, std::size_t count = std::string::npos) {
  SCREEN::SETCURSORVISIBLE(false);
  SCREEN::LOCATE(row, static_cast<int16_t>(LEFTCOL + pos - 1));
  SCREEN::PRINT(std::string_view(EDIT).substr(static_cast<std::size_t>(pos - 1), count));
}

}  // namespace

void EDITSTRING(std::string& TEXT, const int16_t& LEFTCOL, const int16_t& MAXSIZE, int16_t& KEYCODE,
                const int16_t& UPPER) {
  int16_t TOPSCAN, BOTTOMSCAN;
  SCREEN::GETCURSORSHAPE(TOPSCAN, BOTTOMSCAN);
  if (!ED.FIRSTCALLDONE) {
    ED.FIRSTCALLDONE = true;
    ED.INSERTING = TRUE;
    ED.CURSORSIZE = SCREEN::VIDEOMODE() == SCREEN::MONOMODE ? 12 : 7;
  }
  const int16_t size = MAXSIZE > 0 ? MAXSIZE : 0;
  const std::size_t n = static_cast<std::size_t>(size);
  std::string EDIT = TEXT.substr(0, n);
  EDIT.resize(n, ' ');
  const int16_t row = SCREEN::CURSORROW();
  SCREEN::LOCATE(row, LEFTCOL);
  SCREEN::PRINT(EDIT);
  SETSHAPE();
  int16_t TEXTPOS = 1;

  for (bool done = false; !done;) {
    SCREEN::LOCATE(row, static_cast<int16_t>(LEFTCOL + TEXTPOS - 1));
    SCREEN::SETCURSORVISIBLE(true);
    KEYCODE = KEYBOARD::READKEY();
    if (UPPER != 0 && KEYCODE > 0 && KEYCODE < 256)
      KEYCODE = static_cast<uint8_t>(UPCASECHAR(static_cast<char>(KEYCODE)));
    if (n == 0) break;  // a field without room takes no keys
    const std::size_t at = static_cast<std::size_t>(TEXTPOS - 1);
    switch (KEYCODE) {
      case DBSPACE:
        if (TEXTPOS == 1) {
          SOUND::BEEP();
          break;
        }
        --TEXTPOS;
        if (ED.INSERTING != FALSE) {
          EDIT.erase(at - 1, 1);
          EDIT.push_back(' ');
        } else {
          EDIT[at - 1] = ' ';
        }
        REDRAW(EDIT, row, LEFTCOL, TEXTPOS);
        break;
      case CR:
      case ESCAPE:
      case UPARROW:
      case DOWNARROW:
        done = true;
        break;
      case LEFTARROW:
        if (TEXTPOS == 1)
          SOUND::BEEP();
        else
          --TEXTPOS;
        break;
      case RIGHTARROW:
        if (TEXTPOS == size)
          SOUND::BEEP();
        else
          ++TEXTPOS;
        break;
      case HOME:
        TEXTPOS = 1;
        break;
      case ENDKEY: {
        std::size_t last = EDIT.find_last_not_of(' ');
        TEXTPOS = last == std::string::npos ? 1 : static_cast<int16_t>(std::min<std::size_t>(last + 2, n));
        break;
      }
      case INSERT:
        ED.INSERTING = ED.INSERTING != FALSE ? FALSE : TRUE;
        SETSHAPE();
        break;
      case DELETE:
        EDIT.erase(at, 1);
        EDIT.push_back(' ');
        REDRAW(EDIT, row, LEFTCOL, TEXTPOS);
        break;
      default:
        if (KEYCODE >= 32 && KEYCODE <= 254) {
          const char ch = static_cast<char>(KEYCODE);
          if (ED.INSERTING != FALSE) {
            EDIT.insert(at, 1, ch);
            EDIT.pop_back();  // the last character of a full field is lost
            REDRAW(EDIT, row, LEFTCOL, TEXTPOS);
          } else {
            EDIT[at] = ch;
            REDRAW(EDIT, row, LEFTCOL, TEXTPOS, 1);
          }
          if (TEXTPOS < size) ++TEXTPOS;
        } else {
          done = true;
        }
        break;
    }
  }
  TEXT = EDIT;
  SCREEN::SETCURSORSHAPE(TOPSCAN, BOTTOMSCAN);
}

namespace EDITU {
void RESET() { ED = EDITSTATE{}; }
int16_t INSERTING() { return ED.INSERTING; }
}  // namespace EDITU

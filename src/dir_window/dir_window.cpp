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
constexpr int16_t TOPROW = 1;
constexpr int16_t LEFTCOL = 20;
constexpr int16_t RIGHTCOL = 61;
constexpr int16_t LISTCOL = 21;
constexpr int16_t LISTWIDTH = 40;
constexpr int16_t SEPARATORROW = 22;
constexpr int16_t STATUSROW = 23;
constexpr int16_t BOTTOMROW = 24;
constexpr int16_t OKCOL = 28;
constexpr int16_t CANCELCOL = 43;
constexpr int16_t TITLECOL = 22;
constexpr std::size_t TITLEWIDTH = 38;

constexpr uint8_t UPARROWCHAR = 24;
constexpr uint8_t DOWNARROWCHAR = 25;
constexpr uint8_t TRACKCHAR = 176;
constexpr uint8_t MARKERCHAR = 219;

constexpr int16_t BRIGHTWHITE = 15;
constexpr int16_t HIGHLIGHTATT = 0x70;  // black on light grey

// Kept for the whole run.
struct RUNSTATE {
  bool FIRSTUSE = true;
  std::string LASTDIRECTORY;
  uint16_t VIDEOSEGMENT = SCREEN::COLORSEGMENT;
  int16_t COLORMONITOR = TRUE;
  int16_t NOSLOTS = 0;
  std::unique_ptr<DTAARRAYTYPE> DTAARRAY;
  MOUSECONTROLTYPE MOUSECONTROL;
};
RUNSTATE R;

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
  WINDOW(const std::string& mask, bool mouse) : USERMASK(mask), MOUSEPRESENT(mouse) {
    FRAMEATT = R.COLORMONITOR ? 0x1F : 0x0F;
    CURRENTATTRIBUTE = R.COLORMONITOR ? 0x17 : 0x07;
  }

  void DRAWFRAME() {
    const std::string fill = CHARS(LISTWIDTH, 205);
    ATTCOLOR(FRAMEATT);
    SCREEN::PUTTEXT(TOPROW, LEFTCOL, CHARS(1, 201) + fill + CHARS(1, 187));
    for (int16_t row = TOPROW + 1; row < BOTTOMROW; ++row) {
      if (row == SEPARATORROW) continue;
      SCREEN::PUTTEXT(row, LEFTCOL, CHARS(1, 186));
      SCREEN::PUTTEXT(row, RIGHTCOL, CHARS(1, 186));
    }
    SCREEN::PUTTEXT(SEPARATORROW, LEFTCOL, CHARS(1, 199) + CHARS(LISTWIDTH, 196) + CHARS(1, 182));
    SCREEN::PUTTEXT(BOTTOMROW, LEFTCOL, CHARS(1, 200) + fill + CHARS(1, 188));
    SCREEN::SETCURSORVISIBLE(false);
  }

  // Lists the current directory with the highlight on its first entry.
  void SHOWDIRECTORY() {
    ATTCOLOR(FRAMEATT);
    SCREEN::PUTTEXT(TOPROW, TITLECOL, CHARS(TITLEWIDTH, 205));
    const std::string cd = DOSFS::CURRENTDIRECTORY();
    const std::string SEARCHDIRECTORY = cd + (!cd.empty() && cd.back() == '\\' ? "" : "\\") + USERMASK;
    if (SEARCHDIRECTORY.size() > TITLEWIDTH)
      SCREEN::PUTTEXT(TOPROW, TITLECOL, SEARCHDIRECTORY.substr(SEARCHDIRECTORY.size() - TITLEWIDTH));
    else
      SCREEN::PUTTEXT(TOPROW, TITLECOL, " " + SEARCHDIRECTORY + " ");

    ATTCOLOR(CURRENTATTRIBUTE);
    CLEARLIST();
    SCREEN::PUTTEXT(STATUSROW, LISTCOL, std::string(LISTWIDTH, ' '));
    SCREEN::PUTTEXT(STATUSROW, LISTCOL, "Getting Directory Information ...");

    int16_t leftout = 0;
    BUILDDIRECTORYARRAY(*R.DTAARRAY, NOFILES, USERMASK, leftout);
    SORTDTAARRAY(*R.DTAARRAY, NOFILES);
    WRITEPAGE(1);

    ATTCOLOR(CURRENTATTRIBUTE);
    SCREEN::PUTTEXT(STATUSROW, LISTCOL, std::string(LISTWIDTH - 1, ' '));
    SCREEN::PUTTEXT(STATUSROW, OKCOL, "[ OK ]");
    SCREEN::PUTTEXT(STATUSROW, CANCELCOL, "[ CANCEL ]");
    // The list holds only the first entries the search delivered; say so.
    if (leftout > 0) SCREEN::PUTTEXT(STATUSROW, 54, "512 max");
    HIGHROW = 1;
    DIRECTORYINDEX = 1;
  }

  // Runs the input loop; returns the chosen file's path, or "" for Esc.
  std::string RUN() {
    for (;;) {
      if (NOFILES > 0) PAINT(HIGHROW, DIRECTORYINDEX, HIGHLIGHTATT);
      ATTCOLOR(CURRENTATTRIBUTE);
      if (DIRECTORYINDEX <= 1)
        SBPERCENT = 0;
      else if (DIRECTORYINDEX >= NOFILES)
        SBPERCENT = 100;
      else
        SBPERCENT = static_cast<int16_t>(100 * static_cast<int32_t>(DIRECTORYINDEX) / NOFILES);
      VERTICALSCROLLBAR(SBY, SBX, SBH, SBPERCENT, CURRENTATTRIBUTE);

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
  const std::string& USERMASK;
  const bool MOUSEPRESENT;
  int16_t FRAMEATT = 0;
  int16_t CURRENTATTRIBUTE = 0;
  int16_t NOFILES = 0;
  int16_t DIRECTORYINDEX = 1;
  int16_t HIGHROW = 1;
  const int16_t SBY = TOPROW;
  const int16_t SBX = RIGHTCOL;
  const int16_t SBH = static_cast<int16_t>(R.NOSLOTS + 1);
  int16_t SBPERCENT = 0;
  int16_t MROW = 0;
  int16_t MCOL = 0;

  int16_t FIRSTONPAGE() const { return static_cast<int16_t>(DIRECTORYINDEX - (HIGHROW - 1)); }

  void CLEARLIST() {
    SCREEN::SCROLLUP(0, TOPROW + 1, LISTCOL, TOPROW + R.NOSLOTS, LISTCOL + LISTWIDTH - 1,
                     static_cast<uint8_t>(CURRENTATTRIBUTE));
  }

  // Writes entry index on list row slot in attribute att.
  void PAINT(int16_t slot, int16_t index, int16_t att) {
    std::string line;
    DTATYPETODISPLAYTYPE((*R.DTAARRAY)[index], line);
    ATTCOLOR(att);
    SCREEN::PUTTEXT(static_cast<int16_t>(TOPROW + slot), LISTCOL, line);
  }

  void WRITEPAGE(int16_t first) {
    for (int16_t slot = 1; slot <= R.NOSLOTS && first + slot - 1 <= NOFILES; ++slot)
      PAINT(slot, static_cast<int16_t>(first + slot - 1), CURRENTATTRIBUTE);
  }

  void NEWPAGE(int16_t first) {
    ATTCOLOR(CURRENTATTRIBUTE);
    CLEARLIST();
    WRITEPAGE(first);
    DIRECTORYINDEX = first;
    HIGHROW = 1;
  }

  void UNHIGHLIGHT() { PAINT(HIGHROW, DIRECTORYINDEX, CURRENTATTRIBUTE); }

  // A key the window acts on, or a press of the left button (region is then
  // its region value, 0 for anywhere else).
  void WAITFORINPUT(int16_t& key, int16_t& region) {
    if (MOUSEPRESENT) MOUSE::MOUSECURSORON();
    for (;;) {
      if (KEYBOARD::KEYWAITING()) {
        key = KEYBOARD::READKEY();
        if (KNOWNKEY(key)) break;
        continue;
      }
      if (!MOUSEPRESENT) {
        KEYBOARD::WAITFORKEY();
        continue;
      }
      int16_t MTIMESCLICKED = 0;
      MOUSE::MOUSETIMESCLICKED(MOUSE::LEFTBUTTON, MTIMESCLICKED, MROW, MCOL);
      if (MTIMESCLICKED > 0) {
        region = MOUSECLICKVALUE(R.MOUSECONTROL, MROW, MCOL);
        if (region != 0) break;
        continue;
      }
      MOUSE::WAITFOREVENT(50);
    }
    if (MOUSEPRESENT) MOUSE::MOUSECURSOROFF();
  }

  static bool KNOWNKEY(int16_t key) {
    switch (key) {
      case CR: case ESCAPE: case UPARROW: case DOWNARROW: case HOME: case ENDKEY: case PAGEUP: case PAGEDOWN:
        return true;
      default:
        return false;
    }
  }

  bool ACTONKEY(int16_t key, std::string& chosen) {
    switch (key) {
      case CR: return ENTER(chosen);
      case ESCAPE: chosen.clear(); return true;
      case UPARROW: UP(); break;
      case DOWNARROW: DOWN(); break;
      case HOME:
        if (NOFILES > 0) {
          UNHIGHLIGHT();
          DIRECTORYINDEX = FIRSTONPAGE();
          HIGHROW = 1;
        }
        break;
      case ENDKEY:
        if (NOFILES > 0) {
          UNHIGHLIGHT();
          const int16_t step = std::min<int16_t>(R.NOSLOTS - HIGHROW, NOFILES - DIRECTORYINDEX);
          DIRECTORYINDEX = static_cast<int16_t>(DIRECTORYINDEX + step);
          HIGHROW = static_cast<int16_t>(HIGHROW + step);
        }
        break;
      case PAGEUP: PAGEBACK(); break;
      case PAGEDOWN: PAGEON(); break;
      default: break;
    }
    return false;
  }

  bool ACTONPRESS(int16_t region, std::string& chosen) {
    if (region >= 1 && region <= R.NOSLOTS) {
      const int16_t entry = static_cast<int16_t>(FIRSTONPAGE() + region - 1);
      if (NOFILES == 0 || entry > NOFILES) return false;
      if (region == HIGHROW) return ENTER(chosen);
      UNHIGHLIGHT();
      const int16_t MOUSESHIFTAMOUNT = static_cast<int16_t>(region - HIGHROW);
      DIRECTORYINDEX = static_cast<int16_t>(DIRECTORYINDEX + MOUSESHIFTAMOUNT);
      HIGHROW = region;
      return false;
    }
    switch (region - R.NOSLOTS) {
      case DWIN::OKBUTTON: return ENTER(chosen);
      case DWIN::CANCELBUTTON: chosen.clear(); return true;
      case DWIN::UPARROWREGION: UP(); break;
      case DWIN::DOWNARROWREGION: DOWN(); break;
      case DWIN::TRACKREGION: {
        const int16_t marker = static_cast<int16_t>(SBY + SCROLLMARKEROFFSET(SBH, SBPERCENT));
        if (MROW < marker) PAGEBACK();
        if (MROW > marker) PAGEON();
        break;
      }
      default: break;
    }
    return false;
  }

  void UP() {
    if (NOFILES == 0 || DIRECTORYINDEX <= 1) {
      SOUND::BEEP();
      return;
    }
    UNHIGHLIGHT();
    if (HIGHROW == 1) {
      SCREEN::SCROLLDOWN(1, TOPROW + 1, LISTCOL, TOPROW + R.NOSLOTS, LISTCOL + LISTWIDTH - 1,
                         static_cast<uint8_t>(CURRENTATTRIBUTE));
    } else {
      --HIGHROW;
    }
    --DIRECTORYINDEX;
  }

  void DOWN() {
    if (NOFILES == 0 || DIRECTORYINDEX >= NOFILES) {
      SOUND::BEEP();
      return;
    }
    UNHIGHLIGHT();
    if (HIGHROW == R.NOSLOTS) {
      SCREEN::SCROLLUP(1, TOPROW + 1, LISTCOL, TOPROW + R.NOSLOTS, LISTCOL + LISTWIDTH - 1,
                       static_cast<uint8_t>(CURRENTATTRIBUTE));
    } else {
      ++HIGHROW;
    }
    ++DIRECTORYINDEX;
  }

  void PAGEBACK() {
    if (NOFILES == 0) return;
    NEWPAGE(std::max<int16_t>(1, FIRSTONPAGE() - R.NOSLOTS));
  }

  void PAGEON() {
    const int16_t next = static_cast<int16_t>(FIRSTONPAGE() + R.NOSLOTS);
    if (NOFILES == 0 || next > NOFILES) return;
    NEWPAGE(next);
  }

  // Enter on the current entry: a plain directory is entered, anything else
  // is the choice. Returns true when the window is to close.
  bool ENTER(std::string& chosen) {
    if (NOFILES == 0) return false;
    const DTATYPE& entry = (*R.DTAARRAY)[DIRECTORYINDEX];
    const std::string USERCHOICE = WITHOUTTRAILINGBLANKS(DTANAME(entry));
    if (entry[DTA::ATTRIBUTE] == DOSFS::ATTRDIRECTORY) {
      // The aligned name carries blanks the directory's name does not have:
      // "my      .dir" is MY.DIR, and the search's own "        .." is the
      // parent directory.
      if (DOSFS::CHANGEDIRECTORY(WITHOUTBLANKS(USERCHOICE)) != 0) {
        SOUND::BEEP();
        return false;
      }
      SHOWDIRECTORY();
      return false;
    }
    const std::string full = DOSFS::CURRENTDIRECTORY() + "\\" + DTANAME(entry);
    // A file in a root directory would otherwise get two backslashes.
    chosen.clear();
    chosen.reserve(full.size());
    for (char c : full)
      if (!(c == '\\' && !chosen.empty() && chosen.back() == '\\')) chosen.push_back(c);
    return true;
  }
};

}  // namespace

int16_t SCROLLMARKEROFFSET(const int16_t& H, const int16_t& PERCENT) {
  int16_t offset = static_cast<int16_t>(static_cast<int32_t>(H) * PERCENT / 100);
  if (offset == 0) offset = PERCENT > 0 ? 2 : 1;
  if (offset == H) offset = static_cast<int16_t>(PERCENT == 100 ? H - 1 : H - 2);
  return offset;
}

void VERTICALSCROLLBAR(const int16_t& ROW, const int16_t& COLUMN, const int16_t& H, const int16_t& PERCENT,
                       const int16_t& ATTRIBUTE) {
  const int16_t holdy = SCREEN::CURSORROW();
  const int16_t holdx = SCREEN::CURSORCOL();
  const bool holdvis = SCREEN::CURSORVISIBLE();
  const int16_t holdatt = SCREEN::GETATTRIBUTE();
  ATTCOLOR(static_cast<int16_t>((ATTRIBUTE & 0x70) | BRIGHTWHITE));
  SCREEN::SETCURSORVISIBLE(false);
  SCREEN::PUTTEXT(ROW, COLUMN, CHARS(1, UPARROWCHAR));
  for (int16_t row = static_cast<int16_t>(ROW + 1); row <= ROW + H - 1; ++row)
    SCREEN::PUTTEXT(row, COLUMN, CHARS(1, TRACKCHAR));
  SCREEN::PUTTEXT(static_cast<int16_t>(ROW + H), COLUMN, CHARS(1, DOWNARROWCHAR));
  SCREEN::PUTTEXT(static_cast<int16_t>(ROW + SCROLLMARKEROFFSET(H, PERCENT)), COLUMN, CHARS(1, MARKERCHAR));
  ATTCOLOR(holdatt);
  SCREEN::LOCATE(holdy, holdx);
  SCREEN::SETCURSORVISIBLE(holdvis);
}

void LOADMOUSECONTROLARRAY(MOUSECONTROLTYPE& MOUSECONTROL, const int16_t& NOSLOTS) {
  MOUSECONTROL.assign(static_cast<std::size_t>(NOSLOTS) + 6, MOUSEREGIONTYPE{});
  const int16_t listright = LISTCOL + LISTWIDTH - 1;
  for (int16_t slot = 1; slot <= NOSLOTS; ++slot) {
    const int16_t row = static_cast<int16_t>(TOPROW + slot);
    MOUSECONTROL[slot] = {row, row, LISTCOL, listright, slot};
  }
  const int16_t status = static_cast<int16_t>(NOSLOTS + 3);
  const int16_t trackbottom = static_cast<int16_t>(NOSLOTS + 1);
  MOUSECONTROL[NOSLOTS + DWIN::OKBUTTON] = {status, status, OKCOL, OKCOL + 5, int16_t(NOSLOTS + DWIN::OKBUTTON)};
  MOUSECONTROL[NOSLOTS + DWIN::CANCELBUTTON] = {status, status, CANCELCOL, CANCELCOL + 9,
                                                int16_t(NOSLOTS + DWIN::CANCELBUTTON)};
  MOUSECONTROL[NOSLOTS + DWIN::UPARROWREGION] = {TOPROW, TOPROW, RIGHTCOL, RIGHTCOL,
                                                 int16_t(NOSLOTS + DWIN::UPARROWREGION)};
  MOUSECONTROL[NOSLOTS + DWIN::DOWNARROWREGION] = {int16_t(NOSLOTS + 2), int16_t(NOSLOTS + 2), RIGHTCOL, RIGHTCOL,
                                                   int16_t(NOSLOTS + DWIN::DOWNARROWREGION)};
  MOUSECONTROL[NOSLOTS + DWIN::TRACKREGION] = {TOPROW + 1, trackbottom, RIGHTCOL, RIGHTCOL,
                                               int16_t(NOSLOTS + DWIN::TRACKREGION)};
}

int16_t MOUSECLICKVALUE(const MOUSECONTROLTYPE& MOUSECONTROL, const int16_t& ROW, const int16_t& COLUMN) {
  // Element 0 is the empty region; it never matches.
  for (std::size_t i = 1; i < MOUSECONTROL.size(); ++i) {
    const MOUSEREGIONTYPE& m = MOUSECONTROL[i];
    if (ROW >= m.TOP && ROW <= m.BOTTOM && COLUMN >= m.LEFT && COLUMN <= m.RIGHT) return m.VALUE;
  }
  return 0;
}

void DIRECTORYWINDOW(std::string& RETURNFILENAME, const std::string& USERMASK, const int16_t& STAY) {
  if (R.FIRSTUSE) {
    R.FIRSTUSE = false;
    const bool mono = SCREEN::VIDEOMODE() == SCREEN::MONOMODE;
    R.VIDEOSEGMENT = mono ? SCREEN::MONOSEGMENT : SCREEN::COLORSEGMENT;
    R.COLORMONITOR = mono ? FALSE : TRUE;
    R.DTAARRAY = std::make_unique<DTAARRAYTYPE>();
    R.NOSLOTS = 24 - 3 - 1;
    if (MOUSE::MOUSETHERE()) LOADMOUSECONTROLARRAY(R.MOUSECONTROL, R.NOSLOTS);
  }

  const int16_t HOLDY = SCREEN::CURSORROW();
  const int16_t HOLDX = SCREEN::CURSORCOL();
  const bool HOLDCURSORVIS = SCREEN::CURSORVISIBLE();
  const int16_t HOLDATTRIBUTE = SCREEN::GETATTRIBUTE();
  std::array<uint8_t, SCREEN::BUFFERBYTES> SAVEVIDEO;
  SCREEN::COPYOUT(R.VIDEOSEGMENT, 0, SCREEN::BUFFERBYTES, SAVEVIDEO.data());
  const bool MOUSEPRESENT = MOUSE::MOUSETHERE() != 0;
  // A mouse that was not there at the first call gets its regions now.
  if (MOUSEPRESENT && R.MOUSECONTROL.empty()) LOADMOUSECONTROLARRAY(R.MOUSECONTROL, R.NOSLOTS);
  const std::string HOLDDIRECTORY = DOSFS::CURRENTDIRECTORY();
  // A directory that is gone since the last call: start where the program is.
  if (!R.LASTDIRECTORY.empty() && DOSFS::CHANGEDIRECTORY(R.LASTDIRECTORY) != 0) SOUND::BEEP();

  WINDOW window(USERMASK, MOUSEPRESENT);
  window.DRAWFRAME();
  window.SHOWDIRECTORY();
  RETURNFILENAME = window.RUN();

  const std::string noted = DOSFS::CURRENTDIRECTORY();
  DOSFS::CHANGEDIRECTORY(HOLDDIRECTORY);
  R.LASTDIRECTORY = STAY != 0 ? noted : std::string();
  MOUSE::MOUSETHERE();
  SCREEN::COPYIN(R.VIDEOSEGMENT, 0, SCREEN::BUFFERBYTES, SAVEVIDEO.data());
  ATTCOLOR(HOLDATTRIBUTE);
  SCREEN::LOCATE(HOLDY, HOLDX);
  SCREEN::SETCURSORVISIBLE(HOLDCURSORVIS);
  DOSFS::CHANGEDIRECTORY(HOLDDIRECTORY);
  RETURNFILENAME = WITHOUTBLANKS(RETURNFILENAME);
}

namespace DWIN {
const std::string& LASTDIRECTORY() { return R.LASTDIRECTORY; }
void RESET() { R = RUNSTATE{}; }
}  // namespace DWIN

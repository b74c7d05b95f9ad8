// Boxes and colours.
#include "ui/framed_box.h"

#include "platform/screen.h"
#include "ui/text_attribute.h"

namespace {

void SHADE(uint16_t segment, int row, int column) {
  constexpr uint8_t SHADOWATTRIBUTE = 7;
  if (row < 1 || row > SCREEN::ROWS || column < 1 || column > SCREEN::COLUMNS) return;
  uint16_t SHADOWOFFSET = SCREEN::CELLOFFSET(static_cast<int16_t>(row), static_cast<int16_t>(column));
  SCREEN::POKE(segment, static_cast<uint16_t>(SHADOWOFFSET + 1), SHADOWATTRIBUTE);
}

}  // namespace

void MAINTENANCEBOX(const int16_t& ULY, const int16_t& ULX, const int16_t& TEXTHEIGHT, const int16_t& TEXTWIDTH,
                    const std::string& TITLE, const int16_t& BOXATT, const int16_t& BLANKING,
                    const int16_t& BLANKATT) {
  const int16_t SAVEATT = SCREEN::GETATTRIBUTE();
  const bool CURSORVIS = SCREEN::CURSORVISIBLE();
  const int16_t SAVEROW = SCREEN::CURSORROW(), SAVECOL = SCREEN::CURSORCOL();
  const uint16_t segment = SCREEN::VIDEOMODE() == SCREEN::MONOMODE ? SCREEN::MONOSEGMENT : SCREEN::COLORSEGMENT;

  const std::size_t width = TEXTWIDTH > 0 ? static_cast<std::size_t>(TEXTWIDTH) : 0;
  std::string TOPLINE = "\xC9" + std::string(width, '\xCD') + "\xBB";
  std::string MIDDLELINE = "\xC7" + std::string(width, '\xC4') + "\xB6";
  std::string BOTTOMLINE = "\xC8" + std::string(width, '\xCD') + "\xBC";

  SCREEN::LOCATE(ULY, ULX);
  SCREEN::SETCURSORVISIBLE(false);
  ATTCOLOR(BOXATT);
  const int separator = ULY + TEXTHEIGHT + 1;
  SCREEN::PUTTEXT(ULY, ULX, TOPLINE);
  SCREEN::PUTTEXT(static_cast<int16_t>(separator), ULX, MIDDLELINE);
  SCREEN::PUTTEXT(static_cast<int16_t>(ULY + TEXTHEIGHT + 3), ULX, BOTTOMLINE);
  for (int row = ULY + 1; row <= ULY + TEXTHEIGHT + 2; ++row) {
    if (row == separator) continue;
    SCREEN::PUTTEXT(static_cast<int16_t>(row), ULX, "\xBA");
    SCREEN::PUTTEXT(static_cast<int16_t>(row), static_cast<int16_t>(ULX + TEXTWIDTH + 1), "\xBA");
  }
  if (!TITLE.empty()) SCREEN::PUTTEXT(ULY, static_cast<int16_t>(ULX + 3), " " + TITLE + " ");
  if (BLANKING != 0) {
    ATTCOLOR(BLANKATT);
    const std::string blanks(width, ' ');
    for (int row = ULY + 1; row <= ULY + TEXTHEIGHT + 2; ++row)
      if (row != separator) SCREEN::PUTTEXT(static_cast<int16_t>(row), static_cast<int16_t>(ULX + 1), blanks);
  }
  // The shadow is the box moved one row down and two columns right.
  const int right = ULX + TEXTWIDTH + 2;
  for (int row = ULY + 1; row <= ULY + TEXTHEIGHT + 4; ++row) {
    SHADE(segment, row, right);
    SHADE(segment, row, right + 1);
  }
  for (int column = ULX + 2; column <= right + 1; ++column) SHADE(segment, ULY + TEXTHEIGHT + 4, column);

  ATTCOLOR(SAVEATT);
  SCREEN::LOCATE(SAVEROW, SAVECOL);
  SCREEN::SETCURSORVISIBLE(CURSORVIS);
}

// The notice box of an interactive run.
#include "ui/notice_box.h"

#include <string>

#include "common/notices.h"
#include "platform/screen.h"
#include "ui/text_attribute.h"
#include "ui/framed_box.h"

void PRINTADVERTISEMENT() {
  constexpr int16_t NOTEXTLINES = 6;
  constexpr int16_t ULY = 15, ULX = 3, TEXTHEIGHT = 6, TEXTWIDTH = 72;
  constexpr int16_t BOXATT = 79, BLANKING = -1, BLANKATT = 78;
  const int16_t SAVEATT = SCREEN::GETATTRIBUTE();
  MAINTENANCEBOX(ULY, ULX, TEXTHEIGHT, TEXTWIDTH, "", BOXATT, BLANKING, BLANKATT);
  std::string row;
  for (int16_t line = 1; line <= NOTEXTLINES; ++line) {
    ATTCOLOR(BLANKATT);
    const std::string_view TEXTLINE = NOTICE::NOTICELINES[static_cast<std::size_t>(line - 1)];
    row.assign(TEXTLINE);
    row.resize(71, ' ');
    SCREEN::LOCATE(static_cast<int16_t>(ULY + line), 5);
    SCREEN::PRINT(row);
  }
  row.assign(NOTICE::NOTICETAGLINE);
  row.resize(72, ' ');
  SCREEN::LOCATE(ULY + NOTEXTLINES + 2, 4);
  SCREEN::PRINT(row);
  ATTCOLOR(SAVEATT);
}

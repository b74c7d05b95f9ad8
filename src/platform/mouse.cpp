#include "platform/mouse.h"

#include "platform/keyboard.h"
#include "platform/curses_terminal.h"

namespace MOUSE {
namespace {

constexpr int16_t ANSWERS = -1;
constexpr int16_t SILENT = 0;

struct STATE {
  bool PRESENT = false;
  bool VISIBLE = false;
  int16_t PRESSES = 0;
  int16_t LASTROW = 0;
  int16_t LASTCOLUMN = 0;
  int RESETS = 0;
};
STATE S;

}  // namespace

int16_t MOUSETHERE() {
  ++S.RESETS;
  S.VISIBLE = false;
  S.PRESSES = 0;
  return S.PRESENT ? ANSWERS : SILENT;
}

void MOUSECURSORON() {
  if (S.PRESENT) S.VISIBLE = true;
}

void MOUSECURSOROFF() { S.VISIBLE = false; }

void MOUSETIMESCLICKED(const int16_t& BUTTON, int16_t& COUNT, int16_t& ROW, int16_t& COLUMN) {
  COUNT = 0;
  ROW = S.LASTROW;
  COLUMN = S.LASTCOLUMN;
  if (BUTTON != LEFTBUTTON || !S.PRESENT) return;
  COUNT = S.PRESSES;
  S.PRESSES = 0;
}

void WAITFOREVENT(int milliseconds) {
  if (!TERMINAL::ACTIVE()) return;
  // The terminal hands presses to POSTPRESS while it reads; a key is queued
  // for the keyboard so that the next poll finds it.
  const int16_t key = TERMINAL::GETKEY(milliseconds);
  if (key != 0) KEYBOARD::PUSHKEYS({key});
}

void SETPRESENT(bool present) {
  S.PRESENT = present;
  if (!present) {
    S.VISIBLE = false;
    S.PRESSES = 0;
  }
}

void POSTPRESS(int16_t row, int16_t column) {
  if (!S.PRESENT) return;
  if (S.PRESSES < INT16_MAX) ++S.PRESSES;
  S.LASTROW = row;
  S.LASTCOLUMN = column;
}

bool POINTERVISIBLE() { return S.VISIBLE; }
int RESETS() { return S.RESETS; }
void RESET() { S = STATE{}; }

}  // namespace MOUSE

#include "platform/mouse.h"

#include "platform/keyboard.h"
#include "platform/curses_terminal.h"

namespace mouse {
namespace {

constexpr int16_t kDriverPresent = -1;
constexpr int16_t kNoDriver = 0;

struct STATE {
  bool present = false;
  bool visible = false;
  int16_t presses = 0;
  int16_t last_row = 0;
  int16_t last_column = 0;
  int reset_count = 0;
};
STATE state;

}  // namespace

int16_t MOUSETHERE() {
  ++state.reset_count;
  state.visible = false;
  state.presses = 0;
  return state.present ? kDriverPresent : kNoDriver;
}

void MOUSECURSORON() {
  if (state.present) state.visible = true;
}

void MOUSECURSOROFF() { state.visible = false; }

void MOUSETIMESCLICKED(const int16_t& button, int16_t& count, int16_t& row, int16_t& column) {
  count = 0;
  row = state.last_row;
  column = state.last_column;
  if (button != kLeftButton || !state.present) return;
  count = state.presses;
  state.presses = 0;
}

void WAITFOREVENT(int milliseconds) {
  if (!terminal::ACTIVE()) return;
  // The terminal hands presses to POSTPRESS while it reads; a key is queued
  // for the keyboard so that the next poll finds it.
  const int16_t key = terminal::GETKEY(milliseconds);
  if (key != 0) keyboard::PUSHKEYS({key});
}

void SETPRESENT(bool present) {
  state.present = present;
  if (!present) {
    state.visible = false;
    state.presses = 0;
  }
}

void POSTPRESS(int16_t row, int16_t column) {
  if (!state.present) return;
  if (state.presses < INT16_MAX) ++state.presses;
  state.last_row = row;
  state.last_column = column;
}

bool POINTERVISIBLE() { return state.visible; }
int RESETS() { return state.reset_count; }
void RESET() { state = STATE{}; }

}  // namespace MOUSE

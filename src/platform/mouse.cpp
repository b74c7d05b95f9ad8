#include "platform/mouse.h"

#include "platform/keyboard.h"
#include "platform/curses_terminal.h"

namespace mouse {
namespace {

constexpr int16_t kDriverPresent = -1;
constexpr int16_t kNoDriver = 0;

struct State {
  bool present = false;
  bool visible = false;
  int16_t presses = 0;
  int16_t last_row = 0;
  int16_t last_column = 0;
  int reset_count = 0;
};
State state;

}  // namespace

int16_t DetectMouse() {
  ++state.reset_count;
  state.visible = false;
  state.presses = 0;
  return state.present ? kDriverPresent : kNoDriver;
}

void ShowPointer() {
  if (state.present) state.visible = true;
}

void HidePointer() { state.visible = false; }

void TakeButtonPresses(const int16_t& button, int16_t& count, int16_t& row, int16_t& column) {
  count = 0;
  row = state.last_row;
  column = state.last_column;
  if (button != kLeftButton || !state.present) return;
  count = state.presses;
  state.presses = 0;
}

void WaitForEvent(int milliseconds) {
  if (!terminal::IsActive()) return;
  // The terminal hands presses to PostPress while it reads; a key is queued
  // for the keyboard so that the next poll finds it.
  const int16_t key = terminal::GetKey(milliseconds);
  if (key != 0) keyboard::PushKeys({key});
}

void SetPresent(bool present) {
  state.present = present;
  if (!present) {
    state.visible = false;
    state.presses = 0;
  }
}

void PostPress(int16_t row, int16_t column) {
  if (!state.present) return;
  if (state.presses < INT16_MAX) ++state.presses;
  state.last_row = row;
  state.last_column = column;
}

bool IsPointerVisible() { return state.visible; }
int ResetCount() { return state.reset_count; }
void Reset() { state = State{}; }

}  // namespace MOUSE

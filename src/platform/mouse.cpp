// The mouse unit: presence, pointer, and the presses and wheel steps the
// terminal reports.
#include "platform/mouse.h"

#include <algorithm>

#include "platform/keyboard.h"
#include "platform/curses_terminal.h"

namespace mouse {
namespace {

struct State {
  bool present = false;
  bool visible = false;
  int16_t presses = 0;
  int16_t last_row = 0;
  int16_t last_column = 0;
  int16_t wheel_steps = 0;
  int reset_count = 0;
};
State state;

}  // namespace

bool DetectMouse() {
  ++state.reset_count;
  state.visible = false;
  state.presses = 0;
  state.wheel_steps = 0;
  return state.present;
}

void ShowPointer() {
  if (state.present) state.visible = true;
}

void HidePointer() { state.visible = false; }

void TakeButtonPresses(int16_t button, int16_t& count, int16_t& row, int16_t& column) {
  count = 0;
  row = state.last_row;
  column = state.last_column;
  if (button != kLeftButton || !state.present) return;
  count = state.presses;
  state.presses = 0;
}

int16_t TakeWheelSteps() {
  const int16_t steps = state.wheel_steps;
  state.wheel_steps = 0;
  return steps;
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

void PostWheel(int16_t steps) {
  if (!state.present) return;
  state.wheel_steps = static_cast<int16_t>(std::clamp(state.wheel_steps + steps, -1000, 1000));
}

bool IsPointerVisible() { return state.visible; }
int ResetCount() { return state.reset_count; }
void Reset() { state = State{}; }

}  // namespace mouse

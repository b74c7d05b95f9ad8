// The mouse unit: the calls the directory window makes.
//
// Presses of the left button reach the unit from the terminal backend (or a
// test) as screen cells; the unit counts them until they are asked for.
// Without a mouse every query answers "none".
#pragma once

#include <cstdint>

namespace mouse {

constexpr int16_t kLeftButton = 0;

// Resets the mouse: forgets pending presses and wheel steps and hides the
// pointer. true when a mouse answers.
bool DetectMouse();
// Shows and hides the pointer.
void ShowPointer();
void HidePointer();
// Presses of button since the last query, and the screen cell (1-based row
// and column) of the last one; row and column are 0 before any press. Only
// the left button is reported; any other button has no presses.
void TakeButtonPresses(int16_t button, int16_t& count, int16_t& row, int16_t& column);
// Wheel steps since the last query: negative away from the user (up),
// positive towards the user (down).
int16_t TakeWheelSteps();

// Waits at most milliseconds for a key or a press to arrive from the
// terminal; a key that comes is left waiting for the keyboard. Without a
// terminal it returns at once.
void WaitForEvent(int milliseconds);

// For the terminal backend and tests: whether a mouse is present, and a
// left-button press at a screen cell (ignored without a mouse).
void SetPresent(bool present);
void PostPress(int16_t row, int16_t column);
void PostWheel(int16_t steps);
// For tests: whether the pointer is shown, and how often the mouse was reset.
bool IsPointerVisible();
int ResetCount();
// No mouse, no presses, pointer hidden, counters cleared.
void Reset();

}  // namespace mouse

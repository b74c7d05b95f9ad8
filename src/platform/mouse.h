// The mouse unit: the calls the directory window makes.
#pragma once

#include <cstdint>

namespace MOUSE {
// TRUE (-1) when a mouse answers (resets it and hides the pointer).
int16_t MOUSETHERE();
void MOUSECURSORON();
void MOUSECURSOROFF();
// Left-button press information: number of presses since the last call and
// the screen cell (1-based row and column) of the last one.
void MOUSETIMESCLICKED(int16_t& COUNT, int16_t& ROW, int16_t& COLUMN);

// For the terminal backend and tests: whether a mouse is present, and a
// left-button press at a screen cell.
void SETPRESENT(bool present);
void POSTPRESS(int16_t row, int16_t column);
void RESET();
}  // namespace MOUSE

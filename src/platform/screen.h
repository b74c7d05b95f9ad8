// The text screen: 80 x 25, or the terminal's size for a caller that asks.
//
// The screen is a grid of cells, normally 25 rows of 80, each holding one code page
// 437 character and one attribute byte (bits 0-3 foreground, 4-6
// background, 7 blink). Everything the program draws lands here; in
// interactive mode the terminal backend shows the cells on the real
// terminal. Rows and columns are 1-based. Writes that fall outside the
// screen are dropped. A caller that wants the whole terminal (the viewer)
// has the terminal backend size the screen to it (terminal::
// FollowTerminalSize); everything else draws on the standard 80 x 25.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text_screen {

// The standard size, which Reset gives the screen.
constexpr int16_t kRows = 25;
constexpr int16_t kColumns = 80;
// The largest size SetSize gives.
constexpr int16_t kMaxRows = 500;
constexpr int16_t kMaxColumns = 1000;

// One character cell.
struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};
// Every cell of the screen, row by row.
using Cells = std::vector<Cell>;

// The screen's size: kRows x kColumns unless SetSize changed it.
int16_t Rows();
int16_t Columns();
// Gives the screen ROWS x COLUMNS cells (each kept to 1..kMaxRows,
// 1..kMaxColumns). The cells the old and new sizes share are kept, new
// ones are blank in light grey on black; the cursor is kept on the screen.
void SetSize(int16_t rows, int16_t columns);
// Where the cell of (row, column) stands in Cells at the current size.
int CellIndex(int16_t row, int16_t column);

// What the cursor looks like while it is shown: a thin underline (the
// usual shape) or a block over the lower half of the cell.
enum class CursorShape : uint8_t { kUnderline = 1, kBlock = 2 };

// Blank screen of the standard size in light grey on black, cursor at
// (1, 1), visible, an underline; colours shown.
void Reset();

// Cursor.
void MoveCursor(int16_t row, int16_t column);
int16_t CursorRow();
int16_t CursorColumn();
bool IsCursorVisible();
void SetCursorVisible(bool visible);
CursorShape GetCursorShape();
void SetCursorShape(CursorShape shape);

// The attribute in which Print writes.
void SetAttribute(uint8_t attribute);
uint8_t GetAttribute();
// Output colour as foreground 0-31 (16-31 blinking) and background 0-7;
// the attribute becomes background * 16 + foreground mod 16, plus 128 for a
// blinking foreground.
void SetColor(int16_t foreground, int16_t background);

// Writes text at the cursor in the current attribute, one cell per byte,
// and moves the cursor on. After the last column the next character goes to
// the start of the next row; below the last row the screen scrolls up.
void Print(std::string_view text);
// Writes text from (row, column) in the current attribute without wrapping
// or scrolling: what falls outside the screen is left out. The cursor is
// left on the cell after the text (at most the last column).
void PutText(int16_t row, int16_t column, std::string_view text);
// Cursor to column 1 of the next row, scrolling at the bottom.
void NewLine();
// Every cell blank in the current attribute, cursor to (1, 1).
void ClearScreen();
// Scrolls the rectangle top..bottom x left..right up (or down) by lines,
// filling the freed rows with blanks in attribute; lines = 0 blanks the
// whole rectangle.
void ScrollUp(int16_t lines, int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t attribute);
void ScrollDown(int16_t lines, int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t attribute);

// Whether the terminal shows colours: the terminal backend clears it for a
// terminal without them, and the screens then draw in their monochrome
// attributes. Reset sets it.
bool HasColors();
void SetHasColors(bool has_colors);

// Rows of the screen kept to be put back: a box that draws over them saves
// them first and restores them when it goes.
struct SavedRows {
  int16_t first_row = 1;
  std::vector<Cell> cells;  // whole rows from first_row on
};
// The cells of count rows from first_row; rows outside the screen are left
// out.
SavedRows SaveRows(int16_t first_row, int16_t count);
// Puts saved rows back as they were.
void RestoreRows(const SavedRows& saved);

// Reading cells, for the backend and tests. Outside the screen: 0.
uint8_t CharAt(int16_t row, int16_t column);
uint8_t AttributeAt(int16_t row, int16_t column);
Cell CellAt(int16_t row, int16_t column);
// Sets one cell, character and attribute, leaving the cursor alone.
void SetCell(int16_t row, int16_t column, Cell cell);
// The characters of columns first..last of a row (last -1: the last column).
std::string TextAt(int16_t row, int16_t first = 1, int16_t last = -1);
// Every cell, read only.
const Cells& AllCells();
// Counts every change of cells, cursor or cursor shape, so that a backend
// can tell whether it has to redraw.
uint64_t Generation();

}  // namespace text_screen

// The 80 x 25 text screen.
//
// The screen is held as a video text buffer of 4000 bytes: 25 rows of 160
// bytes, a code page 437 character byte followed by an attribute byte for
// every cell (bits 0-3 foreground, 4-6 background, 7 blink). Everything the
// program draws lands here; in interactive mode the terminal backend shows
// this buffer on the real terminal. Rows and columns are 1-based. Writes that
// fall outside the screen are dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text_screen {

constexpr int16_t kRows = 25;
constexpr int16_t kColumns = 80;
constexpr uint16_t kRowBytes = 160;
constexpr uint16_t kBufferBytes = 4000;

// Video modes and the segments of their text buffers.
constexpr int16_t kColorMode = 3;
constexpr int16_t kMonoMode = 7;
constexpr uint16_t kColorSegment = 0xB800;
constexpr uint16_t kMonoSegment = 0xB000;
// The segment of the text buffer that a video mode uses.
constexpr uint16_t SegmentOfMode(int16_t mode) { return mode == kMonoMode ? kMonoSegment : kColorSegment; }

// Blank screen in light grey on black, cursor at (1, 1), visible, the
// colour adapter's cursor shape, video mode 3.
void Reset();

// Cursor.
void MoveCursor(int16_t row, int16_t column);
int16_t CursorRow();
int16_t CursorColumn();
bool IsCursorVisible();
void SetCursorVisible(bool visible);
// Cursor shape as start and end scan line of the cell (0-7 on a colour
// adapter, 0-13 on a monochrome one).
void GetCursorShape(int16_t& top, int16_t& bottom);
void SetCursorShape(int16_t top, int16_t bottom);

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

// The current video mode: kMonoMode on a monochrome adapter, else
// kColorMode.
int16_t VideoMode();
// The adapter the screen stands for: the terminal backend sets kMonoMode
// for a terminal without colours. Reset goes back to kColorMode.
void SetVideoMode(int16_t mode);
// How often the mode was asked for since Reset.
int VideoModeQueryCount();

// Direct access to the video text buffer. Only the segment of the current
// video mode is backed by the screen; access through the other one, or
// beyond the 4000 bytes, reads 0 and writes nothing.
uint8_t Peek(uint16_t segment, uint16_t offset);
void Poke(uint16_t segment, uint16_t offset, uint8_t value);
// Copies count bytes of the buffer from offset into dest, or back from src.
void CopyOut(uint16_t segment, uint16_t offset, uint16_t count, uint8_t* dest);
void CopyIn(uint16_t segment, uint16_t offset, uint16_t count, const uint8_t* src);
// Byte offset of a cell: 160 * (row - 1) + 2 * (column - 1).
constexpr uint16_t CellOffset(int16_t row, int16_t column) {
  return static_cast<uint16_t>(kRowBytes * (row - 1) + 2 * (column - 1));
}

// Reading cells, for the backend and tests. Outside the screen: 0.
uint8_t CharAt(int16_t row, int16_t column);
uint8_t AttributeAt(int16_t row, int16_t column);
// The characters of columns first..last of a row.
std::string TextAt(int16_t row, int16_t first = 1, int16_t last = kColumns);
// The whole buffer, read only.
const uint8_t* Buffer();
// Counts every change of buffer, cursor or cursor shape, so that a backend
// can tell whether it has to redraw.
uint64_t Generation();

}  // namespace text_screen

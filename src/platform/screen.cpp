// The text screen held as a video text buffer.
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace text_screen {
namespace {

// The one screen that every function here works on. Cursor moves keep row within 1-25 and col
// within 1-80, which lets Print index cells without a check. While pending_wrap is set, col stays
// at 80 although that cell is already written. Functions that draw or move the cursor raise
// generation themselves; the helpers below leave it alone.
struct State {
  std::array<uint8_t, kBufferBytes> cells{};
  int16_t row = 1, col = 1;
  bool pending_wrap = false;  // the last column was written; wrap before the next character
  bool visible = true;
  int16_t top = 6, bottom = 7;
  uint8_t attribute = 7;
  int16_t video_mode = kColorMode;
  int mode_queries = 0;
  uint64_t generation = 0;
};
State state;

inline bool IsOnScreen(int16_t row, int16_t col) { return row >= 1 && row <= kRows && col >= 1 && col <= kColumns; }

uint16_t ActiveSegment() { return state.video_mode == kMonoMode ? kMonoSegment : kColorSegment; }

// Does no bounds check: callers pass rows and columns already on the screen.
void BlankRow(int16_t row, int16_t left, int16_t right, uint8_t att) {
  for (int16_t c = left; c <= right; ++c) {
    uint16_t o = CellOffset(row, c);
    state.cells[o] = ' ';
    state.cells[o + 1] = att;
  }
}

// Clips a rectangle to the screen; false when nothing of it is left.
bool ClipToScreen(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right) {
  // Rows 0..30 become 1..25. A rectangle wholly outside ends with crossed edges, such as rows
  // 30..40 giving top 30 and bottom 25, and that is what the final test catches.
  top = std::max<int16_t>(top, 1);
  left = std::max<int16_t>(left, 1);
  bottom = std::min<int16_t>(bottom, kRows);
  right = std::min<int16_t>(right, kColumns);
  return top <= bottom && left <= right;
}

void ScrollScreenUp() {
  // Source and destination overlap, so memmove is needed. Row 25 keeps its old text until it is
  // blanked in the current attribute.
  std::memmove(state.cells.data(), state.cells.data() + kRowBytes, kBufferBytes - kRowBytes);
  BlankRow(kRows, 1, kColumns, state.attribute);
}

void LineFeed() {
  state.col = 1;
  if (state.row >= kRows) {
    state.row = kRows;
    ScrollScreenUp();
  } else {
    ++state.row;
  }
}

}  // namespace

void Reset() {
  state = State{};
  for (int16_t r = 1; r <= kRows; ++r) BlankRow(r, 1, kColumns, 7);
}

void MoveCursor(int16_t row, int16_t column) {
  state.row = std::clamp<int16_t>(row, 1, kRows);
  state.col = std::clamp<int16_t>(column, 1, kColumns);
  // Without this, a wrap left over from a full row would send the next printed character to the
  // row below the new position.
  state.pending_wrap = false;
  ++state.generation;
}

int16_t CursorRow() { return state.row; }
int16_t CursorColumn() { return state.col; }
bool IsCursorVisible() { return state.visible; }

void SetCursorVisible(bool visible) {
  state.visible = visible;
  ++state.generation;
}

void GetCursorShape(int16_t& top, int16_t& bottom) {
  top = state.top;
  bottom = state.bottom;
}

void SetCursorShape(int16_t top, int16_t bottom) {
  state.top = top;
  state.bottom = bottom;
  ++state.generation;
}

void SetAttribute(uint8_t attribute) { state.attribute = attribute; }
uint8_t GetAttribute() { return state.attribute; }

void SetColor(int16_t foreground, int16_t background) {
  int fg = foreground & 31;
  // Foreground 30 on background 1 gives 16 + 14 + 128 = 158: bit 4 of the foreground moves to the
  // blink bit.
  int att = ((background & 7) << 4) | (fg & 15) | (fg >= 16 ? 128 : 0);
  state.attribute = static_cast<uint8_t>(att);
}

void Print(std::string_view text) {
  for (char ch : text) {
    // The wrap is delayed until another character follows, so text that ends exactly in the last
    // cell of row 25 does not scroll the screen.
    if (state.pending_wrap) {
      state.pending_wrap = false;
      LineFeed();
    }
    uint16_t o = CellOffset(state.row, state.col);
    state.cells[o] = static_cast<uint8_t>(ch);
    state.cells[o + 1] = state.attribute;
    if (state.col == kColumns)
      state.pending_wrap = true;
    else
      ++state.col;
  }
  ++state.generation;
}

void PutText(int16_t row, int16_t column, std::string_view text) {
  // A row outside the screen leaves the cursor where it was, unlike a column outside it.
  if (row < 1 || row > kRows) return;
  int col = column;
  std::size_t first = 0;
  if (col < 1) {
    // Text starting left of the screen loses its head: "ABCDEF" at column -2 skips three
    // characters, puts "D" in column 1 and leaves the cursor in column 4.
    first = static_cast<std::size_t>(1 - col);
    col = 1;
  }
  if (col <= kColumns && first < text.size()) {
    std::size_t n = std::min<std::size_t>(text.size() - first, static_cast<std::size_t>(kColumns - col + 1));
    for (std::size_t i = 0; i < n; ++i) {
      uint16_t o = CellOffset(row, static_cast<int16_t>(col + i));
      state.cells[o] = static_cast<uint8_t>(text[first + i]);
      state.cells[o + 1] = state.attribute;
    }
    col += static_cast<int>(n);
  }
  state.row = row;
  // Five characters at column 78 write three cells and bring col to 81, which is clamped to 80. No
  // wrap is left pending, so a following Print overwrites that last cell.
  state.col = static_cast<int16_t>(std::clamp(col, 1, static_cast<int>(kColumns)));
  state.pending_wrap = false;
  ++state.generation;
}

void NewLine() {
  // After a full row the pending wrap is absorbed by this line feed; kept, it would advance a
  // second row at the next character.
  state.pending_wrap = false;
  LineFeed();
  ++state.generation;
}

void ClearScreen() {
  for (int16_t r = 1; r <= kRows; ++r) BlankRow(r, 1, kColumns, state.attribute);
  state.row = state.col = 1;
  state.pending_wrap = false;
  ++state.generation;
}

void ScrollUp(int16_t lines, int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t attribute) {
  if (!ClipToScreen(top, left, bottom, right)) return;
  int16_t height = bottom - top + 1;
  // With lines equal to the height the copy loop does not run and the fill loop blanks the whole
  // rectangle.
  if (lines <= 0 || lines >= height) lines = height;
  uint16_t width = static_cast<uint16_t>(2 * (right - left + 1));
  // Goes from the top down so that each row is read before it is overwritten. Rows 5..10 by 2:
  // rows 7..10 move to 5..8, then 9 and 10 are blanked.
  for (int16_t r = top; r + lines <= bottom; ++r)
    std::memmove(&state.cells[CellOffset(r, left)], &state.cells[CellOffset(r + lines, left)], width);
  for (int16_t r = bottom - lines + 1; r <= bottom; ++r) BlankRow(r, left, right, attribute);
  ++state.generation;
}

void ScrollDown(int16_t lines, int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t attribute) {
  if (!ClipToScreen(top, left, bottom, right)) return;
  int16_t height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  uint16_t width = static_cast<uint16_t>(2 * (right - left + 1));
  // The mirror of ScrollUp, from the bottom up for the same reason. Rows 5..10 by 2: row 8 moves
  // to 10 first and row 5 to 7 last, then 5 and 6 are blanked.
  for (int16_t r = bottom; r - lines >= top; --r)
    std::memmove(&state.cells[CellOffset(r, left)], &state.cells[CellOffset(r - lines, left)], width);
  for (int16_t r = top; r < top + lines; ++r) BlankRow(r, left, right, attribute);
  ++state.generation;
}

int16_t VideoMode() {
  // Asking has a side effect that tests can see; ActiveSegment reads video_mode directly and so is
  // not counted.
  ++state.mode_queries;
  return state.video_mode;
}

void SetVideoMode(int16_t mode) { state.video_mode = mode; }
int VideoModeQueryCount() { return state.mode_queries; }

uint8_t Peek(uint16_t segment, uint16_t offset) {
  if (segment != ActiveSegment() || offset >= kBufferBytes) return 0;
  return state.cells[offset];
}

void Poke(uint16_t segment, uint16_t offset, uint8_t value) {
  if (segment != ActiveSegment() || offset >= kBufferBytes) return;
  state.cells[offset] = value;
  ++state.generation;
}

void CopyOut(uint16_t segment, uint16_t offset, uint16_t count, uint8_t* dest) {
  // Reading through Peek fills all count bytes of dest, with 0 where the segment or offset is not
  // backed.
  for (uint16_t i = 0; i < count; ++i) dest[i] = Peek(segment, static_cast<uint16_t>(offset + i));
}

void CopyIn(uint16_t segment, uint16_t offset, uint16_t count, const uint8_t* src) {
  if (segment != ActiveSegment() || offset >= kBufferBytes) return;
  // Cuts the copy at the end of the buffer: offset 3990 with count 20 copies 10 bytes.
  uint16_t n = std::min<uint16_t>(count, static_cast<uint16_t>(kBufferBytes - offset));
  std::memcpy(&state.cells[offset], src, n);
  ++state.generation;
}

uint8_t CharAt(int16_t row, int16_t column) { return IsOnScreen(row, column) ? state.cells[CellOffset(row, column)] : 0; }
uint8_t AttributeAt(int16_t row, int16_t column) {
  return IsOnScreen(row, column) ? state.cells[CellOffset(row, column) + 1] : 0;
}

std::string TextAt(int16_t row, int16_t first, int16_t last) {
  std::string out;
  // Columns outside the screen add a zero character, so the length stays last - first + 1; the
  // result is empty when first exceeds last.
  for (int16_t c = first; c <= last; ++c) out.push_back(static_cast<char>(CharAt(row, c)));
  return out;
}

const uint8_t* Buffer() { return state.cells.data(); }
uint64_t Generation() { return state.generation; }

// The screen starts blank, as after Reset.
namespace {
// Defined after state, so it runs once state is initialised. Until then the cells are zero bytes
// rather than spaces in attribute 7.
struct InitialReset {
  InitialReset() { Reset(); }
} initializer;
}  // namespace

}  // namespace text_screen

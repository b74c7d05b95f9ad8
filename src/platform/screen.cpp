// The text screen held as a video text buffer.
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace SCREEN {
namespace {

struct STATE {
  std::array<uint8_t, BUFFERBYTES> CELLS{};
  int16_t ROW = 1, COL = 1;
  bool PENDINGWRAP = false;  // the last column was written; wrap before the next character
  bool VISIBLE = true;
  int16_t TOP = 6, BOTTOM = 7;
  uint8_t ATT = 7;
  int16_t MODE = COLORMODE;
  int QUERIES = 0;
  uint64_t GEN = 0;
};
STATE S;

inline bool ONSCREEN(int16_t row, int16_t col) { return row >= 1 && row <= ROWS && col >= 1 && col <= COLUMNS; }

uint16_t ACTIVESEGMENT() { return S.MODE == MONOMODE ? MONOSEGMENT : COLORSEGMENT; }

void BLANKROW(int16_t row, int16_t left, int16_t right, uint8_t att) {
  for (int16_t c = left; c <= right; ++c) {
    uint16_t o = CELLOFFSET(row, c);
    S.CELLS[o] = ' ';
    S.CELLS[o + 1] = att;
  }
}

// Clips a rectangle to the screen; false when nothing of it is left.
bool CLIP(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right) {
  top = std::max<int16_t>(top, 1);
  left = std::max<int16_t>(left, 1);
  bottom = std::min<int16_t>(bottom, ROWS);
  right = std::min<int16_t>(right, COLUMNS);
  return top <= bottom && left <= right;
}

void SCROLLSCREENUP() {
  std::memmove(S.CELLS.data(), S.CELLS.data() + ROWBYTES, BUFFERBYTES - ROWBYTES);
  BLANKROW(ROWS, 1, COLUMNS, S.ATT);
}

void LINEFEED() {
  S.COL = 1;
  if (S.ROW >= ROWS) {
    S.ROW = ROWS;
    SCROLLSCREENUP();
  } else {
    ++S.ROW;
  }
}

}  // namespace

void RESET() {
  S = STATE{};
  for (int16_t r = 1; r <= ROWS; ++r) BLANKROW(r, 1, COLUMNS, 7);
}

void LOCATE(int16_t row, int16_t column) {
  S.ROW = std::clamp<int16_t>(row, 1, ROWS);
  S.COL = std::clamp<int16_t>(column, 1, COLUMNS);
  S.PENDINGWRAP = false;
  ++S.GEN;
}

int16_t CURSORROW() { return S.ROW; }
int16_t CURSORCOL() { return S.COL; }
bool CURSORVISIBLE() { return S.VISIBLE; }

void SETCURSORVISIBLE(bool visible) {
  S.VISIBLE = visible;
  ++S.GEN;
}

void GETCURSORSHAPE(int16_t& top, int16_t& bottom) {
  top = S.TOP;
  bottom = S.BOTTOM;
}

void SETCURSORSHAPE(int16_t top, int16_t bottom) {
  S.TOP = top;
  S.BOTTOM = bottom;
  ++S.GEN;
}

void SETATTRIBUTE(uint8_t attribute) { S.ATT = attribute; }
uint8_t GETATTRIBUTE() { return S.ATT; }

void SETCOLOR(int16_t foreground, int16_t background) {
  int fg = foreground & 31;
  int att = ((background & 7) << 4) | (fg & 15) | (fg >= 16 ? 128 : 0);
  S.ATT = static_cast<uint8_t>(att);
}

void PRINT(std::string_view text) {
  for (char ch : text) {
    if (S.PENDINGWRAP) {
      S.PENDINGWRAP = false;
      LINEFEED();
    }
    uint16_t o = CELLOFFSET(S.ROW, S.COL);
    S.CELLS[o] = static_cast<uint8_t>(ch);
    S.CELLS[o + 1] = S.ATT;
    if (S.COL == COLUMNS)
      S.PENDINGWRAP = true;
    else
      ++S.COL;
  }
  ++S.GEN;
}

void PUTTEXT(int16_t row, int16_t column, std::string_view text) {
  if (row < 1 || row > ROWS) return;
  int col = column;
  std::size_t first = 0;
  if (col < 1) {
    first = static_cast<std::size_t>(1 - col);
    col = 1;
  }
  if (col <= COLUMNS && first < text.size()) {
    std::size_t n = std::min<std::size_t>(text.size() - first, static_cast<std::size_t>(COLUMNS - col + 1));
    for (std::size_t i = 0; i < n; ++i) {
      uint16_t o = CELLOFFSET(row, static_cast<int16_t>(col + i));
      S.CELLS[o] = static_cast<uint8_t>(text[first + i]);
      S.CELLS[o + 1] = S.ATT;
    }
    col += static_cast<int>(n);
  }
  S.ROW = row;
  S.COL = static_cast<int16_t>(std::clamp(col, 1, static_cast<int>(COLUMNS)));
  S.PENDINGWRAP = false;
  ++S.GEN;
}

void NEWLINE() {
  S.PENDINGWRAP = false;
  LINEFEED();
  ++S.GEN;
}

void CLS() {
  for (int16_t r = 1; r <= ROWS; ++r) BLANKROW(r, 1, COLUMNS, S.ATT);
  S.ROW = S.COL = 1;
  S.PENDINGWRAP = false;
  ++S.GEN;
}

void SCROLLUP(int16_t lines, int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t attribute) {
  if (!CLIP(top, left, bottom, right)) return;
  int16_t height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  uint16_t width = static_cast<uint16_t>(2 * (right - left + 1));
  for (int16_t r = top; r + lines <= bottom; ++r)
    std::memmove(&S.CELLS[CELLOFFSET(r, left)], &S.CELLS[CELLOFFSET(r + lines, left)], width);
  for (int16_t r = bottom - lines + 1; r <= bottom; ++r) BLANKROW(r, left, right, attribute);
  ++S.GEN;
}

void SCROLLDOWN(int16_t lines, int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t attribute) {
  if (!CLIP(top, left, bottom, right)) return;
  int16_t height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  uint16_t width = static_cast<uint16_t>(2 * (right - left + 1));
  for (int16_t r = bottom; r - lines >= top; --r)
    std::memmove(&S.CELLS[CELLOFFSET(r, left)], &S.CELLS[CELLOFFSET(r - lines, left)], width);
  for (int16_t r = top; r < top + lines; ++r) BLANKROW(r, left, right, attribute);
  ++S.GEN;
}

int16_t VIDEOMODE() {
  ++S.QUERIES;
  return S.MODE;
}

void SETVIDEOMODE(int16_t mode) { S.MODE = mode; }
int VIDEOMODEQUERIES() { return S.QUERIES; }

uint8_t PEEK(uint16_t segment, uint16_t offset) {
  if (segment != ACTIVESEGMENT() || offset >= BUFFERBYTES) return 0;
  return S.CELLS[offset];
}

void POKE(uint16_t segment, uint16_t offset, uint8_t value) {
  if (segment != ACTIVESEGMENT() || offset >= BUFFERBYTES) return;
  S.CELLS[offset] = value;
  ++S.GEN;
}

void COPYOUT(uint16_t segment, uint16_t offset, uint16_t count, uint8_t* dest) {
  for (uint16_t i = 0; i < count; ++i) dest[i] = PEEK(segment, static_cast<uint16_t>(offset + i));
}

void COPYIN(uint16_t segment, uint16_t offset, uint16_t count, const uint8_t* src) {
  if (segment != ACTIVESEGMENT() || offset >= BUFFERBYTES) return;
  uint16_t n = std::min<uint16_t>(count, static_cast<uint16_t>(BUFFERBYTES - offset));
  std::memcpy(&S.CELLS[offset], src, n);
  ++S.GEN;
}

uint8_t CHARAT(int16_t row, int16_t column) { return ONSCREEN(row, column) ? S.CELLS[CELLOFFSET(row, column)] : 0; }
uint8_t ATTRAT(int16_t row, int16_t column) {
  return ONSCREEN(row, column) ? S.CELLS[CELLOFFSET(row, column) + 1] : 0;
}

std::string TEXTAT(int16_t row, int16_t first, int16_t last) {
  std::string out;
  for (int16_t c = first; c <= last; ++c) out.push_back(static_cast<char>(CHARAT(row, c)));
  return out;
}

const uint8_t* BUFFER() { return S.CELLS.data(); }
uint64_t GENERATION() { return S.GEN; }

// The screen starts blank, as after RESET.
namespace {
struct INIT {
  INIT() { RESET(); }
} INITIALIZER;
}  // namespace

}  // namespace SCREEN

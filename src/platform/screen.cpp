// The text screen held as a grid of cells.
#include "platform/screen.h"

#include <algorithm>

namespace text_screen {
namespace {

// Keeps the whole text screen in one State object: a row-by-row vector of cells, the cursor, the
// current attribute and a generation count. The public functions take 1-based coordinates, clip,
// clamp or reject them, and then reach the cells through CellOf. Functions that change cells or
// the cursor add to the generation, while Reset replaces the whole state and so starts it at 0
// again. Changing the attribute or the colour flag leaves the generation alone.
struct State {
  int16_t rows = kRows, columns = kColumns;
  Cells cells = Cells(static_cast<std::size_t>(kRows * kColumns));
  int16_t row = 1, col = 1;
  bool pending_wrap = false;  // the last column was written; wrap before the next character
  bool visible = true;
  CursorShape shape = CursorShape::kUnderline;
  uint8_t attribute = 7;
  bool has_colors = true;
  uint64_t generation = 0;
};
State state;

inline bool IsOnScreen(int16_t row, int16_t col) { return row >= 1 && row <= state.rows && col >= 1 && col <= state.columns; }

// Checks no bounds: the caller must have brought row and col onto the screen.
Cell& CellOf(int16_t row, int16_t col) { return state.cells[static_cast<std::size_t>(CellIndex(row, col))]; }

void BlankRow(int16_t row, int16_t left, int16_t right, uint8_t att) {
  for (int16_t c = left; c <= right; ++c) CellOf(row, c) = Cell{' ', att};
}

// Copies the columns left..right of row from into row to.
void CopyRowPart(int16_t to, int16_t from, int16_t left, int16_t right) {
  // The 1 is added to the pointer, not to the column, so the end stays valid even for the last
  // cell of the last row.
  std::copy(&CellOf(from, left), &CellOf(from, right) + 1, &CellOf(to, left));
}

// Clips a rectangle to the screen; false when nothing of it is left.
bool ClipToScreen(int16_t& top, int16_t& left, int16_t& bottom, int16_t& right) {
  top = std::max<int16_t>(top, 1);
  left = std::max<int16_t>(left, 1);
  bottom = std::min<int16_t>(bottom, state.rows);
  right = std::min<int16_t>(right, state.columns);
  return top <= bottom && left <= right;
}

void ScrollScreenUp() {
  // Source and target overlap; a forward copy is right because the target starts first.
  std::copy(state.cells.begin() + state.columns, state.cells.end(), state.cells.begin());
  BlankRow(state.rows, 1, state.columns, state.attribute);
}

// Leaves pending_wrap and the generation to its callers.
void LineFeed() {
  state.col = 1;
  if (state.row >= state.rows) {
    state.row = state.rows;
    ScrollScreenUp();
  } else {
    ++state.row;
  }
}

}  // namespace

int16_t Rows() { return state.rows; }
int16_t Columns() { return state.columns; }
// With 80 columns, (2, 3) gives 80 * 1 + 2 = 82.
int CellIndex(int16_t row, int16_t column) { return state.columns * (row - 1) + (column - 1); }

void SetSize(int16_t rows, int16_t columns) {
  rows = std::clamp<int16_t>(rows, 1, kMaxRows);
  columns = std::clamp<int16_t>(columns, 1, kMaxColumns);
  if (rows == state.rows && columns == state.columns) return;
  Cells cells(static_cast<std::size_t>(rows * columns), Cell{' ', 7});
  // CellOf still works with the old width here, while the target index uses the new one, so the
  // state may change only after this loop.
  for (int16_t r = 1; r <= std::min(rows, state.rows); ++r)
    std::copy_n(&CellOf(r, 1), std::min(columns, state.columns), &cells[static_cast<std::size_t>(columns * (r - 1))]);
  state.cells = std::move(cells);
  state.rows = rows;
  state.columns = columns;
  state.row = std::min(state.row, rows);
  state.col = std::min(state.col, columns);
  // The cursor's column may no longer be the last one.
  state.pending_wrap = false;
  ++state.generation;
}

void Reset() {
  state = State{};
  for (int16_t r = 1; r <= state.rows; ++r) BlankRow(r, 1, state.columns, 7);
}

void MoveCursor(int16_t row, int16_t column) {
  state.row = std::clamp<int16_t>(row, 1, state.rows);
  state.col = std::clamp<int16_t>(column, 1, state.columns);
  // Without this, the next Print would wrap first instead of writing at the chosen cell.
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

CursorShape GetCursorShape() { return state.shape; }

void SetCursorShape(CursorShape shape) {
  state.shape = shape;
  ++state.generation;
}

void SetAttribute(uint8_t attribute) { state.attribute = attribute; }
uint8_t GetAttribute() { return state.attribute; }

void SetColor(int16_t foreground, int16_t background) {
  int fg = foreground & 31;
  // Foreground 20 on background 1 gives 16 + 4 + 128 = 148.
  int att = ((background & 7) << 4) | (fg & 15) | (fg >= 16 ? 128 : 0);
  state.attribute = static_cast<uint8_t>(att);
}

void Print(std::string_view text) {
  for (char ch : text) {
    // The wrap waits for another character, so filling the last column of the bottom row does not
    // scroll by itself. Control bytes get no special treatment; each is stored as a cell.
    if (state.pending_wrap) {
      state.pending_wrap = false;
      LineFeed();
    }
    CellOf(state.row, state.col) = Cell{static_cast<uint8_t>(ch), state.attribute};
    if (state.col == state.columns)
      state.pending_wrap = true;
    else
      ++state.col;
  }
  ++state.generation;
}

void PutText(int16_t row, int16_t column, std::string_view text) {
  // A row off the screen leaves the cursor where it was, too.
  if (row < 1 || row > state.rows) return;
  int col = column;
  std::size_t first = 0;
  if (col < 1) {
    // Skips what lies left of the screen: "ABCDE" at column -2 skips 3 characters, puts "DE" in
    // columns 1 and 2 and leaves the cursor in column 3.
    first = static_cast<std::size_t>(1 - col);
    col = 1;
  }
  if (col <= state.columns && first < text.size()) {
    std::size_t n = std::min<std::size_t>(text.size() - first, static_cast<std::size_t>(state.columns - col + 1));
    for (std::size_t i = 0; i < n; ++i)
      CellOf(row, static_cast<int16_t>(col + i)) = Cell{static_cast<uint8_t>(text[first + i]), state.attribute};
    col += static_cast<int>(n);
  }
  state.row = row;
  state.col = static_cast<int16_t>(std::clamp(col, 1, static_cast<int>(state.columns)));
  state.pending_wrap = false;
  ++state.generation;
}

void NewLine() {
  // A wrap still due is dropped, so a full row followed by NewLine moves down one row, not two.
  state.pending_wrap = false;
  LineFeed();
  ++state.generation;
}

void ClearScreen() {
  for (int16_t r = 1; r <= state.rows; ++r) BlankRow(r, 1, state.columns, state.attribute);
  state.row = state.col = 1;
  state.pending_wrap = false;
  ++state.generation;
}

void ScrollUp(int16_t lines, int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t attribute) {
  if (!ClipToScreen(top, left, bottom, right)) return;
  int16_t height = bottom - top + 1;
  // Negative counts and counts of the height or more also blank the whole rectangle.
  if (lines <= 0 || lines >= height) lines = height;
  // Goes from the top down so that each row is read before it is overwritten. For rows 5..10 and 2
  // lines, 7..10 move to 5..8, then 9 and 10 are blanked.
  for (int16_t r = top; r + lines <= bottom; ++r) CopyRowPart(r, static_cast<int16_t>(r + lines), left, right);
  for (int16_t r = bottom - lines + 1; r <= bottom; ++r) BlankRow(r, left, right, attribute);
  ++state.generation;
}

void ScrollDown(int16_t lines, int16_t top, int16_t left, int16_t bottom, int16_t right, uint8_t attribute) {
  if (!ClipToScreen(top, left, bottom, right)) return;
  int16_t height = bottom - top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  // Goes from the bottom up for the same reason: for rows 5..10 and 2 lines, 8 moves to 10 first
  // and 5 to 7 last.
  for (int16_t r = bottom; r - lines >= top; --r) CopyRowPart(r, static_cast<int16_t>(r - lines), left, right);
  for (int16_t r = top; r < top + lines; ++r) BlankRow(r, left, right, attribute);
  ++state.generation;
}

bool HasColors() { return state.has_colors; }
void SetHasColors(bool has_colors) { state.has_colors = has_colors; }

SavedRows SaveRows(int16_t first_row, int16_t count) {
  SavedRows saved;
  saved.first_row = std::max<int16_t>(first_row, 1);
  // Counts from the first_row asked for, not the raised one: -1 with count 5 saves rows 1..3.
  const int last = std::min<int>(first_row + count - 1, state.rows);
  if (last < saved.first_row) return saved;
  saved.cells.assign(&CellOf(saved.first_row, 1), &CellOf(static_cast<int16_t>(last), state.columns) + 1);
  return saved;
}

void RestoreRows(const SavedRows& saved) {
  if (saved.first_row < 1 || saved.first_row > state.rows) return;
  // Keeps the copy inside the grid if the screen has become shorter. The cells go back as one run,
  // so rows line up only at the width they were saved with.
  const std::size_t room = state.cells.size() - static_cast<std::size_t>(CellIndex(saved.first_row, 1));
  std::copy_n(saved.cells.begin(), std::min(saved.cells.size(), room), &CellOf(saved.first_row, 1));
  ++state.generation;
}

Cell CellAt(int16_t row, int16_t column) { return IsOnScreen(row, column) ? CellOf(row, column) : Cell{0, 0}; }
uint8_t CharAt(int16_t row, int16_t column) { return CellAt(row, column).character; }
uint8_t AttributeAt(int16_t row, int16_t column) { return CellAt(row, column).attribute; }

void SetCell(int16_t row, int16_t column, Cell cell) {
  if (!IsOnScreen(row, column)) return;
  CellOf(row, column) = cell;
  ++state.generation;
}

std::string TextAt(int16_t row, int16_t first, int16_t last) {
  // Any negative last means the last column; columns outside the screen add zero bytes.
  if (last < 0) last = state.columns;
  std::string out;
  for (int16_t c = first; c <= last; ++c) out.push_back(static_cast<char>(CharAt(row, c)));
  return out;
}

const Cells& AllCells() { return state.cells; }
uint64_t Generation() { return state.generation; }

// The screen starts blank, as after Reset.
namespace {
// Must stay below state, since objects in one source file are constructed in the order of their
// definition.
struct InitialReset {
  InitialReset() { Reset(); }
} initializer;
}  // namespace

}  // namespace text_screen

// The viewer's grid of cells and its colours.
#include "viewer/canvas.h"

#include <algorithm>

#include "platform/curses_terminal.h"

uint8_t PaintAttribute(Paint paint, bool colors) {
  // Colour: background * 16 + foreground. Monochrome: 0x07 normal, 0x0F
  // bright, 0x70 reverse, 0x01 underline (on a monochrome adapter).
  struct Pair {
    uint8_t color, mono;
  };
  static constexpr Pair kPaints[] = {
      {0x17, 0x07},  // normal: light grey on blue
      {0x30, 0x70},  // heading: black on cyan
      {0x70, 0x70},  // selected: black on light grey
      {0x1C, 0x0F},  // invalid: light red on blue
      {0x4F, 0x70},  // invalid selected: white on red
      {0x18, 0x07},  // dimmed: dark grey on blue
      {0x30, 0x70},  // status
      {0x1E, 0x0F},  // message: yellow on blue
      {0x2F, 0x70},  // marked bytes: white on green
      {0x1C, 0x01},  // missing bytes
      {0x70, 0x70},  // dialog
  };
  const Pair& pair = kPaints[static_cast<std::size_t>(paint)];
  return colors ? pair.color : pair.mono;
}

namespace {

// UTF-8 text as code page 437 bytes, one per character ('?' for one the
// code page lacks, and for control characters).
std::string ToScreenText(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<uint8_t>(text[i]);
    char32_t c = lead;
    std::size_t n = 1;
    if (lead >= 0xF0) n = 4, c = lead & 0x07;
    else if (lead >= 0xE0) n = 3, c = lead & 0x0F;
    else if (lead >= 0xC0) n = 2, c = lead & 0x1F;
    else if (lead >= 0x80) n = 1, c = U'?';
    if (i + n > text.size()) n = text.size() - i;
    for (std::size_t k = 1; k < n; ++k) c = (c << 6) | (static_cast<uint8_t>(text[i + k]) & 0x3F);
    i += n;
    if (c < 0x20 || c == 0x7F) {
      out += '?';
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const int16_t b = terminal::Cp437Of(c);
    out += b > 0 ? static_cast<char>(b) : '?';
  }
  return out;
}

}  // namespace

Canvas::Canvas(int rows, int columns)
    : rows_(rows), columns_(columns), characters_(static_cast<std::size_t>(rows * columns), ' '),
      paints_(static_cast<std::size_t>(rows * columns), Paint::kNormal) {}

void Canvas::Clear() {
  std::fill(characters_.begin(), characters_.end(), ' ');
  std::fill(paints_.begin(), paints_.end(), Paint::kNormal);
}

int Canvas::Put(int row, int column, std::string_view text, Paint paint, int width) {
  if (row < 1 || row > rows_) return 0;
  const std::string shown = ToScreenText(text);
  const int limit = width < 0 ? columns_ - column + 1 : std::min(width, columns_ - column + 1);
  int written = 0;
  for (std::size_t i = 0; i < shown.size() && written < limit; ++i, ++written) {
    const int c = column + written;
    if (c < 1) continue;
    const std::size_t at = Index(row, c);
    characters_[at] = static_cast<uint8_t>(shown[i]);
    paints_[at] = paint;
  }
  return written;
}

void Canvas::Fill(int row, int column, int width, char character, Paint paint) {
  Put(row, column, std::string(static_cast<std::size_t>(std::max(width, 0)), character), paint, width);
}

void Canvas::SetPaint(int row, int column, int width, Paint paint) {
  if (row < 1 || row > rows_) return;
  for (int c = std::max(column, 1); c < column + width && c <= columns_; ++c)
    paints_[Index(row, c)] = paint;
}

void Canvas::SetCell(int row, int column, uint8_t character, Paint paint) {
  if (!Holds(row, column)) return;
  const std::size_t at = Index(row, column);
  characters_[at] = character;
  paints_[at] = paint;
}

text_screen::Cell Canvas::At(int row, int column) const {
  if (!Holds(row, column)) return {0, 0};
  const std::size_t at = Index(row, column);
  return {characters_[at], PaintAttribute(paints_[at], text_screen::HasColors())};
}

Paint Canvas::PaintAt(int row, int column) const {
  if (!Holds(row, column)) return Paint::kNormal;
  return paints_[Index(row, column)];
}

std::string Canvas::Text(int row) const {
  if (row < 1 || row > rows_) return "";
  const auto begin = characters_.begin() + (row - 1) * columns_;
  return std::string(begin, begin + columns_);
}

void Canvas::Present() const {
  for (int r = 1; r <= std::min<int>(rows_, text_screen::Rows()); ++r)
    for (int c = 1; c <= std::min<int>(columns_, text_screen::Columns()); ++c)
      text_screen::SetCell(static_cast<int16_t>(r), static_cast<int16_t>(c), At(r, c));
}

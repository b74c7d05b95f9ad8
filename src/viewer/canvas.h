// The viewer's drawing surface: a grid of cells of any size (the size of
// the terminal, 80 x 24 or larger), with the colours of the viewer's
// parts from one table, shown on the text screen by Present.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/screen.h"

// What a cell belongs to; its attribute comes from PaintAttribute.
enum class Paint : uint8_t {
  kNormal = 0,
  kHeading = 1,
  kSelected = 2,
  kInvalid = 3,          // an invalid field
  kInvalidSelected = 4,
  kDimmed = 5,           // an invalid REDEFINES alternative, FILLER
  kStatus = 6,
  kMessage = 7,
  kMarked = 8,           // the selected field's bytes in the dump
  kMissing = 9,          // bytes a truncated record lacks
  kDialog = 10,
};

// The attribute byte of a paint in colour or in monochrome (where only
// normal, bright, underline and reverse are told apart).
uint8_t PaintAttribute(Paint paint, bool colors);

class Canvas {
 public:
  Canvas(int rows, int columns);
  int Rows() const { return rows_; }
  int Columns() const { return columns_; }
  void Clear();
  // TEXT (UTF-8; characters outside code page 437 show as '?') from
  // (row, column), 1-based, at most WIDTH cells (-1: to the right edge);
  // what falls outside is left out. Returns the cells written.
  int Put(int row, int column, std::string_view text, Paint paint, int width = -1);
  // WIDTH cells of one character.
  void Fill(int row, int column, int width, char character, Paint paint);
  void SetPaint(int row, int column, int width, Paint paint);
  // One cell: a code page 437 byte.
  void SetCell(int row, int column, uint8_t character, Paint paint);
  text_screen::Cell At(int row, int column) const;
  // The characters of a row, as code page 437 bytes.
  std::string Text(int row) const;
  Paint PaintAt(int row, int column) const;
  // Copies the cells onto the text screen (as much as it holds), in the
  // attributes of its colour or monochrome mode.
  void Present() const;

 private:
  bool Holds(int row, int column) const { return row >= 1 && row <= rows_ && column >= 1 && column <= columns_; }
  // Where the cell of (row, column) stands in characters_ and paints_.
  std::size_t Index(int row, int column) const { return static_cast<std::size_t>((row - 1) * columns_ + (column - 1)); }

  int rows_;
  int columns_;
  std::vector<uint8_t> characters_;
  std::vector<Paint> paints_;
};

// Framed boxes with a title, a separator, a message row and a shadow.
#include "ui/framed_box.h"

#include "platform/screen.h"
#include "ui/text_attribute.h"

namespace {

// A shadowed cell keeps its character and turns light grey on black.
void ShadeCell(int row, int column) {
  constexpr uint8_t kShadowAttribute = 7;
  if (row < 1 || row > text_screen::kRows || column < 1 || column > text_screen::kColumns) return;
  const auto r = static_cast<int16_t>(row), c = static_cast<int16_t>(column);
  text_screen::Cell cell = text_screen::CellAt(r, c);
  cell.attribute = kShadowAttribute;
  text_screen::SetCell(r, c, cell);
}

}  // namespace

void DrawFramedBox(int16_t top_row, int16_t left_column, int16_t text_height, int16_t text_width, const std::string& title,
                   int16_t box_attribute, bool clear_inside, int16_t blank_attribute) {
  const int16_t saved_attribute = text_screen::GetAttribute();
  const bool saved_cursor_visible = text_screen::IsCursorVisible();
  const int16_t saved_row = text_screen::CursorRow(), saved_column = text_screen::CursorColumn();

  const std::size_t width = text_width > 0 ? static_cast<std::size_t>(text_width) : 0;
  std::string top_line = "\xC9" + std::string(width, '\xCD') + "\xBB";
  std::string middle_line = "\xC7" + std::string(width, '\xC4') + "\xB6";
  std::string bottom_line = "\xC8" + std::string(width, '\xCD') + "\xBC";

  text_screen::MoveCursor(top_row, left_column);
  text_screen::SetCursorVisible(false);
  SetTextAttribute(box_attribute);
  const int separator = top_row + text_height + 1;
  text_screen::PutText(top_row, left_column, top_line);
  text_screen::PutText(static_cast<int16_t>(separator), left_column, middle_line);
  text_screen::PutText(static_cast<int16_t>(top_row + text_height + 3), left_column, bottom_line);
  for (int row = top_row + 1; row <= top_row + text_height + 2; ++row) {
    if (row == separator) continue;
    text_screen::PutText(static_cast<int16_t>(row), left_column, "\xBA");
    text_screen::PutText(static_cast<int16_t>(row), static_cast<int16_t>(left_column + text_width + 1), "\xBA");
  }
  if (!title.empty()) text_screen::PutText(top_row, static_cast<int16_t>(left_column + 3), " " + title + " ");
  if (clear_inside) {
    SetTextAttribute(blank_attribute);
    const std::string blanks(width, ' ');
    for (int row = top_row + 1; row <= top_row + text_height + 2; ++row)
      if (row != separator) text_screen::PutText(static_cast<int16_t>(row), static_cast<int16_t>(left_column + 1), blanks);
  }
  // The shadow is the box moved one row down and two columns right.
  const int right = left_column + text_width + 2;
  for (int row = top_row + 1; row <= top_row + text_height + 4; ++row) {
    ShadeCell(row, right);
    ShadeCell(row, right + 1);
  }
  for (int column = left_column + 2; column <= right + 1; ++column) ShadeCell(top_row + text_height + 4, column);

  SetTextAttribute(saved_attribute);
  text_screen::MoveCursor(saved_row, saved_column);
  text_screen::SetCursorVisible(saved_cursor_visible);
}

// The message row of the input form and the red error box.
#include "ui/message_box.h"

#include "platform/keyboard.h"
#include "platform/screen.h"
#include "ui/text_attribute.h"

namespace {

// The message row lies between the separator and the bottom line of the
// input form's box (corner row 3, column 12, 7 text rows, 55 columns wide).
constexpr int16_t kMessageRow = 3 + 7 + 2;
constexpr int16_t kMessageColumn = 12 + 1;
constexpr std::size_t kMessageWidth = 55;

}  // namespace

void PrintInMessageArea(const std::string& text) {
  text_screen::MoveCursor(kMessageRow, kMessageColumn);
  text_screen::Print(std::string(kMessageWidth, ' '));
  text_screen::MoveCursor(kMessageRow, kMessageColumn);
  text_screen::Print(text);
}

void ErrorBox::Show(int16_t row, int16_t column, const std::string& text) {
  constexpr int16_t kMessageAttribute = colors::Attribute(colors::kBrightWhite, colors::kRed);
  const int16_t saved_row = text_screen::CursorRow(), saved_column = text_screen::CursorColumn();
  const int16_t saved_attribute = text_screen::GetAttribute();
  const bool saved_cursor_visible = text_screen::IsCursorVisible();
  const text_screen::SavedRows saved = text_screen::SaveRows(row, 3);

  text_screen::SetCursorVisible(false);
  SetTextAttribute(kMessageAttribute);
  const std::string line(text.size(), '\xCD');
  // A box reaching past the screen is cut at its edge rather than wrapped
  // onto rows that are not saved.
  text_screen::PutText(row, column, "\xC9" + line + "\xBB");
  text_screen::PutText(static_cast<int16_t>(row + 1), column, "\xBA" + text + "\xBA");
  text_screen::PutText(static_cast<int16_t>(row + 2), column, "\xC8" + line + "\xBC");
  text_screen::MoveCursor(saved_row, saved_column);
  text_screen::SetCursorVisible(saved_cursor_visible);

  keyboard::WaitForKey();

  text_screen::RestoreRows(saved);
  SetTextAttribute(saved_attribute);
}

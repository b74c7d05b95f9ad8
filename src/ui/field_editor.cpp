// The one-line field editor.
#include "ui/field_editor.h"

#include <algorithm>
#include <string_view>

#include "cobol/data_entry.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace {

// Shows columns first .. first + width - 1 of the field's text.
void DrawVisiblePart(const std::string& buffer, int16_t row, int16_t left_column, std::size_t first, std::size_t width) {
  text_screen::SetCursorVisible(false);
  text_screen::MoveCursor(row, left_column);
  text_screen::Print(std::string_view(buffer).substr(first, width));
}

}  // namespace

void FieldEditor::ApplyInsertModeCursor() const {
  text_screen::SetCursorShape(inserting_ ? text_screen::CursorShape::kUnderline : text_screen::CursorShape::kBlock);
}

int16_t FieldEditor::Edit(std::string& text, int16_t left_column, int16_t width, bool upper_case, int16_t capacity) {
  const text_screen::CursorShape callers_shape = text_screen::GetCursorShape();
  const std::size_t shown = static_cast<std::size_t>(std::max<int16_t>(width, 0));
  const std::size_t n = std::max(shown, static_cast<std::size_t>(std::max<int16_t>(capacity, 0)));
  std::string buffer = text.substr(0, n);
  buffer.resize(n, ' ');
  const int16_t row = text_screen::CursorRow();
  std::size_t first = 0;  // first character shown in the field's columns
  DrawVisiblePart(buffer, row, left_column, first, shown);
  ApplyInsertModeCursor();
  std::size_t at = 0;  // cursor position in the text, 0-based
  int16_t key_code = 0;

  for (bool done = false; !done;) {
    text_screen::MoveCursor(row, static_cast<int16_t>(left_column + (at - first)));
    text_screen::SetCursorVisible(true);
    key_code = keyboard::ReadKey();
    if (upper_case && key_code > 0 && key_code < 256)
      key_code = static_cast<uint8_t>(UpperCaseChar(static_cast<char>(key_code)));
    last_key_ = key_code;
    if (n == 0) break;  // a field without room takes no keys
    bool changed = false;
    switch (key_code) {
      case keys::kBackspace:
        if (at == 0) {
          sound::Beep();
          break;
        }
        --at;
        if (inserting_) {
          buffer.erase(at, 1);
          buffer.push_back(' ');
        } else {
          buffer[at] = ' ';
        }
        changed = true;
        break;
      case keys::kEnter:
      case keys::kEscape:
      case keys::kUpArrow:
      case keys::kDownArrow:
        done = true;
        break;
      case keys::kLeftArrow:
        if (at == 0)
          sound::Beep();
        else
          --at;
        break;
      case keys::kRightArrow:
        if (at + 1 == n)
          sound::Beep();
        else
          ++at;
        break;
      case keys::kHome:
        at = 0;
        break;
      case keys::kEnd: {
        const std::size_t last = buffer.find_last_not_of(' ');
        at = last == std::string::npos ? 0 : std::min(last + 1, n - 1);
        break;
      }
      case keys::kInsert:
        inserting_ = !inserting_;
        ApplyInsertModeCursor();
        break;
      case keys::kDelete:
        buffer.erase(at, 1);
        buffer.push_back(' ');
        changed = true;
        break;
      default:
        if (key_code >= 32 && key_code <= 254) {
          const char ch = static_cast<char>(key_code);
          if (inserting_) {
            buffer.insert(at, 1, ch);
            buffer.pop_back();  // the last character of a full field is lost
          } else {
            buffer[at] = ch;
          }
          changed = true;
          if (at + 1 < n) ++at;
        } else {
          done = true;
        }
        break;
    }
    // The text scrolls so that the cursor stays within the field.
    std::size_t new_first = first;
    if (at < first)
      new_first = at;
    else if (at >= first + shown)
      new_first = at - shown + 1;
    if (changed || new_first != first) {
      first = new_first;
      DrawVisiblePart(buffer, row, left_column, first, shown);
    }
  }
  text = buffer;
  text_screen::SetCursorShape(callers_shape);
  return key_code;
}

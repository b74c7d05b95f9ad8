// The one-line field editor.
#include "ui/field_editor.h"

#include "cobol/data_entry.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace {

struct EditState {
  bool first_call_done = false;
  int16_t inserting = kTrue;
  int16_t cell_height = 7;
};
EditState state;

// Insert mode shows a thin underline, overtype the lower half of the cell.
void ApplyInsertModeCursor() {
  if (state.inserting != kFalse)
    text_screen::SetCursorShape(static_cast<int16_t>(state.cell_height - 1), state.cell_height);
  else
    text_screen::SetCursorShape(static_cast<int16_t>(state.cell_height / 2), state.cell_height);
}

// Rewrites the field from position pos (1-based) to its end, or count
// characters of it.
void RedrawField(const std::string& buffer, int16_t row, int16_t left_column, int16_t pos, std::size_t count = std::string::npos) {
  text_screen::SetCursorVisible(false);
  text_screen::MoveCursor(row, static_cast<int16_t>(left_column + pos - 1));
  text_screen::Print(std::string_view(buffer).substr(static_cast<std::size_t>(pos - 1), count));
}

}  // namespace

void EditField(std::string& text, const int16_t& left_column, const int16_t& field_size, int16_t& key_code,
                const int16_t& upper_case) {
  int16_t top_scan_line, bottom_scan_line;
  text_screen::GetCursorShape(top_scan_line, bottom_scan_line);
  if (!state.first_call_done) {
    state.first_call_done = true;
    state.inserting = kTrue;
    state.cell_height = text_screen::VideoMode() == text_screen::kMonoMode ? 12 : 7;
  }
  const int16_t size = field_size > 0 ? field_size : 0;
  const std::size_t n = static_cast<std::size_t>(size);
  std::string buffer = text.substr(0, n);
  buffer.resize(n, ' ');
  const int16_t row = text_screen::CursorRow();
  text_screen::MoveCursor(row, left_column);
  text_screen::Print(buffer);
  ApplyInsertModeCursor();
  int16_t cursor_pos = 1;

  for (bool done = false; !done;) {
    text_screen::MoveCursor(row, static_cast<int16_t>(left_column + cursor_pos - 1));
    text_screen::SetCursorVisible(true);
    key_code = keyboard::ReadKey();
    if (upper_case != 0 && key_code > 0 && key_code < 256)
      key_code = static_cast<uint8_t>(UpperCaseChar(static_cast<char>(key_code)));
    if (n == 0) break;  // a field without room takes no keys
    const std::size_t at = static_cast<std::size_t>(cursor_pos - 1);
    switch (key_code) {
      case kBackspace:
        if (cursor_pos == 1) {
          sound::Beep();
          break;
        }
        --cursor_pos;
        if (state.inserting != kFalse) {
          buffer.erase(at - 1, 1);
          buffer.push_back(' ');
        } else {
          buffer[at - 1] = ' ';
        }
        RedrawField(buffer, row, left_column, cursor_pos);
        break;
      case kEnter:
      case kEscape:
      case kUpArrow:
      case kDownArrow:
        done = true;
        break;
      case kLeftArrow:
        if (cursor_pos == 1)
          sound::Beep();
        else
          --cursor_pos;
        break;
      case kRightArrow:
        if (cursor_pos == size)
          sound::Beep();
        else
          ++cursor_pos;
        break;
      case kHome:
        cursor_pos = 1;
        break;
      case kEnd: {
        std::size_t last = buffer.find_last_not_of(' ');
        cursor_pos = last == std::string::npos ? 1 : static_cast<int16_t>(std::min<std::size_t>(last + 2, n));
        break;
      }
      case kInsert:
        state.inserting = state.inserting != kFalse ? kFalse : kTrue;
        ApplyInsertModeCursor();
        break;
      case kDelete:
        buffer.erase(at, 1);
        buffer.push_back(' ');
        RedrawField(buffer, row, left_column, cursor_pos);
        break;
      default:
        if (key_code >= 32 && key_code <= 254) {
          const char ch = static_cast<char>(key_code);
          if (state.inserting != kFalse) {
            buffer.insert(at, 1, ch);
            buffer.pop_back();  // the last character of a full field is lost
            RedrawField(buffer, row, left_column, cursor_pos);
          } else {
            buffer[at] = ch;
            RedrawField(buffer, row, left_column, cursor_pos, 1);
          }
          if (cursor_pos < size) ++cursor_pos;
        } else {
          done = true;
        }
        break;
    }
  }
  text = buffer;
  text_screen::SetCursorShape(top_scan_line, bottom_scan_line);
}

namespace field_editor {
void Reset() { state = EditState{}; }
int16_t InsertMode() { return state.inserting; }
}  // namespace EDITU

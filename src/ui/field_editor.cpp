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

// What a key did to the field being edited.
enum class KeyEffect { kKept, kChanged, kEndsEditing };

// The text of one edit: all of it held, part of it shown in the field's
// columns, and the cursor in it.
class EditedField {
 public:
  EditedField(const std::string& text, int16_t row, int16_t left_column, int16_t width, int16_t capacity)
      : row_(row),
        left_column_(left_column),
        shown_(static_cast<std::size_t>(std::max<int16_t>(width, 0))),
        room_(std::max(shown_, static_cast<std::size_t>(std::max<int16_t>(capacity, 0)))),
        buffer_(text.substr(0, room_)) {
    buffer_.resize(room_, ' ');
  }

  const std::string& Text() const { return buffer_; }
  bool HasNoRoom() const { return room_ == 0; }

  // Shows columns first_ .. first_ + shown_ - 1 of the text.
  void Draw() const {
    text_screen::SetCursorVisible(false);
    text_screen::MoveCursor(row_, left_column_);
    text_screen::Print(std::string_view(buffer_).substr(first_, shown_));
  }

  void ShowCursor() const {
    text_screen::MoveCursor(row_, static_cast<int16_t>(left_column_ + (at_ - first_)));
    text_screen::SetCursorVisible(true);
  }

  // The text scrolls so that the cursor stays within the field; it is
  // drawn again when it changed or scrolled.
  void Follow(KeyEffect effect) {
    std::size_t new_first = first_;
    if (at_ < first_)
      new_first = at_;
    else if (at_ >= first_ + shown_)
      new_first = at_ - shown_ + 1;
    if (effect == KeyEffect::kChanged || new_first != first_) {
      first_ = new_first;
      Draw();
    }
  }

  // Every key but Insert, which the editor keeps for itself.
  KeyEffect Apply(int16_t key_code, bool inserting) {
    switch (key_code) {
      case keys::kBackspace: return Backspace(inserting);
      case keys::kEnter:
      case keys::kEscape:
      case keys::kUpArrow:
      case keys::kDownArrow: return KeyEffect::kEndsEditing;
      case keys::kLeftArrow: return MoveCursor(at_ > 0, -1);
      case keys::kRightArrow: return MoveCursor(at_ + 1 < room_, 1);
      case keys::kHome:
        at_ = 0;
        return KeyEffect::kKept;
      case keys::kEnd: return MoveToEnd();
      case keys::kDelete:
        buffer_.erase(at_, 1);
        buffer_.push_back(' ');
        return KeyEffect::kChanged;
      default:
        if (key_code >= 32 && key_code <= 254) return Type(static_cast<char>(key_code), inserting);
        return KeyEffect::kEndsEditing;
    }
  }

 private:
  KeyEffect Backspace(bool inserting) {
    if (at_ == 0) {
      sound::Beep();
      return KeyEffect::kKept;
    }
    --at_;
    if (inserting) {
      buffer_.erase(at_, 1);
      buffer_.push_back(' ');
    } else {
      buffer_[at_] = ' ';
    }
    return KeyEffect::kChanged;
  }

  // A step left or right where possible, a beep where not.
  KeyEffect MoveCursor(bool possible, int step) {
    if (!possible)
      sound::Beep();
    else
      at_ = static_cast<std::size_t>(static_cast<long>(at_) + step);
    return KeyEffect::kKept;
  }

  // After the last character that is not a blank, within the field.
  KeyEffect MoveToEnd() {
    const std::size_t last = buffer_.find_last_not_of(' ');
    at_ = last == std::string::npos ? 0 : std::min(last + 1, room_ - 1);
    return KeyEffect::kKept;
  }

  KeyEffect Type(char ch, bool inserting) {
    if (inserting) {
      buffer_.insert(at_, 1, ch);
      buffer_.pop_back();  // the last character of a full field is lost
    } else {
      buffer_[at_] = ch;
    }
    if (at_ + 1 < room_) ++at_;
    return KeyEffect::kChanged;
  }

  const int16_t row_;
  const int16_t left_column_;
  const std::size_t shown_;  // columns shown
  const std::size_t room_;   // characters held
  std::string buffer_;
  std::size_t first_ = 0;  // first character shown in the field's columns
  std::size_t at_ = 0;     // cursor position in the text, 0-based
};

}  // namespace

void FieldEditor::ApplyInsertModeCursor() const {
  text_screen::SetCursorShape(inserting_ ? text_screen::CursorShape::kUnderline : text_screen::CursorShape::kBlock);
}

int16_t FieldEditor::ReadFieldKey(bool upper_case) {
  int16_t key_code = keyboard::ReadKey();
  if (upper_case && key_code > 0 && key_code < 256)
    key_code = static_cast<uint8_t>(UpperCaseChar(static_cast<char>(key_code)));
  last_key_ = key_code;
  return key_code;
}

int16_t FieldEditor::Edit(std::string& text, int16_t left_column, int16_t width, bool upper_case, int16_t capacity) {
  const text_screen::CursorShape callers_shape = text_screen::GetCursorShape();
  EditedField field(text, text_screen::CursorRow(), left_column, width, capacity);
  field.Draw();
  ApplyInsertModeCursor();
  int16_t key_code = 0;
  for (bool done = false; !done;) {
    field.ShowCursor();
    key_code = ReadFieldKey(upper_case);
    if (field.HasNoRoom()) break;  // a field without room takes no keys
    KeyEffect effect = KeyEffect::kKept;
    if (key_code == keys::kInsert) {
      inserting_ = !inserting_;
      ApplyInsertModeCursor();
    } else {
      effect = field.Apply(key_code, inserting_);
    }
    field.Follow(effect);
    done = effect == KeyEffect::kEndsEditing;
  }
  text = field.Text();
  text_screen::SetCursorShape(callers_shape);
  return key_code;
}

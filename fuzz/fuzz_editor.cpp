// The field editor on the virtual screen, fed a random key script.
//
// Input: column, width, upper-case flag and starting text, then the keys
// (one byte each: a printable character, or an editing, cursor or exit key
// from a table). The editor is called again after every exit key until the
// script is used up, as the input form does.
//
// Checked after every call: the text comes back exactly MAXSIZE characters
// long; the field on the screen shows it; nothing outside the field's cells
// has changed; the cursor is on the field's row; the key returned is one the
// editor leaves to its caller.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/field_editor.h"

namespace {

const int16_t kSpecialKeys[] = {keys::kBackspace, keys::kTab,   keys::kEnter,         keys::kEscape,   keys::kShiftTab, keys::kAltD,     keys::kF1,    keys::kF10,
                               keys::kHome,    keys::kUpArrow,  keys::kPageUp,     keys::kLeftArrow, keys::kRightArrow, keys::kEnd, keys::kDownArrow, keys::kPageDown,
                               keys::kInsert,  keys::kDelete,   keys::kCtrlEnd,    keys::kCtrlHome, 255,      1,        127,      -1,
                               -200,    154,      129};

int16_t KeyFromByte(uint8_t b) {
  constexpr size_t kKeyCount = sizeof kSpecialKeys / sizeof kSpecialKeys[0];
  if (b >= 0x20 && b < 0x7f) return b;  // printable: typed as is
  return kSpecialKeys[b % kKeyCount];
}

// Keys the editor handles itself and never returns.
bool IsEditingKey(int16_t k) {
  return k == keys::kBackspace || k == keys::kLeftArrow || k == keys::kRightArrow || k == keys::kHome || k == keys::kEnd || k == keys::kInsert ||
         k == keys::kDelete || (k >= 32 && k <= 254);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int16_t left_column = static_cast<int16_t>(1 + data[0] % 80);
  const int16_t field_size = static_cast<int16_t>(1 + data[1] % (81 - left_column));
  const bool upper_case = (data[2] & 1) != 0;
  const int16_t row = static_cast<int16_t>(1 + (data[2] >> 1) % 25);
  size_t textlen = data[3] % 100;
  size_t pos = 4;
  std::string text(reinterpret_cast<const char*>(data + pos), std::min(textlen, size - pos));
  pos += text.size();

  text_screen::Reset();
  keyboard::Reset();
  FieldEditor editor;
  // A patterned screen, so that a stray write shows.
  for (int16_t r = 1; r <= text_screen::kRows; ++r)
    for (int16_t c = 1; c <= text_screen::kColumns; ++c) {
      const int i = text_screen::CellIndex(r, c);
      text_screen::SetCell(r, c, {static_cast<uint8_t>(i * 14 + 3), static_cast<uint8_t>(i * 14 + 10)});
    }
  text_screen::SetAttribute(0x1e);
  const text_screen::Cells before = text_screen::AllCells();

  std::vector<int16_t> keys;
  for (; pos < size; ++pos) keys.push_back(KeyFromByte(data[pos]));
  keyboard::PushKeys(keys);

  for (int call = 0; call < 1000; ++call) {
    text_screen::MoveCursor(row, left_column);
    const int16_t key_code = editor.Edit(text, left_column, field_size, upper_case);
    FUZZCHECK(text.size() == static_cast<size_t>(field_size), "text of %zu characters for a field of %d", text.size(),
              field_size);
    FUZZCHECK(!IsEditingKey(key_code), "editing key %d returned", key_code);
    FUZZCHECK(text_screen::CursorRow() == row, "cursor left the field's row: %d", text_screen::CursorRow());
    const text_screen::Cells& now = text_screen::AllCells();
    for (int16_t r = 1; r <= text_screen::kRows; ++r)
      for (int16_t c = 1; c <= text_screen::kColumns; ++c) {
        const auto i = static_cast<size_t>(text_screen::CellIndex(r, c));
        bool infield = r == row && c >= left_column && c < left_column + field_size;
        if (infield) {
          FUZZCHECK(now[i].character == static_cast<uint8_t>(text[static_cast<size_t>(c - left_column)]),
                    "screen column %d shows %d, text has %d", c, now[i].character,
                    static_cast<uint8_t>(text[static_cast<size_t>(c - left_column)]));
        } else {
          FUZZCHECK(now[i] == before[i], "cell %d,%d changed outside the field", r, c);
        }
      }
    if (keyboard::PendingKeyCount() == 0) break;
  }
  return 0;
}

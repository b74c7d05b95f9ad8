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
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/field_editor.h"

namespace {

const int16_t SPECIALKEYS[] = {DBSPACE, TABKEY,   CR,         ESCAPE,   SHIFTTAB, ALTD,     F1KEY,    F10KEY,
                               HOME,    UPARROW,  PAGEUP,     LEFTARROW, RIGHTARROW, ENDKEY, DOWNARROW, PAGEDOWN,
                               INSERT,  DELETE,   CTRLEND,    CTRLHOME, 255,      1,        127,      -1,
                               -200,    154,      129};

int16_t KEYFROMBYTE(uint8_t b) {
  constexpr size_t n = sizeof SPECIALKEYS / sizeof SPECIALKEYS[0];
  if (b >= 0x20 && b < 0x7f) return b;  // printable: typed as is
  return SPECIALKEYS[b % n];
}

// Keys the editor handles itself and never returns.
bool EDITINGKEY(int16_t k) {
  return k == DBSPACE || k == LEFTARROW || k == RIGHTARROW || k == HOME || k == ENDKEY || k == INSERT ||
         k == DELETE || (k >= 32 && k <= 254);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  const int16_t LEFTCOL = static_cast<int16_t>(1 + data[0] % 80);
  const int16_t MAXSIZE = static_cast<int16_t>(1 + data[1] % (81 - LEFTCOL));
  const int16_t UPPER = (data[2] & 1) ? -1 : 0;
  const int16_t ROW = static_cast<int16_t>(1 + (data[2] >> 1) % 25);
  size_t textlen = data[3] % 100;
  size_t pos = 4;
  std::string TEXT(reinterpret_cast<const char*>(data + pos), std::min(textlen, size - pos));
  pos += TEXT.size();

  SCREEN::RESET();
  KEYBOARD::RESET();
  EDITU::RESET();
  // A patterned screen, so that a stray write shows.
  for (uint16_t off = 0; off < SCREEN::BUFFERBYTES; ++off)
    SCREEN::POKE(SCREEN::COLORSEGMENT, off, static_cast<uint8_t>(off * 7 + 3));
  SCREEN::SETATTRIBUTE(0x1e);
  std::vector<uint8_t> before(SCREEN::BUFFER(), SCREEN::BUFFER() + SCREEN::BUFFERBYTES);

  std::vector<int16_t> keys;
  for (; pos < size; ++pos) keys.push_back(KEYFROMBYTE(data[pos]));
  KEYBOARD::PUSHKEYS(keys);

  for (int call = 0; call < 1000; ++call) {
    SCREEN::LOCATE(ROW, LEFTCOL);
    int16_t KEYCODE = 0;
    EDITSTRING(TEXT, LEFTCOL, MAXSIZE, KEYCODE, UPPER);
    FUZZCHECK(TEXT.size() == static_cast<size_t>(MAXSIZE), "text of %zu characters for a field of %d", TEXT.size(),
              MAXSIZE);
    FUZZCHECK(!EDITINGKEY(KEYCODE), "editing key %d returned", KEYCODE);
    FUZZCHECK(SCREEN::CURSORROW() == ROW, "cursor left the field's row: %d", SCREEN::CURSORROW());
    const uint8_t* now = SCREEN::BUFFER();
    for (int16_t r = 1; r <= SCREEN::ROWS; ++r)
      for (int16_t c = 1; c <= SCREEN::COLUMNS; ++c) {
        uint16_t off = SCREEN::CELLOFFSET(r, c);
        bool infield = r == ROW && c >= LEFTCOL && c < LEFTCOL + MAXSIZE;
        if (infield) {
          FUZZCHECK(now[off] == static_cast<uint8_t>(TEXT[static_cast<size_t>(c - LEFTCOL)]),
                    "screen column %d shows %d, text has %d", c, now[off],
                    static_cast<uint8_t>(TEXT[static_cast<size_t>(c - LEFTCOL)]));
        } else {
          FUZZCHECK(now[off] == before[off] && now[off + 1] == before[off + 1], "cell %d,%d changed outside the field",
                    r, c);
        }
      }
    if (KEYBOARD::PENDING() == 0) break;
  }
  return 0;
}

// The one-line field editor.
#pragma once

#include <cstdint>
#include <string>

// Edits TEXT (cut or blank-padded to MAXSIZE characters) on the cursor's row
// from column LEFTCOL, in the current attribute, until a key it does not
// handle itself: Enter, Escape, Up, Down, Tab, Shift+Tab, function and Alt
// keys, Page Up/Down, control characters and 255. Returns the edited text,
// MAXSIZE characters, and that key in KEYCODE. A non-zero UpperAsciiChar upper-cases
// typed characters. Insert mode starts on and carries over between calls.
void EditField(std::string& text, const int16_t& left_column, const int16_t& field_size, int16_t& key_code,
                const int16_t& upper_case);

namespace field_editor {
// Back to the state before the first call (insert mode on next time).
void Reset();
// Insert mode: TRUE or FALSE.
int16_t InsertMode();
}  // namespace EDITU

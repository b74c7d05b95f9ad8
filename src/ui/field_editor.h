// The one-line field editor and the insert mode it keeps for the run.
#pragma once

#include <cstdint>
#include <string>

// Edits a text field on the cursor's row. One editor serves the whole
// interactive run, so that the insert mode the user left carries over to
// the next field and the next form; it starts in insert mode.
class FieldEditor {
 public:
  // Edits text (cut or blank-padded to capacity characters; a capacity
  // below width counts as width) shown in width columns from left_column,
  // in the current attribute, until a key the editor does not handle
  // itself: Enter, Escape, Up, Down, Tab, Shift+Tab, function and Alt keys,
  // Page Up/Down, control characters and 255. A text longer than the field
  // scrolls within it as the cursor moves. text comes back as edited,
  // capacity characters; the key that ended editing is returned. With
  // upper_case, typed characters are upper-cased.
  int16_t Edit(std::string& text, int16_t left_column, int16_t width, bool upper_case, int16_t capacity = 0);

  bool IsInserting() const { return inserting_; }
  // The key read last, after upper-casing: while editing, the key in hand.
  int16_t LastKey() const { return last_key_; }

 private:
  // Insert mode shows a thin underline, overtype a block.
  void ApplyInsertModeCursor() const;
  // The next key, upper-cased with upper_case; kept as the last key.
  int16_t ReadFieldKey(bool upper_case);

  bool inserting_ = true;
  int16_t last_key_ = 0;
};

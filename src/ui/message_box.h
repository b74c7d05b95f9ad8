// Status text: the message row of the input form and the red error box.
#pragma once

#include <cstdint>
#include <string>

// Clears the message row of the input form (row 12, columns 13-67) in the
// current attribute and writes text from column 13; the cursor stays right
// after the text. A longer text runs over the box's side.
void PrintInMessageArea(const std::string& text);

// The red error box.
class ErrorBox {
 public:
  // Shows text in a red double-lined box, 3 rows high and the text's length
  // plus 2 wide, with its corner at (row, column); waits for a key without
  // taking it, then puts back the three rows the box stands on exactly as
  // they were. Output attribute, cursor and its visibility are kept.
  void Show(int16_t row, int16_t column, const std::string& text);
};

// Framed boxes.
#pragma once

#include <cstdint>
#include <string>

// Draws a double-lined box with its upper-left corner at (ULY, ULX):
// TEXTHEIGHT text rows, a separator line, a message row and the bottom line,
// TEXTWIDTH columns between the sides, TitleText (if any) in the top line from
// column ULX + 3, frame and title in BOXATT. A non-zero BLANKING clears the
// text rows and the message row in BLANKATT. A shadow one row down and two
// columns right turns the attributes it falls on to light grey on black and
// leaves their characters. Output attribute, cursor position and cursor
// visibility are left as they were.
void DrawFramedBox(const int16_t& top_row, const int16_t& left_column, const int16_t& text_height, const int16_t& text_width,
                    const std::string& title, const int16_t& box_attribute, const int16_t& clear_inside,
                    const int16_t& blank_attribute);

// Framed boxes.
#pragma once

#include <cstdint>
#include <string>

// Draws a double-lined box with its upper-left corner at (top_row,
// left_column): text_height text rows, a separator line, a message row and
// the bottom line, text_width columns between the sides, the title (if any)
// in the top line from column left_column + 3, frame and title in
// box_attribute. clear_inside clears the text rows and the message row in
// blank_attribute. A shadow one row down and two
// columns right turns the attributes it falls on to light grey on black and
// leaves their characters. Output attribute, cursor position and cursor
// visibility are left as they were.
void DrawFramedBox(int16_t top_row, int16_t left_column, int16_t text_height, int16_t text_width, const std::string& title,
                   int16_t box_attribute, bool clear_inside, int16_t blank_attribute);

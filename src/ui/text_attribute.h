// Text attributes as output colours.
#pragma once

#include <cstdint>

// Foreground of an attribute byte: 0-15, plus 16 for a blinking one.
int16_t ForegroundColor(int16_t attribute);
// Background of an attribute byte: 0-7.
int16_t BackgroundColor(int16_t attribute);
// Makes attribute the attribute of everything written afterwards.
void SetTextAttribute(int16_t attribute);

// Text attributes: the colours of the text screen and attribute bytes as
// output colours.
#pragma once

#include <cstdint>

// The sixteen colours of an attribute byte, with their fixed numbers; the
// background takes the first eight.
namespace colors {
constexpr int16_t kBlack = 0;
constexpr int16_t kBlue = 1;
constexpr int16_t kGreen = 2;
constexpr int16_t kCyan = 3;
constexpr int16_t kRed = 4;
constexpr int16_t kMagenta = 5;
constexpr int16_t kBrown = 6;
constexpr int16_t kLightGrey = 7;
constexpr int16_t kDarkGrey = 8;
constexpr int16_t kLightBlue = 9;
constexpr int16_t kLightGreen = 10;
constexpr int16_t kLightCyan = 11;
constexpr int16_t kLightRed = 12;
constexpr int16_t kLightMagenta = 13;
constexpr int16_t kYellow = 14;
constexpr int16_t kBrightWhite = 15;

// The attribute byte of a foreground on a background.
constexpr int16_t Attribute(int16_t foreground, int16_t background) {
  return static_cast<int16_t>(background * 16 + foreground);
}
}  // namespace colors

// Foreground of an attribute byte: 0-15, plus 16 for a blinking one.
int16_t ForegroundColor(int16_t attribute);
// Background of an attribute byte: 0-7.
int16_t BackgroundColor(int16_t attribute);
// Makes attribute the attribute of everything written afterwards.
void SetTextAttribute(int16_t attribute);

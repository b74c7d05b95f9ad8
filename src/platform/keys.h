// Key codes: an ordinary key is its character code (1-255), an extended key
// (function, cursor and Alt keys) minus its PC scan code.
#pragma once

#include <cstdint>

namespace keys {

constexpr int16_t kBackspace = 8;
constexpr int16_t kTab = 9;
constexpr int16_t kEnter = 13;
constexpr int16_t kEscape = 27;
constexpr int16_t kSpaceBar = 32;
constexpr int16_t kShiftTab = -15;
constexpr int16_t kAltD = -32;
constexpr int16_t kF1 = -59;
constexpr int16_t kF2 = -60;
constexpr int16_t kF3 = -61;
constexpr int16_t kF4 = -62;
constexpr int16_t kF5 = -63;
constexpr int16_t kF6 = -64;
constexpr int16_t kF7 = -65;
constexpr int16_t kF8 = -66;
constexpr int16_t kF9 = -67;
constexpr int16_t kF10 = -68;
constexpr int16_t kF11 = -133;
constexpr int16_t kF12 = -134;
constexpr int16_t kHome = -71;
constexpr int16_t kUpArrow = -72;
constexpr int16_t kPageUp = -73;
constexpr int16_t kLeftArrow = -75;
constexpr int16_t kRightArrow = -77;
constexpr int16_t kEnd = -79;
constexpr int16_t kDownArrow = -80;
constexpr int16_t kPageDown = -81;
constexpr int16_t kInsert = -82;
constexpr int16_t kDelete = -83;
constexpr int16_t kCtrlEnd = -117;
constexpr int16_t kCtrlHome = -119;
// Not a key: the terminal changed size and the text screen, which follows
// it (terminal::FollowTerminalSize), has the new size; redraw.
constexpr int16_t kResize = -300;

}  // namespace keys

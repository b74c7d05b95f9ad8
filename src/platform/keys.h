// Key codes: an ordinary key is its character code (1-255), an extended key
// (function, cursor and Alt keys) minus its PC scan code.
#pragma once

#include <cstdint>

constexpr int16_t DBSPACE = 8;
constexpr int16_t TABKEY = 9;
constexpr int16_t CR = 13;
constexpr int16_t ESCAPE = 27;
constexpr int16_t SPACEBAR = 32;
constexpr int16_t SHIFTTAB = -15;
constexpr int16_t ALTD = -32;
constexpr int16_t F1KEY = -59;
constexpr int16_t F2KEY = -60;
constexpr int16_t F3KEY = -61;
constexpr int16_t F4KEY = -62;
constexpr int16_t F5KEY = -63;
constexpr int16_t F6KEY = -64;
constexpr int16_t F7KEY = -65;
constexpr int16_t F8KEY = -66;
constexpr int16_t F9KEY = -67;
constexpr int16_t F10KEY = -68;
constexpr int16_t HOME = -71;
constexpr int16_t UPARROW = -72;
constexpr int16_t PAGEUP = -73;
constexpr int16_t LEFTARROW = -75;
constexpr int16_t RIGHTARROW = -77;
constexpr int16_t ENDKEY = -79;
constexpr int16_t DOWNARROW = -80;
constexpr int16_t PAGEDOWN = -81;
constexpr int16_t INSERT = -82;
constexpr int16_t DELETE = -83;
constexpr int16_t CTRLEND = -117;
constexpr int16_t CTRLHOME = -119;

// The terminal backend of interactive mode.
//
// While it runs, the real terminal shows the text screen and supplies the
// keys. It needs standard input and output to be a terminal. The terminal
// is given back on every way out: Stop, normal exit, a fatal error, Ctrl-C,
// SIGTERM and SIGHUP.
#pragma once

#include <cstdint>

namespace terminal {

// Error of Start when standard input or output is not a terminal, or the
// terminal cannot be set up.
constexpr int16_t kNoTerminal = 2;

// 0 when the terminal took over, else kNoTerminal. A terminal that cannot
// place the cursor (TERM=dumb) is refused. Without colours the text screen
// is told so (text_screen::SetHasColors), and the screens draw in their
// monochrome attributes.
int16_t Start();
// Gives the terminal back in its normal state. Harmless when not started.
void Stop();
bool IsActive();
// Shows the text screen now (the keyboard does this before every wait).
void Refresh();

// Whether the text screen takes the terminal's size. Off (the default), it
// is the standard 80 x 25 and a larger terminal shows it in its top-left
// corner. On, the text screen has the terminal's rows and columns (at least
// 80 x 24) from Start, or at once when already started, and after each
// change of size GetKey delivers keys::kResize once the screen has been
// resized. Stop turns it off and gives the screen its standard size.
void FollowTerminalSize(bool follow);

// For the keyboard: a key in the codes of keys.h, waiting at most timeoutms
// milliseconds (-1 for ever); 0 when none came. While the terminal is
// smaller than 80 x 24 only Escape is delivered (and keys::kResize, when
// the screen follows the terminal, once it is large enough again).
int16_t GetKey(int timeoutms);
// The terminal bell.
void RingBell();

// The Unicode character a code page 437 byte shows (0 shows as a blank),
// and back: the byte for a character, or -1 when the code page lacks it.
char32_t UnicodeOf(uint8_t ch);
int16_t Cp437Of(char32_t ch);

}  // namespace terminal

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
// terminal cannot be set up. Also the exit code the driver uses for it.
constexpr int16_t kNoTerminal = 2;

// 0 when the terminal took over, else NOTERMINAL.
int16_t Start();
// Gives the terminal back in its normal state. Harmless when not started.
void Stop();
bool IsActive();
// Shows the text screen now (the keyboard does this before every wait).
void Refresh();

// For the keyboard: a key in the codes of keys.h, waiting at most timeoutms
// milliseconds (-1 for ever); 0 when none came.
int16_t GetKey(int timeoutms);
// The terminal bell.
void RingBell();

// The Unicode character a code page 437 byte shows (0 shows as a blank),
// and back: the byte for a character, or -1 when the code page lacks it.
char32_t UnicodeOf(uint8_t ch);
int16_t Cp437Of(char32_t ch);

}  // namespace TERMINAL

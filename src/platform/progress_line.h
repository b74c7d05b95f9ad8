// The progress line of a long batch run: drawn on standard error, and only
// when standard error is a terminal, so that scripts and logs never see it.
#pragma once

#include <string_view>

namespace progress_line {

// True when standard error is a terminal.
bool ErrorIsTerminal();
// Seconds on a clock that only goes forward, for rates and time left.
double MonotonicSeconds();
// Draws TEXT over the line in hand (carriage return, text, the rest of the
// line cleared); Clear removes it again before other messages.
void Draw(std::string_view text);
void Clear();

}  // namespace progress_line

// Standard output and standard error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Standard output of batch mode and standard error. Tests may capture them.
// Standard output is buffered: Flush writes it out, and so does the normal
// end of the program; an error line flushes it first to keep the order.
namespace console {
void Write(std::string_view text);
void WriteLine(std::string_view text);  // text, then CR LF
void WriteErrorLine(const std::string& text);  // text and LF on standard error
// Returns the error number of the first failed write of standard output
// (kept from then on), or 0.
int16_t Flush();
// While capturing, output is collected instead of written.
void StartCapture();
std::string StopCapture();   // returns what standard output received
std::string CapturedErrors();
}  // namespace console

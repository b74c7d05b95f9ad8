// The progress line on standard error.
#include "platform/progress_line.h"

#include <unistd.h>

#include <chrono>
#include <string>

#include "platform/host_calls.h"

namespace progress_line {

bool ErrorIsTerminal() { return isatty(STDERR_FILENO) == 1; }

double MonotonicSeconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(now).count();
}

void Draw(std::string_view text) {
  std::string line = "\r";
  line.append(text);
  line += "\x1b[K";
  host::WriteAll(STDERR_FILENO, line.data(), line.size());
}

void Clear() {
  static constexpr char kClear[] = "\r\x1b[K";
  host::WriteAll(STDERR_FILENO, kClear, sizeof kClear - 1);
}

}  // namespace progress_line

// Console and clock services.
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/dos_files.h"

namespace console {

namespace {

constexpr std::size_t kOutputBufferSize = 16 * 1024;

void WRITEFD(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // nowhere to report a failing console
    done += static_cast<std::size_t>(n);
  }
}

struct STATE {
  std::string out;            // standard output not yet written
  bool capturing = false;
  std::string captured_output;
  std::string captured_errors;
  // What is still buffered goes out when the program ends.
  ~STATE() {
    if (!out.empty()) WRITEFD(1, out);
  }
};

STATE& S() {
  static STATE state;
  return state;
}

}  // namespace

void WRITE(const std::string& text) {
  STATE& s = S();
  if (s.capturing) {
    s.captured_output += text;
    return;
  }
  s.out += text;
  if (s.out.size() >= kOutputBufferSize) FLUSH();
}

void WRITELINE(const std::string& text) {
  STATE& s = S();
  std::string& to = s.capturing ? s.captured_output : s.out;
  to += text;
  to += "\r\n";
  if (!s.capturing && s.out.size() >= kOutputBufferSize) FLUSH();
}

void ERRORLINE(const std::string& text) {
  STATE& s = S();
  if (s.capturing) {
    s.captured_errors += text;
    s.captured_errors += '\n';
    return;
  }
  FLUSH();  // keep standard output and error in the order they were made
  WRITEFD(2, text + "\n");
}

void FLUSH() {
  STATE& s = S();
  if (s.out.empty()) return;
  WRITEFD(1, s.out);
  s.out.clear();
}

void STARTCAPTURE() {
  STATE& s = S();
  FLUSH();
  s.capturing = true;
  s.captured_output.clear();
  s.captured_errors.clear();
}

std::string STOPCAPTURE() {
  STATE& s = S();
  s.capturing = false;
  std::string out;
  out.swap(s.captured_output);
  return out;
}

std::string CAPTUREDERRORS() { return S().captured_errors; }

}  // namespace CONSOLE

namespace wall_clock {

namespace {
bool is_fixed = false;
DATETIME fixed_time{};
}  // namespace

DATETIME NOW() {
  if (is_fixed) return fixed_time;
  const time_t t = time(nullptr);
  struct tm tm {};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

void SETFIXED(const DATETIME& when) {
  fixed_time = when;
  is_fixed = true;
}

void CLEARFIXED() { is_fixed = false; }

}  // namespace CLOCK

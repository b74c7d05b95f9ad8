// Console and clock services.
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "platform/dos_files.h"

namespace CONSOLE {

namespace {

constexpr std::size_t OUTBUFFER = 16 * 1024;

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
  std::string OUT;            // standard output not yet written
  bool CAPTURING = false;
  std::string CAPTUREDOUT;
  std::string CAPTUREDERR;
  // What is still buffered goes out when the program ends.
  ~STATE() {
    if (!OUT.empty()) WRITEFD(1, OUT);
  }
};

STATE& S() {
  static STATE state;
  return state;
}

}  // namespace

void WRITE(const std::string& text) {
  STATE& s = S();
  if (s.CAPTURING) {
    s.CAPTUREDOUT += text;
    return;
  }
  s.OUT += text;
  if (s.OUT.size() >= OUTBUFFER) FLUSH();
}

void WRITELINE(const std::string& text) {
  STATE& s = S();
  std::string& to = s.CAPTURING ? s.CAPTUREDOUT : s.OUT;
  to += text;
  to += "\r\n";
  if (!s.CAPTURING && s.OUT.size() >= OUTBUFFER) FLUSH();
}

void ERRORLINE(const std::string& text) {
  STATE& s = S();
  if (s.CAPTURING) {
    s.CAPTUREDERR += text;
    s.CAPTUREDERR += '\n';
    return;
  }
  FLUSH();  // keep standard output and error in the order they were made
  WRITEFD(2, text + "\n");
}

void FLUSH() {
  STATE& s = S();
  if (s.OUT.empty()) return;
  WRITEFD(1, s.OUT);
  s.OUT.clear();
}

void STARTCAPTURE() {
  STATE& s = S();
  FLUSH();
  s.CAPTURING = true;
  s.CAPTUREDOUT.clear();
  s.CAPTUREDERR.clear();
}

std::string STOPCAPTURE() {
  STATE& s = S();
  s.CAPTURING = false;
  std::string out;
  out.swap(s.CAPTUREDOUT);
  return out;
}

std::string CAPTUREDERRORS() { return S().CAPTUREDERR; }

}  // namespace CONSOLE

namespace CLOCK {

namespace {
bool FIXED = false;
DATETIME FIXEDTIME{};
}  // namespace

DATETIME NOW() {
  if (FIXED) return FIXEDTIME;
  const time_t t = time(nullptr);
  struct tm tm {};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

void SETFIXED(const DATETIME& when) {
  FIXEDTIME = when;
  FIXED = true;
}

void CLEARFIXED() { FIXED = false; }

}  // namespace CLOCK

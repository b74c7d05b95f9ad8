// Console and clock services.
#include <unistd.h>

#include <ctime>

#include "platform/dos_files.h"
#include "platform/host_calls.h"

namespace console {

namespace {

constexpr std::size_t kOutputBufferSize = 16 * 1024;

// 0, or the error number of the failed write.
int16_t WriteToFd(int fd, std::string_view text) {
  return dos::ErrorFromErrno(host::WriteAll(fd, text.data(), text.size()));
}

struct State {
  std::string out;            // standard output not yet written
  int16_t out_error = 0;      // the first failed write of standard output
  bool capturing = false;
  std::string captured_output;
  std::string captured_errors;
  // What is still buffered goes out when the program ends.
  ~State() {
    if (!out.empty() && out_error == 0) WriteToFd(1, out);
  }
};

State& S() {
  static State state;
  return state;
}

}  // namespace

void Write(std::string_view text) {
  State& s = S();
  if (s.capturing) {
    s.captured_output += text;
    return;
  }
  s.out += text;
  if (s.out.size() >= kOutputBufferSize) Flush();
}

void WriteLine(std::string_view text) {
  State& s = S();
  std::string& to = s.capturing ? s.captured_output : s.out;
  to += text;
  to += "\r\n";
  if (!s.capturing && s.out.size() >= kOutputBufferSize) Flush();
}

void WriteErrorLine(const std::string& text) {
  State& s = S();
  if (s.capturing) {
    s.captured_errors += text;
    s.captured_errors += '\n';
    return;
  }
  Flush();  // keep standard output and error in the order they were made
  WriteToFd(2, text + "\n");  // a failing standard error has nowhere to be reported
}

int16_t Flush() {
  State& s = S();
  if (s.out.empty()) return s.out_error;
  // After a failure nothing more goes out, so no later line can pass for
  // the end of what was lost.
  if (s.out_error == 0) s.out_error = WriteToFd(1, s.out);
  s.out.clear();
  return s.out_error;
}

void StartCapture() {
  State& s = S();
  Flush();
  s.capturing = true;
  s.captured_output.clear();
  s.captured_errors.clear();
}

std::string StopCapture() {
  State& s = S();
  s.capturing = false;
  std::string out;
  out.swap(s.captured_output);
  return out;
}

std::string CapturedErrors() { return S().captured_errors; }

}  // namespace console

namespace wall_clock {

namespace {
bool is_fixed = false;
DateTime fixed_time{};
}  // namespace

DateTime Now() {
  if (is_fixed) return fixed_time;
  const time_t t = time(nullptr);
  struct tm tm {};
  localtime_r(&t, &tm);
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec > 59 ? 59 : tm.tm_sec};
}

void SetFixedTime(const DateTime& when) {
  fixed_time = when;
  is_fixed = true;
}

void ClearFixedTime() { is_fixed = false; }

}  // namespace wall_clock

// Runs the built karto binary in the current directory, as a script would:
// standard input from /dev/null, standard output and error collected.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace run_karto {

struct RESULT {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;     // the signal that ended it, or 0
  std::string out;
  std::string err;
};

struct OPTIONS {
  // Largest file the run may write (RLIMIT_FSIZE), 0 for no limit. Writes
  // beyond it fail instead of ending the process.
  long file_size_limit = 0;
};

// A run in progress.
class PROCESS {
 public:
  PROCESS(const std::vector<std::string>& args, const OPTIONS& opts = {});
  ~PROCESS();
  PROCESS(const PROCESS&) = delete;
  PROCESS& operator=(const PROCESS&) = delete;
  pid_t PID() const { return pid_; }
  RESULT WAIT();

 private:
  pid_t pid_ = -1;
  int outfd_ = -1;
  int errfd_ = -1;
};

// Starts karto with these arguments and waits for it.
RESULT RUN(const std::vector<std::string>& args, const OPTIONS& opts = {});

// Lines written with CR LF, as the program writes them to standard output.
std::string CRLF(const std::vector<std::string>& lines);

}  // namespace RUNKARTO

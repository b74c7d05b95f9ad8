// Runs the built karto binary in the current directory, as a script would:
// standard input from /dev/null, standard output and error collected.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace run_karto {

struct Result {
  int exit_code = -1;  // -1 when ended by a signal
  int signal = 0;     // the signal that ended it, or 0
  std::string out;
  std::string err;
};

struct Options {
  // Largest file the run may write (RLIMIT_FSIZE), 0 for no limit. Writes
  // beyond it fail instead of ending the process.
  long file_size_limit = 0;
};

// A run in progress.
class Process {
 public:
  Process(const std::vector<std::string>& args, const Options& opts = {});
  ~Process();
  Process(const Process&) = delete;
  Process& operator=(const Process&) = delete;
  pid_t Pid() const { return pid_; }
  Result Wait();

 private:
  pid_t pid_ = -1;
  int outfd_ = -1;
  int errfd_ = -1;
};

// Starts karto with these arguments and waits for it.
Result Run(const std::vector<std::string>& args, const Options& opts = {});

// Lines written with CR LF, as the program writes them to standard output.
std::string JoinCrLf(const std::vector<std::string>& lines);

// Source lines of fixed format with CR LF: each text goes from column 8 on;
// "    " before it moves an entry into Area B.
std::string SourceText(const std::vector<std::string>& texts);

}  // namespace run_karto

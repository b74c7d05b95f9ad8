/*
 * Runs the binary named by KARTO_BINARY as a child process whose output and error go to two
 * scratch files, read back once it has ended. Unlike pipes, files have no small buffer that could
 * fill and block the child while the parent only waits. A Process dropped without Wait is killed
 * and reaped by its destructor.
 */
#include "support/run_karto.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace run_karto {

namespace {

int OpenScratchFd() {
  char name[] = "/tmp/karto-run-XXXXXX";
  const int fd = mkstemp(name);
  // The file has no name from here on and goes away when its last descriptor is closed.
  if (fd >= 0) unlink(name);
  return fd;
}

std::string ReadAll(int fd) {
  std::string text;
  if (fd < 0) return text;
  // The child writes through a duplicate of this descriptor, which shares its offset, so reading
  // must start over from the front.
  lseek(fd, 0, SEEK_SET);
  char buf[65536];
  for (;;) {
    const ssize_t n = read(fd, buf, sizeof buf);
    if (n <= 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  return text;
}

}  // namespace

Process::Process(const std::vector<std::string>& args, const Options& opts) {
  outfd_ = OpenScratchFd();
  errfd_ = OpenScratchFd();
  std::vector<char*> argv;
  std::string binary = KARTO_BINARY;
  argv.push_back(binary.data());
  std::vector<std::string> copy = args;
  for (std::string& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, 0);
    dup2(outfd_, 1);
    dup2(errfd_, 2);
    if (opts.file_size_limit > 0) {
      // An ignored signal stays ignored across execv.
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit rl;
      rl.rlim_cur = rl.rlim_max = static_cast<rlim_t>(opts.file_size_limit);
      setrlimit(RLIMIT_FSIZE, &rl);
    }
    execv(argv[0], argv.data());
    // Reached only when execv fails; _exit skips the exit handlers and stdio buffers copied from
    // the test program.
    _exit(127);
  }
}

Process::~Process() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (outfd_ >= 0) close(outfd_);
  if (errfd_ >= 0) close(errfd_);
}

Result Process::Wait() {
  Result r;
  int status = 0;
  if (pid_ > 0 && waitpid(pid_, &status, 0) == pid_) {
    if (WIFEXITED(status)) r.exit_code = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
  }
  // Keeps the destructor from killing a process number that may since have been reused.
  pid_ = -1;
  r.out = ReadAll(outfd_);
  r.err = ReadAll(errfd_);
  return r;
}

Result Run(const std::vector<std::string>& args, const Options& opts) {
  Process p(args, opts);
  return p.Wait();
}

std::string JoinCrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\r\n";
  return text;
}

std::string SourceText(const std::vector<std::string>& texts) {
  std::string s;
  for (const std::string& t : texts) s += "       " + t + "\r\n";
  return s;
}

}  // namespace RUNKARTO

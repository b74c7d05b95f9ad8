// Host file-system calls with retries, counting and the fault-injection seam.
#include "platform/host_calls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

#include "platform/fault_injection.h"

namespace fault {

namespace {

constexpr std::array<const char*, static_cast<std::size_t>(Op::kCount)> kOpNames = {
    "open", "read", "write", "seek", "close", "delete", "rename", "truncate", "lock", "stat", "dir"};

struct ErrnoName {
  const char* name;
  int value;
};
constexpr ErrnoName kErrnoNames[] = {
    {"ENOSPC", ENOSPC}, {"EIO", EIO},       {"EACCES", EACCES}, {"EINTR", EINTR},   {"EAGAIN", EAGAIN},
    {"EDQUOT", EDQUOT}, {"EFBIG", EFBIG},   {"EPERM", EPERM},   {"EROFS", EROFS},   {"ENOENT", ENOENT},
    {"ENOMEM", ENOMEM}, {"ENXIO", ENXIO},   {"EBADF", EBADF},   {"EMFILE", EMFILE}, {"ENOTDIR", ENOTDIR},
    {"ELOOP", ELOOP},   {"EEXIST", EEXIST}, {"EBUSY", EBUSY},   {"ESTALE", ESTALE},
};

// The fault in force and the calls counted since it was installed. A job
// reads its source on a worker thread while the main thread writes: while
// faults are counted, every use of the seam holds its lock. A run without
// faults never takes it.
struct Seam {
  std::mutex lock;
  std::atomic<bool> active{false};  // counting at all: a fault or a counts file is set
  Fault fault;
  std::array<long, static_cast<std::size_t>(Op::kCount)> counts{};
  std::vector<int> targeted_fds;  // descriptors opened on a path_suffix match
  std::string counts_file;

  Seam() { ReadEnvironment(); }
  ~Seam() { WriteCounts(); }

  void ReadEnvironment() {
    if (const char* counts = std::getenv("KARTO_FAULT_COUNTS"); counts && *counts) {
      counts_file = counts;
      active = true;
    }
    const char* setting = std::getenv("KARTO_FAULT");
    if (!setting || !*setting) return;
    const std::string text = setting;
    const std::size_t c1 = text.find(':');
    const std::size_t c2 = c1 == std::string::npos ? c1 : text.find(':', c1 + 1);
    if (c2 == std::string::npos) return;
    const std::string kind = text.substr(0, c1);
    const std::size_t c3 = text.find(':', c2 + 1);
    const std::string errtext = text.substr(c2 + 1, c3 == std::string::npos ? std::string::npos : c3 - c2 - 1);
    if (c3 != std::string::npos) fault.path_suffix = text.substr(c3 + 1);
    for (std::size_t i = 0; i < kOpNames.size(); ++i)
      if (kind == kOpNames[i]) fault.op = static_cast<Op>(i);
    if (kind != OpName(fault.op)) return;
    fault.nth = std::strtol(text.c_str() + c1 + 1, nullptr, 10);
    fault.error = static_cast<int>(std::strtol(errtext.c_str(), nullptr, 10));
    for (const ErrnoName& e : kErrnoNames)
      if (errtext == e.name) fault.error = e.value;
    if (fault.nth > 0 && fault.error > 0) active = true;
  }

  // Written straight to the host: these calls are not counted.
  void WriteCounts() const {
    if (counts_file.empty()) return;
    std::string text;
    for (std::size_t i = 0; i < counts.size(); ++i)
      text += std::string(kOpNames[i]) + " " + std::to_string(counts[i]) + "\n";
    const int fd = ::open(counts_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return;
    if (::write(fd, text.data(), text.size()) < 0) {
      // nothing to do: the counts are lost
    }
    ::close(fd);
  }

  bool IsTargetPath(const char* path) const {
    if (fault.path_suffix.empty()) return true;
    const std::size_t n = std::strlen(path);
    return n >= fault.path_suffix.size() &&
           std::memcmp(path + n - fault.path_suffix.size(), fault.path_suffix.data(), fault.path_suffix.size()) == 0;
  }
  bool IsTargetFd(int fd) const {
    return fault.path_suffix.empty() ||
           std::find(targeted_fds.begin(), targeted_fds.end(), fd) != targeted_fds.end();
  }

  // Counts one call; the error number it must fail with, or 0.
  int Hit(Op op) {
    const long n = ++counts[static_cast<std::size_t>(op)];
    if (fault.op != op || fault.error == 0 || fault.byte_budget >= 0) return 0;
    return n == fault.nth ? fault.error : 0;
  }
};

Seam& TheSeam() {
  static Seam seam;
  return seam;
}

}  // namespace

const char* OpName(Op op) {
  const auto i = static_cast<std::size_t>(op);
  return i < kOpNames.size() ? kOpNames[i] : "?";
}

void Install(const Fault& f) {
  Seam& s = TheSeam();
  std::lock_guard guard(s.lock);
  s.fault = f;
  s.counts = {};
  s.targeted_fds.clear();
  s.active = true;
}

void Clear() {
  Seam& s = TheSeam();
  std::lock_guard guard(s.lock);
  s.fault = Fault{};
  s.targeted_fds.clear();
  s.active = !s.counts_file.empty();
}

}  // namespace fault

namespace host {

namespace {

using fault::Op;

constexpr int kMaxAgainRetries = 100;

// The error an injected fault gives this call, or 0. Path calls and
// descriptor calls are filtered by the fault's path.
int PathFault(Op op, const char* path) {
  fault::Seam& s = fault::TheSeam();
  if (!s.active) return 0;
  std::lock_guard guard(s.lock);
  if (!s.IsTargetPath(path)) return 0;
  return s.Hit(op);
}

int FdFault(Op op, int fd) {
  fault::Seam& s = fault::TheSeam();
  if (!s.active) return 0;
  std::lock_guard guard(s.lock);
  if (!s.IsTargetFd(fd)) return 0;
  return s.Hit(op);
}

// A write may pass only part of its bytes under a byte budget.
std::size_t WriteAllowance(int fd, std::size_t n, int& err) {
  err = 0;
  fault::Seam& s = fault::TheSeam();
  if (!s.active) return n;
  std::lock_guard guard(s.lock);
  if (s.fault.op != Op::kWrite || s.fault.byte_budget < 0 || !s.IsTargetFd(fd)) return n;
  if (s.fault.byte_budget == 0) {
    err = s.fault.error;
    return 0;
  }
  const std::size_t allowed = std::min<std::size_t>(n, static_cast<std::size_t>(s.fault.byte_budget));
  s.fault.byte_budget -= static_cast<long>(allowed);
  return allowed;
}

void IgnoreFileSizeSignal() {
  // A file-size limit then makes the write fail (EFBIG) instead of ending
  // the process.
  static const bool kSignalIgnored = (std::signal(SIGXFSZ, SIG_IGN), true);
  (void)kSignalIgnored;
}

// A call stopped by an injected fault: -1 with errno set, as the host call
// would fail.
int FailedWith(int error) {
  errno = error;
  return -1;
}

// Runs a call until it is neither interrupted nor temporarily refused on
// what is_regular_file() finds to be a regular file; it is asked only after
// a refusal.
template <typename IsRegularFile, typename Call>
auto RetryingOn(IsRegularFile is_regular_file, Call call) {
  int again = 0;
  for (;;) {
    const auto r = call();
    if (r >= 0) return r;
    if (errno == EINTR) continue;
    if (errno == EAGAIN && again < kMaxAgainRetries && is_regular_file()) {
      ++again;
      const timespec pause{0, 1000000};  // 1 ms
      nanosleep(&pause, nullptr);
      continue;
    }
    return r;
  }
}

// The same for a call on descriptor fd, or on none (fd < 0): a call on no
// file is never retried for EAGAIN.
template <typename Call>
auto Retrying(int fd, Call call) {
  return RetryingOn(
      [fd] {
        struct stat st;
        return fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
      },
      call);
}

}  // namespace

int Open(const char* path, int flags, mode_t mode) {
  // A regular file that the host cannot open at this moment (a lease being
  // broken) is tried again for a while.
  const int fd = RetryingOn(
      [path] {
        struct stat st;
        return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
      },
      [&]() -> int {
        if (const int e = PathFault(Op::kOpen, path)) return FailedWith(e);
        return ::open(path, flags, mode);
      });
  fault::Seam& s = fault::TheSeam();
  if (fd >= 0 && s.active) {
    std::lock_guard guard(s.lock);
    if (!s.fault.path_suffix.empty() && s.IsTargetPath(path)) s.targeted_fds.push_back(fd);
  }
  return fd;
}

ssize_t Read(int fd, void* buf, std::size_t n) {
  return Retrying(fd, [&]() -> ssize_t {
    if (const int e = FdFault(Op::kRead, fd)) return FailedWith(e);
    return ::read(fd, buf, n);
  });
}

ssize_t PRead(int fd, void* buf, std::size_t n, off_t offset) {
  return Retrying(fd, [&]() -> ssize_t {
    if (const int e = FdFault(Op::kRead, fd)) return FailedWith(e);
    return ::pread(fd, buf, n, offset);
  });
}

ssize_t Write(int fd, const void* buf, std::size_t n) {
  IgnoreFileSizeSignal();
  return Retrying(fd, [&]() -> ssize_t {
    int e = FdFault(Op::kWrite, fd);
    const std::size_t allowed = e ? 0 : WriteAllowance(fd, n, e);
    if (e) return FailedWith(e);
    return ::write(fd, buf, allowed);
  });
}

ssize_t PWrite(int fd, const void* buf, std::size_t n, off_t offset) {
  IgnoreFileSizeSignal();
  return Retrying(fd, [&]() -> ssize_t {
    int e = FdFault(Op::kWrite, fd);
    const std::size_t allowed = e ? 0 : WriteAllowance(fd, n, e);
    if (e) return FailedWith(e);
    return ::pwrite(fd, buf, allowed, offset);
  });
}

int WriteAll(int fd, const void* buf, std::size_t n, off_t offset) {
  const char* const bytes = static_cast<const char*>(buf);
  std::size_t done = 0;
  while (done < n) {
    const ssize_t k = offset < 0 ? Write(fd, bytes + done, n - done)
                                 : PWrite(fd, bytes + done, n - done, offset + static_cast<off_t>(done));
    if (k < 0) return errno;
    if (k == 0) return ENOSPC;
    done += static_cast<std::size_t>(k);
  }
  return 0;
}

off_t Seek(int fd, off_t offset, int whence) {
  return Retrying(-1, [&]() -> off_t {
    if (const int e = FdFault(Op::kSeek, fd)) return FailedWith(e);
    return ::lseek(fd, offset, whence);
  });
}

int Close(int fd) {
  fault::Seam& s = fault::TheSeam();
  const int e = FdFault(Op::kClose, fd);
  if (s.active) {
    std::lock_guard guard(s.lock);
    s.targeted_fds.erase(std::remove(s.targeted_fds.begin(), s.targeted_fds.end(), fd), s.targeted_fds.end());
  }
  const int r = ::close(fd);
  if (e && e != EINTR) return FailedWith(e);
  if (r != 0 && errno == EINTR) return 0;
  return r;
}

int Unlink(const char* path) {
  return Retrying(-1, [&]() -> int {
    if (const int e = PathFault(Op::kDelete, path)) return FailedWith(e);
    return ::unlink(path);
  });
}

int Rename(const char* from, const char* to) {
  return Retrying(-1, [&]() -> int {
    if (const int e = PathFault(Op::kRename, to)) return FailedWith(e);
    return ::rename(from, to);
  });
}

int Truncate(int fd, off_t length) {
  return Retrying(-1, [&]() -> int {
    if (const int e = FdFault(Op::kTruncate, fd)) return FailedWith(e);
    return ::ftruncate(fd, length);
  });
}

int Lock(int fd, int operation) {
  return Retrying(-1, [&]() -> int {
    if (const int e = FdFault(Op::kLock, fd)) return FailedWith(e);
    return ::flock(fd, operation);
  });
}

int Stat(const char* path, struct stat* st) {
  return Retrying(-1, [&]() -> int {
    if (const int e = PathFault(Op::kStat, path)) return FailedWith(e);
    return ::stat(path, st);
  });
}

int LStat(const char* path, struct stat* st) {
  return Retrying(-1, [&]() -> int {
    if (const int e = PathFault(Op::kStat, path)) return FailedWith(e);
    return ::lstat(path, st);
  });
}

int FStat(int fd, struct stat* st) {
  return Retrying(-1, [&]() -> int {
    if (const int e = FdFault(Op::kStat, fd)) return FailedWith(e);
    return ::fstat(fd, st);
  });
}

int Access(const char* path, int mode) {
  return Retrying(-1, [&]() -> int {
    if (const int e = PathFault(Op::kStat, path)) return FailedWith(e);
    return ::access(path, mode);
  });
}

bool CurrentDirectory(std::string& dir) {
  for (;;) {
    if (const int e = PathFault(Op::kDirectory, ".")) {
      errno = e;
      if (e == EINTR) continue;
      return false;
    }
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf)) {
      dir = buf;
      return true;
    }
    if (errno != EINTR) return false;
  }
}

DIR* OpenDirectory(const char* path) {
  for (;;) {
    if (const int e = PathFault(Op::kDirectory, path)) {
      errno = e;
      if (e == EINTR) continue;
      return nullptr;
    }
    DIR* d = ::opendir(path);
    if (d || errno != EINTR) return d;
  }
}

dirent* ReadDirectory(DIR* dir) {
  for (;;) {
    if (const int e = PathFault(Op::kDirectory, ".")) {
      if (e == EINTR) continue;
      errno = e;
      return nullptr;
    }
    errno = 0;
    dirent* entry = ::readdir(dir);
    if (entry || errno != EINTR) return entry;
  }
}

void CloseDirectory(DIR* dir) { ::closedir(dir); }

}  // namespace host

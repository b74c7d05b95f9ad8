// Data files read by offset and the decoded output written whole or not at
// all, through the counted host calls.
#include "platform/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/dos_files.h"
#include "platform/host_calls.h"
#include "platform/interrupt.h"

namespace dos {

namespace {

// One host read moves at most this much (Linux moves at most 2 GiB - 4 KiB
// per call anyway).
constexpr int64_t kLargestRead = int64_t{1} << 30;
constexpr int kTemporaryNameTries = 100;

// Numbers the temporary names of this process.
std::atomic<unsigned> temporary_serial{0};

std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The error for a name that the host reports missing: the file, or the
// directory it should be in.
int16_t MissingError(const std::string& path) {
  struct stat st {};
  const std::string parent = ParentOf(path);
  if (host::Stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kErrPathNotFound;
  return kErrFileNotFound;
}

int16_t OpenError(int err, const std::string& path) {
  if (err == ENOENT) return MissingError(path);
  if (err == ENXIO || err == EISDIR) return kErrAccessDenied;
  return ErrorFromErrno(err);
}

// Where a symbolic link finally points; the name itself when it is none or
// when the target cannot be resolved (the later calls then report why).
std::string ResolvedName(const std::string& path) {
  struct stat st {};
  if (host::LStat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;
  std::string resolved = real;
  std::free(real);
  return resolved;
}

}  // namespace

DataFile::~DataFile() { Close(); }

int16_t DataFile::Open(const std::string& host_path) {
  Close();
  if (host_path.empty()) return kErrFileNotFound;
  // Non-blocking, so that a pipe without a writer is refused rather than
  // waited on; regular files ignore the flag.
  const int fd = host::Open(host_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return OpenError(errno, host_path);
  struct stat st {};
  if (host::FStat(fd, &st) != 0) {
    const int err = errno;
    host::Close(fd);
    return ErrorFromErrno(err);
  }
  if (!S_ISREG(st.st_mode)) {
    host::Close(fd);
    return kErrAccessDenied;
  }
  fd_ = fd;
  size_ = static_cast<int64_t>(st.st_size);
  path_ = host_path;
  return 0;
}

int16_t DataFile::Read(int64_t offset, int64_t length, uint8_t* buffer, int64_t& got) const {
  got = 0;
  if (fd_ < 0) return kErrOther;
  if (offset < 0 || length < 0) return kErrOther;
  while (got < length) {
    const int64_t want = std::min(length - got, kLargestRead);
    const ssize_t n = host::PRead(fd_, buffer + got, static_cast<std::size_t>(want), static_cast<off_t>(offset + got));
    if (n < 0) return ErrorFromErrno(errno);
    if (n == 0) break;
    got += n;
  }
  return 0;
}

void DataFile::AdviseSequential(int64_t offset, int64_t length) const {
  if (fd_ < 0) return;
  (void)::posix_fadvise(fd_, static_cast<off_t>(offset), static_cast<off_t>(length), POSIX_FADV_SEQUENTIAL);
}

void DataFile::Close() {
  if (fd_ >= 0) host::Close(fd_);
  fd_ = -1;
  size_ = 0;
  path_.clear();
}

DataOutput::~DataOutput() { Abandon(); }

int16_t DataOutput::OpenStandardOutput() {
  Abandon();
  fd_ = STDOUT_FILENO;
  owns_fd_ = false;
  replaces_ = false;
  error_ = 0;
  written_ = 0;
  return 0;
}

int16_t DataOutput::Create(const std::string& host_path) {
  Abandon();
  error_ = 0;
  written_ = 0;
  if (host_path.empty()) return kErrFileNotFound;
  final_path_ = ResolvedName(host_path);
  mode_t mode = 0666;
  struct stat st {};
  if (host::Stat(final_path_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return kErrAccessDenied;
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe: written as it is; it cannot be replaced.
      const int fd = host::Open(final_path_.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return OpenError(errno, final_path_);
      fd_ = fd;
      owns_fd_ = true;
      replaces_ = false;
      return 0;
    }
    // A file the user may not write is not replaced behind its back.
    if (host::Access(final_path_.c_str(), W_OK) != 0) return kErrAccessDenied;
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return OpenError(errno, final_path_);
  }
  const std::string stem = ParentOf(final_path_) + "/." + BaseOf(final_path_) + "." +
                           std::to_string(static_cast<long>(::getpid())) + ".";
  for (int attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    std::string temp = stem + std::to_string(temporary_serial.fetch_add(1)) + ".tmp";
    int fd = -1;
    int open_errno = 0;
    {
      // A signal waits until the file is among those its handler removes.
      const interrupt::SignalsHeld held;
      if (held.Refused()) return kErrOther;
      fd = host::Open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      open_errno = errno;
      if (fd >= 0) slot_ = interrupt::AddScratchFile(temp);
    }
    if (fd < 0 && open_errno == EEXIST) continue;
    if (fd < 0) return open_errno == ENOENT ? kErrPathNotFound : OpenError(open_errno, temp);
    fd_ = fd;
    owns_fd_ = true;
    replaces_ = true;
    temp_path_ = std::move(temp);
    return 0;
  }
  return kErrAccessDenied;
}

int16_t DataOutput::Fail(int16_t err) {
  if (error_ == 0) error_ = err;
  return error_;
}

int16_t DataOutput::Write(const void* data, std::size_t size) {
  if (error_ != 0) return error_;
  if (fd_ < 0) return Fail(kErrOther);
  const int err = host::WriteAll(fd_, data, size);
  if (err != 0) return Fail(ErrorFromErrno(err));
  written_ += static_cast<int64_t>(size);
  return 0;
}

int16_t DataOutput::Close() {
  if (fd_ < 0) return error_ != 0 ? error_ : kErrOther;
  if (error_ != 0) {
    Abandon();
    return error_;
  }
  if (!owns_fd_) {
    fd_ = -1;
    return 0;
  }
  const int closed = host::Close(fd_);
  const int close_errno = errno;
  fd_ = -1;
  owns_fd_ = false;
  if (closed != 0) {
    ReleaseTemporary(true);
    return Fail(ErrorFromErrno(close_errno));
  }
  if (replaces_ && host::Rename(temp_path_.c_str(), final_path_.c_str()) != 0) {
    const int err = errno;
    ReleaseTemporary(true);
    return Fail(ErrorFromErrno(err));
  }
  ReleaseTemporary(false);
  return 0;
}

void DataOutput::Abandon() {
  if (fd_ >= 0 && owns_fd_) host::Close(fd_);
  fd_ = -1;
  owns_fd_ = false;
  ReleaseTemporary(true);
}

void DataOutput::ReleaseTemporary(bool remove) {
  if (remove && replaces_ && !temp_path_.empty()) host::Unlink(temp_path_.c_str());
  interrupt::DropScratchFile(slot_);
  slot_ = -1;
  temp_path_.clear();
  replaces_ = false;
}

}  // namespace dos

// Text files, record files, deletion and error numbers.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/dos_names.h"

namespace dos {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr std::size_t kWriteBufferSize = 64 * 1024;
constexpr std::size_t kRecordWindowSize = 64 * 1024;

// A write failure injected by a test: after so many more bytes, writes fail.
struct InjectedWriteFailure {
  int16_t err = 0;
  long remaining_bytes = 0;
  bool record_files = false;
} injected_failure;

// Writes all of data at the current position (offset < 0) or at offset.
// Returns 0 or an error number.
int16_t WriteAll(int fd, const char* data, std::size_t size, off_t offset, bool recordfile) {
  std::size_t allowed = size;
  bool fail = false;
  if (injected_failure.err != 0 && injected_failure.record_files == recordfile) {
    if (static_cast<long>(size) > injected_failure.remaining_bytes) {
      allowed = injected_failure.remaining_bytes > 0 ? static_cast<std::size_t>(injected_failure.remaining_bytes) : 0;
      fail = true;
    }
    injected_failure.remaining_bytes -= static_cast<long>(allowed);
  }
  std::size_t done = 0;
  while (done < allowed) {
    const ssize_t n = offset < 0 ? ::write(fd, data + done, allowed - done)
                                 : ::pwrite(fd, data + done, allowed - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ErrorFromErrno(errno);
    }
    if (n == 0) return kErrDiskFull;
    done += static_cast<std::size_t>(n);
  }
  return fail ? injected_failure.err : 0;
}

// The error for a name that resolved but whose entry is missing.
int16_t MissingEntryError(const names::ResolvedName& r) { return r.parent_exists ? kErrFileNotFound : kErrPathNotFound; }

int16_t OpenFailureError(int err, const names::ResolvedName& r) {
  if (err == ENOENT) return MissingEntryError(r);
  return ErrorFromErrno(err);
}

}  // namespace

void SetWriteFailure(int16_t err, long afterbytes, bool recordfiles) {
  injected_failure.err = err;
  injected_failure.remaining_bytes = afterbytes;
  injected_failure.record_files = recordfiles;
}

int16_t ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
    case EWOULDBLOCK:
      return kErrAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskFull;
    case EIO:
    case ENXIO:
    case ENODEV:
      return kErrDeviceIo;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kErrBadFileName;
    default:
      return kErrOther;
  }
}

std::string ErrorText(int16_t err) {
  switch (err) {
    case 0: return "no error";
    case kErrFileNotFound: return "file not found";
    case kErrPathNotFound: return "path not found";
    case kErrAccessDenied: return "access denied";
    case kErrInvalidDrive: return "invalid drive";
    case kErrDiskFull: return "disk full";
    case kErrDeviceIo: return "device I/O error";
    case kErrBadFileName: return "bad file name";
    default: return "file error";
  }
}

// Locks this process keeps on closed record files (see CloseKeepingLock),
// one descriptor per file, known by device and inode.
namespace {
struct KeptLock {
  dev_t device;
  ino_t inode;
  int fd;
  pid_t owner_pid;  // a forked child inherits the list but not the lock's ownership
};
std::vector<KeptLock> kept_locks;

KeptLock* FindKeptLock(const struct stat& st) {
  for (auto& k : kept_locks)
    if (k.device == st.st_dev && k.inode == st.st_ino && k.owner_pid == getpid()) return &k;
  return nullptr;
}

void DropKeptLock(const struct stat& st) {
  for (std::size_t i = 0; i < kept_locks.size(); ++i) {
    if (kept_locks[i].device == st.st_dev && kept_locks[i].inode == st.st_ino) {
      ::close(kept_locks[i].fd);
      kept_locks.erase(kept_locks.begin() + static_cast<long>(i));
      return;
    }
  }
}
}  // namespace

void ReleaseKeptLocks() {
  for (auto& k : kept_locks) ::close(k.fd);
  kept_locks.clear();
}

namespace {
// Resolves a name that must denote an existing ordinary file: 0, or the
// error number (a directory, device or pipe is refused with access denied).
int16_t ResolveExistingFile(const std::string& dosname, names::ResolvedName& r, struct stat& st) {
  r = names::ResolveName(dosname);
  if (r.err) return r.err;
  if (!r.exists) return MissingEntryError(r);
  if (stat(r.host_path.c_str(), &st) != 0) return OpenFailureError(errno, r);
  if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
  return 0;
}
}  // namespace

int16_t DeleteFile(const std::string& dosname) {
  names::ResolvedName r;
  struct stat st;
  if (const int16_t e = ResolveExistingFile(dosname, r, st)) return e;
  if (access(r.host_path.c_str(), W_OK) != 0) return kErrAccessDenied;  // a read-only file stays
  if (FindKeptLock(st)) {
    // Our own work file, still locked against other runs: delete it, then
    // give up the lock.
    const int16_t e = ::unlink(r.host_path.c_str()) == 0 ? 0 : OpenFailureError(errno, r);
    if (e == 0) DropKeptLock(st);
    return e;
  }
  // A file another run holds locked is in use: leave it alone.
  const int fd = ::open(r.host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailureError(errno, r);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return kErrAccessDenied;
  }
  const int16_t e = ::unlink(r.host_path.c_str()) == 0 ? 0 : OpenFailureError(errno, r);
  ::close(fd);
  return e;
}

// ---------------------------------------------------------------- reader

struct TextReader::Impl {
  int fd = -1;
  std::string buffer;
  std::size_t position = 0;
  std::size_t length = 0;
  bool reached_end = false;    // the host reported the end of the file
  int16_t err = 0;       // a read failure not yet handed to the caller

  // Makes bytes available; false at the end of the file or on a failure.
  bool FillBuffer() {
    if (position < length) return true;
    if (reached_end || err) return false;
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        err = ErrorFromErrno(errno);
        if (err == kErrFileNotFound || err == kErrOther) err = kErrDeviceIo;
        return false;
      }
      position = 0;
      length = static_cast<std::size_t>(n);
      if (n == 0) reached_end = true;
      return n > 0;
    }
  }
};

TextReader::TextReader() : impl_(std::make_unique<Impl>()) {}
TextReader::~TextReader() { Close(); }

int16_t TextReader::Open(const std::string& dosname) {
  Close();
  // Only an ordinary file is a text source; opening a pipe or a device could
  // block or disturb it.
  names::ResolvedName r;
  struct stat st;
  if (const int16_t e = ResolveExistingFile(dosname, r, st)) return e;
  const int fd = ::open(r.host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailureError(errno, r);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return kErrAccessDenied;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  impl_->fd = fd;
  impl_->buffer.resize(kReadBufferSize);
  impl_->position = impl_->length = 0;
  impl_->reached_end = false;
  impl_->err = 0;
  return 0;
}

bool TextReader::IsOpen() const { return impl_->fd >= 0; }

bool TextReader::IsAtEnd() {
  if (impl_->fd < 0) return true;
  if (impl_->FillBuffer()) return false;
  // A pending failure is not the end: ReadLine reports it first.
  return impl_->err == 0;
}

int16_t TextReader::ReadLine(std::string& line) {
  line.clear();
  if (impl_->fd < 0) return kErrOther;
  if (!impl_->FillBuffer()) {
    if (impl_->err) {
      const int16_t e = impl_->err;
      impl_->err = 0;
      impl_->reached_end = true;  // after a failure reported once, the file is at its end
      return e;
    }
    return kErrOther;  // reading past the end
  }
  for (;;) {
    const char* start = impl_->buffer.data() + impl_->position;
    const std::size_t avail = impl_->length - impl_->position;
    const void* nl = std::memchr(start, '\n', avail);
    if (nl) {
      const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      line.append(start, n);
      impl_->position += n + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return 0;
    }
    line.append(start, avail);
    impl_->position = impl_->length;
    if (!impl_->FillBuffer()) {
      if (impl_->err) {
        const int16_t e = impl_->err;
        impl_->err = 0;
        impl_->reached_end = true;
        return e;
      }
      return 0;  // the last line had no end
    }
  }
}

void TextReader::Close() {
  if (impl_->fd >= 0) ::close(impl_->fd);
  impl_->fd = -1;
  impl_->buffer.clear();
  impl_->buffer.shrink_to_fit();
  impl_->position = impl_->length = 0;
}

// ---------------------------------------------------------------- writer

struct TextWriter::Impl {
  int fd = -1;
  std::string buffer;
  int16_t err = 0;

  int16_t DrainBuffer() {
    if (!buffer.empty() && err == 0) err = WriteAll(fd, buffer.data(), buffer.size(), -1, false);
    buffer.clear();
    return err;
  }
};

TextWriter::TextWriter() : impl_(std::make_unique<Impl>()) {}
TextWriter::~TextWriter() { Close(); }

int16_t TextWriter::Open(const std::string& dosname, bool append) {
  Close();
  impl_->err = 0;
  names::ResolvedName r = names::ResolveName(dosname);
  if (r.err) return r.err;
  if (!r.parent_exists) return kErrPathNotFound;
  // Non-blocking only for the open itself, so a pipe without a reader fails
  // instead of hanging.
  const int fd = ::open(r.host_path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC),
                        0666);
  if (fd < 0) return OpenFailureError(errno, r);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  impl_->fd = fd;
  impl_->buffer.reserve(kWriteBufferSize);
  return 0;
}

bool TextWriter::IsOpen() const { return impl_->fd >= 0; }

int16_t TextWriter::Write(const std::string& text) {
  if (impl_->fd < 0) return impl_->err ? impl_->err : kErrOther;
  if (impl_->err) return impl_->err;
  impl_->buffer.append(text);
  if (impl_->buffer.size() >= kWriteBufferSize) return impl_->DrainBuffer();
  return 0;
}

int16_t TextWriter::WriteLine(const std::string& text) {
  if (impl_->fd < 0) return impl_->err ? impl_->err : kErrOther;
  if (impl_->err) return impl_->err;
  impl_->buffer.append(text);
  impl_->buffer.append("\r\n", 2);
  if (impl_->buffer.size() >= kWriteBufferSize) return impl_->DrainBuffer();
  return 0;
}

int16_t TextWriter::Flush() {
  if (impl_->fd < 0) return impl_->err ? impl_->err : kErrOther;
  return impl_->DrainBuffer();
}

int16_t TextWriter::Close() {
  if (impl_->fd < 0) return impl_->err;
  impl_->DrainBuffer();
  if (::close(impl_->fd) != 0 && impl_->err == 0) impl_->err = ErrorFromErrno(errno);
  impl_->fd = -1;
  return impl_->err;
}

int16_t TextWriter::Error() const { return impl_->err; }

// ---------------------------------------------------------------- records

struct RecordFile::Impl {
  int fd = -1;
  std::size_t record_length = 0;
  off_t size = 0;          // size of the file as the caller sees it, written or not
  off_t window_start = 0;        // file offset of the cached window
  std::string window;      // the file's bytes from WSTART, newer than the disk where dirty
  // Bytes of the window not yet on the disk: [DIRTYFROM, DIRTYTO) in file
  // offsets, empty when equal. Writes collect here and reach the disk in one
  // piece when the window moves, at Close and at Flush.
  off_t dirty_from = 0;
  off_t dirty_to = 0;
  // The first failure to write; once set, nothing more is written and every
  // close reports it, so records that never reached the disk are never lost
  // without a word.
  int16_t err = 0;

  off_t WindowEnd() const { return window_start + static_cast<off_t>(window.size()); }

  void ForgetWindow() {
    window.clear();
    window_start = 0;
    dirty_from = dirty_to = 0;
  }

  // What a failed write leaves: the file as the disk holds it.
  int16_t RecordFailure(int16_t e) {
    if (err == 0) err = e;
    ForgetWindow();
    struct stat st;
    if (fstat(fd, &st) == 0) size = st.st_size;
    return e;
  }

  // Writes the dirty part of the window; 0 when nothing was pending.
  int16_t FlushWindow() {
    if (dirty_from >= dirty_to) return 0;
    const int16_t e = WriteAll(fd, window.data() + (dirty_from - window_start),
                               static_cast<std::size_t>(dirty_to - dirty_from), dirty_from, true);
    dirty_from = dirty_to = 0;
    return e ? RecordFailure(e) : 0;
  }

  // A record far past the end: the blanks up to it go straight to the disk
  // in pieces instead of through a window of that size.
  int16_t WriteBypassingWindow(off_t from, off_t off, const std::string& data) {
    if (int16_t e = FlushWindow()) return e;
    ForgetWindow();
    const std::string blanks(kRecordWindowSize, ' ');
    while (from < off) {
      const std::size_t k = static_cast<std::size_t>(std::min<off_t>(off - from, static_cast<off_t>(blanks.size())));
      if (int16_t e = WriteAll(fd, blanks.data(), k, from, true)) return RecordFailure(e);
      from += static_cast<off_t>(k);
      if (from > size) size = from;
    }
    std::string rec(data, 0, std::min(record_length, data.size()));
    rec.resize(record_length, ' ');
    if (int16_t e = WriteAll(fd, rec.data(), rec.size(), off, true)) return RecordFailure(e);
    if (off + static_cast<off_t>(record_length) > size) size = off + static_cast<off_t>(record_length);
    return 0;
  }

  void MarkDirty(off_t from, off_t to) {
    if (dirty_from >= dirty_to) {
      dirty_from = from;
      dirty_to = to;
    } else {
      if (from < dirty_from) dirty_from = from;
      if (to > dirty_to) dirty_to = to;
    }
  }
};

RecordFile::RecordFile() : impl_(std::make_unique<Impl>()) {}
RecordFile::~RecordFile() { Close(); }

int16_t RecordFile::Open(const std::string& dosname, std::size_t reclen, bool create) {
  Close();
  if (reclen == 0) return kErrOther;
  names::ResolvedName r = names::ResolveName(dosname);
  if (r.err) return r.err;
  if (!r.parent_exists) return kErrPathNotFound;
  if (!create && !r.exists) return kErrFileNotFound;
  struct stat st;
  if (stat(r.host_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kErrAccessDenied;
  const int fd = ::open(r.host_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd < 0) return OpenFailureError(errno, r);
  // The lock comes before the truncation, so a file that another run is
  // using is refused without being emptied.
  // A file whose lock this process kept at its last close is already ours.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (!FindKeptLock(st) && flock(fd, LOCK_EX | LOCK_NB) != 0)) {
    ::close(fd);
    return kErrAccessDenied;
  }
  if (create && ftruncate(fd, 0) != 0) {
    const int16_t e = ErrorFromErrno(errno);
    ::close(fd);
    return e;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  impl_->fd = fd;
  impl_->record_length = reclen;
  impl_->size = create ? 0 : st.st_size;
  impl_->err = 0;
  impl_->ForgetWindow();
  return 0;
}

bool RecordFile::IsOpen() const { return impl_->fd >= 0; }
std::size_t RecordFile::RecordLength() const { return impl_->record_length; }

long RecordFile::RecordCount() {
  if (impl_->fd < 0) return 0;
  return static_cast<long>(impl_->size / static_cast<off_t>(impl_->record_length));
}

int16_t RecordFile::Read(long n, std::string& data) {
  if (impl_->fd < 0 || n < 1) return kErrOther;
  const std::size_t len = impl_->record_length;
  data.assign(len, ' ');
  const off_t off = static_cast<off_t>(n - 1) * static_cast<off_t>(len);
  if (off >= impl_->size) return 0;
  if (off < impl_->window_start || off + static_cast<off_t>(len) > impl_->WindowEnd()) {
    // The window moves: what was written into it goes to the disk first.
    if (int16_t e = impl_->FlushWindow()) return e;
    if (off >= impl_->size) return 0;
    // Refill the window around the record, so reading forwards or backwards
    // through the file mostly stays inside it.
    const std::size_t perwindow = std::max<std::size_t>(1, kRecordWindowSize / len);
    long first = n - 1 - static_cast<long>(perwindow / 2);
    if (first < 0) first = 0;
    impl_->window_start = static_cast<off_t>(first) * static_cast<off_t>(len);
    impl_->window.resize(perwindow * len);
    std::size_t got = 0;
    while (got < impl_->window.size()) {
      const ssize_t k = ::pread(impl_->fd, impl_->window.data() + got, impl_->window.size() - got,
                                impl_->window_start + static_cast<off_t>(got));
      if (k < 0) {
        if (errno == EINTR) continue;
        const int16_t e = ErrorFromErrno(errno);
        impl_->ForgetWindow();
        return e == kErrFileNotFound || e == kErrOther ? kErrDeviceIo : e;
      }
      if (k == 0) break;
      got += static_cast<std::size_t>(k);
    }
    impl_->window.resize(got);
  }
  const off_t rel = off - impl_->window_start;
  const std::size_t avail = std::min<std::size_t>(len, impl_->window.size() - static_cast<std::size_t>(rel));
  data.replace(0, avail, impl_->window, static_cast<std::size_t>(rel), avail);
  return 0;
}

int16_t RecordFile::Write(long n, const std::string& data) {
  if (impl_->fd < 0 || n < 1) return kErrOther;
  if (impl_->err) return impl_->err;
  const std::size_t len = impl_->record_length;
  const off_t off = static_cast<off_t>(n - 1) * static_cast<off_t>(len);
  // Records between the old end and this one are filled with blanks, as a
  // read of them would show.
  const off_t whole = (impl_->size / static_cast<off_t>(len)) * static_cast<off_t>(len);
  const off_t from = off > whole ? whole : off;
  const off_t end = off + static_cast<off_t>(len);
  constexpr off_t kMaxWindowSpan = static_cast<off_t>(4 * kRecordWindowSize);
  if (end - from > kMaxWindowSpan) return impl_->WriteBypassingWindow(from, off, data);
  if (from < impl_->window_start || from > impl_->WindowEnd() || impl_->window.empty()) {
    // Outside the window: start a new one at this record.
    if (int16_t e = impl_->FlushWindow()) return e;
    impl_->window.clear();
    impl_->window_start = from;
  } else if (end - impl_->window_start > kMaxWindowSpan && end > impl_->WindowEnd()) {
    // Appending beyond the window's size: the older part goes to the disk
    // and leaves the window, the recent records stay for their rewrites.
    if (int16_t e = impl_->FlushWindow()) return e;
    const std::size_t keep = (kRecordWindowSize / len) * len;
    const std::size_t size = impl_->window.size();
    std::size_t drop = size > keep ? size - keep : 0;
    drop = std::min(drop, static_cast<std::size_t>(from - impl_->window_start)) / len * len;
    impl_->window.erase(0, drop);
    impl_->window_start += static_cast<off_t>(drop);
  }
  // Now WSTART <= from <= WindowEnd: the bytes go into the window in place.
  const std::size_t rel = static_cast<std::size_t>(from - impl_->window_start);
  const std::size_t need = static_cast<std::size_t>(end - impl_->window_start);
  if (impl_->window.size() < need) impl_->window.resize(need, ' ');
  char* dst = impl_->window.data();
  const std::size_t recrel = static_cast<std::size_t>(off - impl_->window_start);
  std::memset(dst + rel, ' ', recrel - rel);
  const std::size_t k = std::min(len, data.size());
  std::memcpy(dst + recrel, data.data(), k);
  std::memset(dst + recrel + k, ' ', len - k);
  impl_->MarkDirty(from, end);
  if (end > impl_->size) impl_->size = end;
  return 0;
}

int16_t RecordFile::Flush() {
  if (impl_->fd < 0) return kErrOther;
  const int16_t e = impl_->FlushWindow();
  return e ? e : impl_->err;
}

int16_t RecordFile::CloseKeepingLock() {
  if (impl_->fd < 0) return 0;
  struct stat st;
  if (fstat(impl_->fd, &st) != 0 || FindKeptLock(st)) return Close();
  int16_t e = impl_->FlushWindow();
  if (e == 0) e = impl_->err;
  // Keep the descriptor, and with it the lock.
  kept_locks.push_back({st.st_dev, st.st_ino, impl_->fd, getpid()});
  impl_->fd = -1;
  impl_->size = 0;
  impl_->err = 0;
  impl_->ForgetWindow();
  impl_->window.shrink_to_fit();
  return e;
}

int16_t RecordFile::Close() {
  if (impl_->fd < 0) return 0;
  int16_t e = impl_->FlushWindow();
  if (e == 0) e = impl_->err;
  if (::close(impl_->fd) != 0 && e == 0) e = ErrorFromErrno(errno);
  impl_->fd = -1;
  impl_->size = 0;
  impl_->err = 0;
  impl_->ForgetWindow();
  impl_->window.shrink_to_fit();
  return e;
}

}  // namespace DOSFS

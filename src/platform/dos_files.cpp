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
struct INJECTED {
  int16_t err = 0;
  long remaining_bytes = 0;
  bool record_files = false;
} injected_failure;

// Writes all of data at the current position (offset < 0) or at offset.
// Returns 0 or an error number.
int16_t WRITEALL(int fd, const char* data, std::size_t size, off_t offset, bool recordfile) {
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
      return ERRORFROMERRNO(errno);
    }
    if (n == 0) return kErrDiskFull;
    done += static_cast<std::size_t>(n);
  }
  return fail ? injected_failure.err : 0;
}

// The error for a name that resolved but whose entry is missing.
int16_t MISSING(const names::RESOLVED& r) { return r.parent_exists ? kErrFileNotFound : kErrPathNotFound; }

int16_t OPENERROR(int err, const names::RESOLVED& r) {
  if (err == ENOENT) return MISSING(r);
  return ERRORFROMERRNO(err);
}

}  // namespace

void SETWRITEFAILURE(int16_t err, long afterbytes, bool recordfiles) {
  injected_failure.err = err;
  injected_failure.remaining_bytes = afterbytes;
  injected_failure.record_files = recordfiles;
}

int16_t ERRORFROMERRNO(int err) {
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

std::string ERRORTEXT(int16_t err) {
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

// Locks this process keeps on closed record files (see CLOSEKEEPINGLOCK),
// one descriptor per file, known by device and inode.
namespace {
struct KEPTLOCK {
  dev_t device;
  ino_t inode;
  int fd;
  pid_t owner_pid;  // a forked child inherits the list but not the lock's ownership
};
std::vector<KEPTLOCK> kept_locks;

KEPTLOCK* KEPTLOCKFOR(const struct stat& st) {
  for (auto& k : kept_locks)
    if (k.device == st.st_dev && k.inode == st.st_ino && k.owner_pid == getpid()) return &k;
  return nullptr;
}

void DROPKEPTLOCK(const struct stat& st) {
  for (std::size_t i = 0; i < kept_locks.size(); ++i) {
    if (kept_locks[i].device == st.st_dev && kept_locks[i].inode == st.st_ino) {
      ::close(kept_locks[i].fd);
      kept_locks.erase(kept_locks.begin() + static_cast<long>(i));
      return;
    }
  }
}
}  // namespace

void RELEASEKEPTLOCKS() {
  for (auto& k : kept_locks) ::close(k.fd);
  kept_locks.clear();
}

namespace {
// Resolves a name that must denote an existing ordinary file: 0, or the
// error number (a directory, device or pipe is refused with access denied).
int16_t EXISTINGFILE(const std::string& dosname, names::RESOLVED& r, struct stat& st) {
  r = names::RESOLVE(dosname);
  if (r.err) return r.err;
  if (!r.exists) return MISSING(r);
  if (stat(r.host_path.c_str(), &st) != 0) return OPENERROR(errno, r);
  if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
  return 0;
}
}  // namespace

int16_t DELETEFILE(const std::string& dosname) {
  names::RESOLVED r;
  struct stat st;
  if (const int16_t e = EXISTINGFILE(dosname, r, st)) return e;
  if (access(r.host_path.c_str(), W_OK) != 0) return kErrAccessDenied;  // a read-only file stays
  if (KEPTLOCKFOR(st)) {
    // Our own work file, still locked against other runs: delete it, then
    // give up the lock.
    const int16_t e = ::unlink(r.host_path.c_str()) == 0 ? 0 : OPENERROR(errno, r);
    if (e == 0) DROPKEPTLOCK(st);
    return e;
  }
  // A file another run holds locked is in use: leave it alone.
  const int fd = ::open(r.host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OPENERROR(errno, r);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return kErrAccessDenied;
  }
  const int16_t e = ::unlink(r.host_path.c_str()) == 0 ? 0 : OPENERROR(errno, r);
  ::close(fd);
  return e;
}

// ---------------------------------------------------------------- reader

struct TEXTREADER::IMPL {
  int fd = -1;
  std::string buffer;
  std::size_t position = 0;
  std::size_t length = 0;
  bool reached_end = false;    // the host reported the end of the file
  int16_t err = 0;       // a read failure not yet handed to the caller

  // Makes bytes available; false at the end of the file or on a failure.
  bool FILL() {
    if (position < length) return true;
    if (reached_end || err) return false;
    for (;;) {
      const ssize_t n = ::read(fd, buffer.data(), buffer.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        err = ERRORFROMERRNO(errno);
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

TEXTREADER::TEXTREADER() : impl_(std::make_unique<IMPL>()) {}
TEXTREADER::~TEXTREADER() { CLOSE(); }

int16_t TEXTREADER::OPEN(const std::string& dosname) {
  CLOSE();
  // Only an ordinary file is a text source; opening a pipe or a device could
  // block or disturb it.
  names::RESOLVED r;
  struct stat st;
  if (const int16_t e = EXISTINGFILE(dosname, r, st)) return e;
  const int fd = ::open(r.host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OPENERROR(errno, r);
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

bool TEXTREADER::ISOPEN() const { return impl_->fd >= 0; }

bool TEXTREADER::ATEOF() {
  if (impl_->fd < 0) return true;
  if (impl_->FILL()) return false;
  // A pending failure is not the end: READLINE reports it first.
  return impl_->err == 0;
}

int16_t TEXTREADER::READLINE(std::string& line) {
  line.clear();
  if (impl_->fd < 0) return kErrOther;
  if (!impl_->FILL()) {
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
    if (!impl_->FILL()) {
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

void TEXTREADER::CLOSE() {
  if (impl_->fd >= 0) ::close(impl_->fd);
  impl_->fd = -1;
  impl_->buffer.clear();
  impl_->buffer.shrink_to_fit();
  impl_->position = impl_->length = 0;
}

// ---------------------------------------------------------------- writer

struct TEXTWRITER::IMPL {
  int fd = -1;
  std::string buffer;
  int16_t err = 0;

  int16_t DRAIN() {
    if (!buffer.empty() && err == 0) err = WRITEALL(fd, buffer.data(), buffer.size(), -1, false);
    buffer.clear();
    return err;
  }
};

TEXTWRITER::TEXTWRITER() : impl_(std::make_unique<IMPL>()) {}
TEXTWRITER::~TEXTWRITER() { CLOSE(); }

int16_t TEXTWRITER::OPEN(const std::string& dosname, bool append) {
  CLOSE();
  impl_->err = 0;
  names::RESOLVED r = names::RESOLVE(dosname);
  if (r.err) return r.err;
  if (!r.parent_exists) return kErrPathNotFound;
  // Non-blocking only for the open itself, so a pipe without a reader fails
  // instead of hanging.
  const int fd = ::open(r.host_path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC),
                        0666);
  if (fd < 0) return OPENERROR(errno, r);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  impl_->fd = fd;
  impl_->buffer.reserve(kWriteBufferSize);
  return 0;
}

bool TEXTWRITER::ISOPEN() const { return impl_->fd >= 0; }

int16_t TEXTWRITER::WRITE(const std::string& text) {
  if (impl_->fd < 0) return impl_->err ? impl_->err : kErrOther;
  if (impl_->err) return impl_->err;
  impl_->buffer.append(text);
  if (impl_->buffer.size() >= kWriteBufferSize) return impl_->DRAIN();
  return 0;
}

int16_t TEXTWRITER::WRITELINE(const std::string& text) {
  if (impl_->fd < 0) return impl_->err ? impl_->err : kErrOther;
  if (impl_->err) return impl_->err;
  impl_->buffer.append(text);
  impl_->buffer.append("\r\n", 2);
  if (impl_->buffer.size() >= kWriteBufferSize) return impl_->DRAIN();
  return 0;
}

int16_t TEXTWRITER::FLUSH() {
  if (impl_->fd < 0) return impl_->err ? impl_->err : kErrOther;
  return impl_->DRAIN();
}

int16_t TEXTWRITER::CLOSE() {
  if (impl_->fd < 0) return impl_->err;
  impl_->DRAIN();
  if (::close(impl_->fd) != 0 && impl_->err == 0) impl_->err = ERRORFROMERRNO(errno);
  impl_->fd = -1;
  return impl_->err;
}

int16_t TEXTWRITER::ERROR() const { return impl_->err; }

// ---------------------------------------------------------------- records

struct RECORDFILE::IMPL {
  int fd = -1;
  std::size_t record_length = 0;
  off_t size = 0;          // size of the file as the caller sees it, written or not
  off_t window_start = 0;        // file offset of the cached window
  std::string window;      // the file's bytes from WSTART, newer than the disk where dirty
  // Bytes of the window not yet on the disk: [DIRTYFROM, DIRTYTO) in file
  // offsets, empty when equal. Writes collect here and reach the disk in one
  // piece when the window moves, at CLOSE and at FLUSH.
  off_t dirty_from = 0;
  off_t dirty_to = 0;
  // The first failure to write; once set, nothing more is written and every
  // close reports it, so records that never reached the disk are never lost
  // without a word.
  int16_t err = 0;

  off_t WEND() const { return window_start + static_cast<off_t>(window.size()); }

  void FORGET() {
    window.clear();
    window_start = 0;
    dirty_from = dirty_to = 0;
  }

  // What a failed write leaves: the file as the disk holds it.
  int16_t FAILED(int16_t e) {
    if (err == 0) err = e;
    FORGET();
    struct stat st;
    if (fstat(fd, &st) == 0) size = st.st_size;
    return e;
  }

  // Writes the dirty part of the window; 0 when nothing was pending.
  int16_t FLUSHWINDOW() {
    if (dirty_from >= dirty_to) return 0;
    const int16_t e = WRITEALL(fd, window.data() + (dirty_from - window_start),
                               static_cast<std::size_t>(dirty_to - dirty_from), dirty_from, true);
    dirty_from = dirty_to = 0;
    return e ? FAILED(e) : 0;
  }

  // A record far past the end: the blanks up to it go straight to the disk
  // in pieces instead of through a window of that size.
  int16_t WRITEDIRECT(off_t from, off_t off, const std::string& data) {
    if (int16_t e = FLUSHWINDOW()) return e;
    FORGET();
    const std::string blanks(kRecordWindowSize, ' ');
    while (from < off) {
      const std::size_t k = static_cast<std::size_t>(std::min<off_t>(off - from, static_cast<off_t>(blanks.size())));
      if (int16_t e = WRITEALL(fd, blanks.data(), k, from, true)) return FAILED(e);
      from += static_cast<off_t>(k);
      if (from > size) size = from;
    }
    std::string rec(data, 0, std::min(record_length, data.size()));
    rec.resize(record_length, ' ');
    if (int16_t e = WRITEALL(fd, rec.data(), rec.size(), off, true)) return FAILED(e);
    if (off + static_cast<off_t>(record_length) > size) size = off + static_cast<off_t>(record_length);
    return 0;
  }

  void MARKDIRTY(off_t from, off_t to) {
    if (dirty_from >= dirty_to) {
      dirty_from = from;
      dirty_to = to;
    } else {
      if (from < dirty_from) dirty_from = from;
      if (to > dirty_to) dirty_to = to;
    }
  }
};

RECORDFILE::RECORDFILE() : impl_(std::make_unique<IMPL>()) {}
RECORDFILE::~RECORDFILE() { CLOSE(); }

int16_t RECORDFILE::OPEN(const std::string& dosname, std::size_t reclen, bool create) {
  CLOSE();
  if (reclen == 0) return kErrOther;
  names::RESOLVED r = names::RESOLVE(dosname);
  if (r.err) return r.err;
  if (!r.parent_exists) return kErrPathNotFound;
  if (!create && !r.exists) return kErrFileNotFound;
  struct stat st;
  if (stat(r.host_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kErrAccessDenied;
  const int fd = ::open(r.host_path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd < 0) return OPENERROR(errno, r);
  // The lock comes before the truncation, so a file that another run is
  // using is refused without being emptied.
  // A file whose lock this process kept at its last close is already ours.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (!KEPTLOCKFOR(st) && flock(fd, LOCK_EX | LOCK_NB) != 0)) {
    ::close(fd);
    return kErrAccessDenied;
  }
  if (create && ftruncate(fd, 0) != 0) {
    const int16_t e = ERRORFROMERRNO(errno);
    ::close(fd);
    return e;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  impl_->fd = fd;
  impl_->record_length = reclen;
  impl_->size = create ? 0 : st.st_size;
  impl_->err = 0;
  impl_->FORGET();
  return 0;
}

bool RECORDFILE::ISOPEN() const { return impl_->fd >= 0; }
std::size_t RECORDFILE::RECORDLENGTH() const { return impl_->record_length; }

long RECORDFILE::RECORDCOUNT() {
  if (impl_->fd < 0) return 0;
  return static_cast<long>(impl_->size / static_cast<off_t>(impl_->record_length));
}

int16_t RECORDFILE::READ(long n, std::string& data) {
  if (impl_->fd < 0 || n < 1) return kErrOther;
  const std::size_t len = impl_->record_length;
  data.assign(len, ' ');
  const off_t off = static_cast<off_t>(n - 1) * static_cast<off_t>(len);
  if (off >= impl_->size) return 0;
  if (off < impl_->window_start || off + static_cast<off_t>(len) > impl_->WEND()) {
    // The window moves: what was written into it goes to the disk first.
    if (int16_t e = impl_->FLUSHWINDOW()) return e;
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
        const int16_t e = ERRORFROMERRNO(errno);
        impl_->FORGET();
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

int16_t RECORDFILE::WRITE(long n, const std::string& data) {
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
  if (end - from > kMaxWindowSpan) return impl_->WRITEDIRECT(from, off, data);
  if (from < impl_->window_start || from > impl_->WEND() || impl_->window.empty()) {
    // Outside the window: start a new one at this record.
    if (int16_t e = impl_->FLUSHWINDOW()) return e;
    impl_->window.clear();
    impl_->window_start = from;
  } else if (end - impl_->window_start > kMaxWindowSpan && end > impl_->WEND()) {
    // Appending beyond the window's size: the older part goes to the disk
    // and leaves the window, the recent records stay for their rewrites.
    if (int16_t e = impl_->FLUSHWINDOW()) return e;
    const std::size_t keep = (kRecordWindowSize / len) * len;
    const std::size_t size = impl_->window.size();
    std::size_t drop = size > keep ? size - keep : 0;
    drop = std::min(drop, static_cast<std::size_t>(from - impl_->window_start)) / len * len;
    impl_->window.erase(0, drop);
    impl_->window_start += static_cast<off_t>(drop);
  }
  // Now WSTART <= from <= WEND: the bytes go into the window in place.
  const std::size_t rel = static_cast<std::size_t>(from - impl_->window_start);
  const std::size_t need = static_cast<std::size_t>(end - impl_->window_start);
  if (impl_->window.size() < need) impl_->window.resize(need, ' ');
  char* dst = impl_->window.data();
  const std::size_t recrel = static_cast<std::size_t>(off - impl_->window_start);
  std::memset(dst + rel, ' ', recrel - rel);
  const std::size_t k = std::min(len, data.size());
  std::memcpy(dst + recrel, data.data(), k);
  std::memset(dst + recrel + k, ' ', len - k);
  impl_->MARKDIRTY(from, end);
  if (end > impl_->size) impl_->size = end;
  return 0;
}

int16_t RECORDFILE::FLUSH() {
  if (impl_->fd < 0) return kErrOther;
  const int16_t e = impl_->FLUSHWINDOW();
  return e ? e : impl_->err;
}

int16_t RECORDFILE::CLOSEKEEPINGLOCK() {
  if (impl_->fd < 0) return 0;
  struct stat st;
  if (fstat(impl_->fd, &st) != 0 || KEPTLOCKFOR(st)) return CLOSE();
  int16_t e = impl_->FLUSHWINDOW();
  if (e == 0) e = impl_->err;
  // Keep the descriptor, and with it the lock.
  kept_locks.push_back({st.st_dev, st.st_ino, impl_->fd, getpid()});
  impl_->fd = -1;
  impl_->size = 0;
  impl_->err = 0;
  impl_->FORGET();
  impl_->window.shrink_to_fit();
  return e;
}

int16_t RECORDFILE::CLOSE() {
  if (impl_->fd < 0) return 0;
  int16_t e = impl_->FLUSHWINDOW();
  if (e == 0) e = impl_->err;
  if (::close(impl_->fd) != 0 && e == 0) e = ERRORFROMERRNO(errno);
  impl_->fd = -1;
  impl_->size = 0;
  impl_->err = 0;
  impl_->FORGET();
  impl_->window.shrink_to_fit();
  return e;
}

}  // namespace DOSFS

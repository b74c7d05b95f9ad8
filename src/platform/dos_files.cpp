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

namespace DOSFS {

namespace {

constexpr std::size_t READBUFFER = 64 * 1024;
constexpr std::size_t WRITEBUFFER = 64 * 1024;
constexpr std::size_t RECORDWINDOW = 64 * 1024;

// A write failure injected by a test: after so many more bytes, writes fail.
struct INJECTED {
  int16_t ERR = 0;
  long REMAINING = 0;
  bool RECORDS = false;
} INJECT;

// Writes all of data at the current position (offset < 0) or at offset.
// Returns 0 or an error number.
int16_t WRITEALL(int fd, const char* data, std::size_t size, off_t offset, bool recordfile) {
  std::size_t allowed = size;
  bool fail = false;
  if (INJECT.ERR != 0 && INJECT.RECORDS == recordfile) {
    if (static_cast<long>(size) > INJECT.REMAINING) {
      allowed = INJECT.REMAINING > 0 ? static_cast<std::size_t>(INJECT.REMAINING) : 0;
      fail = true;
    }
    INJECT.REMAINING -= static_cast<long>(allowed);
  }
  std::size_t done = 0;
  while (done < allowed) {
    const ssize_t n = offset < 0 ? ::write(fd, data + done, allowed - done)
                                 : ::pwrite(fd, data + done, allowed - done, offset + static_cast<off_t>(done));
    if (n < 0) {
      if (errno == EINTR) continue;
      return ERRORFROMERRNO(errno);
    }
    if (n == 0) return ERRDISKFULL;
    done += static_cast<std::size_t>(n);
  }
  return fail ? INJECT.ERR : 0;
}

// The error for a name that resolved but whose entry is missing.
int16_t MISSING(const NAMES::RESOLVED& r) { return r.PARENTEXISTS ? ERRFILENOTFOUND : ERRPATHNOTFOUND; }

int16_t OPENERROR(int err, const NAMES::RESOLVED& r) {
  if (err == ENOENT) return MISSING(r);
  return ERRORFROMERRNO(err);
}

}  // namespace

void SETWRITEFAILURE(int16_t err, long afterbytes, bool recordfiles) {
  INJECT.ERR = err;
  INJECT.REMAINING = afterbytes;
  INJECT.RECORDS = recordfiles;
}

int16_t ERRORFROMERRNO(int err) {
  switch (err) {
    case 0:
      return 0;
    case ENOENT:
      return ERRFILENOTFOUND;
    case ENOTDIR:
    case ELOOP:
      return ERRPATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
    case EWOULDBLOCK:
      return ERRACCESSDENIED;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return ERRDISKFULL;
    case EIO:
    case ENXIO:
    case ENODEV:
      return ERRDEVICEIO;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return ERRBADFILENAME;
    default:
      return ERROTHER;
  }
}

std::string ERRORTEXT(int16_t err) {
  switch (err) {
    case 0: return "no error";
    case ERRFILENOTFOUND: return "file not found";
    case ERRPATHNOTFOUND: return "path not found";
    case ERRACCESSDENIED: return "access denied";
    case ERRINVALIDDRIVE: return "invalid drive";
    case ERRDISKFULL: return "disk full";
    case ERRDEVICEIO: return "device I/O error";
    case ERRBADFILENAME: return "bad file name";
    default: return "file error";
  }
}

// Locks this process keeps on closed record files (see CLOSEKEEPINGLOCK),
// one descriptor per file, known by device and inode.
namespace {
struct KEPTLOCK {
  dev_t DEV;
  ino_t INO;
  int FD;
  pid_t OWNER;  // a forked child inherits the list but not the lock's ownership
};
std::vector<KEPTLOCK> KEPTLOCKS;

KEPTLOCK* KEPTLOCKFOR(const struct stat& st) {
  for (auto& k : KEPTLOCKS)
    if (k.DEV == st.st_dev && k.INO == st.st_ino && k.OWNER == getpid()) return &k;
  return nullptr;
}

void DROPKEPTLOCK(const struct stat& st) {
  for (std::size_t i = 0; i < KEPTLOCKS.size(); ++i) {
    if (KEPTLOCKS[i].DEV == st.st_dev && KEPTLOCKS[i].INO == st.st_ino) {
      ::close(KEPTLOCKS[i].FD);
      KEPTLOCKS.erase(KEPTLOCKS.begin() + static_cast<long>(i));
      return;
    }
  }
}
}  // namespace

void RELEASEKEPTLOCKS() {
  for (auto& k : KEPTLOCKS) ::close(k.FD);
  KEPTLOCKS.clear();
}

namespace {
// Resolves a name that must denote an existing ordinary file: 0, or the
// error number (a directory, device or pipe is refused with access denied).
int16_t EXISTINGFILE(const std::string& dosname, NAMES::RESOLVED& r, struct stat& st) {
  r = NAMES::RESOLVE(dosname);
  if (r.ERR) return r.ERR;
  if (!r.EXISTS) return MISSING(r);
  if (stat(r.HOST.c_str(), &st) != 0) return OPENERROR(errno, r);
  if (!S_ISREG(st.st_mode)) return ERRACCESSDENIED;
  return 0;
}
}  // namespace

int16_t DELETEFILE(const std::string& dosname) {
  NAMES::RESOLVED r;
  struct stat st;
  if (const int16_t e = EXISTINGFILE(dosname, r, st)) return e;
  if (access(r.HOST.c_str(), W_OK) != 0) return ERRACCESSDENIED;  // a read-only file stays
  if (KEPTLOCKFOR(st)) {
    // Our own work file, still locked against other runs: delete it, then
    // give up the lock.
    const int16_t e = ::unlink(r.HOST.c_str()) == 0 ? 0 : OPENERROR(errno, r);
    if (e == 0) DROPKEPTLOCK(st);
    return e;
  }
  // A file another run holds locked is in use: leave it alone.
  const int fd = ::open(r.HOST.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OPENERROR(errno, r);
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return ERRACCESSDENIED;
  }
  const int16_t e = ::unlink(r.HOST.c_str()) == 0 ? 0 : OPENERROR(errno, r);
  ::close(fd);
  return e;
}

// ---------------------------------------------------------------- reader

struct TEXTREADER::IMPL {
  int FD = -1;
  std::string BUF;
  std::size_t POS = 0;
  std::size_t LEN = 0;
  bool ENDED = false;    // the host reported the end of the file
  int16_t ERR = 0;       // a read failure not yet handed to the caller

  // Makes bytes available; false at the end of the file or on a failure.
  bool FILL() {
    if (POS < LEN) return true;
    if (ENDED || ERR) return false;
    for (;;) {
      const ssize_t n = ::read(FD, BUF.data(), BUF.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        ERR = ERRORFROMERRNO(errno);
        if (ERR == ERRFILENOTFOUND || ERR == ERROTHER) ERR = ERRDEVICEIO;
        return false;
      }
      POS = 0;
      LEN = static_cast<std::size_t>(n);
      if (n == 0) ENDED = true;
      return n > 0;
    }
  }
};

TEXTREADER::TEXTREADER() : P(std::make_unique<IMPL>()) {}
TEXTREADER::~TEXTREADER() { CLOSE(); }

int16_t TEXTREADER::OPEN(const std::string& dosname) {
  CLOSE();
  // Only an ordinary file is a text source; opening a pipe or a device could
  // block or disturb it.
  NAMES::RESOLVED r;
  struct stat st;
  if (const int16_t e = EXISTINGFILE(dosname, r, st)) return e;
  const int fd = ::open(r.HOST.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OPENERROR(errno, r);
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return ERRACCESSDENIED;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  P->FD = fd;
  P->BUF.resize(READBUFFER);
  P->POS = P->LEN = 0;
  P->ENDED = false;
  P->ERR = 0;
  return 0;
}

bool TEXTREADER::ISOPEN() const { return P->FD >= 0; }

bool TEXTREADER::ATEOF() {
  if (P->FD < 0) return true;
  if (P->FILL()) return false;
  // A pending failure is not the end: READLINE reports it first.
  return P->ERR == 0;
}

int16_t TEXTREADER::READLINE(std::string& line) {
  line.clear();
  if (P->FD < 0) return ERROTHER;
  if (!P->FILL()) {
    if (P->ERR) {
      const int16_t e = P->ERR;
      P->ERR = 0;
      P->ENDED = true;  // after a failure reported once, the file is at its end
      return e;
    }
    return ERROTHER;  // reading past the end
  }
  for (;;) {
    const char* start = P->BUF.data() + P->POS;
    const std::size_t avail = P->LEN - P->POS;
    const void* nl = std::memchr(start, '\n', avail);
    if (nl) {
      const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      line.append(start, n);
      P->POS += n + 1;
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return 0;
    }
    line.append(start, avail);
    P->POS = P->LEN;
    if (!P->FILL()) {
      if (P->ERR) {
        const int16_t e = P->ERR;
        P->ERR = 0;
        P->ENDED = true;
        return e;
      }
      return 0;  // the last line had no end
    }
  }
}

void TEXTREADER::CLOSE() {
  if (P->FD >= 0) ::close(P->FD);
  P->FD = -1;
  P->BUF.clear();
  P->BUF.shrink_to_fit();
  P->POS = P->LEN = 0;
}

// ---------------------------------------------------------------- writer

struct TEXTWRITER::IMPL {
  int FD = -1;
  std::string BUF;
  int16_t ERR = 0;

  int16_t DRAIN() {
    if (!BUF.empty() && ERR == 0) ERR = WRITEALL(FD, BUF.data(), BUF.size(), -1, false);
    BUF.clear();
    return ERR;
  }
};

TEXTWRITER::TEXTWRITER() : P(std::make_unique<IMPL>()) {}
TEXTWRITER::~TEXTWRITER() { CLOSE(); }

int16_t TEXTWRITER::OPEN(const std::string& dosname, bool append) {
  CLOSE();
  P->ERR = 0;
  NAMES::RESOLVED r = NAMES::RESOLVE(dosname);
  if (r.ERR) return r.ERR;
  if (!r.PARENTEXISTS) return ERRPATHNOTFOUND;
  // Non-blocking only for the open itself, so a pipe without a reader fails
  // instead of hanging.
  const int fd = ::open(r.HOST.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC),
                        0666);
  if (fd < 0) return OPENERROR(errno, r);
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  P->FD = fd;
  P->BUF.reserve(WRITEBUFFER);
  return 0;
}

bool TEXTWRITER::ISOPEN() const { return P->FD >= 0; }

int16_t TEXTWRITER::WRITE(const std::string& text) {
  if (P->FD < 0) return P->ERR ? P->ERR : ERROTHER;
  if (P->ERR) return P->ERR;
  P->BUF.append(text);
  if (P->BUF.size() >= WRITEBUFFER) return P->DRAIN();
  return 0;
}

int16_t TEXTWRITER::WRITELINE(const std::string& text) {
  if (P->FD < 0) return P->ERR ? P->ERR : ERROTHER;
  if (P->ERR) return P->ERR;
  P->BUF.append(text);
  P->BUF.append("\r\n", 2);
  if (P->BUF.size() >= WRITEBUFFER) return P->DRAIN();
  return 0;
}

int16_t TEXTWRITER::FLUSH() {
  if (P->FD < 0) return P->ERR ? P->ERR : ERROTHER;
  return P->DRAIN();
}

int16_t TEXTWRITER::CLOSE() {
  if (P->FD < 0) return P->ERR;
  P->DRAIN();
  if (::close(P->FD) != 0 && P->ERR == 0) P->ERR = ERRORFROMERRNO(errno);
  P->FD = -1;
  return P->ERR;
}

int16_t TEXTWRITER::ERROR() const { return P->ERR; }

// ---------------------------------------------------------------- records

struct RECORDFILE::IMPL {
  int FD = -1;
  std::size_t RECLEN = 0;
  off_t SIZE = 0;          // size of the file as the caller sees it, written or not
  off_t WSTART = 0;        // file offset of the cached window
  std::string WINDOW;      // the file's bytes from WSTART, newer than the disk where dirty
  // Bytes of the window not yet on the disk: [DIRTYFROM, DIRTYTO) in file
  // offsets, empty when equal. Writes collect here and reach the disk in one
  // piece when the window moves, at CLOSE and at FLUSH.
  off_t DIRTYFROM = 0;
  off_t DIRTYTO = 0;
  // The first failure to write; once set, nothing more is written and every
  // close reports it, so records that never reached the disk are never lost
  // without a word.
  int16_t ERR = 0;

  off_t WEND() const { return WSTART + static_cast<off_t>(WINDOW.size()); }

  void FORGET() {
    WINDOW.clear();
    WSTART = 0;
    DIRTYFROM = DIRTYTO = 0;
  }

  // What a failed write leaves: the file as the disk holds it.
  int16_t FAILED(int16_t e) {
    if (ERR == 0) ERR = e;
    FORGET();
    struct stat st;
    if (fstat(FD, &st) == 0) SIZE = st.st_size;
    return e;
  }

  // Writes the dirty part of the window; 0 when nothing was pending.
  int16_t FLUSHWINDOW() {
    if (DIRTYFROM >= DIRTYTO) return 0;
    const int16_t e = WRITEALL(FD, WINDOW.data() + (DIRTYFROM - WSTART),
                               static_cast<std::size_t>(DIRTYTO - DIRTYFROM), DIRTYFROM, true);
    DIRTYFROM = DIRTYTO = 0;
    return e ? FAILED(e) : 0;
  }

  // A record far past the end: the blanks up to it go straight to the disk
  // in pieces instead of through a window of that size.
  int16_t WRITEDIRECT(off_t from, off_t off, const std::string& data) {
    if (int16_t e = FLUSHWINDOW()) return e;
    FORGET();
    const std::string blanks(RECORDWINDOW, ' ');
    while (from < off) {
      const std::size_t k = static_cast<std::size_t>(std::min<off_t>(off - from, static_cast<off_t>(blanks.size())));
      if (int16_t e = WRITEALL(FD, blanks.data(), k, from, true)) return FAILED(e);
      from += static_cast<off_t>(k);
      if (from > SIZE) SIZE = from;
    }
    std::string rec(data, 0, std::min(RECLEN, data.size()));
    rec.resize(RECLEN, ' ');
    if (int16_t e = WRITEALL(FD, rec.data(), rec.size(), off, true)) return FAILED(e);
    if (off + static_cast<off_t>(RECLEN) > SIZE) SIZE = off + static_cast<off_t>(RECLEN);
    return 0;
  }

  void MARKDIRTY(off_t from, off_t to) {
    if (DIRTYFROM >= DIRTYTO) {
      DIRTYFROM = from;
      DIRTYTO = to;
    } else {
      if (from < DIRTYFROM) DIRTYFROM = from;
      if (to > DIRTYTO) DIRTYTO = to;
    }
  }
};

RECORDFILE::RECORDFILE() : P(std::make_unique<IMPL>()) {}
RECORDFILE::~RECORDFILE() { CLOSE(); }

int16_t RECORDFILE::OPEN(const std::string& dosname, std::size_t reclen, bool create) {
  CLOSE();
  if (reclen == 0) return ERROTHER;
  NAMES::RESOLVED r = NAMES::RESOLVE(dosname);
  if (r.ERR) return r.ERR;
  if (!r.PARENTEXISTS) return ERRPATHNOTFOUND;
  if (!create && !r.EXISTS) return ERRFILENOTFOUND;
  struct stat st;
  if (stat(r.HOST.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return ERRACCESSDENIED;
  const int fd = ::open(r.HOST.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | (create ? O_CREAT : 0), 0666);
  if (fd < 0) return OPENERROR(errno, r);
  // The lock comes before the truncation, so a file that another run is
  // using is refused without being emptied.
  // A file whose lock this process kept at its last close is already ours.
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      (!KEPTLOCKFOR(st) && flock(fd, LOCK_EX | LOCK_NB) != 0)) {
    ::close(fd);
    return ERRACCESSDENIED;
  }
  if (create && ftruncate(fd, 0) != 0) {
    const int16_t e = ERRORFROMERRNO(errno);
    ::close(fd);
    return e;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  P->FD = fd;
  P->RECLEN = reclen;
  P->SIZE = create ? 0 : st.st_size;
  P->ERR = 0;
  P->FORGET();
  return 0;
}

bool RECORDFILE::ISOPEN() const { return P->FD >= 0; }
std::size_t RECORDFILE::RECORDLENGTH() const { return P->RECLEN; }

long RECORDFILE::RECORDCOUNT() {
  if (P->FD < 0) return 0;
  return static_cast<long>(P->SIZE / static_cast<off_t>(P->RECLEN));
}

int16_t RECORDFILE::READ(long n, std::string& data) {
  if (P->FD < 0 || n < 1) return ERROTHER;
  const std::size_t len = P->RECLEN;
  data.assign(len, ' ');
  const off_t off = static_cast<off_t>(n - 1) * static_cast<off_t>(len);
  if (off >= P->SIZE) return 0;
  if (off < P->WSTART || off + static_cast<off_t>(len) > P->WEND()) {
    // The window moves: what was written into it goes to the disk first.
    if (int16_t e = P->FLUSHWINDOW()) return e;
    if (off >= P->SIZE) return 0;
    // Refill the window around the record, so reading forwards or backwards
    // through the file mostly stays inside it.
    const std::size_t perwindow = std::max<std::size_t>(1, RECORDWINDOW / len);
    long first = n - 1 - static_cast<long>(perwindow / 2);
    if (first < 0) first = 0;
    P->WSTART = static_cast<off_t>(first) * static_cast<off_t>(len);
    P->WINDOW.resize(perwindow * len);
    std::size_t got = 0;
    while (got < P->WINDOW.size()) {
      const ssize_t k = ::pread(P->FD, P->WINDOW.data() + got, P->WINDOW.size() - got,
                                P->WSTART + static_cast<off_t>(got));
      if (k < 0) {
        if (errno == EINTR) continue;
        const int16_t e = ERRORFROMERRNO(errno);
        P->FORGET();
        return e == ERRFILENOTFOUND || e == ERROTHER ? ERRDEVICEIO : e;
      }
      if (k == 0) break;
      got += static_cast<std::size_t>(k);
    }
    P->WINDOW.resize(got);
  }
  const off_t rel = off - P->WSTART;
  const std::size_t avail = std::min<std::size_t>(len, P->WINDOW.size() - static_cast<std::size_t>(rel));
  data.replace(0, avail, P->WINDOW, static_cast<std::size_t>(rel), avail);
  return 0;
}

int16_t RECORDFILE::WRITE(long n, const std::string& data) {
  if (P->FD < 0 || n < 1) return ERROTHER;
  if (P->ERR) return P->ERR;
  const std::size_t len = P->RECLEN;
  const off_t off = static_cast<off_t>(n - 1) * static_cast<off_t>(len);
  // Records between the old end and this one are filled with blanks, as a
  // read of them would show.
  const off_t whole = (P->SIZE / static_cast<off_t>(len)) * static_cast<off_t>(len);
  const off_t from = off > whole ? whole : off;
  const off_t end = off + static_cast<off_t>(len);
  constexpr off_t LIMIT = static_cast<off_t>(4 * RECORDWINDOW);
  if (end - from > LIMIT) return P->WRITEDIRECT(from, off, data);
  if (from < P->WSTART || from > P->WEND() || P->WINDOW.empty()) {
    // Outside the window: start a new one at this record.
    if (int16_t e = P->FLUSHWINDOW()) return e;
    P->WINDOW.clear();
    P->WSTART = from;
  } else if (end - P->WSTART > LIMIT && end > P->WEND()) {
    // Appending beyond the window's size: the older part goes to the disk
    // and leaves the window, the recent records stay for their rewrites.
    if (int16_t e = P->FLUSHWINDOW()) return e;
    const std::size_t keep = (RECORDWINDOW / len) * len;
    const std::size_t size = P->WINDOW.size();
    std::size_t drop = size > keep ? size - keep : 0;
    drop = std::min(drop, static_cast<std::size_t>(from - P->WSTART)) / len * len;
    P->WINDOW.erase(0, drop);
    P->WSTART += static_cast<off_t>(drop);
  }
  // Now WSTART <= from <= WEND: the bytes go into the window in place.
  const std::size_t rel = static_cast<std::size_t>(from - P->WSTART);
  const std::size_t need = static_cast<std::size_t>(end - P->WSTART);
  if (P->WINDOW.size() < need) P->WINDOW.resize(need, ' ');
  char* dst = P->WINDOW.data();
  const std::size_t recrel = static_cast<std::size_t>(off - P->WSTART);
  std::memset(dst + rel, ' ', recrel - rel);
  const std::size_t k = std::min(len, data.size());
  std::memcpy(dst + recrel, data.data(), k);
  std::memset(dst + recrel + k, ' ', len - k);
  P->MARKDIRTY(from, end);
  if (end > P->SIZE) P->SIZE = end;
  return 0;
}

int16_t RECORDFILE::FLUSH() {
  if (P->FD < 0) return ERROTHER;
  const int16_t e = P->FLUSHWINDOW();
  return e ? e : P->ERR;
}

int16_t RECORDFILE::CLOSEKEEPINGLOCK() {
  if (P->FD < 0) return 0;
  struct stat st;
  if (fstat(P->FD, &st) != 0 || KEPTLOCKFOR(st)) return CLOSE();
  int16_t e = P->FLUSHWINDOW();
  if (e == 0) e = P->ERR;
  // Keep the descriptor, and with it the lock.
  KEPTLOCKS.push_back({st.st_dev, st.st_ino, P->FD, getpid()});
  P->FD = -1;
  P->SIZE = 0;
  P->ERR = 0;
  P->FORGET();
  P->WINDOW.shrink_to_fit();
  return e;
}

int16_t RECORDFILE::CLOSE() {
  if (P->FD < 0) return 0;
  int16_t e = P->FLUSHWINDOW();
  if (e == 0) e = P->ERR;
  if (::close(P->FD) != 0 && e == 0) e = ERRORFROMERRNO(errno);
  P->FD = -1;
  P->SIZE = 0;
  P->ERR = 0;
  P->FORGET();
  P->WINDOW.shrink_to_fit();
  return e;
}

}  // namespace DOSFS

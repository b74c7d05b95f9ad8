// Text files, record files, deletion and error numbers.
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/dos_names.h"
#include "platform/host_calls.h"

namespace dos {

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr std::size_t kWriteBufferSize = 64 * 1024;
constexpr std::size_t kRecordWindowSize = 64 * 1024;

// Writes all of data at the current position (offset < 0) or at offset.
// Returns 0 or an error number.
int16_t WriteAll(int fd, const char* data, std::size_t size, off_t offset) {
  return ErrorFromErrno(host::WriteAll(fd, data, size, offset));
}

// A growable run of bytes whose new bytes are left as they come, for the
// window of a record file and the buffer of a text writer: whatever is
// added sets them, so nothing is cleared first.
class ByteRun {
 public:
  char* Data() { return data_.get(); }
  const char* Data() const { return data_.get(); }
  std::size_t Size() const { return size_; }
  bool Empty() const { return size_ == 0; }
  void Clear() { size_ = 0; }
  // Size n; bytes beyond the old size are not set.
  void Resize(std::size_t n) {
    Reserve(n);
    size_ = n;
  }
  // Room for n bytes in all without a move.
  void Reserve(std::size_t n) {
    if (n > capacity_) Grow(n);
  }
  // Drops the first n bytes.
  void EraseFront(std::size_t n) {
    if (n == 0) return;
    std::memmove(data_.get(), data_.get() + n, size_ - n);
    size_ -= n;
  }
  void Release() {
    data_.reset();
    size_ = capacity_ = 0;
  }

 private:
  void Grow(std::size_t n) {
    const std::size_t wanted = std::max(n, 2 * capacity_);
    std::unique_ptr<char[]> bigger(new char[wanted]);
    if (size_ > 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = wanted;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// The error for a name that resolved but whose entry is missing.
int16_t MissingEntryError(const names::ResolvedName& r) { return r.parent_exists ? kErrFileNotFound : kErrPathNotFound; }

int16_t OpenFailureError(int err, const names::ResolvedName& r) {
  if (err == ENOENT) return MissingEntryError(r);
  return ErrorFromErrno(err);
}

}  // namespace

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
// one descriptor per file, known by device and inode. The list is the one
// piece of state that record files share, so it is guarded: files may be
// opened and closed from several threads at once.
namespace {
struct KeptLock {
  dev_t device;
  ino_t inode;
  int fd;
  pid_t owner_pid;  // a forked child inherits the list but not the lock's ownership
};

class KeptLocks {
 public:
  // true when this process keeps the lock of that file.
  bool Holds(const struct stat& st) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const KeptLock& k : locks_)
      if (k.device == st.st_dev && k.inode == st.st_ino && k.owner_pid == getpid()) return true;
    return false;
  }
  void Add(const KeptLock& lock) {
    std::lock_guard<std::mutex> guard(mutex_);
    locks_.push_back(lock);
  }
  // Gives up the lock of that file.
  void Drop(const struct stat& st) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (std::size_t i = 0; i < locks_.size(); ++i) {
      if (locks_[i].device == st.st_dev && locks_[i].inode == st.st_ino) {
        host::Close(locks_[i].fd);
        locks_.erase(locks_.begin() + static_cast<long>(i));
        return;
      }
    }
  }
  void DropAll() {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const KeptLock& k : locks_) host::Close(k.fd);
    locks_.clear();
  }

 private:
  std::mutex mutex_;
  std::vector<KeptLock> locks_;
};

KeptLocks& TheKeptLocks() {
  static KeptLocks locks;
  return locks;
}

bool FindKeptLock(const struct stat& st) { return TheKeptLocks().Holds(st); }
void DropKeptLock(const struct stat& st) { TheKeptLocks().Drop(st); }
}  // namespace

void ReleaseKeptLocks() { TheKeptLocks().DropAll(); }

namespace {
// Resolves a name that must denote an existing ordinary file: 0, or the
// error number (a directory, device or pipe is refused with access denied).
int16_t ResolveExistingFile(const std::string& dosname, names::ResolvedName& r, struct stat& st) {
  r = names::ResolveName(dosname);
  if (r.err) return r.err;
  if (!r.exists) return MissingEntryError(r);
  if (host::Stat(r.host_path.c_str(), &st) != 0) return OpenFailureError(errno, r);
  if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
  return 0;
}

bool IsSameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
}  // namespace

int16_t DeleteFile(const std::string& dosname) {
  names::ResolvedName r;
  struct stat st;
  if (const int16_t e = ResolveExistingFile(dosname, r, st)) return e;
  if (host::Access(r.host_path.c_str(), W_OK) != 0) {
    return errno == EACCES || errno == EROFS || errno == EPERM ? kErrAccessDenied : ErrorFromErrno(errno);
  }  // a read-only file stays
  if (FindKeptLock(st)) {
    // Our own work file, still locked against other runs: delete it, then
    // give up the lock.
    const int16_t e = host::Unlink(r.host_path.c_str()) == 0 ? 0 : OpenFailureError(errno, r);
    if (e == 0) DropKeptLock(st);
    return e;
  }
  // A file another run holds locked is in use: leave it alone.
  const int fd = host::Open(r.host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailureError(errno, r);
  if (host::Lock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int err = errno;
    host::Close(fd);
    return err == EWOULDBLOCK ? kErrAccessDenied : ErrorFromErrno(err);
  }
  const int16_t e = host::Unlink(r.host_path.c_str()) == 0 ? 0 : OpenFailureError(errno, r);
  host::Close(fd);
  return e;
}

bool IsSameFile(const std::string& a, const std::string& b) {
  names::ResolvedName ra = names::ResolveName(a);
  names::ResolvedName rb = names::ResolveName(b);
  if (ra.err || rb.err || !ra.exists || !rb.exists) return false;
  struct stat sa, sb;
  if (host::Stat(ra.host_path.c_str(), &sa) != 0 || host::Stat(rb.host_path.c_str(), &sb) != 0) return false;
  return IsSameEntry(sa, sb);
}

// ---------------------------------------------------------------- reader

struct TextReader::Impl {
  int fd = -1;
  std::string buffer;
  std::size_t position = 0;
  std::size_t length = 0;
  bool reached_end = false;  // the host reported the end of the file
  int16_t err = 0;           // a read failure not yet handed to the caller
  bool line_was_cut = false;
  std::string skipped;       // the part of a long line that ReadLine drops
  std::string line_copy;     // a line of ReadLineView that the buffer does not hold whole
  std::string piece_copy;    // the same for a piece of ReadPieceView

  // A line whose end is among the first limit bytes of the buffer: taken
  // into line without its end (LF or CR LF), pointing into the buffer.
  // False, with nothing taken, when the buffer holds no such line.
  bool TakeBufferedLine(std::size_t limit, std::string_view& line) {
    const char* start = buffer.data() + position;
    const void* nl = std::memchr(start, '\n', std::min(length - position, limit));
    if (nl == nullptr) return false;
    std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
    position += n + 1;
    if (n > 0 && start[n - 1] == '\r') --n;
    line = std::string_view(start, n);
    return true;
  }

  // Makes bytes available; false at the end of the file or on a failure.
  bool FillBuffer() {
    if (position < length) return true;
    if (reached_end || err) return false;
    const ssize_t n = host::Read(fd, buffer.data(), buffer.size());
    if (n < 0) {
      err = ErrorFromErrno(errno);
      if (err == kErrFileNotFound || err == kErrOther) err = kErrDeviceIo;
      return false;
    }
    position = 0;
    length = static_cast<std::size_t>(n);
    if (n == 0) reached_end = true;
    return n > 0;
  }

  // The pending failure, handed over once; after it the file is at its end.
  int16_t TakeError() {
    const int16_t e = err;
    err = 0;
    reached_end = true;
    return e;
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
  const int fd = host::Open(r.host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailureError(errno, r);
  if (host::FStat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int16_t e = S_ISREG(st.st_mode) ? ErrorFromErrno(errno) : kErrAccessDenied;
    host::Close(fd);
    return e ? e : kErrAccessDenied;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  impl_->fd = fd;
  impl_->buffer.resize(kReadBufferSize);
  impl_->position = impl_->length = 0;
  impl_->reached_end = false;
  impl_->err = 0;
  impl_->line_was_cut = false;
  return 0;
}

bool TextReader::IsOpen() const { return impl_->fd >= 0; }

bool TextReader::IsAtEnd() {
  if (impl_->fd < 0) return true;
  if (impl_->FillBuffer()) return false;
  // A pending failure is not the end: ReadLine reports it first.
  return impl_->err == 0;
}

int16_t TextReader::ReadPiece(std::string& piece, std::size_t max_bytes, bool& line_ended) {
  piece.clear();
  line_ended = false;
  if (impl_->fd < 0 || max_bytes < 2) return kErrOther;
  if (!impl_->FillBuffer()) return impl_->err ? impl_->TakeError() : kErrOther;  // past the end
  for (;;) {
    const char* start = impl_->buffer.data() + impl_->position;
    const std::size_t avail = impl_->length - impl_->position;
    const std::size_t room = max_bytes - piece.size();
    // The line end may stand right after a full piece.
    const void* nl = std::memchr(start, '\n', std::min(avail, room + 1));
    if (nl) {
      const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(nl) - start);
      piece.append(start, n);
      impl_->position += n + 1;
      if (!piece.empty() && piece.back() == '\r') piece.pop_back();
      line_ended = true;
      return 0;
    }
    const std::size_t k = std::min(avail, room);
    piece.append(start, k);
    impl_->position += k;
    if (piece.size() == max_bytes) {
      // A CR at the edge may belong to a CR LF: it goes with the next piece.
      if (piece.back() == '\r') {
        piece.pop_back();
        --impl_->position;
      }
      return 0;
    }
    if (!impl_->FillBuffer()) {
      if (impl_->err) return impl_->TakeError();
      line_ended = true;  // the last line had no end
      return 0;
    }
  }
}

int16_t TextReader::ReadPieceView(std::string_view& piece, std::size_t max_bytes, bool& line_ended) {
  Impl& r = *impl_;
  if (r.fd >= 0 && max_bytes >= 2 && r.FillBuffer()) {
    // The piece ReadPiece would give, where the buffer holds it whole.
    if (r.TakeBufferedLine(max_bytes + 1, piece)) {
      line_ended = true;
      return 0;
    }
    const char* start = r.buffer.data() + r.position;
    const std::size_t avail = r.length - r.position;
    if (avail >= max_bytes) {
      // A full piece; a CR at its edge goes with the next one.
      std::size_t n = max_bytes;
      if (start[n - 1] == '\r') --n;
      r.position += n;
      line_ended = false;
      piece = std::string_view(start, n);
      return 0;
    }
  }
  // Across the end of the buffer, at the end of the file or on a failure.
  const int16_t e = ReadPiece(r.piece_copy, max_bytes, line_ended);
  piece = r.piece_copy;
  return e;
}

int16_t TextReader::ReadLine(std::string& line) {
  impl_->line_was_cut = false;
  bool line_ended = false;
  if (const int16_t e = ReadPiece(line, kMaxLineLength, line_ended)) {
    line.clear();
    return e;
  }
  while (!line_ended) {
    if (const int16_t e = ReadPiece(impl_->skipped, kReadBufferSize, line_ended)) {
      line.clear();
      return e;
    }
    if (!impl_->skipped.empty()) impl_->line_was_cut = true;
  }
  impl_->skipped.clear();
  return 0;
}

int16_t TextReader::ReadLineView(std::string_view& line) {
  Impl& r = *impl_;
  // The buffer is shorter than the longest line, so a line it holds whole
  // is never cut.
  if (r.fd >= 0 && r.FillBuffer() && r.TakeBufferedLine(std::string_view::npos, line)) {
    r.line_was_cut = false;
    return 0;
  }
  // Across the end of the buffer, at the end of the file or on a failure.
  const int16_t e = ReadLine(r.line_copy);
  line = r.line_copy;
  return e;
}

bool TextReader::LastLineWasCut() const { return impl_->line_was_cut; }

int16_t TextReader::Rewind() {
  if (impl_->fd < 0) return kErrOther;
  if (host::Seek(impl_->fd, 0, SEEK_SET) < 0) return ErrorFromErrno(errno);
  impl_->position = impl_->length = 0;
  impl_->reached_end = false;
  impl_->err = 0;
  impl_->line_was_cut = false;
  return 0;
}

void TextReader::Close() {
  if (impl_->fd >= 0) host::Close(impl_->fd);
  impl_->fd = -1;
  impl_->buffer.clear();
  impl_->buffer.shrink_to_fit();
  impl_->skipped.clear();
  impl_->skipped.shrink_to_fit();
  impl_->line_copy.clear();
  impl_->line_copy.shrink_to_fit();
  impl_->piece_copy.clear();
  impl_->piece_copy.shrink_to_fit();
  impl_->position = impl_->length = 0;
}

// ---------------------------------------------------------------- stages

namespace {

// The stages begun and not yet ended: the target's host path and the
// file writers of the target use instead (replacing; none when appending).
// Guarded like the kept locks.
struct ActiveStage {
  std::string target_path;
  std::string temp_path;  // empty when appending
  dev_t device;
  ino_t inode;
};

class ActiveStages {
 public:
  // The stage of that target into stage; false when there is none.
  bool Find(const std::string& host_path, ActiveStage& stage) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (const ActiveStage& a : stages_) {
      if (a.target_path == host_path) {
        stage = a;
        return true;
      }
    }
    return false;
  }
  void Add(ActiveStage stage) {
    std::lock_guard<std::mutex> guard(mutex_);
    stages_.push_back(std::move(stage));
  }
  void End(const std::string& host_path) {
    std::lock_guard<std::mutex> guard(mutex_);
    for (std::size_t i = 0; i < stages_.size(); ++i) {
      if (stages_[i].target_path == host_path) {
        stages_.erase(stages_.begin() + static_cast<long>(i));
        return;
      }
    }
  }

 private:
  std::mutex mutex_;
  std::vector<ActiveStage> stages_;
};

ActiveStages& TheActiveStages() {
  static ActiveStages stages;
  return stages;
}

}  // namespace

struct StagedOutput::Impl {
  bool active = false;
  bool append = false;
  std::string target_path;  // as the name resolves; writers look it up so
  std::string final_path;   // the file the text ends in (a link's target)
  std::string temp_path;    // replacing: the new text until Commit
  int fd = -1;              // replacing: the new file; appending: the target
  bool existed = false;     // appending: the target was there before
  off_t earlier_length = 0; // appending: its length before
  struct stat target_stat {};

  void Reset() {
    if (fd >= 0) host::Close(fd);
    if (active) TheActiveStages().End(target_path);
    *this = Impl{};
  }
};

StagedOutput::StagedOutput() : impl_(std::make_unique<Impl>()) {}
StagedOutput::~StagedOutput() { Abandon(); }

bool StagedOutput::IsActive() const { return impl_->active; }

int16_t StagedOutput::Begin(const std::string& dosname, bool append) {
  Abandon();
  Impl& s = *impl_;
  names::ResolvedName r = names::ResolveName(dosname);
  if (r.err) return r.err;
  if (!r.parent_exists) return kErrPathNotFound;
  struct stat st;
  const bool exists = r.exists && host::Stat(r.host_path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return kErrAccessDenied;
  // A device or pipe is written as it is; it has nothing to restore.
  if (exists && !S_ISREG(st.st_mode)) return 0;
  s.target_path = r.host_path;
  s.final_path = r.host_path;
  if (exists) {
    // The text goes where a link points, as writing through it would.
    if (char* real = realpath(r.host_path.c_str(), nullptr)) {
      s.final_path = real;
      free(real);
    }
  }
  s.append = append;
  if (append) {
    const int fd = host::Open(s.final_path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) return OpenFailureError(errno, r);
    struct stat now;
    if (host::FStat(fd, &now) != 0) {
      const int16_t e = ErrorFromErrno(errno);
      host::Close(fd);
      return e;
    }
    s.fd = fd;
    s.existed = exists;
    s.earlier_length = exists ? now.st_size : 0;
    s.target_stat = now;
    s.active = true;
    TheActiveStages().Add({s.target_path, std::string(), 0, 0});
    return 0;
  }
  // Replacing a file the user may not write is refused, as opening it would be.
  if (exists && host::Access(s.final_path.c_str(), W_OK) != 0) return OpenFailureError(errno, r);
  // The new file goes beside the target; the path is absolute, so it has a
  // slash.
  const std::size_t slash = s.final_path.find_last_of('/');
  const std::string dir = slash == 0 ? "/" : s.final_path.substr(0, slash);
  const std::string base = s.final_path.substr(slash + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = names::JoinPath(
        dir, "." + base + "." + std::to_string(getpid()) + "-" + std::to_string(attempt) + ".new");
    const int fd = host::Open(temp.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return OpenFailureError(errno, r);
    }
    struct stat made;
    if (host::FStat(fd, &made) != 0) {
      const int16_t e = ErrorFromErrno(errno);
      host::Close(fd);
      host::Unlink(temp.c_str());
      return e;
    }
    s.fd = fd;
    s.temp_path = temp;
    s.active = true;
    TheActiveStages().Add({s.target_path, temp, made.st_dev, made.st_ino});
    return 0;
  }
  return kErrAccessDenied;
}

int16_t StagedOutput::Commit() {
  Impl& s = *impl_;
  if (!s.active) return 0;
  int16_t e = 0;
  if (host::Close(s.fd) != 0) e = ErrorFromErrno(errno);
  s.fd = -1;
  if (e == 0 && !s.append && host::Rename(s.temp_path.c_str(), s.final_path.c_str()) != 0) e = ErrorFromErrno(errno);
  if (e != 0) {
    Abandon();
    return e;
  }
  s.Reset();
  return 0;
}

void StagedOutput::Abandon() {
  Impl& s = *impl_;
  if (!s.active) return;
  if (s.append) {
    // Back to the earlier length; a file that the run created goes again.
    if (s.fd < 0) s.fd = host::Open(s.final_path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (s.fd >= 0) {
      if (s.existed) {
        host::Truncate(s.fd, s.earlier_length);
      } else {
        struct stat now;
        if (host::LStat(s.final_path.c_str(), &now) == 0 && IsSameEntry(now, s.target_stat))
          host::Unlink(s.final_path.c_str());
      }
    }
  } else if (!s.temp_path.empty()) {
    host::Unlink(s.temp_path.c_str());
  }
  s.Reset();
}

// ---------------------------------------------------------------- writer

struct TextWriter::Impl {
  int fd = -1;
  // The text not yet written. It goes out in one piece once it reaches
  // kWriteBufferSize.
  ByteRun buffer;
  int16_t err = 0;

  int16_t DrainBuffer() {
    if (!buffer.Empty() && err == 0) err = WriteAll(fd, buffer.Data(), buffer.Size(), -1);
    buffer.Clear();
    return err;
  }

  int16_t Append(std::string_view text, bool line_end) {
    if (fd < 0) return err ? err : kErrOther;
    if (err) return err;
    const std::size_t used = buffer.Size();
    buffer.Resize(used + text.size() + (line_end ? 2 : 0));
    char* at = buffer.Data() + used;
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    if (line_end) {
      at[text.size()] = '\r';
      at[text.size() + 1] = '\n';
    }
    if (buffer.Size() >= kWriteBufferSize) return DrainBuffer();
    return 0;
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
  int fd = -1;
  ActiveStage stage;
  if (TheActiveStages().Find(r.host_path, stage) && !stage.temp_path.empty()) {
    // The new text of a file being replaced; it must still be the file the
    // stage made.
    fd = host::Open(stage.temp_path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return ErrorFromErrno(errno);
    struct stat st;
    int16_t e = 0;
    if (host::FStat(fd, &st) != 0)
      e = ErrorFromErrno(errno);
    else if (st.st_dev != stage.device || st.st_ino != stage.inode)
      e = kErrAccessDenied;
    else if (!append && host::Truncate(fd, 0) != 0)
      e = ErrorFromErrno(errno);
    if (e != 0) {
      host::Close(fd);
      return e;
    }
  } else {
    // Non-blocking only for the open itself, so a pipe without a reader
    // fails instead of hanging.
    fd = host::Open(r.host_path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | (append ? O_APPEND : O_TRUNC),
                    0666);
    if (fd < 0) return OpenFailureError(errno, r);
    const int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  }
  impl_->fd = fd;
  impl_->buffer.Clear();
  // A full buffer and a line of the largest piece the listing copies fit
  // without a move.
  impl_->buffer.Reserve(2 * kWriteBufferSize + 2);
  return 0;
}

bool TextWriter::IsOpen() const { return impl_->fd >= 0; }

int16_t TextWriter::Write(const std::string& text) { return impl_->Append(text, false); }
int16_t TextWriter::WriteLine(const std::string& text) { return impl_->Append(text, true); }
int16_t TextWriter::WriteView(std::string_view text) { return impl_->Append(text, false); }
int16_t TextWriter::WriteLineView(std::string_view text) { return impl_->Append(text, true); }

int16_t TextWriter::Flush() {
  if (impl_->fd < 0) return impl_->err ? impl_->err : kErrOther;
  return impl_->DrainBuffer();
}

int16_t TextWriter::Close() {
  if (impl_->fd < 0) return impl_->err;
  impl_->DrainBuffer();
  if (host::Close(impl_->fd) != 0 && impl_->err == 0) impl_->err = ErrorFromErrno(errno);
  impl_->fd = -1;
  impl_->buffer.Release();
  return impl_->err;
}

int16_t TextWriter::Error() const { return impl_->err; }

// ---------------------------------------------------------------- records

struct RecordFile::Impl {
  int fd = -1;
  std::size_t record_length = 0;
  off_t size = 0;          // size of the file as the caller sees it, written or not
  off_t window_start = 0;        // file offset of the cached window
  ByteRun window;          // the file's bytes from window_start, newer than the disk where dirty
  // Bytes of the window not yet on the disk: [dirty_from, dirty_to) in file
  // offsets, empty when equal. Writes collect here and reach the disk in one
  // piece when the window moves, at Close and at Flush.
  off_t dirty_from = 0;
  off_t dirty_to = 0;
  // The first failure to write; once set, nothing more is written and every
  // close reports it, so records that never reached the disk are never lost
  // without a word.
  int16_t err = 0;

  off_t WindowEnd() const { return window_start + static_cast<off_t>(window.Size()); }

  void ForgetWindow() {
    window.Clear();
    window_start = 0;
    dirty_from = dirty_to = 0;
  }

  // After the descriptor has been closed or handed on: nothing open.
  void Detach() {
    fd = -1;
    size = 0;
    err = 0;
    ForgetWindow();
    window.Release();
  }

  // What a failed write leaves: the file as the disk holds it.
  int16_t RecordFailure(int16_t e) {
    if (err == 0) err = e;
    ForgetWindow();
    struct stat st;
    if (host::FStat(fd, &st) == 0) size = st.st_size;
    return e;
  }

  // Writes the dirty part of the window; 0 when nothing was pending.
  int16_t FlushWindow() {
    if (dirty_from >= dirty_to) return 0;
    const int16_t e = WriteAll(fd, window.Data() + (dirty_from - window_start),
                               static_cast<std::size_t>(dirty_to - dirty_from), dirty_from);
    dirty_from = dirty_to = 0;
    return e ? RecordFailure(e) : 0;
  }

  // A record far past the end: the blanks up to it go straight to the disk
  // in pieces instead of through a window of that size.
  int16_t WriteBypassingWindow(off_t from, off_t off, std::string_view data) {
    if (int16_t e = FlushWindow()) return e;
    ForgetWindow();
    const std::string blanks(kRecordWindowSize, ' ');
    while (from < off) {
      const std::size_t k = static_cast<std::size_t>(std::min<off_t>(off - from, static_cast<off_t>(blanks.size())));
      if (int16_t e = WriteAll(fd, blanks.data(), k, from)) return RecordFailure(e);
      from += static_cast<off_t>(k);
      if (from > size) size = from;
    }
    std::string rec(data.substr(0, std::min(record_length, data.size())));
    rec.resize(record_length, ' ');
    if (int16_t e = WriteAll(fd, rec.data(), rec.size(), off)) return RecordFailure(e);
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

namespace {

// Removes an existing entry of the work file's name without opening it
// through a link: a regular file only when no other run holds it locked.
int16_t RemoveExistingName(const names::ResolvedName& r) {
  struct stat st;
  if (host::LStat(r.host_path.c_str(), &st) != 0) return errno == ENOENT ? 0 : OpenFailureError(errno, r);
  if (S_ISLNK(st.st_mode)) return host::Unlink(r.host_path.c_str()) == 0 ? 0 : OpenFailureError(errno, r);
  if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
  if (FindKeptLock(st)) {
    if (host::Unlink(r.host_path.c_str()) != 0) return OpenFailureError(errno, r);
    DropKeptLock(st);
    return 0;
  }
  const int fd = host::Open(r.host_path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenFailureError(errno, r);
  struct stat opened;
  int16_t e = 0;
  if (host::FStat(fd, &opened) != 0) {
    e = ErrorFromErrno(errno);
  } else if (!IsSameEntry(st, opened) || host::Lock(fd, LOCK_EX | LOCK_NB) != 0) {
    e = kErrAccessDenied;  // replaced meanwhile, or in use by another run
  } else if (host::Unlink(r.host_path.c_str()) != 0) {
    e = OpenFailureError(errno, r);
  }
  host::Close(fd);
  return e;
}

}  // namespace

int16_t RecordFile::Open(const std::string& dosname, std::size_t reclen, bool create) {
  Close();
  if (reclen == 0) return kErrOther;
  names::ResolvedName r = names::ResolveName(dosname);
  if (r.err) return r.err;
  if (!r.parent_exists) return kErrPathNotFound;
  if (!create && !r.exists) return kErrFileNotFound;
  int fd = -1;
  struct stat st;
  if (create) {
    // The name is removed first and the file made new, so it is never one
    // that someone else prepared (a link to another file).
    if (const int16_t e = RemoveExistingName(r)) return e;
    fd = host::Open(r.host_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    // Another run created the name in between.
    if (fd < 0) return errno == EEXIST ? kErrAccessDenied : OpenFailureError(errno, r);
    if (host::Lock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int16_t e = errno == EWOULDBLOCK ? kErrAccessDenied : ErrorFromErrno(errno);
      host::Close(fd);
      host::Unlink(r.host_path.c_str());
      return e ? e : kErrAccessDenied;
    }
  } else {
    if (host::LStat(r.host_path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kErrAccessDenied;
    fd = host::Open(r.host_path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return OpenFailureError(errno, r);
    // A file whose lock this process kept at its last close is already ours.
    if (host::FStat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        (!FindKeptLock(st) && host::Lock(fd, LOCK_EX | LOCK_NB) != 0)) {
      const int err = errno;
      host::Close(fd);
      return err == EWOULDBLOCK || err == 0 ? kErrAccessDenied : ErrorFromErrno(err);
    }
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
  data.resize(impl_->record_length);
  return ReadInto(n, data.data());
}

int16_t RecordFile::ReadInto(long n, char* data) {
  Impl& f = *impl_;
  if (f.fd < 0 || n < 1) return kErrOther;
  const std::size_t len = f.record_length;
  const off_t off = static_cast<off_t>(n - 1) * static_cast<off_t>(len);
  if (off >= f.window_start && off + static_cast<off_t>(len) <= f.WindowEnd() && off + static_cast<off_t>(len) <= f.size) {
    std::memcpy(data, f.window.Data() + (off - f.window_start), len);
    return 0;
  }
  std::memset(data, ' ', len);
  if (off >= f.size) return 0;
  if (off < f.window_start || off + static_cast<off_t>(len) > f.WindowEnd()) {
    // The window moves: what was written into it goes to the disk first.
    if (int16_t e = f.FlushWindow()) return e;
    if (off >= f.size) return 0;
    // Refill the window around the record, so reading forwards or backwards
    // through the file mostly stays inside it.
    const std::size_t perwindow = std::max<std::size_t>(1, kRecordWindowSize / len);
    long first = n - 1 - static_cast<long>(perwindow / 2);
    if (first < 0) first = 0;
    f.window_start = static_cast<off_t>(first) * static_cast<off_t>(len);
    f.window.Resize(perwindow * len);
    std::size_t got = 0;
    while (got < f.window.Size()) {
      const ssize_t k = host::PRead(f.fd, f.window.Data() + got, f.window.Size() - got,
                                    f.window_start + static_cast<off_t>(got));
      if (k < 0) {
        int16_t e = ErrorFromErrno(errno);
        if (e == kErrFileNotFound || e == kErrOther) e = kErrDeviceIo;
        // The record stays unknown: whatever the caller builds on it must
        // not pass for a finished job.
        return f.RecordFailure(e);
      }
      if (k == 0) break;
      got += static_cast<std::size_t>(k);
    }
    f.window.Resize(got);
  }
  const off_t rel = off - f.window_start;
  if (rel >= static_cast<off_t>(f.window.Size())) return 0;  // the file ended sooner than known
  const std::size_t avail = std::min<std::size_t>(len, f.window.Size() - static_cast<std::size_t>(rel));
  std::memcpy(data, f.window.Data() + rel, avail);
  return 0;
}

int16_t RecordFile::Write(long n, const std::string& data) { return WriteView(n, data); }

int16_t RecordFile::WriteView(long n, std::string_view data) {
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
  if (from < impl_->window_start || from > impl_->WindowEnd() || impl_->window.Empty()) {
    // Outside the window: start a new one at this record.
    if (int16_t e = impl_->FlushWindow()) return e;
    impl_->window.Clear();
    impl_->window_start = from;
  } else if (end - impl_->window_start > kMaxWindowSpan && end > impl_->WindowEnd()) {
    // Appending beyond the window's size: the older part goes to the disk
    // and leaves the window, the recent records stay for their rewrites.
    if (int16_t e = impl_->FlushWindow()) return e;
    const std::size_t keep = (kRecordWindowSize / len) * len;
    const std::size_t size = impl_->window.Size();
    std::size_t drop = size > keep ? size - keep : 0;
    drop = std::min(drop, static_cast<std::size_t>(from - impl_->window_start)) / len * len;
    impl_->window.EraseFront(drop);
    impl_->window_start += static_cast<off_t>(drop);
  }
  // Now window_start <= from <= WindowEnd: the bytes go into the window in place.
  const std::size_t rel = static_cast<std::size_t>(from - impl_->window_start);
  const std::size_t need = static_cast<std::size_t>(end - impl_->window_start);
  // The bytes from rel on are all set below, so growing the window sets none.
  if (impl_->window.Size() < need) impl_->window.Resize(need);
  char* dst = impl_->window.Data();
  const std::size_t recrel = static_cast<std::size_t>(off - impl_->window_start);
  if (recrel > rel) std::memset(dst + rel, ' ', recrel - rel);
  const std::size_t k = std::min(len, data.size());
  std::memcpy(dst + recrel, data.data(), k);
  if (k < len) std::memset(dst + recrel + k, ' ', len - k);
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
  if (host::FStat(impl_->fd, &st) != 0 || FindKeptLock(st)) return Close();
  int16_t e = impl_->FlushWindow();
  if (e == 0) e = impl_->err;
  // Keep the descriptor, and with it the lock.
  TheKeptLocks().Add({st.st_dev, st.st_ino, impl_->fd, getpid()});
  impl_->Detach();
  return e;
}

int16_t RecordFile::Close() {
  if (impl_->fd < 0) return 0;
  int16_t e = impl_->FlushWindow();
  if (e == 0) e = impl_->err;
  if (host::Close(impl_->fd) != 0 && e == 0) e = ErrorFromErrno(errno);
  impl_->Detach();
  return e;
}

}  // namespace dos

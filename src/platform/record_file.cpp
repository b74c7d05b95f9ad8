// Random-access files of fixed-length records, written through a window
// in memory and locked against other runs while open.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

#include "platform/dos_files.h"
#include "platform/file_handles.h"
#include "platform/host_calls.h"

namespace dos {

namespace {
constexpr std::size_t kRecordWindowSize = 64 * 1024;
}  // namespace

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
  KeepLock(st, impl_->fd);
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

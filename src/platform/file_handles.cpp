// What the file classes share (error helpers, the locks kept on closed
// record files), deleting a file and telling two names of one file apart.
#include "platform/file_handles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <vector>

#include "platform/dos_files.h"
#include "platform/host_calls.h"

namespace dos {

int16_t WriteAll(int fd, const char* data, std::size_t size, off_t offset) {
  return ErrorFromErrno(host::WriteAll(fd, data, size, offset));
}

int16_t MissingEntryError(const names::ResolvedName& r) { return r.parent_exists ? kErrFileNotFound : kErrPathNotFound; }

int16_t OpenFailureError(int err, const names::ResolvedName& r) {
  if (err == ENOENT) return MissingEntryError(r);
  return ErrorFromErrno(err);
}

int16_t ResolveExistingFile(const std::string& dosname, names::ResolvedName& r, struct stat& st) {
  r = names::ResolveName(dosname);
  if (r.err) return r.err;
  if (!r.exists) return MissingEntryError(r);
  if (host::Stat(r.host_path.c_str(), &st) != 0) return OpenFailureError(errno, r);
  if (!S_ISREG(st.st_mode)) return kErrAccessDenied;
  return 0;
}

bool IsSameEntry(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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
}  // namespace

bool FindKeptLock(const struct stat& st) { return TheKeptLocks().Holds(st); }
void DropKeptLock(const struct stat& st) { TheKeptLocks().Drop(st); }
void KeepLock(const struct stat& st, int fd) { TheKeptLocks().Add({st.st_dev, st.st_ino, fd, getpid()}); }

void ReleaseKeptLocks() { TheKeptLocks().DropAll(); }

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

}  // namespace dos

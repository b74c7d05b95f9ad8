// Output files that a failed run leaves as they were: the new text staged
// beside the target, or appended and cut back.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/dos_files.h"
#include "platform/file_handles.h"
#include "platform/host_calls.h"

namespace dos {

namespace {

// The stages begun and not yet ended, guarded: outputs may be staged and
// written from several threads at once.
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

bool FindActiveStage(const std::string& host_path, ActiveStage& stage) {
  return TheActiveStages().Find(host_path, stage);
}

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

}  // namespace dos

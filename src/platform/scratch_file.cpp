// Scratch files of the run, through the counted host calls.
#include "platform/scratch_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/dos_files.h"
#include "platform/host_calls.h"
#include "platform/interrupt.h"

namespace dos {

ScratchFile::~ScratchFile() { Remove(); }

int16_t ScratchFile::Create(const std::string& dosname) {
  Remove();
  int16_t err = 0;
  std::string path = HostPath(dosname, err);
  if (err != 0) return err;
  if (path.empty()) return kErrBadFileName;
  // A signal waits until the file is among those its handler removes: one
  // that came between the two would leave the file behind.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, sig);
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  // Made new and never followed through a link: whatever holds the name
  // already is not ours to write.
  const int fd = host::Open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  const int open_errno = errno;
  if (fd >= 0) slot_ = interrupt::AddScratchFile(path);
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  if (fd < 0) return open_errno == ENOENT ? kErrPathNotFound : ErrorFromErrno(open_errno);
  fd_ = fd;
  host_path_ = std::move(path);
  read_offset_ = 0;
  return 0;
}

int16_t ScratchFile::Append(std::string_view bytes) {
  if (fd_ < 0) return kErrOther;
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = host::Write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) return ErrorFromErrno(errno);
    if (n == 0) return kErrDiskFull;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

int16_t ScratchFile::Read(char* data, std::size_t size, std::size_t& got) {
  got = 0;
  if (fd_ < 0) return kErrOther;
  while (got < size) {
    const ssize_t n = host::PRead(fd_, data + got, size - got, static_cast<off_t>(read_offset_));
    if (n < 0) return ErrorFromErrno(errno);
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
    read_offset_ += n;
  }
  return 0;
}

void ScratchFile::Remove() {
  if (fd_ < 0) return;
  host::Close(fd_);
  fd_ = -1;
  host::Unlink(host_path_.c_str());
  interrupt::DropScratchFile(slot_);
  slot_ = -1;
  host_path_.clear();
  read_offset_ = 0;
}

}  // namespace dos

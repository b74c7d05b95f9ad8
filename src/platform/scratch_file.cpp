// Scratch files of the run, through the counted host calls.
#include "platform/scratch_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
  int fd = -1;
  int open_errno = 0;
  {
    // A signal waits until the file is among those its handler removes.
    const interrupt::SignalsHeld held;
    if (held.Refused()) return kErrOther;
    // Made new and never followed through a link: whatever holds the name
    // already is not ours to write.
    fd = host::Open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    open_errno = errno;
    if (fd >= 0) slot_ = interrupt::AddScratchFile(path);
  }
  if (fd < 0) return open_errno == ENOENT ? kErrPathNotFound : ErrorFromErrno(open_errno);
  fd_ = fd;
  host_path_ = std::move(path);
  read_offset_ = 0;
  return 0;
}

int16_t ScratchFile::Append(std::string_view bytes) {
  if (fd_ < 0) return kErrOther;
  return ErrorFromErrno(host::WriteAll(fd_, bytes.data(), bytes.size()));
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

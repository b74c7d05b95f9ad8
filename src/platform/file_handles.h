// The pieces that the text files, staged outputs and record files share:
// error numbers for names that did not open, whole writes, a byte buffer,
// the locks kept on closed record files and the stages being written.
// Internal to the platform layer.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "platform/dos_names.h"

namespace dos {

// Writes all of data at the current position (offset < 0) or at offset.
// Returns 0 or an error number.
int16_t WriteAll(int fd, const char* data, std::size_t size, off_t offset);

// The error for a name that resolved but whose entry is missing.
int16_t MissingEntryError(const names::ResolvedName& r);
// The error for a host failure (errno value) to open a resolved name.
int16_t OpenFailureError(int err, const names::ResolvedName& r);
// Resolves a name that must denote an existing ordinary file: 0, or the
// error number (a directory, device or pipe is refused with access denied).
int16_t ResolveExistingFile(const std::string& dosname, names::ResolvedName& r, struct stat& st);
// true when both stats are of one entry (same device and inode).
bool IsSameEntry(const struct stat& a, const struct stat& b);

// Locks this process keeps on closed record files (RecordFile::
// CloseKeepingLock): whether it keeps the lock of that file, giving it up,
// and keeping the lock that descriptor fd holds.
bool FindKeptLock(const struct stat& st);
void DropKeptLock(const struct stat& st);
void KeepLock(const struct stat& st, int fd);

// A stage begun and not yet ended: the target's host path and the file
// that writers of the target use instead (replacing; none when appending).
struct ActiveStage {
  std::string target_path;
  std::string temp_path;  // empty when appending
  dev_t device;
  ino_t inode;
};
// The active stage of that target into stage; false when there is none.
bool FindActiveStage(const std::string& host_path, ActiveStage& stage);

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

}  // namespace dos

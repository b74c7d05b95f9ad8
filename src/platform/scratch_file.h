// A scratch file of the run, written from start to end and then read back
// from the start in the same order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dos {

// A file of this run's own: made new (never through an existing name or a
// link), readable and writable by this user alone. Bytes are appended at its
// end and read back in order from its start. Removed by Remove, by the
// destructor, and by a signal that ends the program (see interrupt). Every
// call returns 0 or the error number of the failure.
class ScratchFile {
 public:
  ScratchFile() = default;
  ~ScratchFile();
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  // Creates the file; an existing entry of that name is refused with
  // kErrAccessDenied.
  int16_t Create(const std::string& dosname);
  bool IsOpen() const { return fd_ >= 0; }
  // Writes BYTES after the ones written before.
  int16_t Append(std::string_view bytes);
  // The next read starts at the first byte.
  void Rewind() { read_offset_ = 0; }
  // Reads up to SIZE bytes from where the last read ended into DATA; GOT is
  // less than SIZE only at the end of the file.
  int16_t Read(char* data, std::size_t size, std::size_t& got);
  // Closes and deletes the file; nothing when none is open.
  void Remove();

 private:
  int fd_ = -1;
  int slot_ = -1;  // its place among the files a signal removes
  std::string host_path_;
  long long read_offset_ = 0;
};

}  // namespace dos

// Data files of the decoder: a record file read by offset from any number
// of threads, and the decoded output, which never looks complete unless it
// is.
//
// Both take host paths (the decoder's command line is the host's), and
// report failures as the platform's file error numbers (dos_files.h: 0 =
// success, kErrFileNotFound, kErrAccessDenied, kErrPathNotFound,
// kErrDiskFull, ...). Every host call goes through host_calls, so the fault
// injection of the tests (KARTO_FAULT) reaches them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dos {

// A data file open for reading. Reads are positional (pread), so one open
// DataFile may be read by several threads at once, each on its own range:
// Read and the accessors are const and keep no position. Nothing is mapped
// and nothing is cached by the object: memory is what the callers' buffers
// hold, whatever the size of the file.
class DataFile {
 public:
  DataFile() = default;
  ~DataFile();
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;

  // Opens an existing regular file (symbolic links followed) read-only.
  // A missing file gives kErrFileNotFound, a missing or non-directory path
  // component kErrPathNotFound, a directory, device, pipe or a file the user
  // may not read kErrAccessDenied (a pipe is refused without blocking).
  // The size is taken here: bytes appended later are not read.
  int16_t Open(const std::string& host_path);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  // The size in bytes when it was opened.
  int64_t Size() const { return size_; }

  // Reads LENGTH bytes at OFFSET into BUFFER, with as few host reads as the
  // host allows. GOT is less than LENGTH only where the file ends (at Size()
  // or earlier if the file shrank since it was opened); reading at or past
  // the end gives GOT 0 and no error. Returns 0 or the error number.
  int16_t Read(int64_t offset, int64_t length, uint8_t* buffer, int64_t& got) const;

  // Tells the host that [offset, offset + length) will be read in order
  // soon (read-ahead); length 0 means to the end. Only a hint: no error.
  void AdviseSequential(int64_t offset, int64_t length) const;

  void Close();

 private:
  int fd_ = -1;
  int64_t size_ = 0;
  std::string path_;
};

// The decoded output: standard output, or a host file that appears under
// its name only when it was written in full. A file is written to a new
// temporary file beside it (same directory, so the rename stays on one file
// system), which Close renames onto the name; a failed write, a full disk
// or an output abandoned (or destroyed) before Close leaves the old file, if
// any, as it was and no temporary file behind; a signal that ends the
// program removes the temporary file too. A name that already holds a
// device or a pipe (/dev/null, a named pipe) is written straight to, since
// such a name cannot be replaced. A name that is a symbolic link is
// replaced where it points. A new file gets the permissions of the file it
// replaces, else 0666 less the umask.
//
// One writer at a time: the calls are not for several threads at once (the
// decoder's threads write their finished chunks one after the other, in
// order, each call after the one before it has returned).
// After the first failure every Write and Close returns that error again.
class DataOutput {
 public:
  DataOutput() = default;
  // An output not closed is abandoned.
  ~DataOutput();
  DataOutput(const DataOutput&) = delete;
  DataOutput& operator=(const DataOutput&) = delete;

  // Writes to standard output (descriptor 1, which Close leaves open).
  int16_t OpenStandardOutput();
  // Prepares HOST_PATH: a directory is refused with kErrAccessDenied, a
  // missing directory on the way with kErrPathNotFound, before any byte is
  // written.
  int16_t Create(const std::string& host_path);
  bool IsOpen() const { return fd_ >= 0; }

  // Writes all SIZE bytes after the ones before; 0 or the error number
  // (kErrDiskFull for a full disk or a quota).
  int16_t Write(const void* data, std::size_t size);
  // Ends the output: for a file, closes it and renames it onto its name.
  // 0 when every byte is where it belongs; otherwise the error number, and
  // a file output leaves nothing under the temporary name.
  int16_t Close();
  // Gives the output up: the temporary file is removed, the name left as it
  // was. Bytes already written to standard output or to a device stay.
  void Abandon();

  // The total of bytes written so far.
  int64_t BytesWritten() const { return written_; }

 private:
  int16_t Fail(int16_t err);
  void ReleaseTemporary(bool remove);

  int fd_ = -1;
  bool owns_fd_ = false;     // false for standard output
  bool replaces_ = false;    // written to temp_path_ and renamed onto final_path_
  int16_t error_ = 0;
  int64_t written_ = 0;
  int slot_ = -1;            // the temporary file's place among those a signal removes
  std::string final_path_;
  std::string temp_path_;
};

}  // namespace dos

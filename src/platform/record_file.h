// Random-access files of fixed-length records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_errors.h"

namespace dos {

// A random-access file of fixed-length records, numbered from 1.
class RecordFile {
 public:
  RecordFile();
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  // create: remove any file of that name and create a new empty one;
  // otherwise open an existing file. Opened for reading and writing, and
  // locked against other processes until Close: a file locked elsewhere is
  // refused with kErrAccessDenied before anything in it changes. The file is
  // never opened through a symbolic link, and an existing name (a link, a
  // second name of another file) is removed, never written through.
  int16_t Open(const std::string& dosname, std::size_t reclen, bool create);
  bool IsOpen() const;
  std::size_t RecordLength() const;
  // Number of whole records in the file.
  long RecordCount();
  // Reads record n into data (blank-filled first; a record beyond the end
  // leaves blanks). A failed read is kept like a failed write: later writes
  // are refused and Flush and the closes report it.
  int16_t Read(long n, std::string& data);
  // The same into the RecordLength() bytes at data.
  int16_t ReadInto(long n, char* data);
  // Writes data (cut or blank-padded to the record length) as record n;
  // writing after the last record extends the file. Writes are collected in
  // memory and reach the disk in large pieces, so a full disk may show only
  // at a later Write, Read, Flush or at the close: the first such failure is
  // kept, nothing more is written after it, and Flush and the closes report
  // it. A Read always sees what was written.
  int16_t Write(long n, const std::string& data);
  // The same for data held anywhere.
  int16_t WriteView(long n, std::string_view data);
  // Puts every record written so far on the disk.
  int16_t Flush();
  int16_t Close();
  // Closes the file but keeps this process's exclusive lock on it until the
  // file is deleted (DeleteFile) or ReleaseKeptLocks is called. This process
  // may open the file again meanwhile; another process cannot.
  int16_t CloseKeepingLock();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dos

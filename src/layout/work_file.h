// The work file of a job: one fixed-length data-entry record per entry,
// numbered from 1, written while the source is read and read back for the
// report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos_files.h"

// Every operation returns 0 or the error number of the failed file
// operation.
class WorkFile {
 public:
  // Removes any file of that name and creates it empty, for records of
  // record_length bytes; it stays locked against other runs, so a second run
  // using the same name is refused here instead of sharing it.
  int16_t Create(const std::string& name, std::size_t record_length);
  bool IsOpen() const { return file_.IsOpen(); }
  // Record n (from 1) into record, blank-filled first; a record beyond the
  // end reads as blanks.
  int16_t Read(int32_t n, std::string& record);
  // Writes record as record n; writing after the last record extends the
  // file.
  int16_t Write(int32_t n, const std::string& record);
  // Closes the file. Its lock stays until the file is deleted, so no other
  // run can take the name while the report reads it back.
  int16_t Close();
  // Closes the file if it is open and gives up every lock kept for a closed
  // work file (the end of a run that stops early).
  void Release();

  // Deletes the work file of that name.
  static int16_t Delete(const std::string& name);

 private:
  dos::RecordFile file_;
};

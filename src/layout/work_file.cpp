// The work file: creation, record access, close and deletion.
#include "layout/work_file.h"

int16_t WorkFile::Create(const std::string& name, std::size_t record_length) {
  // Refused before the open, so an existing file of that name is left as it was.
  if (record_length == 0) return dos::kErrOther;
  return file_.Open(name, record_length, true);
}

int16_t WorkFile::Read(int32_t n, std::string& record) {
  if (!file_.IsOpen() || n < 1) return dos::kErrOther;
  // The record file blank-fills the record itself.
  return file_.Read(n, record);
}

int16_t WorkFile::Write(int32_t n, const std::string& record) {
  if (!file_.IsOpen() || n < 1) return dos::kErrOther;
  return file_.Write(n, record);
}

int16_t WorkFile::Close() {
  if (!file_.IsOpen()) return dos::kErrOther;
  return file_.CloseKeepingLock();
}

void WorkFile::Release() {
  // Works whether or not the file is open: an open one is closed here, and the locks kept by
  // earlier Close calls are given up in either case.
  if (file_.IsOpen()) file_.Close();
  dos::ReleaseKeptLocks();
}

int16_t WorkFile::Delete(const std::string& name) { return dos::DeleteFile(name); }

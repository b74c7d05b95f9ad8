// Work file.
#include "layout/work_file.h"

#include <array>
#include <memory>

#include "platform/dos_files.h"

namespace {

// Open work files; a handle is the slot number plus one.
constexpr std::size_t kMaxWorkFiles = 8;
std::array<std::unique_ptr<dos::RecordFile>, kMaxWorkFiles> open_files;

dos::RecordFile* FindOpenFile(int16_t handle) {
  if (handle < 1 || static_cast<std::size_t>(handle) > kMaxWorkFiles) return nullptr;
  dos::RecordFile* f = open_files[handle - 1].get();
  return f && f->IsOpen() ? f : nullptr;
}

void OpenWorkFile(const std::string& filename, const std::string& record, int16_t& handle, int16_t& status) {
  if (record.empty()) {
    status = dos::kErrOther;
    return;
  }
  std::size_t slot = 0;
  while (slot < kMaxWorkFiles && open_files[slot] && open_files[slot]->IsOpen()) ++slot;
  if (slot == kMaxWorkFiles) {
    status = dos::kErrOther;
    return;
  }
  auto f = std::make_unique<dos::RecordFile>();
  // Creating deletes an older file of the name and locks the new one, so a
  // second run using the same name is refused here instead of sharing it.
  const int16_t err = f->Open(filename, record.size(), true);
  if (err != 0) {
    status = err;
    return;
  }
  open_files[slot] = std::move(f);
  handle = static_cast<int16_t>(slot + 1);
}

}  // namespace

void AccessWorkFile(int16_t action, const std::string& filename, std::string& record, int32_t record_number,
                 int16_t& handle, int16_t& status) {
  status = 0;
  switch (action) {
    case work_file::kOpen:
      OpenWorkFile(filename, record, handle, status);
      break;
    case work_file::kClose: {
      dos::RecordFile* f = FindOpenFile(handle);
      if (!f) {
        status = dos::kErrOther;
        break;
      }
      // The lock stays until the file is deleted after the report, so no
      // other run can take the name while the report reads it back.
      status = f->CloseKeepingLock();
      open_files[handle - 1].reset();
      break;
    }
    case work_file::kRead: {
      dos::RecordFile* f = FindOpenFile(handle);
      if (!f || record_number < 1) {
        status = dos::kErrOther;
        break;
      }
      record.assign(f->RecordLength(), ' ');
      status = f->Read(record_number, record);
      break;
    }
    case work_file::kWrite: {
      dos::RecordFile* f = FindOpenFile(handle);
      if (!f || record_number < 1) {
        status = dos::kErrOther;
        break;
      }
      status = f->Write(record_number, record);
      break;
    }
    case work_file::kDelete:
      status = dos::DeleteFile(filename);
      break;
    default:
      break;
  }
}

void CloseAllWorkFiles() {
  for (auto& f : open_files) {
    if (f && f->IsOpen()) f->Close();
    f.reset();
  }
  dos::ReleaseKeptLocks();
}

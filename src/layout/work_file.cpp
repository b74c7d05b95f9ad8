// Work file.
#include "layout/work_file.h"

#include <array>
#include <memory>

#include "platform/dos_files.h"

namespace {

// Open work files; a handle is the slot number plus one.
constexpr std::size_t MAXWORKFILES = 8;
std::array<std::unique_ptr<DOSFS::RECORDFILE>, MAXWORKFILES> OPENFILES;

DOSFS::RECORDFILE* FILEFOR(int16_t handle) {
  if (handle < 1 || static_cast<std::size_t>(handle) > MAXWORKFILES) return nullptr;
  DOSFS::RECORDFILE* f = OPENFILES[handle - 1].get();
  return f && f->ISOPEN() ? f : nullptr;
}

void WORKFILESUB_OPEN(const std::string& FILENAME, const std::string& RECDATA, int16_t& HANDLE, int16_t& STATUS) {
  if (RECDATA.empty()) {
    STATUS = DOSFS::ERROTHER;
    return;
  }
  std::size_t slot = 0;
  while (slot < MAXWORKFILES && OPENFILES[slot] && OPENFILES[slot]->ISOPEN()) ++slot;
  if (slot == MAXWORKFILES) {
    STATUS = DOSFS::ERROTHER;
    return;
  }
  auto f = std::make_unique<DOSFS::RECORDFILE>();
  // Creating deletes an older file of the name and locks the new one, so a
  // second run using the same name is refused here instead of sharing it.
  const int16_t err = f->OPEN(FILENAME, RECDATA.size(), true);
  if (err != 0) {
    STATUS = err;
    return;
  }
  OPENFILES[slot] = std::move(f);
  HANDLE = static_cast<int16_t>(slot + 1);
}

}  // namespace

void WORKFILESUB(int16_t ACTION, const std::string& FILENAME, std::string& RECDATA, int32_t RECORDNUM,
                 int16_t& HANDLE, int16_t& STATUS) {
  STATUS = 0;
  switch (ACTION) {
    case WORKFILE::OPEN:
      WORKFILESUB_OPEN(FILENAME, RECDATA, HANDLE, STATUS);
      break;
    case WORKFILE::CLOSE: {
      DOSFS::RECORDFILE* f = FILEFOR(HANDLE);
      if (!f) {
        STATUS = DOSFS::ERROTHER;
        break;
      }
      // The lock stays until the file is deleted after the report, so no
      // other run can take the name while the report reads it back.
      STATUS = f->CLOSEKEEPINGLOCK();
      OPENFILES[HANDLE - 1].reset();
      break;
    }
    case WORKFILE::READ: {
      DOSFS::RECORDFILE* f = FILEFOR(HANDLE);
      if (!f || RECORDNUM < 1) {
        STATUS = DOSFS::ERROTHER;
        break;
      }
      RECDATA.assign(f->RECORDLENGTH(), ' ');
      STATUS = f->READ(RECORDNUM, RECDATA);
      break;
    }
    case WORKFILE::WRITE: {
      DOSFS::RECORDFILE* f = FILEFOR(HANDLE);
      if (!f || RECORDNUM < 1) {
        STATUS = DOSFS::ERROTHER;
        break;
      }
      STATUS = f->WRITE(RECORDNUM, RECDATA);
      break;
    }
    case WORKFILE::DELETE:
      STATUS = DOSFS::DELETEFILE(FILENAME);
      break;
    default:
      break;
  }
}

void CLOSEALLWORKFILES() {
  for (auto& f : OPENFILES) {
    if (f && f->ISOPEN()) f->CLOSE();
    f.reset();
  }
  DOSFS::RELEASEKEPTLOCKS();
}

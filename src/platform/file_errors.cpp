// Error numbers of the file services: from host errno values, and as text.
#include <cerrno>

#include "platform/dos_files.h"

namespace dos {

// Folds many host errno values into a few file error numbers; 0 stays 0, so WriteAll can pass its
// host result straight through.
int16_t ErrorFromErrno(int err) {
  switch (err) {
    case 0:
      return 0;
    // ENOENT alone cannot tell a missing file from a missing directory; OpenFailureError settles
    // that from the resolved name first.
    case ENOENT:
      return kErrFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kErrPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
    case EEXIST:
    // Equals EAGAIN on Linux, where a separate EAGAIN case would not compile.
    case EWOULDBLOCK:
      return kErrAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kErrDiskFull;
    case EIO:
    case ENXIO:
    case ENODEV:
      return kErrDeviceIo;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kErrBadFileName;
    default:
      return kErrOther;
  }
}

std::string ErrorText(int16_t err) {
  switch (err) {
    case 0: return "no error";
    case kErrFileNotFound: return "file not found";
    case kErrPathNotFound: return "path not found";
    case kErrAccessDenied: return "access denied";
    case kErrInvalidDrive: return "invalid drive";
    case kErrDiskFull: return "disk full";
    case kErrDeviceIo: return "device I/O error";
    case kErrBadFileName: return "bad file name";
    // kErrOther (51) lands here too, like any number without a case.
    default: return "file error";
  }
}

}  // namespace dos

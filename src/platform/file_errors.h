// File error numbers: what every file service reports on failure.
#pragma once

#include <cstdint>
#include <string>

namespace dos {

// File error numbers. They become the program's exit code, so they are
// fixed: positive, below 256, never 20.
constexpr int16_t kErrFileNotFound = 53;
constexpr int16_t kErrPathNotFound = 76;
constexpr int16_t kErrAccessDenied = 70;
constexpr int16_t kErrInvalidDrive = 68;
constexpr int16_t kErrDiskFull = 61;
constexpr int16_t kErrDeviceIo = 57;
constexpr int16_t kErrBadFileName = 64;
constexpr int16_t kErrOther = 51;  // any other failure of the host

// Error number for a host errno value.
int16_t ErrorFromErrno(int err);
// The first host failure (an unreadable directory, an I/O error, the current
// directory gone) met while names were looked up since the last call, as an
// error number, or 0; the lookups themselves only say "not found". Lets a
// caller tell a name that is not there from one that could not be checked.
int16_t TakeLookupFailure();
// Short text for an error number, for messages ("file not found").
std::string ErrorText(int16_t err);

}  // namespace dos

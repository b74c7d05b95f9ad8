// The work file: fixed-length data-name records, numbered from 1.
#pragma once

#include <cstdint>
#include <string>

namespace WORKFILE {
constexpr int16_t OPEN = 1;
constexpr int16_t CLOSE = 2;
constexpr int16_t READ = 3;
constexpr int16_t WRITE = 4;
constexpr int16_t DELETE = 5;
}  // namespace WORKFILE

// The one access routine of the work file. STATUS is 0 on entry and receives
// the error number of a failed file operation.
void WORKFILESUB(int16_t ACTION, const std::string& FILENAME, std::string& RECDATA, int32_t RECORDNUM,
                 int16_t& HANDLE, int16_t& STATUS);
// Closes every work file still open (end of run, tests).
void CLOSEALLWORKFILES();

// The work file: fixed-length data-name records, numbered from 1.
#pragma once

#include <cstdint>
#include <string>

namespace work_file {
constexpr int16_t kOpen = 1;
constexpr int16_t kClose = 2;
constexpr int16_t kRead = 3;
constexpr int16_t kWrite = 4;
constexpr int16_t kDelete = 5;
}  // namespace WriteWorkFile

// The one access routine of the work file. STATUS is 0 on entry and receives
// the error number of a failed file operation.
void AccessWorkFile(int16_t action, const std::string& filename, std::string& record, int32_t record_number,
                 int16_t& handle, int16_t& status);
// Closes every work file still open (end of run, tests).
void CloseAllWorkFiles();

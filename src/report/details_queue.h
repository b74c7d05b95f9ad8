// The details of records still to be written, first in, first out: those
// that came first wait in a scratch file once there are more than the memory
// holds, the newest in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scratch_file.h"
#include "report/layout_document.h"

class DetailsQueue {
 public:
  // Beyond memory_bytes, with a scratch file named (made when first needed,
  // removed with the queue), records wait in the file; without a name every
  // record stays in memory.
  explicit DetailsQueue(std::string scratch_file_name, std::size_t memory_bytes = DetailsStore::kMemoryBytes);
  DetailsQueue(const DetailsQueue&) = delete;
  DetailsQueue& operator=(const DetailsQueue&) = delete;

  // One record as DetailsStore::AppendRecord encodes it.
  void Push(std::string_view record);
  // The oldest record; its texts stay valid until the next Push or Pop.
  // Empty when there is none, or after a failure.
  EntryDetails Pop();
  // The error number of the first failure of the scratch file, or 0.
  int16_t Error() const { return error_; }
  const std::string& ScratchFileName() const { return scratch_name_; }

 private:
  void Fail(int16_t error);
  // The newest records go to the end of the file.
  void Spill();
  // The next record out of the file is whole in the window, or false.
  bool ReadableFromFile();

  std::string scratch_name_;
  std::size_t memory_bytes_;
  int16_t error_ = 0;
  dos::ScratchFile file_;
  // Bytes of records in the file not yet read into the window.
  std::size_t in_file_ = 0;
  // Records read from the file: window_[window_at_, window_end_).
  std::string window_;
  std::size_t window_at_ = 0, window_end_ = 0;
  // The newest records, after everything in the file and the window:
  // memory_[memory_at_, end).
  std::string memory_;
  std::size_t memory_at_ = 0;
};

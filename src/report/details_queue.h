// The details of entries whose records are still to be written, first in,
// first out: those that came first wait in a scratch file once there are
// more than the memory holds, the newest in memory. Also the encoding of one
// entry's details as a record of bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cobol/entry_details.h"
#include "platform/scratch_file.h"

// The encoding of one record: DETAILS appended to OUT; the size of the
// record at the start of TEXT (0 when TEXT does not hold a whole one); the
// details of a whole record, as views into it.
void AppendDetailsRecord(std::string& out, const EntryDetails& details);
std::size_t DetailsRecordSize(std::string_view text);
EntryDetails DecodeDetailsRecord(std::string_view record);

class DetailsQueue {
 public:
  // The default budget: details of some tens of thousands of entries.
  static constexpr std::size_t kMemoryBytes = std::size_t{1} << 20;
  // Beyond memory_bytes, with a scratch file named (made when first needed,
  // removed with the queue or by Clear), records wait in the file; without
  // a name every record stays in memory.
  explicit DetailsQueue(std::string scratch_file_name = "", std::size_t memory_bytes = kMemoryBytes);
  DetailsQueue(const DetailsQueue&) = delete;
  DetailsQueue& operator=(const DetailsQueue&) = delete;

  void SetScratchFile(const std::string& dos_name) { scratch_name_ = dos_name; }
  // One record as AppendDetailsRecord encodes it.
  void Push(std::string_view record);
  // The same, encoded here.
  void Push(const EntryDetails& details);
  // The oldest record, encoded or decoded; it stays valid until the next
  // Push, Pop or Clear. Empty when there is none, or after a failure.
  std::string_view PopRecord();
  EntryDetails Pop();
  // The error number of the first failure of the scratch file, or 0. After
  // a failure the records still to come are empty.
  int16_t Error() const { return error_; }
  const std::string& ScratchFileName() const { return scratch_name_; }
  // Forgets every record and the error, and removes the scratch file.
  void Clear();

 private:
  void Fail(int16_t error);
  // Room at the end of memory for one more record, and the spill after it.
  void MakeRoom();
  void SpillWhenFull();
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

// Output files that a failed run leaves as they were.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_errors.h"

namespace dos {

// An output file that a failed run leaves as it was. Replacing, the text goes
// to a new file in the target's directory (created with the usual mode) and
// takes the target's name only at Commit; appending, it goes to the end of
// the target, and Abandon cuts the file back to its earlier length. A
// device (C:\DEV\NULL) is written directly. Between Begin and Commit or
// Abandon, every TextWriter opened on the target writes into the stage.
class StagedOutput {
 public:
  StagedOutput();
  ~StagedOutput();  // abandons what was not committed
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;
  // 0, or the error number that opening the target for writing would give.
  int16_t Begin(const std::string& dosname, bool append);
  bool IsActive() const;
  // Puts the new text in place; 0 or the error number (the stage is then
  // abandoned).
  int16_t Commit();
  void Abandon();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dos

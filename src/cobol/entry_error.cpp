// The text of the message for a status left over at the end of a file, in
// batch and interactive mode.
#include "cobol/entry_error.h"

#include <string>
#include <vector>

#include "common/number_text.h"

bool IsEntryErrorShown(int16_t status) {
  return !(status == StatusCode(Status::kBadLevel) || status == StatusCode(Status::kNullLine) ||
           status == StatusCode(Status::kNoMoreData));
}

std::string EntryErrorLine(int16_t status) {
  if (!IsEntryErrorShown(status)) return "";
  return "Error in output; Status=" + number_text::Signed(status);
}

std::vector<std::string> EntryErrorScreenLines(const DataEntry& entry, int16_t status) {
  if (!IsEntryErrorShown(status)) return {};
  return {
      " Error In Output - Status =" + number_text::Signed(status) + " ",
      " LEVEL    = " + FieldText(entry.level),
      " DataName = " + FieldText(entry.data_name),
      " Picture  = " + FieldText(entry.picture),
      "",
  };
}

// The message for a status left over at the end of a file, in batch and
// interactive mode.
#include "cobol/entry_error.h"

#include <string>

#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

// Numbers in messages carry a sign position: a blank for 0 or more.
std::string FormatSignedNumber(int16_t value) {
  return (value >= 0 ? " " : "") + std::to_string(value);
}

}  // namespace

void ReportEntryError(const DataEntry& entry, int16_t status, bool batch) {
  if (status == StatusCode(Status::kBadLevel) || status == StatusCode(Status::kNullLine) ||
      status == StatusCode(Status::kNoMoreData))
    return;
  if (batch) {
    console::WriteLine("Error in output; Status=" + FormatSignedNumber(status));
    return;
  }
  const std::string lines[] = {
      " Error In Output - Status =" + FormatSignedNumber(status) + " ",
      " LEVEL    = " + FieldText(entry.level),
      " DataName = " + FieldText(entry.data_name),
      " Picture  = " + FieldText(entry.picture),
      "",
  };
  for (const std::string& line : lines) {
    text_screen::Print(line);
    text_screen::NewLine();
  }
  // The prompt keeps the cursor on its line while the key is awaited.
  text_screen::Print("Press Any Key ..");
  keyboard::ReadKey();
}

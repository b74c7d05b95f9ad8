// The message for a status left over at the end of a file, in batch and
// interactive mode.
#include "cobol/entry_error.h"

#include <string>

#include "common/number_text.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

std::string EntryErrorLine(int16_t status) {
  if (status == StatusCode(Status::kBadLevel) || status == StatusCode(Status::kNullLine) ||
      status == StatusCode(Status::kNoMoreData))
    return "";
  return "Error in output; Status=" + number_text::Signed(status);
}

void ReportEntryError(const DataEntry& entry, int16_t status, bool batch) {
  const std::string batch_line = EntryErrorLine(status);
  if (batch_line.empty()) return;  // not shown in either mode
  if (batch) {
    console::WriteLine(batch_line);
    return;
  }
  const std::string lines[] = {
      " Error In Output - Status =" + number_text::Signed(status) + " ",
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

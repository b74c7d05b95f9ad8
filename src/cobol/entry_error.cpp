// The message for a status left over at the end of a file, in batch and
// interactive mode.
#include "cobol/entry_error.h"

#include <string>

#include "common/number_text.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

void ReportEntryError(const DataEntry& entry, int16_t status, bool batch) {
  if (status == StatusCode(Status::kBadLevel) || status == StatusCode(Status::kNullLine) ||
      status == StatusCode(Status::kNoMoreData))
    return;
  if (batch) {
    console::WriteLine("Error in output; Status=" + number_text::Signed(status));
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

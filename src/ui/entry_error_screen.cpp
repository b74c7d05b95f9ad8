// The message for a status left over at the end of a file, on the screen of
// interactive mode.
#include "ui/entry_error_screen.h"

#include <string>

#include "cobol/entry_error.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

void ShowEntryError(const DataEntry& entry, int16_t status) {
  if (!IsEntryErrorShown(status)) return;
  for (const std::string& line : EntryErrorScreenLines(entry, status)) {
    text_screen::Print(line);
    text_screen::NewLine();
  }
  // The prompt keeps the cursor on its line while the key is awaited.
  text_screen::Print("Press Any Key ..");
  keyboard::ReadKey();
}

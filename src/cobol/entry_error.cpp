#include "cobol/entry_error.h"

#include <string>

#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

// Numbers in messages carry a sign position: a blank for 0 or more.
std::string SIGNEDNUMBER(int16_t value) {
  return (value >= 0 ? " " : "") + std::to_string(value);
}

}  // namespace

void WRITEERROROUTPUT(const DATANAMETYPE& data_name, const int16_t& status, const int16_t& batch) {
  if (status == kBadLevel || status == kNullLine || status == kNoMoreData) return;
  if (batch != 0) {
    console::WRITELINE("Error in output; Status=" + SIGNEDNUMBER(status));
    return;
  }
  const std::string lines[] = {
      " Error In Output - Status =" + SIGNEDNUMBER(status) + " ",
      " LEVEL    = " + FIELDTEXT(data_name.level),
      " DataName = " + FIELDTEXT(data_name.data_name),
      " Picture  = " + FIELDTEXT(data_name.picture),
      "",
  };
  for (const std::string& line : lines) {
    text_screen::PRINT(line);
    text_screen::NEWLINE();
  }
  // The prompt keeps the cursor on its line while the key is awaited.
  text_screen::PRINT("Press Any Key ..");
  keyboard::READKEY();
}

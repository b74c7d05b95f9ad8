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

void WRITEERROROUTPUT(const DATANAMETYPE& DATANAME, const int16_t& STATUS, const int16_t& BATCH) {
  if (STATUS == BADLEVEL || STATUS == NULLLINE || STATUS == NOMOREDATA) return;
  if (BATCH != 0) {
    CONSOLE::WRITELINE("Error in output; Status=" + SIGNEDNUMBER(STATUS));
    return;
  }
  const std::string lines[] = {
      " Error In Output - Status =" + SIGNEDNUMBER(STATUS) + " ",
      " LEVEL    = " + FIELDTEXT(DATANAME.LEVEL),
      " DataName = " + FIELDTEXT(DATANAME.DATANAME),
      " Picture  = " + FIELDTEXT(DATANAME.PICTURE),
      "",
  };
  for (const std::string& line : lines) {
    SCREEN::PRINT(line);
    SCREEN::NEWLINE();
  }
  // The prompt keeps the cursor on its line while the key is awaited.
  SCREEN::PRINT("Press Any Key ..");
  KEYBOARD::READKEY();
}

// The input form of interactive mode.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The form's box, colours and the places of its prompts (relative to the
// box's corner).
namespace MB {
constexpr int16_t ULY = 3, ULX = 12;
constexpr int16_t TEXTHEIGHT = 7, TEXTWIDTH = 55;
constexpr int16_t BLANKING = -1;
constexpr int16_t BOXATT = 63, BLANKATT = 63, MESSAGEATT = 63;
constexpr int16_t HELPATT = 54;
constexpr int16_t FILENAMESIZE = 32;
constexpr int16_t INPUTFILEYOFFSET = 2, INPUTFILEXOFFSET = 3;
constexpr int16_t OUTPUTFILEYOFFSET = 4, OUTPUTFILEXOFFSET = 3;
constexpr int16_t COMPSTORAGEYOFFSET = 6, COMPSTORAGEXOFFSET = 3;
constexpr int16_t INCLUDESOURCEFILEYOFFSET = 6, INCLUDESOURCEFILEXOFFSET = 30;
}  // namespace MB

namespace SE {
constexpr int16_t NORMALATT = 63, HIGHLIGHTATT = 63;
}  // namespace SE

// The fields, in the order the cursor visits them.
constexpr int16_t INPUTINDEX = 1;
constexpr int16_t OUTPUTINDEX = 2;
constexpr int16_t COMPALIGNINDEX = 3;
constexpr int16_t INCLUDESOURCEFILEINDEX = 4;

// Runs the form until F10 with valid fields or Escape. Hands back the input
// and report file names (field text, trailing blanks included), the listing
// flag (TRUE / FALSE) and the COMP storage rule; Escape sets STATUS to
// NOCOBOLFILESELECTED and leaves the other values alone. OUTPUTFILENAME's
// incoming value is kept until its field is edited. The form stays on the
// screen.
void GETUSERINPUT(std::string& INPUTFILENAME, std::string& OUTPUTFILENAME, int16_t& INCLUDESOURCE,
                  int16_t& COMPSTORAGE, int16_t& STATUS);

namespace GETINPUT {
// The directory window that Alt+D on the input field opens: it receives the
// file mask and the stay-in-directory flag and hands back the full path of
// the chosen file, or an empty string. The program sets it at start-up;
// without one, Alt+D does nothing.
using DIRECTORYWINDOWPROC = std::function<void(std::string& RETURNFILENAME, const std::string& USERMASK,
                                               const int16_t& STAY)>;
void SETDIRECTORYWINDOW(DIRECTORYWINDOWPROC proc);
}  // namespace GETINPUT

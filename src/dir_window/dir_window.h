// The directory window: a framed list of the current directory over the
// whole screen, browsed by keyboard or mouse, that returns the full path of
// the chosen file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Lets the user pick a file. RETURNFILENAME receives its full path
// (C:\SRC\PAY.COB), or "" when the user cancels. USERMASK selects the files
// listed; directories are always listed. A non-zero STAY makes the next call
// start in the directory this one ended in. Screen, cursor, colour and
// current directory are as they were afterwards.
void DIRECTORYWINDOW(std::string& RETURNFILENAME, const std::string& USERMASK, const int16_t& STAY);

// Draws a scroll bar: an up arrow at (ROW, COLUMN), the track below it, a
// down arrow at ROW + H, and the marker for PERCENT, in bright white on the
// background of ATTRIBUTE. Cursor and colour are left as they were.
void VERTICALSCROLLBAR(const int16_t& ROW, const int16_t& COLUMN, const int16_t& H, const int16_t& PERCENT,
                       const int16_t& ATTRIBUTE);
// Row of the marker below the up arrow (1 to H - 1) for PERCENT.
int16_t SCROLLMARKEROFFSET(const int16_t& H, const int16_t& PERCENT);

// A screen region that a mouse press can hit (rows and columns inclusive).
struct MOUSEREGIONTYPE {
  int16_t TOP = 0;
  int16_t BOTTOM = 0;
  int16_t LEFT = 0;
  int16_t RIGHT = 0;
  int16_t VALUE = 0;
};
using MOUSECONTROLTYPE = std::vector<MOUSEREGIONTYPE>;

// Fills the regions of the window: 1 to NOSLOTS for the list rows, then the
// OK and CANCEL buttons, the up arrow, the down arrow and the track.
// Element 0 stays empty.
void LOADMOUSECONTROLARRAY(MOUSECONTROLTYPE& MOUSECONTROL, const int16_t& NOSLOTS);
// Value of the first region that holds the cell, 0 when none does.
int16_t MOUSECLICKVALUE(const MOUSECONTROLTYPE& MOUSECONTROL, const int16_t& ROW, const int16_t& COLUMN);

namespace DWIN {
// Values of the regions after the list rows.
constexpr int16_t OKBUTTON = 1;
constexpr int16_t CANCELBUTTON = 2;
constexpr int16_t UPARROWREGION = 3;
constexpr int16_t DOWNARROWREGION = 4;
constexpr int16_t TRACKREGION = 5;

// Where the next call starts ("" for the current directory).
const std::string& LASTDIRECTORY();
// Forgets everything kept for the run, as at program start (for tests).
void RESET();
}  // namespace DWIN

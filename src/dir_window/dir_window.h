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
void RunDirectoryWindow(std::string& selected_file, const std::string& file_mask, const int16_t& keep_directory);

// Draws a scroll bar: an up arrow at (ROW, COLUMN), the track below it, a
// down arrow at ROW + H, and the marker for PERCENT, in bright white on the
// background of ATTRIBUTE. Cursor and colour are left as they were.
void DrawVerticalScrollBar(const int16_t& row, const int16_t& column, const int16_t& height, const int16_t& percent,
                       const int16_t& attribute);
// Row of the marker below the up arrow (1 to H - 1) for PERCENT.
int16_t ScrollMarkerOffset(const int16_t& height, const int16_t& percent);

// A screen region that a mouse press can hit (rows and columns inclusive).
struct MouseRegion {
  int16_t top = 0;
  int16_t bottom = 0;
  int16_t left = 0;
  int16_t right = 0;
  int16_t value = 0;
};
using MouseRegionList = std::vector<MouseRegion>;

// Fills the regions of the window: 1 to NOSLOTS for the list rows, then the
// OK and CANCEL buttons, the up arrow, the down arrow and the track.
// Element 0 stays empty.
void BuildMouseRegions(MouseRegionList& mouse_regions, const int16_t& slot_count);
// Value of the first region that holds the cell, 0 when none does.
int16_t ClickedRegionValue(const MouseRegionList& mouse_regions, const int16_t& row, const int16_t& column);

namespace dir_window {
// Values of the regions after the list rows.
constexpr int16_t kOkButton = 1;
constexpr int16_t kCancelButton = 2;
constexpr int16_t kUpArrowRegion = 3;
constexpr int16_t kDownArrowRegion = 4;
constexpr int16_t kTrackRegion = 5;

// Where the next call starts ("" for the current directory).
const std::string& LastDirectory();
// Forgets everything kept for the run, as at program start (for tests).
void Reset();
}  // namespace DWIN

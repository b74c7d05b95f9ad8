// The directory window: a framed list of the current directory over the
// whole screen, browsed by keyboard or mouse, that returns the full path of
// the chosen file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dir_window/dir_entries.h"

// Draws a scroll bar: an up arrow at (row, column), the track below it, a
// down arrow at row + height, and the marker for percent, in bright white on
// the background of attribute. Cursor and colour are left as they were.
void DrawVerticalScrollBar(int16_t row, int16_t column, int16_t height, int16_t percent, int16_t attribute);
// Row of the marker below the up arrow (1 to height - 1) for percent.
int16_t ScrollMarkerOffset(int16_t height, int16_t percent);

// A screen region that a mouse press can hit (rows and columns inclusive).
struct MouseRegion {
  int16_t top = 0;
  int16_t bottom = 0;
  int16_t left = 0;
  int16_t right = 0;
  int16_t value = 0;
};
using MouseRegionList = std::vector<MouseRegion>;

// Fills the regions of the window: 1 to slot_count for the list rows, then
// the OK and CANCEL buttons, the up arrow, the down arrow and the track.
// Element 0 stays empty.
void BuildMouseRegions(MouseRegionList& mouse_regions, int16_t slot_count);
// Value of the first region that holds the cell, 0 when none does.
int16_t ClickedRegionValue(const MouseRegionList& mouse_regions, int16_t row, int16_t column);

namespace dir_window {
// Values of the regions after the list rows.
constexpr int16_t kOkButton = 1;
constexpr int16_t kCancelButton = 2;
constexpr int16_t kUpArrowRegion = 3;
constexpr int16_t kDownArrowRegion = 4;
constexpr int16_t kTrackRegion = 5;
}  // namespace dir_window

// What the window keeps for the whole interactive run.
struct DirectoryWindowState {
  bool first_use = true;
  std::string last_directory;  // where the next call starts, "" for the current directory
  bool has_colors = true;  // whether the terminal showed colours at the first call
  DirEntryList entries;
  MouseRegionList mouse_regions;
};

// The directory window of an interactive run.
class DirectoryWindow {
 public:
  // Lets the user pick a file and returns its full path (C:\SRC\PAY.COB),
  // or "" when the user cancels. file_mask selects the files listed;
  // directories are always listed. keep_directory makes the next call start
  // in the directory this one ended in. Screen, cursor, colour and current
  // directory are as they were afterwards.
  std::string Run(const std::string& file_mask, bool keep_directory);
  const std::string& LastDirectory() const { return state_.last_directory; }

 private:
  DirectoryWindowState state_;
};

// The notice box of an interactive run.
#include "ui/notice_box.h"

#include <string>

#include "common/notices.h"
#include "platform/screen.h"
#include "ui/text_attribute.h"
#include "ui/framed_box.h"

// Draws a red framed box and fills its six text rows and its message row with fixed notice text in
// yellow. DrawFramedBox puts the attribute back when it returns, so the text colour is set again
// here before printing.
void DrawNoticeBox() {
  constexpr int16_t kNoticeLineCount = 6;
  constexpr int16_t kTopRow = 15, kLeftColumn = 3, kTextHeight = 6, kTextWidth = 72;
  constexpr int16_t kBoxAttribute = colors::Attribute(colors::kBrightWhite, colors::kRed);
  constexpr int16_t kBlankAttribute = colors::Attribute(colors::kYellow, colors::kRed);
  constexpr bool kClearInside = true;
  const int16_t saved_attribute = text_screen::GetAttribute();
  DrawFramedBox(kTopRow, kLeftColumn, kTextHeight, kTextWidth, "", kBoxAttribute, kClearInside, kBlankAttribute);
  std::string row;
  for (int16_t line = 1; line <= kNoticeLineCount; ++line) {
    SetTextAttribute(kBlankAttribute);
    const std::string_view notice_line = notice::kNoticeLines[static_cast<std::size_t>(line - 1)];
    row.assign(notice_line);
    // Cuts or pads to 71 columns: from column 5 that ends at 75, the last column inside the frame.
    row.resize(71, ' ');
    text_screen::MoveCursor(static_cast<int16_t>(kTopRow + line), 5);
    text_screen::Print(row);
  }
  row.assign(notice::kNoticeTagLine);
  row.resize(72, ' ');
  // Row 15 + 6 + 2 = 23 is the message row, below the separator.
  text_screen::MoveCursor(kTopRow + kNoticeLineCount + 2, 4);
  text_screen::Print(row);
  SetTextAttribute(saved_attribute);
}

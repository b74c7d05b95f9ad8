// Framed boxes, colours, the error box and the notice box on the text screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/notices.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/text_attribute.h"
#include "ui/message_box.h"
#include "ui/notice_box.h"
#include "ui/framed_box.h"

namespace {

// Screen and keyboard are reached through free functions and so shared by the tests; each test
// therefore starts from a reset of both.
class BoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text_screen::Reset();
    keyboard::Reset();
    error_box_ = ErrorBox{};
  }
  // An error box leaves its key in the queue, so the keyboard is reset after a test as well.
  void TearDown() override { keyboard::Reset(); }
  ErrorBox error_box_;

  // Fills the screen with a pattern of characters and attributes, so that
  // anything a box changes or fails to restore shows.
  static void FillPattern() {
    for (int16_t r = 1; r <= 25; ++r)
      for (int16_t c = 1; c <= 80; ++c) {
        // Attributes run from 0x10 to 0x7E, so no cell starts with the shadow's 7 and a shadow
        // always shows as a change. Cell (1,1) gets 'C' and 0x18.
        text_screen::SetCell(r, c, {static_cast<uint8_t>('A' + (r + c) % 26), static_cast<uint8_t>(0x10 + (r * 7 + c) % 0x6F)});
      }
  }
  // Returned by value, so later drawing does not alter a picture taken earlier.
  static text_screen::Cells Snapshot() { return text_screen::AllCells(); }
  static const text_screen::Cell& CellIn(const text_screen::Cells& shot, int16_t r, int16_t c) {
    return shot[static_cast<std::size_t>(text_screen::CellIndex(r, c))];
  }
};

TEST(AttributeTest, ForegroundAndBackgroundOfAttributes) {
  struct Case {
    int16_t att, fore, back;
  } cases[] = {{63, 15, 3}, {143, 31, 0}, {128, 16, 0}, {54, 6, 3}, {7, 7, 0}, {79, 15, 4}, {255, 31, 7}, {0, 0, 0}};
  // The background is bits 4 to 6; the foreground is the low four bits, plus 16 when bit 7 is set.
  // So 143, which is 0x8F, gives 15 + 16 = 31 on 0.
  for (const auto& c : cases) {
    EXPECT_EQ(ForegroundColor(c.att), c.fore) << c.att;
    EXPECT_EQ(BackgroundColor(c.att), c.back) << c.att;
  }
  text_screen::Reset();
  // The counter is wider than a byte so that the loop can pass 255 and end.
  for (int16_t att = 0; att <= 255; ++att) {
    SetTextAttribute(att);
    text_screen::MoveCursor(1, 1);
    text_screen::Print("x");
    ASSERT_EQ(text_screen::AttributeAt(1, 1), att);
  }
}

TEST_F(BoxTest, FormBoxGeometryTitleSeparatorAndShadow) {
  FillPattern();
  text_screen::SetAttribute(0x1E);
  text_screen::MoveCursor(20, 40);
  text_screen::SetCursorVisible(true);
  auto before = Snapshot();
  // The 7 and 55 count the inside only. Below the top line at row 3 come rows 4-10, the separator
  // at 11, one more row at 12 and the bottom line at 13; the columns run from 12 to 12 + 55 + 1 =
  // 68.
  DrawFramedBox(3, 12, 7, 55, "Title", 63, true, 63);

  // Frame: rows 3-13, columns 12-68.
  EXPECT_EQ(text_screen::TextAt(3, 12, 21), "\xC9\xCD\xCD Title ");
  // Corner, two line characters and the spaced title fill columns 12-21, which leaves 46 line
  // characters before the corner at 68.
  EXPECT_EQ(text_screen::TextAt(3, 22, 68), std::string(46, '\xCD') + "\xBB");
  EXPECT_EQ(text_screen::TextAt(11, 12, 68), "\xC7" + std::string(55, '\xC4') + "\xB6");
  EXPECT_EQ(text_screen::TextAt(13, 12, 68), "\xC8" + std::string(55, '\xCD') + "\xBC");
  for (int16_t r : {4, 5, 6, 7, 8, 9, 10, 12}) {
    EXPECT_EQ(text_screen::TextAt(r, 12, 68), "\xBA" + std::string(55, ' ') + "\xBA") << r;
    for (int16_t c = 12; c <= 68; ++c) ASSERT_EQ(text_screen::AttributeAt(r, c), 63) << r << "," << c;
  }
  for (int16_t c = 12; c <= 68; ++c) EXPECT_EQ(text_screen::AttributeAt(3, c), 63);

  // Shadow: columns 69-70 of rows 4-14 and columns 14-70 of row 14; only
  // attributes change, and nothing else outside the box.
  for (int16_t r = 1; r <= 25; ++r)
    for (int16_t c = 1; c <= 80; ++c) {
      bool inbox = r >= 3 && r <= 13 && c >= 12 && c <= 68;
      if (inbox) continue;
      bool shadow = (r >= 4 && r <= 14 && (c == 69 || c == 70)) || (r == 14 && c >= 14 && c <= 70);
      // The pattern's letters must show through the shadow unchanged.
      ASSERT_EQ(text_screen::CharAt(r, c), CellIn(before, r, c).character) << r << "," << c;
      ASSERT_EQ(text_screen::AttributeAt(r, c), shadow ? 7 : CellIn(before, r, c).attribute) << r << "," << c;
    }
  // Caller's attribute, cursor and visibility are kept.
  EXPECT_EQ(text_screen::GetAttribute(), 0x1E);
  EXPECT_EQ(text_screen::CursorRow(), 20);
  EXPECT_EQ(text_screen::CursorColumn(), 40);
  EXPECT_TRUE(text_screen::IsCursorVisible());
}

TEST_F(BoxTest, NoBlankingKeepsInteriorAndEmptyTitleKeepsTopLine) {
  FillPattern();
  auto before = Snapshot();
  DrawFramedBox(2, 5, 3, 10, "", 0x4F, false, 0x70);
  EXPECT_EQ(text_screen::TextAt(2, 5, 16), "\xC9" + std::string(10, '\xCD') + "\xBB");
  EXPECT_EQ(text_screen::TextAt(6, 5, 16), "\xC7" + std::string(10, '\xC4') + "\xB6");
  // Rows 3-5 are the inside and row 7 lies below the separator; without blanking, both parts keep
  // what was there.
  for (int16_t r : {3, 4, 5, 7})
    for (int16_t c = 6; c <= 15; ++c) {
      ASSERT_EQ(text_screen::CharAt(r, c), CellIn(before, r, c).character);
      ASSERT_EQ(text_screen::AttributeAt(r, c), CellIn(before, r, c).attribute);
    }
  EXPECT_EQ(text_screen::CharAt(7, 5), 0xBA);
  EXPECT_EQ(text_screen::AttributeAt(7, 5), 0x4F);
}

TEST_F(BoxTest, ShadowOnAMonochromeTerminal) {
  text_screen::SetHasColors(false);
  text_screen::SetAttribute(0x70);
  text_screen::ClearScreen();
  DrawFramedBox(3, 12, 7, 55, "", 63, true, 63);
  // The corner where the shadow's bottom row and side columns meet; the screen was cleared with
  // 0x70, so a 7 can only come from the shadow.
  EXPECT_EQ(text_screen::AttributeAt(14, 70), 7);
  EXPECT_EQ(text_screen::AttributeAt(4, 69), 7);
}

TEST_F(BoxTest, BoxReachingPastTheScreenIsCutAtItsEdges) {
  FillPattern();
  // Uncut, this box would take columns 70-91 and rows 20-29, past both the right and the bottom
  // edge.
  DrawFramedBox(20, 70, 6, 20, "Wide", 0x4F, true, 0x4F);
  EXPECT_EQ(text_screen::CharAt(20, 70), 0xC9);
  // Still a line character: the top line is cut off in mid-run, and no right corner is squeezed
  // into the last column.
  EXPECT_EQ(text_screen::CharAt(20, 80), 0xCD);
  // Nothing wrapped into the next row's first columns.
  EXPECT_NE(text_screen::AttributeAt(21, 1), 0x4F);
  EXPECT_NE(text_screen::AttributeAt(22, 1), 7);
}

TEST_F(BoxTest, NoticeBoxTextAndGeometry) {
  text_screen::SetAttribute(0x17);
  text_screen::ClearScreen();
  DrawNoticeBox();
  EXPECT_EQ(text_screen::GetAttribute(), 0x17);
  EXPECT_EQ(text_screen::TextAt(15, 3, 76), "\xC9" + std::string(72, '\xCD') + "\xBB");
  EXPECT_EQ(text_screen::TextAt(22, 3, 76), "\xC7" + std::string(72, '\xC4') + "\xB6");
  EXPECT_EQ(text_screen::TextAt(24, 3, 76), "\xC8" + std::string(72, '\xCD') + "\xBC");
  for (int16_t line = 1; line <= 6; ++line) {
    std::string want(notice::kNoticeLines[line - 1]);
    // Pads to the inside width of 72 less the leading blank, so the comparison below also covers
    // the spaces up to the frame.
    want.resize(71, ' ');
    EXPECT_EQ(text_screen::TextAt(15 + line, 4, 76), " " + want + "\xBA");
    EXPECT_EQ(text_screen::AttributeAt(15 + line, 5), 78);
    // Column 75 is the last one inside the frame, so the padding must carry the text's attribute
    // too.
    EXPECT_EQ(text_screen::AttributeAt(15 + line, 75), 78);
  }
  std::string tag(notice::kNoticeTagLine);
  // This row has no leading blank, so the text is padded to the full 72 columns.
  tag.resize(72, ' ');
  EXPECT_EQ(text_screen::TextAt(23, 4, 75), tag);
  EXPECT_EQ(text_screen::AttributeAt(23, 4), 78);
  EXPECT_EQ(text_screen::AttributeAt(15, 3), 79);
  // Shadow on row 25 and columns 77-78.
  EXPECT_EQ(text_screen::AttributeAt(25, 5), 7);
  EXPECT_EQ(text_screen::AttributeAt(25, 78), 7);
  // The bottom shadow starts two columns right of the box's left edge at 3, hence at column 5.
  EXPECT_EQ(text_screen::AttributeAt(25, 4), 0x17);
  EXPECT_EQ(text_screen::AttributeAt(16, 77), 7);
  // The side shadow starts one row below the top line.
  EXPECT_EQ(text_screen::AttributeAt(15, 77), 0x17);
}

TEST_F(BoxTest, MessageRowClearsAndLeavesCursorAfterText) {
  text_screen::SetAttribute(63);
  text_screen::MoveCursor(12, 13);
  // Fills columns 13-72, five more than the 55-column message area, to show where clearing stops.
  text_screen::Print(std::string(60, 'x'));
  PrintInMessageArea("");
  EXPECT_EQ(text_screen::TextAt(12, 13, 67), std::string(55, ' '));
  EXPECT_EQ(text_screen::TextAt(12, 68, 72), "xxxxx");
  EXPECT_EQ(text_screen::CursorRow(), 12);
  EXPECT_EQ(text_screen::CursorColumn(), 13);
  PrintInMessageArea(" Analyze another file Y/N?");
  EXPECT_EQ(text_screen::TextAt(12, 13, 38), " Analyze another file Y/N?");
  // The text is 26 characters long, so it ends in column 38 and the cursor rests in the next one.
  EXPECT_EQ(text_screen::CursorColumn(), 39);
  EXPECT_EQ(text_screen::AttributeAt(12, 13), 63);
}

TEST_F(BoxTest, ErrorBoxDrawsRestoresExactlyAndLeavesKeyPending) {
  text_screen::SetAttribute(0x17);
  text_screen::ClearScreen();
  DrawFramedBox(3, 12, 7, 55, "Form", 63, true, 63);
  DrawNoticeBox();
  text_screen::SetAttribute(63);
  text_screen::MoveCursor(5, 32);
  text_screen::SetCursorVisible(true);
  auto before = Snapshot();

  // Show returns only after a key has arrived and the box is gone again, so the picture of the box
  // has to be taken from inside the wait.
  text_screen::Cells during{};
  bool looked = false;
  keyboard::SetIdleHook([&] {
    // Called while the box waits for its key: look at the screen, then press Enter.
    during = Snapshot();
    looked = true;
    // Without a key the wait would not end.
    keyboard::PushKeys({keys::kEnter});
  });
  error_box_.Show(14, 12, "Input File not found");
  // The hook refers to this test's local variables and would push another key if it ran again.
  keyboard::SetIdleHook(nullptr);

  // If the hook had not run, the picture would be all zeros and the checks below would mean
  // nothing.
  ASSERT_TRUE(looked);
  auto at = [&](int16_t r, int16_t c) { return CellIn(during, r, c).character; };
  auto attat = [&](int16_t r, int16_t c) { return CellIn(during, r, c).attribute; };
  std::string top, mid, bottom;
  // The 20 characters of the message and two frame columns make 22, from 12 to 33.
  for (int16_t c = 12; c <= 33; ++c) {
    top.push_back(static_cast<char>(at(14, c)));
    mid.push_back(static_cast<char>(at(15, c)));
    bottom.push_back(static_cast<char>(at(16, c)));
    EXPECT_EQ(attat(15, c), 79);
  }
  EXPECT_EQ(top, "\xC9" + std::string(20, '\xCD') + "\xBB");
  EXPECT_EQ(mid, "\xBA" "Input File not found" "\xBA");
  EXPECT_EQ(bottom, "\xC8" + std::string(20, '\xCD') + "\xBC");
  EXPECT_NE(attat(14, 34), 79);

  // The error box covered part of the form's shadow on row 14 and of the notice box on rows 15-16;
  // both must come back cell for cell.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(text_screen::GetAttribute(), 63);
  EXPECT_EQ(text_screen::CursorRow(), 5);
  EXPECT_EQ(text_screen::CursorColumn(), 32);
  EXPECT_TRUE(text_screen::IsCursorVisible());
  // The key that ended the wait was not consumed, so the caller's next read gets it.
  ASSERT_EQ(keyboard::PendingKeyCount(), 1u);
  EXPECT_EQ(keyboard::ReadKey(), keys::kEnter);
  EXPECT_EQ(keyboard::UnderrunCount(), 0);
}

TEST_F(BoxTest, ErrorBoxWithEmptyTextIsTwoColumns) {
  text_screen::Cells during{};
  keyboard::SetIdleHook([&] {
    during = Snapshot();
    keyboard::PushKeys({'x'});
  });
  // With no text the two sides of the frame stand next to each other, in columns 5 and 6.
  error_box_.Show(20, 5, "");
  EXPECT_EQ(CellIn(during, 21, 5).character, 0xBA);
  EXPECT_EQ(CellIn(during, 21, 6).character, 0xBA);
  EXPECT_EQ(CellIn(during, 20, 6).character, 0xBB);
  // The hook must be gone before the local picture it writes to is.
  keyboard::SetIdleHook(nullptr);
}

TEST_F(BoxTest, ErrorBoxOnTheLastRowsStaysInsideTheScreen) {
  FillPattern();
  auto before = Snapshot();
  // Queued beforehand, so Show finds its key without an idle hook.
  keyboard::PushKeys({'x'});
  // Three rows from 24 would end at row 26, one past the screen; the part that fits must still be
  // restored exactly.
  error_box_.Show(24, 70, "Too low");
  EXPECT_EQ(Snapshot(), before);
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/notices.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "ui/text_attribute.h"
#include "ui/message_box.h"
#include "ui/notice_box.h"
#include "ui/framed_box.h"

namespace {

class BoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text_screen::RESET();
    keyboard::RESET();
    message_box::RESET();
  }
  void TearDown() override { keyboard::RESET(); }

  // Fills the screen with a pattern of characters and attributes, so that
  // anything a box changes or fails to restore shows.
  static void FILLPATTERN() {
    for (int16_t r = 1; r <= 25; ++r)
      for (int16_t c = 1; c <= 80; ++c) {
        uint16_t o = text_screen::CELLOFFSET(r, c);
        text_screen::POKE(text_screen::kColorSegment, o, static_cast<uint8_t>('A' + (r + c) % 26));
        text_screen::POKE(text_screen::kColorSegment, o + 1, static_cast<uint8_t>(0x10 + (r * 7 + c) % 0x6F));
      }
  }
  static std::vector<uint8_t> SNAPSHOT() {
    return std::vector<uint8_t>(text_screen::BUFFER(), text_screen::BUFFER() + text_screen::kBufferBytes);
  }
};

TEST(AttributeTest, ForegroundAndBackgroundOfAttributes) {
  struct CASE {
    int16_t att, fore, back;
  } cases[] = {{63, 15, 3}, {143, 31, 0}, {128, 16, 0}, {54, 6, 3}, {7, 7, 0}, {79, 15, 4}, {255, 31, 7}, {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(MAKEFORE(c.att), c.fore) << c.att;
    EXPECT_EQ(MAKEBACK(c.att), c.back) << c.att;
  }
  text_screen::RESET();
  for (int16_t att = 0; att <= 255; ++att) {
    ATTCOLOR(att);
    text_screen::LOCATE(1, 1);
    text_screen::PRINT("x");
    ASSERT_EQ(text_screen::ATTRAT(1, 1), att);
  }
}

TEST_F(BoxTest, FormBoxGeometryTitleSeparatorAndShadow) {
  FILLPATTERN();
  text_screen::SETATTRIBUTE(0x1E);
  text_screen::LOCATE(20, 40);
  text_screen::SETCURSORVISIBLE(true);
  auto before = SNAPSHOT();
  MAINTENANCEBOX(3, 12, 7, 55, "Title", 63, -1, 63);

  // Frame: rows 3-13, columns 12-68.
  EXPECT_EQ(text_screen::TEXTAT(3, 12, 21), "\xC9\xCD\xCD Title ");
  EXPECT_EQ(text_screen::TEXTAT(3, 22, 68), std::string(46, '\xCD') + "\xBB");
  EXPECT_EQ(text_screen::TEXTAT(11, 12, 68), "\xC7" + std::string(55, '\xC4') + "\xB6");
  EXPECT_EQ(text_screen::TEXTAT(13, 12, 68), "\xC8" + std::string(55, '\xCD') + "\xBC");
  for (int16_t r : {4, 5, 6, 7, 8, 9, 10, 12}) {
    EXPECT_EQ(text_screen::TEXTAT(r, 12, 68), "\xBA" + std::string(55, ' ') + "\xBA") << r;
    for (int16_t c = 12; c <= 68; ++c) ASSERT_EQ(text_screen::ATTRAT(r, c), 63) << r << "," << c;
  }
  for (int16_t c = 12; c <= 68; ++c) EXPECT_EQ(text_screen::ATTRAT(3, c), 63);

  // Shadow: columns 69-70 of rows 4-14 and columns 14-70 of row 14; only
  // attributes change, and nothing else outside the box.
  for (int16_t r = 1; r <= 25; ++r)
    for (int16_t c = 1; c <= 80; ++c) {
      bool inbox = r >= 3 && r <= 13 && c >= 12 && c <= 68;
      if (inbox) continue;
      bool shadow = (r >= 4 && r <= 14 && (c == 69 || c == 70)) || (r == 14 && c >= 14 && c <= 70);
      uint16_t o = text_screen::CELLOFFSET(r, c);
      ASSERT_EQ(text_screen::CHARAT(r, c), before[o]) << r << "," << c;
      ASSERT_EQ(text_screen::ATTRAT(r, c), shadow ? 7 : before[o + 1]) << r << "," << c;
    }
  // Caller's attribute, cursor and visibility are kept.
  EXPECT_EQ(text_screen::GETATTRIBUTE(), 0x1E);
  EXPECT_EQ(text_screen::CURSORROW(), 20);
  EXPECT_EQ(text_screen::CURSORCOL(), 40);
  EXPECT_TRUE(text_screen::CURSORVISIBLE());
}

TEST_F(BoxTest, NoBlankingKeepsInteriorAndEmptyTitleKeepsTopLine) {
  FILLPATTERN();
  auto before = SNAPSHOT();
  MAINTENANCEBOX(2, 5, 3, 10, "", 0x4F, 0, 0x70);
  EXPECT_EQ(text_screen::TEXTAT(2, 5, 16), "\xC9" + std::string(10, '\xCD') + "\xBB");
  EXPECT_EQ(text_screen::TEXTAT(6, 5, 16), "\xC7" + std::string(10, '\xC4') + "\xB6");
  for (int16_t r : {3, 4, 5, 7})
    for (int16_t c = 6; c <= 15; ++c) {
      uint16_t o = text_screen::CELLOFFSET(r, c);
      ASSERT_EQ(text_screen::CHARAT(r, c), before[o]);
      ASSERT_EQ(text_screen::ATTRAT(r, c), before[o + 1]);
    }
  EXPECT_EQ(text_screen::CHARAT(7, 5), 0xBA);
  EXPECT_EQ(text_screen::ATTRAT(7, 5), 0x4F);
}

TEST_F(BoxTest, ShadowGoesThroughTheMonochromeSegmentInModeSeven) {
  text_screen::SETVIDEOMODE(text_screen::kMonoMode);
  text_screen::SETATTRIBUTE(0x70);
  text_screen::CLS();
  MAINTENANCEBOX(3, 12, 7, 55, "", 63, -1, 63);
  EXPECT_EQ(text_screen::ATTRAT(14, 70), 7);
  EXPECT_EQ(text_screen::ATTRAT(4, 69), 7);
}

TEST_F(BoxTest, BoxReachingPastTheScreenIsCutAtItsEdges) {
  FILLPATTERN();
  MAINTENANCEBOX(20, 70, 6, 20, "Wide", 0x4F, -1, 0x4F);
  EXPECT_EQ(text_screen::CHARAT(20, 70), 0xC9);
  EXPECT_EQ(text_screen::CHARAT(20, 80), 0xCD);
  // Nothing wrapped into the next row's first columns.
  EXPECT_NE(text_screen::ATTRAT(21, 1), 0x4F);
  EXPECT_NE(text_screen::ATTRAT(22, 1), 7);
}

TEST_F(BoxTest, NoticeBoxTextAndGeometry) {
  text_screen::SETATTRIBUTE(0x17);
  text_screen::CLS();
  PRINTADVERTISEMENT();
  EXPECT_EQ(text_screen::GETATTRIBUTE(), 0x17);
  EXPECT_EQ(text_screen::TEXTAT(15, 3, 76), "\xC9" + std::string(72, '\xCD') + "\xBB");
  EXPECT_EQ(text_screen::TEXTAT(22, 3, 76), "\xC7" + std::string(72, '\xC4') + "\xB6");
  EXPECT_EQ(text_screen::TEXTAT(24, 3, 76), "\xC8" + std::string(72, '\xCD') + "\xBC");
  for (int16_t line = 1; line <= 6; ++line) {
    std::string want(notice::kNoticeLines[line - 1]);
    want.resize(71, ' ');
    EXPECT_EQ(text_screen::TEXTAT(15 + line, 4, 76), " " + want + "\xBA");
    EXPECT_EQ(text_screen::ATTRAT(15 + line, 5), 78);
    EXPECT_EQ(text_screen::ATTRAT(15 + line, 75), 78);
  }
  std::string tag(notice::kNoticeTagLine);
  tag.resize(72, ' ');
  EXPECT_EQ(text_screen::TEXTAT(23, 4, 75), tag);
  EXPECT_EQ(text_screen::ATTRAT(23, 4), 78);
  EXPECT_EQ(text_screen::ATTRAT(15, 3), 79);
  // Shadow on row 25 and columns 77-78.
  EXPECT_EQ(text_screen::ATTRAT(25, 5), 7);
  EXPECT_EQ(text_screen::ATTRAT(25, 78), 7);
  EXPECT_EQ(text_screen::ATTRAT(25, 4), 0x17);
  EXPECT_EQ(text_screen::ATTRAT(16, 77), 7);
  EXPECT_EQ(text_screen::ATTRAT(15, 77), 0x17);
}

TEST_F(BoxTest, MessageRowClearsAndLeavesCursorAfterText) {
  text_screen::SETATTRIBUTE(63);
  text_screen::LOCATE(12, 13);
  text_screen::PRINT(std::string(60, 'x'));
  PRINTINMESSAGEAREA("");
  EXPECT_EQ(text_screen::TEXTAT(12, 13, 67), std::string(55, ' '));
  EXPECT_EQ(text_screen::TEXTAT(12, 68, 72), "xxxxx");
  EXPECT_EQ(text_screen::CURSORROW(), 12);
  EXPECT_EQ(text_screen::CURSORCOL(), 13);
  PRINTINMESSAGEAREA(" Analyze another file Y/N?");
  EXPECT_EQ(text_screen::TEXTAT(12, 13, 38), " Analyze another file Y/N?");
  EXPECT_EQ(text_screen::CURSORCOL(), 39);
  EXPECT_EQ(text_screen::ATTRAT(12, 13), 63);
}

TEST_F(BoxTest, ErrorBoxDrawsRestoresExactlyAndLeavesKeyPending) {
  text_screen::SETATTRIBUTE(0x17);
  text_screen::CLS();
  MAINTENANCEBOX(3, 12, 7, 55, "Form", 63, -1, 63);
  PRINTADVERTISEMENT();
  text_screen::SETATTRIBUTE(63);
  text_screen::LOCATE(5, 32);
  text_screen::SETCURSORVISIBLE(true);
  auto before = SNAPSHOT();

  std::vector<uint8_t> during;
  keyboard::SETIDLEHOOK([&] {
    // Called while the box waits for its key: look at the screen, then press Enter.
    during = SNAPSHOT();
    keyboard::PUSHKEYS({kEnter});
  });
  ERRORMESSAGE(14, 12, "Input File not found");
  keyboard::SETIDLEHOOK(nullptr);

  ASSERT_FALSE(during.empty());
  auto at = [&](int16_t r, int16_t c) { return during[text_screen::CELLOFFSET(r, c)]; };
  auto attat = [&](int16_t r, int16_t c) { return during[text_screen::CELLOFFSET(r, c) + 1]; };
  std::string top, mid, bottom;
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

  EXPECT_EQ(SNAPSHOT(), before);
  EXPECT_EQ(text_screen::GETATTRIBUTE(), 63);
  EXPECT_EQ(text_screen::CURSORROW(), 5);
  EXPECT_EQ(text_screen::CURSORCOL(), 32);
  EXPECT_TRUE(text_screen::CURSORVISIBLE());
  ASSERT_EQ(keyboard::PENDING(), 1u);
  EXPECT_EQ(keyboard::READKEY(), kEnter);
  EXPECT_EQ(keyboard::UNDERRUNS(), 0);
}

TEST_F(BoxTest, ErrorBoxAsksForTheVideoModeOnceAndEmptyTextIsTwoColumns) {
  std::vector<uint8_t> during;
  keyboard::SETIDLEHOOK([&] {
    during = SNAPSHOT();
    keyboard::PUSHKEYS({'x'});
  });
  int queries = text_screen::VIDEOMODEQUERIES();
  ERRORMESSAGE(20, 5, "");
  EXPECT_EQ(text_screen::VIDEOMODEQUERIES(), queries + 1);
  EXPECT_EQ(during[text_screen::CELLOFFSET(21, 5)], 0xBA);
  EXPECT_EQ(during[text_screen::CELLOFFSET(21, 6)], 0xBA);
  EXPECT_EQ(during[text_screen::CELLOFFSET(20, 6)], 0xBB);
  keyboard::FLUSHKEYS();
  ERRORMESSAGE(20, 5, "Again");
  EXPECT_EQ(text_screen::VIDEOMODEQUERIES(), queries + 1);
  keyboard::SETIDLEHOOK(nullptr);
}

TEST_F(BoxTest, ErrorBoxOnTheLastRowsStaysInsideTheScreen) {
  FILLPATTERN();
  auto before = SNAPSHOT();
  keyboard::PUSHKEYS({'x'});
  ERRORMESSAGE(24, 70, "Too low");
  EXPECT_EQ(SNAPSHOT(), before);
}

}  // namespace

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
    SCREEN::RESET();
    KEYBOARD::RESET();
    ERRMSG::RESET();
  }
  void TearDown() override { KEYBOARD::RESET(); }

  // Fills the screen with a pattern of characters and attributes, so that
  // anything a box changes or fails to restore shows.
  static void FILLPATTERN() {
    for (int16_t r = 1; r <= 25; ++r)
      for (int16_t c = 1; c <= 80; ++c) {
        uint16_t o = SCREEN::CELLOFFSET(r, c);
        SCREEN::POKE(SCREEN::COLORSEGMENT, o, static_cast<uint8_t>('A' + (r + c) % 26));
        SCREEN::POKE(SCREEN::COLORSEGMENT, o + 1, static_cast<uint8_t>(0x10 + (r * 7 + c) % 0x6F));
      }
  }
  static std::vector<uint8_t> SNAPSHOT() {
    return std::vector<uint8_t>(SCREEN::BUFFER(), SCREEN::BUFFER() + SCREEN::BUFFERBYTES);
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
  SCREEN::RESET();
  for (int16_t att = 0; att <= 255; ++att) {
    ATTCOLOR(att);
    SCREEN::LOCATE(1, 1);
    SCREEN::PRINT("x");
    ASSERT_EQ(SCREEN::ATTRAT(1, 1), att);
  }
}

TEST_F(BoxTest, FormBoxGeometryTitleSeparatorAndShadow) {
  FILLPATTERN();
  SCREEN::SETATTRIBUTE(0x1E);
  SCREEN::LOCATE(20, 40);
  SCREEN::SETCURSORVISIBLE(true);
  auto before = SNAPSHOT();
  MAINTENANCEBOX(3, 12, 7, 55, "Title", 63, -1, 63);

  // Frame: rows 3-13, columns 12-68.
  EXPECT_EQ(SCREEN::TEXTAT(3, 12, 21), "\xC9\xCD\xCD Title ");
  EXPECT_EQ(SCREEN::TEXTAT(3, 22, 68), std::string(46, '\xCD') + "\xBB");
  EXPECT_EQ(SCREEN::TEXTAT(11, 12, 68), "\xC7" + std::string(55, '\xC4') + "\xB6");
  EXPECT_EQ(SCREEN::TEXTAT(13, 12, 68), "\xC8" + std::string(55, '\xCD') + "\xBC");
  for (int16_t r : {4, 5, 6, 7, 8, 9, 10, 12}) {
    EXPECT_EQ(SCREEN::TEXTAT(r, 12, 68), "\xBA" + std::string(55, ' ') + "\xBA") << r;
    for (int16_t c = 12; c <= 68; ++c) ASSERT_EQ(SCREEN::ATTRAT(r, c), 63) << r << "," << c;
  }
  for (int16_t c = 12; c <= 68; ++c) EXPECT_EQ(SCREEN::ATTRAT(3, c), 63);

  // Shadow: columns 69-70 of rows 4-14 and columns 14-70 of row 14; only
  // attributes change, and nothing else outside the box.
  for (int16_t r = 1; r <= 25; ++r)
    for (int16_t c = 1; c <= 80; ++c) {
      bool inbox = r >= 3 && r <= 13 && c >= 12 && c <= 68;
      if (inbox) continue;
      bool shadow = (r >= 4 && r <= 14 && (c == 69 || c == 70)) || (r == 14 && c >= 14 && c <= 70);
      uint16_t o = SCREEN::CELLOFFSET(r, c);
      ASSERT_EQ(SCREEN::CHARAT(r, c), before[o]) << r << "," << c;
      ASSERT_EQ(SCREEN::ATTRAT(r, c), shadow ? 7 : before[o + 1]) << r << "," << c;
    }
  // Caller's attribute, cursor and visibility are kept.
  EXPECT_EQ(SCREEN::GETATTRIBUTE(), 0x1E);
  EXPECT_EQ(SCREEN::CURSORROW(), 20);
  EXPECT_EQ(SCREEN::CURSORCOL(), 40);
  EXPECT_TRUE(SCREEN::CURSORVISIBLE());
}

TEST_F(BoxTest, NoBlankingKeepsInteriorAndEmptyTitleKeepsTopLine) {
  FILLPATTERN();
  auto before = SNAPSHOT();
  MAINTENANCEBOX(2, 5, 3, 10, "", 0x4F, 0, 0x70);
  EXPECT_EQ(SCREEN::TEXTAT(2, 5, 16), "\xC9" + std::string(10, '\xCD') + "\xBB");
  EXPECT_EQ(SCREEN::TEXTAT(6, 5, 16), "\xC7" + std::string(10, '\xC4') + "\xB6");
  for (int16_t r : {3, 4, 5, 7})
    for (int16_t c = 6; c <= 15; ++c) {
      uint16_t o = SCREEN::CELLOFFSET(r, c);
      ASSERT_EQ(SCREEN::CHARAT(r, c), before[o]);
      ASSERT_EQ(SCREEN::ATTRAT(r, c), before[o + 1]);
    }
  EXPECT_EQ(SCREEN::CHARAT(7, 5), 0xBA);
  EXPECT_EQ(SCREEN::ATTRAT(7, 5), 0x4F);
}

TEST_F(BoxTest, ShadowGoesThroughTheMonochromeSegmentInModeSeven) {
  SCREEN::SETVIDEOMODE(SCREEN::MONOMODE);
  SCREEN::SETATTRIBUTE(0x70);
  SCREEN::CLS();
  MAINTENANCEBOX(3, 12, 7, 55, "", 63, -1, 63);
  EXPECT_EQ(SCREEN::ATTRAT(14, 70), 7);
  EXPECT_EQ(SCREEN::ATTRAT(4, 69), 7);
}

TEST_F(BoxTest, BoxReachingPastTheScreenIsCutAtItsEdges) {
  FILLPATTERN();
  MAINTENANCEBOX(20, 70, 6, 20, "Wide", 0x4F, -1, 0x4F);
  EXPECT_EQ(SCREEN::CHARAT(20, 70), 0xC9);
  EXPECT_EQ(SCREEN::CHARAT(20, 80), 0xCD);
  // Nothing wrapped into the next row's first columns.
  EXPECT_NE(SCREEN::ATTRAT(21, 1), 0x4F);
  EXPECT_NE(SCREEN::ATTRAT(22, 1), 7);
}

TEST_F(BoxTest, NoticeBoxTextAndGeometry) {
  SCREEN::SETATTRIBUTE(0x17);
  SCREEN::CLS();
  PRINTADVERTISEMENT();
  EXPECT_EQ(SCREEN::GETATTRIBUTE(), 0x17);
  EXPECT_EQ(SCREEN::TEXTAT(15, 3, 76), "\xC9" + std::string(72, '\xCD') + "\xBB");
  EXPECT_EQ(SCREEN::TEXTAT(22, 3, 76), "\xC7" + std::string(72, '\xC4') + "\xB6");
  EXPECT_EQ(SCREEN::TEXTAT(24, 3, 76), "\xC8" + std::string(72, '\xCD') + "\xBC");
  for (int16_t line = 1; line <= 6; ++line) {
    std::string want(NOTICE::NOTICELINES[line - 1]);
    want.resize(71, ' ');
    EXPECT_EQ(SCREEN::TEXTAT(15 + line, 4, 76), " " + want + "\xBA");
    EXPECT_EQ(SCREEN::ATTRAT(15 + line, 5), 78);
    EXPECT_EQ(SCREEN::ATTRAT(15 + line, 75), 78);
  }
  std::string tag(NOTICE::NOTICETAGLINE);
  tag.resize(72, ' ');
  EXPECT_EQ(SCREEN::TEXTAT(23, 4, 75), tag);
  EXPECT_EQ(SCREEN::ATTRAT(23, 4), 78);
  EXPECT_EQ(SCREEN::ATTRAT(15, 3), 79);
  // Shadow on row 25 and columns 77-78.
  EXPECT_EQ(SCREEN::ATTRAT(25, 5), 7);
  EXPECT_EQ(SCREEN::ATTRAT(25, 78), 7);
  EXPECT_EQ(SCREEN::ATTRAT(25, 4), 0x17);
  EXPECT_EQ(SCREEN::ATTRAT(16, 77), 7);
  EXPECT_EQ(SCREEN::ATTRAT(15, 77), 0x17);
}

TEST_F(BoxTest, MessageRowClearsAndLeavesCursorAfterText) {
  SCREEN::SETATTRIBUTE(63);
  SCREEN::LOCATE(12, 13);
  SCREEN::PRINT(std::string(60, 'x'));
  PRINTINMESSAGEAREA("");
  EXPECT_EQ(SCREEN::TEXTAT(12, 13, 67), std::string(55, ' '));
  EXPECT_EQ(SCREEN::TEXTAT(12, 68, 72), "xxxxx");
  EXPECT_EQ(SCREEN::CURSORROW(), 12);
  EXPECT_EQ(SCREEN::CURSORCOL(), 13);
  PRINTINMESSAGEAREA(" Analyze another file Y/N?");
  EXPECT_EQ(SCREEN::TEXTAT(12, 13, 38), " Analyze another file Y/N?");
  EXPECT_EQ(SCREEN::CURSORCOL(), 39);
  EXPECT_EQ(SCREEN::ATTRAT(12, 13), 63);
}

TEST_F(BoxTest, ErrorBoxDrawsRestoresExactlyAndLeavesKeyPending) {
  SCREEN::SETATTRIBUTE(0x17);
  SCREEN::CLS();
  MAINTENANCEBOX(3, 12, 7, 55, "Form", 63, -1, 63);
  PRINTADVERTISEMENT();
  SCREEN::SETATTRIBUTE(63);
  SCREEN::LOCATE(5, 32);
  SCREEN::SETCURSORVISIBLE(true);
  auto before = SNAPSHOT();

  std::vector<uint8_t> during;
  KEYBOARD::SETIDLEHOOK([&] {
    // Called while the box waits for its key: look at the screen, then press Enter.
    during = SNAPSHOT();
    KEYBOARD::PUSHKEYS({CR});
  });
  ERRORMESSAGE(14, 12, "Input File not found");
  KEYBOARD::SETIDLEHOOK(nullptr);

  ASSERT_FALSE(during.empty());
  auto at = [&](int16_t r, int16_t c) { return during[SCREEN::CELLOFFSET(r, c)]; };
  auto attat = [&](int16_t r, int16_t c) { return during[SCREEN::CELLOFFSET(r, c) + 1]; };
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
  EXPECT_EQ(SCREEN::GETATTRIBUTE(), 63);
  EXPECT_EQ(SCREEN::CURSORROW(), 5);
  EXPECT_EQ(SCREEN::CURSORCOL(), 32);
  EXPECT_TRUE(SCREEN::CURSORVISIBLE());
  ASSERT_EQ(KEYBOARD::PENDING(), 1u);
  EXPECT_EQ(KEYBOARD::READKEY(), CR);
  EXPECT_EQ(KEYBOARD::UNDERRUNS(), 0);
}

TEST_F(BoxTest, ErrorBoxAsksForTheVideoModeOnceAndEmptyTextIsTwoColumns) {
  std::vector<uint8_t> during;
  KEYBOARD::SETIDLEHOOK([&] {
    during = SNAPSHOT();
    KEYBOARD::PUSHKEYS({'x'});
  });
  int queries = SCREEN::VIDEOMODEQUERIES();
  ERRORMESSAGE(20, 5, "");
  EXPECT_EQ(SCREEN::VIDEOMODEQUERIES(), queries + 1);
  EXPECT_EQ(during[SCREEN::CELLOFFSET(21, 5)], 0xBA);
  EXPECT_EQ(during[SCREEN::CELLOFFSET(21, 6)], 0xBA);
  EXPECT_EQ(during[SCREEN::CELLOFFSET(20, 6)], 0xBB);
  KEYBOARD::FLUSHKEYS();
  ERRORMESSAGE(20, 5, "Again");
  EXPECT_EQ(SCREEN::VIDEOMODEQUERIES(), queries + 1);
  KEYBOARD::SETIDLEHOOK(nullptr);
}

TEST_F(BoxTest, ErrorBoxOnTheLastRowsStaysInsideTheScreen) {
  FILLPATTERN();
  auto before = SNAPSHOT();
  KEYBOARD::PUSHKEYS({'x'});
  ERRORMESSAGE(24, 70, "Too low");
  EXPECT_EQ(SNAPSHOT(), before);
}

}  // namespace

#include "platform/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard.h"
#include "platform/keys.h"

namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SCREEN::RESET();
    KEYBOARD::RESET();
  }
};

TEST_F(ScreenTest, PrintWritesCharactersInCurrentAttributeAndWrapsAtLastColumn) {
  SCREEN::SETATTRIBUTE(0x1F);
  SCREEN::LOCATE(3, 79);
  SCREEN::PRINT("abc");
  EXPECT_EQ(SCREEN::CHARAT(3, 79), 'a');
  EXPECT_EQ(SCREEN::CHARAT(3, 80), 'b');
  EXPECT_EQ(SCREEN::CHARAT(4, 1), 'c');
  EXPECT_EQ(SCREEN::ATTRAT(4, 1), 0x1F);
  EXPECT_EQ(SCREEN::CURSORROW(), 4);
  EXPECT_EQ(SCREEN::CURSORCOL(), 2);
  // Filling the last column of the last row does not scroll until more text comes.
  SCREEN::LOCATE(25, 80);
  SCREEN::PRINT("z");
  EXPECT_EQ(SCREEN::CHARAT(25, 80), 'z');
  EXPECT_EQ(SCREEN::CHARAT(3, 79), 'a');
  SCREEN::PRINT("y");
  EXPECT_EQ(SCREEN::CHARAT(2, 79), 'a');
  EXPECT_EQ(SCREEN::CHARAT(24, 80), 'z');
  EXPECT_EQ(SCREEN::CHARAT(25, 1), 'y');
}

TEST_F(ScreenTest, SetColorFoldsBlinkingForegroundIntoBitSeven) {
  SCREEN::SETCOLOR(15, 3);
  EXPECT_EQ(SCREEN::GETATTRIBUTE(), 63);
  SCREEN::SETCOLOR(31, 0);
  EXPECT_EQ(SCREEN::GETATTRIBUTE(), 143);
  SCREEN::SETCOLOR(16, 0);
  EXPECT_EQ(SCREEN::GETATTRIBUTE(), 128);
}

TEST_F(ScreenTest, ScrollMovesOnlyTheRectangle) {
  for (int16_t r = 1; r <= 5; ++r) {
    SCREEN::LOCATE(r, 1);
    SCREEN::PRINT(std::string(10, static_cast<char>('0' + r)));
  }
  SCREEN::SCROLLUP(1, 2, 3, 4, 5, 0x70);
  EXPECT_EQ(SCREEN::TEXTAT(1, 1, 10), "1111111111");
  EXPECT_EQ(SCREEN::TEXTAT(2, 1, 10), "2233322222");
  EXPECT_EQ(SCREEN::TEXTAT(3, 1, 10), "3344433333");
  EXPECT_EQ(SCREEN::TEXTAT(4, 1, 10), "44   44444");
  EXPECT_EQ(SCREEN::ATTRAT(4, 3), 0x70);
  EXPECT_EQ(SCREEN::ATTRAT(4, 6), 7);
  SCREEN::SCROLLDOWN(1, 1, 1, 5, 2, 7);
  EXPECT_EQ(SCREEN::TEXTAT(1, 1, 3), "  1");
  EXPECT_EQ(SCREEN::TEXTAT(5, 1, 3), "445");
  SCREEN::SCROLLUP(0, 1, 1, 25, 80, 0x17);
  EXPECT_EQ(SCREEN::TEXTAT(1), std::string(80, ' '));
  EXPECT_EQ(SCREEN::ATTRAT(25, 80), 0x17);
  // A rectangle reaching past the screen is clipped, never written outside.
  SCREEN::SCROLLUP(1, 24, 79, 30, 90, 0x20);
  EXPECT_EQ(SCREEN::ATTRAT(25, 80), 0x20);
}

TEST_F(ScreenTest, BufferIsReachedOnlyThroughTheSegmentOfTheVideoMode) {
  SCREEN::LOCATE(2, 3);
  SCREEN::PRINT("Q");
  uint16_t o = SCREEN::CELLOFFSET(2, 3);
  EXPECT_EQ(o, 164);
  EXPECT_EQ(SCREEN::PEEK(SCREEN::COLORSEGMENT, o), 'Q');
  EXPECT_EQ(SCREEN::PEEK(SCREEN::MONOSEGMENT, o), 0);
  SCREEN::POKE(SCREEN::MONOSEGMENT, o + 1, 0x4F);
  EXPECT_EQ(SCREEN::ATTRAT(2, 3), 7);
  SCREEN::SETVIDEOMODE(SCREEN::MONOMODE);
  SCREEN::POKE(SCREEN::MONOSEGMENT, o + 1, 0x4F);
  EXPECT_EQ(SCREEN::ATTRAT(2, 3), 0x4F);
  // Beyond the 4000 bytes nothing is written.
  SCREEN::POKE(SCREEN::MONOSEGMENT, 4000, 1);
  std::vector<uint8_t> save(480);
  SCREEN::COPYOUT(SCREEN::MONOSEGMENT, 3840, 480, save.data());
  EXPECT_EQ(save[0], ' ');
  EXPECT_EQ(save[160], 0);
  SCREEN::COPYIN(SCREEN::MONOSEGMENT, 3840, 480, save.data());
}

TEST(KeyboardScript, WaitingKeyIsNotTakenAndEmptyScriptEndsWithEscape) {
  KEYBOARD::RESET();
  KEYBOARD::PUSHKEYS({F10KEY, 'a'});
  EXPECT_TRUE(KEYBOARD::KEYWAITING());
  EXPECT_TRUE(KEYBOARD::KEYWAITING());
  EXPECT_EQ(KEYBOARD::READKEY(), F10KEY);
  EXPECT_EQ(KEYBOARD::TAKEKEY(), 'a');
  EXPECT_EQ(KEYBOARD::UNDERRUNS(), 0);
  EXPECT_EQ(KEYBOARD::READKEY(), ESCAPE);
  EXPECT_EQ(KEYBOARD::UNDERRUNS(), 1);
  // A polling loop on an empty script ends too.
  int polls = 0;
  while (!KEYBOARD::KEYWAITING()) ++polls;
  EXPECT_GT(polls, 0);
  EXPECT_EQ(KEYBOARD::READKEY(), ESCAPE);
  // The idle hook can feed the script.
  KEYBOARD::SETIDLEHOOK([] { KEYBOARD::PUSHKEYS({'x'}); });
  EXPECT_EQ(KEYBOARD::READKEY(), 'x');
  KEYBOARD::RESET();
}

}  // namespace

#include "platform/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/keyboard.h"
#include "platform/keys.h"

namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text_screen::RESET();
    keyboard::RESET();
  }
};

TEST_F(ScreenTest, PrintWritesCharactersInCurrentAttributeAndWrapsAtLastColumn) {
  text_screen::SETATTRIBUTE(0x1F);
  text_screen::LOCATE(3, 79);
  text_screen::PRINT("abc");
  EXPECT_EQ(text_screen::CHARAT(3, 79), 'a');
  EXPECT_EQ(text_screen::CHARAT(3, 80), 'b');
  EXPECT_EQ(text_screen::CHARAT(4, 1), 'c');
  EXPECT_EQ(text_screen::ATTRAT(4, 1), 0x1F);
  EXPECT_EQ(text_screen::CURSORROW(), 4);
  EXPECT_EQ(text_screen::CURSORCOL(), 2);
  // Filling the last column of the last row does not scroll until more text comes.
  text_screen::LOCATE(25, 80);
  text_screen::PRINT("z");
  EXPECT_EQ(text_screen::CHARAT(25, 80), 'z');
  EXPECT_EQ(text_screen::CHARAT(3, 79), 'a');
  text_screen::PRINT("y");
  EXPECT_EQ(text_screen::CHARAT(2, 79), 'a');
  EXPECT_EQ(text_screen::CHARAT(24, 80), 'z');
  EXPECT_EQ(text_screen::CHARAT(25, 1), 'y');
}

TEST_F(ScreenTest, SetColorFoldsBlinkingForegroundIntoBitSeven) {
  text_screen::SETCOLOR(15, 3);
  EXPECT_EQ(text_screen::GETATTRIBUTE(), 63);
  text_screen::SETCOLOR(31, 0);
  EXPECT_EQ(text_screen::GETATTRIBUTE(), 143);
  text_screen::SETCOLOR(16, 0);
  EXPECT_EQ(text_screen::GETATTRIBUTE(), 128);
}

TEST_F(ScreenTest, ScrollMovesOnlyTheRectangle) {
  for (int16_t r = 1; r <= 5; ++r) {
    text_screen::LOCATE(r, 1);
    text_screen::PRINT(std::string(10, static_cast<char>('0' + r)));
  }
  text_screen::SCROLLUP(1, 2, 3, 4, 5, 0x70);
  EXPECT_EQ(text_screen::TEXTAT(1, 1, 10), "1111111111");
  EXPECT_EQ(text_screen::TEXTAT(2, 1, 10), "2233322222");
  EXPECT_EQ(text_screen::TEXTAT(3, 1, 10), "3344433333");
  EXPECT_EQ(text_screen::TEXTAT(4, 1, 10), "44   44444");
  EXPECT_EQ(text_screen::ATTRAT(4, 3), 0x70);
  EXPECT_EQ(text_screen::ATTRAT(4, 6), 7);
  text_screen::SCROLLDOWN(1, 1, 1, 5, 2, 7);
  EXPECT_EQ(text_screen::TEXTAT(1, 1, 3), "  1");
  EXPECT_EQ(text_screen::TEXTAT(5, 1, 3), "445");
  text_screen::SCROLLUP(0, 1, 1, 25, 80, 0x17);
  EXPECT_EQ(text_screen::TEXTAT(1), std::string(80, ' '));
  EXPECT_EQ(text_screen::ATTRAT(25, 80), 0x17);
  // A rectangle reaching past the screen is clipped, never written outside.
  text_screen::SCROLLUP(1, 24, 79, 30, 90, 0x20);
  EXPECT_EQ(text_screen::ATTRAT(25, 80), 0x20);
}

TEST_F(ScreenTest, BufferIsReachedOnlyThroughTheSegmentOfTheVideoMode) {
  text_screen::LOCATE(2, 3);
  text_screen::PRINT("Q");
  uint16_t o = text_screen::CELLOFFSET(2, 3);
  EXPECT_EQ(o, 164);
  EXPECT_EQ(text_screen::PEEK(text_screen::kColorSegment, o), 'Q');
  EXPECT_EQ(text_screen::PEEK(text_screen::kMonoSegment, o), 0);
  text_screen::POKE(text_screen::kMonoSegment, o + 1, 0x4F);
  EXPECT_EQ(text_screen::ATTRAT(2, 3), 7);
  text_screen::SETVIDEOMODE(text_screen::kMonoMode);
  text_screen::POKE(text_screen::kMonoSegment, o + 1, 0x4F);
  EXPECT_EQ(text_screen::ATTRAT(2, 3), 0x4F);
  // Beyond the 4000 bytes nothing is written.
  text_screen::POKE(text_screen::kMonoSegment, 4000, 1);
  std::vector<uint8_t> save(480);
  text_screen::COPYOUT(text_screen::kMonoSegment, 3840, 480, save.data());
  EXPECT_EQ(save[0], ' ');
  EXPECT_EQ(save[160], 0);
  text_screen::COPYIN(text_screen::kMonoSegment, 3840, 480, save.data());
}

TEST(KeyboardScript, WaitingKeyIsNotTakenAndEmptyScriptEndsWithEscape) {
  keyboard::RESET();
  keyboard::PUSHKEYS({kF10, 'a'});
  EXPECT_TRUE(keyboard::KEYWAITING());
  EXPECT_TRUE(keyboard::KEYWAITING());
  EXPECT_EQ(keyboard::READKEY(), kF10);
  EXPECT_EQ(keyboard::TAKEKEY(), 'a');
  EXPECT_EQ(keyboard::UNDERRUNS(), 0);
  EXPECT_EQ(keyboard::READKEY(), kEscape);
  EXPECT_EQ(keyboard::UNDERRUNS(), 1);
  // A polling loop on an empty script ends too.
  int polls = 0;
  while (!keyboard::KEYWAITING()) ++polls;
  EXPECT_GT(polls, 0);
  EXPECT_EQ(keyboard::READKEY(), kEscape);
  // The idle hook can feed the script.
  keyboard::SETIDLEHOOK([] { keyboard::PUSHKEYS({'x'}); });
  EXPECT_EQ(keyboard::READKEY(), 'x');
  keyboard::RESET();
}

}  // namespace

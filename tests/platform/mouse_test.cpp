// The mouse unit: presence, pointer, and counting presses between queries.
#include "platform/mouse.h"

#include <gtest/gtest.h>

namespace {

struct MouseTest : ::testing::Test {
  void SetUp() override { MOUSE::RESET(); }
  void TearDown() override { MOUSE::RESET(); }
};

}  // namespace

TEST_F(MouseTest, WithoutAMouseNothingAnswers) {
  EXPECT_EQ(MOUSE::MOUSETHERE(), 0);
  MOUSE::POSTPRESS(5, 30);
  MOUSE::MOUSECURSORON();
  EXPECT_FALSE(MOUSE::POINTERVISIBLE());
  int16_t count = 9, row = 9, col = 9;
  MOUSE::MOUSETIMESCLICKED(MOUSE::LEFTBUTTON, count, row, col);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
}

TEST_F(MouseTest, PressesAreCountedUntilAsked) {
  MOUSE::SETPRESENT(true);
  MOUSE::POSTPRESS(1, 1);
  EXPECT_EQ(MOUSE::MOUSETHERE(), -1);  // the reset forgets the press
  EXPECT_FALSE(MOUSE::POINTERVISIBLE());

  MOUSE::MOUSECURSORON();
  EXPECT_TRUE(MOUSE::POINTERVISIBLE());
  MOUSE::POSTPRESS(3, 40);
  MOUSE::POSTPRESS(7, 25);
  int16_t count = 0, row = 0, col = 0;
  MOUSE::MOUSETIMESCLICKED(1, count, row, col);  // the right button has none
  EXPECT_EQ(count, 0);
  MOUSE::MOUSETIMESCLICKED(MOUSE::LEFTBUTTON, count, row, col);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 25);
  MOUSE::MOUSETIMESCLICKED(MOUSE::LEFTBUTTON, count, row, col);
  EXPECT_EQ(count, 0);  // counted once only; the position stays
  EXPECT_EQ(row, 7);
  MOUSE::MOUSECURSOROFF();
  EXPECT_FALSE(MOUSE::POINTERVISIBLE());
  EXPECT_EQ(MOUSE::RESETS(), 1);
}

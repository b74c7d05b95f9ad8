// The mouse unit: presence, pointer, and counting presses between queries.
#include "platform/mouse.h"

#include <gtest/gtest.h>

namespace {

struct MouseTest : ::testing::Test {
  void SetUp() override { mouse::RESET(); }
  void TearDown() override { mouse::RESET(); }
};

}  // namespace

TEST_F(MouseTest, WithoutAMouseNothingAnswers) {
  EXPECT_EQ(mouse::MOUSETHERE(), 0);
  mouse::POSTPRESS(5, 30);
  mouse::MOUSECURSORON();
  EXPECT_FALSE(mouse::POINTERVISIBLE());
  int16_t count = 9, row = 9, col = 9;
  mouse::MOUSETIMESCLICKED(mouse::kLeftButton, count, row, col);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
}

TEST_F(MouseTest, PressesAreCountedUntilAsked) {
  mouse::SETPRESENT(true);
  mouse::POSTPRESS(1, 1);
  EXPECT_EQ(mouse::MOUSETHERE(), -1);  // the reset forgets the press
  EXPECT_FALSE(mouse::POINTERVISIBLE());

  mouse::MOUSECURSORON();
  EXPECT_TRUE(mouse::POINTERVISIBLE());
  mouse::POSTPRESS(3, 40);
  mouse::POSTPRESS(7, 25);
  int16_t count = 0, row = 0, col = 0;
  mouse::MOUSETIMESCLICKED(1, count, row, col);  // the right button has none
  EXPECT_EQ(count, 0);
  mouse::MOUSETIMESCLICKED(mouse::kLeftButton, count, row, col);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 25);
  mouse::MOUSETIMESCLICKED(mouse::kLeftButton, count, row, col);
  EXPECT_EQ(count, 0);  // counted once only; the position stays
  EXPECT_EQ(row, 7);
  mouse::MOUSECURSOROFF();
  EXPECT_FALSE(mouse::POINTERVISIBLE());
  EXPECT_EQ(mouse::RESETS(), 1);
}

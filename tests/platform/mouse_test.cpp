// The mouse unit: presence, pointer, and counting presses between queries.
#include "platform/mouse.h"

#include <gtest/gtest.h>

namespace {

// The mouse state is shared by the whole program, so each test clears it on both sides. After
// Reset there is no mouse until SetPresent is called.
struct MouseTest : ::testing::Test {
  void SetUp() override { mouse::Reset(); }
  void TearDown() override { mouse::Reset(); }
};

}  // namespace

TEST_F(MouseTest, WithoutAMouseNothingAnswers) {
  EXPECT_FALSE(mouse::DetectMouse());
  mouse::PostPress(5, 30);
  mouse::ShowPointer();
  EXPECT_FALSE(mouse::IsPointerVisible());
  // The values start at 9 to prove that the query writes zeros even without a mouse.
  int16_t count = 9, row = 9, col = 9;
  mouse::TakeButtonPresses(mouse::kLeftButton, count, row, col);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(col, 0);
}

TEST_F(MouseTest, PressesAreCountedUntilAsked) {
  mouse::SetPresent(true);
  mouse::PostPress(1, 1);
  EXPECT_TRUE(mouse::DetectMouse());  // the reset forgets the press
  EXPECT_FALSE(mouse::IsPointerVisible());

  mouse::ShowPointer();
  EXPECT_TRUE(mouse::IsPointerVisible());
  mouse::PostPress(3, 40);
  mouse::PostPress(7, 25);
  int16_t count = 0, row = 0, col = 0;
  mouse::TakeButtonPresses(1, count, row, col);  // the right button has none
  // Asking for one button must not use up the presses of the other.
  EXPECT_EQ(count, 0);
  mouse::TakeButtonPresses(mouse::kLeftButton, count, row, col);
  // The press before the reset is gone, so two remain, and the position is that of the last one.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(col, 25);
  mouse::TakeButtonPresses(mouse::kLeftButton, count, row, col);
  EXPECT_EQ(count, 0);  // counted once only; the position stays
  EXPECT_EQ(row, 7);
  mouse::HidePointer();
  EXPECT_FALSE(mouse::IsPointerVisible());
  // Only the one DetectMouse call counts; the Reset in SetUp does not.
  EXPECT_EQ(mouse::ResetCount(), 1);
}

TEST_F(MouseTest, WheelStepsAddUpUntilAskedAndNeedAMouse) {
  mouse::PostWheel(1);
  EXPECT_EQ(mouse::TakeWheelSteps(), 0);
  mouse::SetPresent(true);
  mouse::PostWheel(-1);
  mouse::PostWheel(-1);
  mouse::PostWheel(1);
  // Steps add up with their signs: -1 - 1 + 1 = -1. Taking them sets the sum back to 0.
  EXPECT_EQ(mouse::TakeWheelSteps(), -1);
  EXPECT_EQ(mouse::TakeWheelSteps(), 0);
  mouse::PostWheel(2);
  EXPECT_TRUE(mouse::DetectMouse());  // the reset forgets them
  EXPECT_EQ(mouse::TakeWheelSteps(), 0);
}

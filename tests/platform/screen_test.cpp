// The text screen, its cells and the key script.
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/keys.h"

namespace {

// Screen and keyboard keep their state outside the fixture, so both are reset before each test.
// The tests rely on a blank screen with attribute 7.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text_screen::Reset();
    keyboard::Reset();
  }
};

TEST_F(ScreenTest, PrintWritesCharactersInCurrentAttributeAndWrapsAtLastColumn) {
  text_screen::SetAttribute(0x1F);
  // Only two columns are left in row 3, so the third character has to wrap to row 4.
  text_screen::MoveCursor(3, 79);
  text_screen::Print("abc");
  EXPECT_EQ(text_screen::CharAt(3, 79), 'a');
  EXPECT_EQ(text_screen::CharAt(3, 80), 'b');
  EXPECT_EQ(text_screen::CharAt(4, 1), 'c');
  EXPECT_EQ(text_screen::AttributeAt(4, 1), 0x1F);
  EXPECT_EQ(text_screen::CursorRow(), 4);
  EXPECT_EQ(text_screen::CursorColumn(), 2);
  // Filling the last column of the last row does not scroll until more text comes.
  text_screen::MoveCursor(25, 80);
  text_screen::Print("z");
  EXPECT_EQ(text_screen::CharAt(25, 80), 'z');
  EXPECT_EQ(text_screen::CharAt(3, 79), 'a');
  text_screen::Print("y");
  // The pending scroll happens now and lifts everything by one row: the letter from row 3 is found
  // in row 2.
  EXPECT_EQ(text_screen::CharAt(2, 79), 'a');
  EXPECT_EQ(text_screen::CharAt(24, 80), 'z');
  EXPECT_EQ(text_screen::CharAt(25, 1), 'y');
}

TEST_F(ScreenTest, SetColorFoldsBlinkingForegroundIntoBitSeven) {
  // The background goes into the bits from 16 up: 3 * 16 + 15 = 63. A foreground of 16 or more
  // means blinking, so 31 becomes 128 + 15 = 143.
  text_screen::SetColor(15, 3);
  EXPECT_EQ(text_screen::GetAttribute(), 63);
  text_screen::SetColor(31, 0);
  EXPECT_EQ(text_screen::GetAttribute(), 143);
  text_screen::SetColor(16, 0);
  EXPECT_EQ(text_screen::GetAttribute(), 128);
}

TEST_F(ScreenTest, ScrollMovesOnlyTheRectangle) {
  // Each row is filled with its own digit, so the text shows where every cell came from.
  for (int16_t r = 1; r <= 5; ++r) {
    text_screen::MoveCursor(r, 1);
    text_screen::Print(std::string(10, static_cast<char>('0' + r)));
  }
  // One line up in rows 2 to 4, columns 3 to 5. Row 4 of the rectangle is blanked in attribute
  // 0x70, while the cells beside it keep text and attribute.
  text_screen::ScrollUp(1, 2, 3, 4, 5, 0x70);
  EXPECT_EQ(text_screen::TextAt(1, 1, 10), "1111111111");
  EXPECT_EQ(text_screen::TextAt(2, 1, 10), "2233322222");
  EXPECT_EQ(text_screen::TextAt(3, 1, 10), "3344433333");
  EXPECT_EQ(text_screen::TextAt(4, 1, 10), "44   44444");
  EXPECT_EQ(text_screen::AttributeAt(4, 3), 0x70);
  EXPECT_EQ(text_screen::AttributeAt(4, 6), 7);
  text_screen::ScrollDown(1, 1, 1, 5, 2, 7);
  EXPECT_EQ(text_screen::TextAt(1, 1, 3), "  1");
  // Columns 1 and 2 of row 5 now hold what was in row 4; column 3 lies outside and keeps its 5.
  EXPECT_EQ(text_screen::TextAt(5, 1, 3), "445");
  // A count of 0 clears the whole rectangle instead of moving it.
  text_screen::ScrollUp(0, 1, 1, 25, 80, 0x17);
  EXPECT_EQ(text_screen::TextAt(1), std::string(80, ' '));
  EXPECT_EQ(text_screen::AttributeAt(25, 80), 0x17);
  // A rectangle reaching past the screen is clipped, never written outside.
  text_screen::ScrollUp(1, 24, 79, 30, 90, 0x20);
  EXPECT_EQ(text_screen::AttributeAt(25, 80), 0x20);
}

TEST_F(ScreenTest, CellsAreSetOneByOneAndRowsComeBackAsSaved) {
  text_screen::MoveCursor(2, 3);
  text_screen::Print("Q");
  EXPECT_EQ(text_screen::CellAt(2, 3), (text_screen::Cell{'Q', 7}));
  text_screen::SetCell(2, 3, {'R', 0x4F});
  EXPECT_EQ(text_screen::CharAt(2, 3), 'R');
  EXPECT_EQ(text_screen::AttributeAt(2, 3), 0x4F);
  EXPECT_EQ(text_screen::CursorColumn(), 4);  // the cursor stays where it was
  // Outside the screen nothing is written and nothing is read.
  text_screen::SetCell(26, 1, {'X', 1});
  EXPECT_EQ(text_screen::CellAt(26, 1), (text_screen::Cell{0, 0}));
  // Rows reaching past the bottom are saved and put back as far as they go.
  text_screen::SetCell(24, 1, {'A', 0x12});
  text_screen::SetCell(25, 80, {'Z', 0x34});
  const text_screen::SavedRows saved = text_screen::SaveRows(24, 3);
  EXPECT_EQ(saved.cells.size(), 160u);
  text_screen::SetAttribute(0x70);
  text_screen::ClearScreen();
  text_screen::RestoreRows(saved);
  EXPECT_EQ(text_screen::CellAt(24, 1), (text_screen::Cell{'A', 0x12}));
  EXPECT_EQ(text_screen::CellAt(25, 80), (text_screen::Cell{'Z', 0x34}));
  EXPECT_EQ(text_screen::CellAt(23, 1), (text_screen::Cell{' ', 0x70}));
}

TEST_F(ScreenTest, SizeSetAtRunTimeKeepsSharedCellsAndResetGivesTheStandardSize) {
  text_screen::PutText(2, 79, "ab");
  text_screen::PutText(25, 1, "z");
  text_screen::SetSize(43, 132);
  EXPECT_EQ(text_screen::Rows(), 43);
  EXPECT_EQ(text_screen::Columns(), 132);
  EXPECT_EQ(text_screen::AllCells().size(), 43u * 132u);
  EXPECT_EQ(text_screen::TextAt(2, 79, 82), "ab  ");
  EXPECT_EQ(text_screen::CharAt(25, 1), 'z');
  // The whole width and height take writes; past them they are dropped.
  text_screen::PutText(43, 130, "xyz!");
  EXPECT_EQ(text_screen::TextAt(43).substr(129), "xyz");
  EXPECT_EQ(text_screen::CharAt(43, 133), 0);
  // Shrinking keeps the cursor on the screen and drops the cells outside.
  text_screen::SetSize(24, 80);
  EXPECT_EQ(text_screen::CursorRow(), 24);
  EXPECT_EQ(text_screen::CursorColumn(), 80);
  EXPECT_EQ(text_screen::TextAt(2, 79, 80), "ab");
  EXPECT_EQ(text_screen::CharAt(25, 1), 0);
  text_screen::SetSize(43, 132);
  EXPECT_EQ(text_screen::CharAt(43, 130), ' ');
  // Print wraps and scrolls at the new edges.
  text_screen::MoveCursor(43, 132);
  text_screen::Print("pq");
  EXPECT_EQ(text_screen::CharAt(42, 132), 'p');
  EXPECT_EQ(text_screen::TextAt(43, 1, 2), "q ");
  text_screen::Reset();
  EXPECT_EQ(text_screen::Rows(), text_screen::kRows);
  EXPECT_EQ(text_screen::Columns(), text_screen::kColumns);
  EXPECT_EQ(text_screen::TextAt(1).size(), 80u);
}

TEST(KeyboardScript, WaitingKeyIsNotTakenAndEmptyScriptEndsWithEscape) {
  keyboard::Reset();
  keyboard::PushKeys({keys::kF10, 'a'});
  EXPECT_TRUE(keyboard::IsKeyWaiting());
  EXPECT_TRUE(keyboard::IsKeyWaiting());
  EXPECT_EQ(keyboard::ReadKey(), keys::kF10);
  EXPECT_EQ(keyboard::TakeKey(), 'a');
  EXPECT_EQ(keyboard::UnderrunCount(), 0);
  EXPECT_EQ(keyboard::ReadKey(), keys::kEscape);
  EXPECT_EQ(keyboard::UnderrunCount(), 1);
  // A polling loop on an empty script ends too.
  int polls = 0;
  while (!keyboard::IsKeyWaiting()) ++polls;
  // The poll must say no at least once and yes in the end, or the loop above would never finish.
  EXPECT_GT(polls, 0);
  EXPECT_EQ(keyboard::ReadKey(), keys::kEscape);
  // The idle hook can feed the script.
  keyboard::SetIdleHook([] { keyboard::PushKeys({'x'}); });
  // The hook gets its chance before the empty script falls back to Escape.
  EXPECT_EQ(keyboard::ReadKey(), 'x');
  // This test has no fixture, so it resets the shared keyboard itself at both ends.
  keyboard::Reset();
}

}  // namespace

// The message for a status left over at the end of a file, on the screen.
#include <gtest/gtest.h>

#include <string>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "ui/entry_error_screen.h"

namespace {

// Checks what ShowEntryError puts on the text screen and how many keys it takes. SetUp fills one
// entry with a known name, picture and level, after clearing the screen and key queue that the
// tests share through global state. One test expects no output and no key read; the other sets a
// cursor row, scripts keys and compares row by row.
class EntryErrorScreen : public ::testing::Test {
 protected:
  void SetUp() override {
    text_screen::Reset();
    keyboard::Reset();
    InitializeEntry(entry_);
    SetField(entry_.data_name, "CUST-NAME");
    SetField(entry_.picture, "X(30)");
    SetField(entry_.level, "05");
  }
  void TearDown() override {
    text_screen::Reset();
    keyboard::Reset();
  }
  DataEntry entry_;
};

}  // namespace

TEST_F(EntryErrorScreen, StatusesOneFourEightAreNotShown) {
  for (const Status code : {Status::kBadLevel, Status::kNullLine, Status::kNoMoreData})
    ShowEntryError(entry_, StatusCode(code));
  EXPECT_EQ(text_screen::TextAt(1), std::string(80, ' '));
  // No keys were scripted, so a wait for a key in any of the three calls would count as an
  // underrun.
  EXPECT_EQ(keyboard::UnderrunCount(), 0);
}

TEST_F(EntryErrorScreen, ShowsEntryFromCursorAndTakesOneKey) {
  text_screen::MoveCursor(3, 1);
  // Two keys are queued so that the one left over at the end proves that exactly one was taken.
  keyboard::PushKeys({'q', 'r'});
  ShowEntryError(entry_, StatusCode(Status::kOccursWithoutNumber));
  auto row = [](int16_t r) {
    std::string t = text_screen::TextAt(r);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(text_screen::TextAt(3, 1, 29), " Error In Output - Status = 5");
  EXPECT_EQ(row(4), " LEVEL    = 05");
  // Compared untrimmed: the 12-character label leaves columns 13 to 42, so the 9-character name is
  // padded to 30.
  EXPECT_EQ(text_screen::TextAt(5, 1, 42), " DataName = CUST-NAME" + std::string(21, ' '));
  EXPECT_EQ(row(6), " Picture  = X(30)");
  EXPECT_EQ(row(7), "");
  EXPECT_EQ(row(8), "Press Any Key ..");
  EXPECT_EQ(keyboard::PendingKeyCount(), 1u);
}

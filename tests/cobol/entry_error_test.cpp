// The message for a status left over at the end of a file.
#include <gtest/gtest.h>

#include <string>

#include "cobol/entry_error.h"
#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "platform/dos_files.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

// Gives the tests one known entry to report. Screen and keyboard are reached through free
// functions and keep their state between tests, hence the resets on both sides of a test.
class ErrorOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    text_screen::Reset();
    keyboard::Reset();
    InitializeEntry(entry_);
    SetField(entry_.data_name, "CUST-NAME");
    SetField(entry_.picture, "X(30)");
    SetField(entry_.level, "05");
  }
  // The interactive test leaves a key in the queue on purpose; without this reset it would still
  // be there for the next user of the keyboard.
  void TearDown() override {
    text_screen::Reset();
    keyboard::Reset();
  }
  // Runs the report in batch mode, chosen by the last argument, and returns the console text, line
  // end included. The capture has to start before the report is made.
  std::string BatchOutput(int16_t status) {
    console::StartCapture();
    ReportEntryError(entry_, status, true);
    return console::StopCapture();
  }
  DataEntry entry_;
};

}  // namespace

// The place before the number belongs to the sign: 9 is written with a blank there, -3 with its
// minus.
TEST_F(ErrorOutput, BatchWritesOneSignedLine) {
  EXPECT_EQ(BatchOutput(StatusCode(Status::kInvalidComp5Picture)), "Error in output; Status= 9\r\n");
  EXPECT_EQ(BatchOutput(StatusCode(Status::kEmptyInputFile)), "Error in output; Status= 25\r\n");
  EXPECT_EQ(BatchOutput(-3), "Error in output; Status=-3\r\n");
  EXPECT_EQ(keyboard::UnderrunCount(), 0);  // no wait for a key
}

// No key is queued here, so a wait in the interactive call would raise the underrun count; the
// blank first row shows that nothing was drawn there either.
TEST_F(ErrorOutput, StatusesOneFourEightAreSilentInBothModes) {
  for (const Status code : {Status::kBadLevel, Status::kNullLine, Status::kNoMoreData}) {
    const int16_t status = StatusCode(code);
    EXPECT_EQ(BatchOutput(status), "");
    ReportEntryError(entry_, status, false);
  }
  EXPECT_EQ(text_screen::TextAt(1), std::string(80, ' '));
  EXPECT_EQ(keyboard::UnderrunCount(), 0);
}

// Starting on row 3 shows that the block is placed by the cursor: row 2 stays empty and the
// heading lands on row 3. Two keys are queued so that taking one leaves exactly one.
TEST_F(ErrorOutput, InteractiveShowsEntryFromCursorAndTakesOneKey) {
  text_screen::MoveCursor(3, 1);
  keyboard::PushKeys({'q', 'r'});
  const int16_t status = StatusCode(Status::kOccursWithoutNumber);
  ReportEntryError(entry_, status, false);
  auto row = [](int16_t r) {
    std::string t = text_screen::TextAt(r);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(text_screen::TextAt(3, 1, 29), " Error In Output - Status = 5");
  EXPECT_EQ(row(4), " LEVEL    = 05");
  // The 42 columns are 12 of label and the full 30 of the name field: 9 characters and 21 blanks
  // of padding.
  EXPECT_EQ(text_screen::TextAt(5, 1, 42), " DataName = CUST-NAME" + std::string(21, ' '));
  EXPECT_EQ(row(6), " Picture  = X(30)");
  EXPECT_EQ(row(7), "");
  EXPECT_EQ(row(8), "Press Any Key ..");
  EXPECT_EQ(keyboard::PendingKeyCount(), 1u);
}

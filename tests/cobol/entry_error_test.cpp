// The text of the message for a status left over at the end of a file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cobol/entry_error.h"
#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"

// Checks how a status number becomes message text, as one batch line or as a block of screen lines
// built from the entry, and which statuses give no text at all.
TEST(EntryErrorText, BatchLineIsOneSignedLine) {
  EXPECT_EQ(EntryErrorLine(StatusCode(Status::kInvalidComp5Picture)), "Error in output; Status= 9");
  EXPECT_EQ(EntryErrorLine(StatusCode(Status::kEmptyInputFile)), "Error in output; Status= 25");
  // The place before the digits belongs to the sign: blank for 9 and 25, a minus for -3.
  EXPECT_EQ(EntryErrorLine(-3), "Error in output; Status=-3");
}

TEST(EntryErrorText, StatusesOneFourEightAreSilentInBothModes) {
  DataEntry entry;
  InitializeEntry(entry);
  for (const Status code : {Status::kBadLevel, Status::kNullLine, Status::kNoMoreData}) {
    const int16_t status = StatusCode(code);
    EXPECT_FALSE(IsEntryErrorShown(status));
    EXPECT_EQ(EntryErrorLine(status), "");
    EXPECT_TRUE(EntryErrorScreenLines(entry, status).empty());
  }
}

TEST(EntryErrorText, ScreenLinesNameTheEntry) {
  DataEntry entry;
  InitializeEntry(entry);
  SetField(entry.data_name, "CUST-NAME");
  SetField(entry.picture, "X(30)");
  SetField(entry.level, "05");
  const std::vector<std::string> lines = EntryErrorScreenLines(entry, StatusCode(Status::kOccursWithoutNumber));
  // Fatal, because the checks below index the lines.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], " Error In Output - Status = 5 ");
  EXPECT_EQ(lines[1].substr(0, 14), " LEVEL    = 05");
  // Only the start is compared, so blanks that pad the 30-column name field do not matter.
  EXPECT_EQ(lines[2].substr(0, 21), " DataName = CUST-NAME");
  EXPECT_EQ(lines[3].substr(0, 17), " Picture  = X(30)");
  EXPECT_EQ(lines[4], "");
}

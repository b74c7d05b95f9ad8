#include <gtest/gtest.h>

#include <string>

#include "cobol/entry_error.h"
#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/screen.h"

namespace {

class ErrorOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    text_screen::RESET();
    keyboard::RESET();
    INITIALIZEDATANAME(entry_);
    SETFIELD(entry_.data_name, "CUST-NAME");
    SETFIELD(entry_.picture, "X(30)");
    SETFIELD(entry_.level, "05");
  }
  void TearDown() override {
    text_screen::RESET();
    keyboard::RESET();
  }
  std::string BATCHOUTPUT(int16_t status) {
    console::STARTCAPTURE();
    const int16_t batch = kTrue;
    WRITEERROROUTPUT(entry_, status, batch);
    return console::STOPCAPTURE();
  }
  DATANAMETYPE entry_;
};

}  // namespace

TEST_F(ErrorOutput, BatchWritesOneSignedLine) {
  EXPECT_EQ(BATCHOUTPUT(kInvalidComp5Picture), "Error in output; Status= 9\r\n");
  EXPECT_EQ(BATCHOUTPUT(kEmptyInputFile), "Error in output; Status= 25\r\n");
  EXPECT_EQ(BATCHOUTPUT(-3), "Error in output; Status=-3\r\n");
  EXPECT_EQ(keyboard::UNDERRUNS(), 0);  // no wait for a key
}

TEST_F(ErrorOutput, StatusesOneFourEightAreSilentInBothModes) {
  for (const int16_t status : {kBadLevel, kNullLine, kNoMoreData}) {
    EXPECT_EQ(BATCHOUTPUT(status), "");
    const int16_t interactive = kFalse;
    WRITEERROROUTPUT(entry_, status, interactive);
  }
  EXPECT_EQ(text_screen::TEXTAT(1), std::string(80, ' '));
  EXPECT_EQ(keyboard::UNDERRUNS(), 0);
}

TEST_F(ErrorOutput, InteractiveShowsEntryFromCursorAndTakesOneKey) {
  text_screen::LOCATE(3, 1);
  keyboard::PUSHKEYS({'q', 'r'});
  const int16_t status = kOccursWithoutNumber;
  const int16_t interactive = kFalse;
  WRITEERROROUTPUT(entry_, status, interactive);
  auto row = [](int16_t r) {
    std::string t = text_screen::TEXTAT(r);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(text_screen::TEXTAT(3, 1, 29), " Error In Output - Status = 5");
  EXPECT_EQ(row(4), " LEVEL    = 05");
  EXPECT_EQ(text_screen::TEXTAT(5, 1, 42), " DataName = CUST-NAME" + std::string(21, ' '));
  EXPECT_EQ(row(6), " Picture  = X(30)");
  EXPECT_EQ(row(7), "");
  EXPECT_EQ(row(8), "Press Any Key ..");
  EXPECT_EQ(keyboard::PENDING(), 1u);
}

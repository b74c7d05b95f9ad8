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
    SCREEN::RESET();
    KEYBOARD::RESET();
    INITIALIZEDATANAME(rec);
    SETFIELD(rec.DATANAME, "CUST-NAME");
    SETFIELD(rec.PICTURE, "X(30)");
    SETFIELD(rec.LEVEL, "05");
  }
  void TearDown() override {
    SCREEN::RESET();
    KEYBOARD::RESET();
  }
  std::string BATCHOUTPUT(int16_t status) {
    CONSOLE::STARTCAPTURE();
    const int16_t batch = TRUE;
    WRITEERROROUTPUT(rec, status, batch);
    return CONSOLE::STOPCAPTURE();
  }
  DATANAMETYPE rec;
};

}  // namespace

TEST_F(ErrorOutput, BatchWritesOneSignedLine) {
  EXPECT_EQ(BATCHOUTPUT(INVALIDCOMP5PICTURE), "Error in output; Status= 9\r\n");
  EXPECT_EQ(BATCHOUTPUT(EMPTYINPUTFILE), "Error in output; Status= 25\r\n");
  EXPECT_EQ(BATCHOUTPUT(-3), "Error in output; Status=-3\r\n");
  EXPECT_EQ(KEYBOARD::UNDERRUNS(), 0);  // no wait for a key
}

TEST_F(ErrorOutput, StatusesOneFourEightAreSilentInBothModes) {
  for (const int16_t status : {BADLEVEL, NULLLINE, NOMOREDATA}) {
    EXPECT_EQ(BATCHOUTPUT(status), "");
    const int16_t interactive = FALSE;
    WRITEERROROUTPUT(rec, status, interactive);
  }
  EXPECT_EQ(SCREEN::TEXTAT(1), std::string(80, ' '));
  EXPECT_EQ(KEYBOARD::UNDERRUNS(), 0);
}

TEST_F(ErrorOutput, InteractiveShowsEntryFromCursorAndTakesOneKey) {
  SCREEN::LOCATE(3, 1);
  KEYBOARD::PUSHKEYS({'q', 'r'});
  const int16_t status = OCCURSWITHOUTNUMBER;
  const int16_t interactive = FALSE;
  WRITEERROROUTPUT(rec, status, interactive);
  auto row = [](int16_t r) {
    std::string t = SCREEN::TEXTAT(r);
    while (!t.empty() && t.back() == ' ') t.pop_back();
    return t;
  };
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(SCREEN::TEXTAT(3, 1, 29), " Error In Output - Status = 5");
  EXPECT_EQ(row(4), " LEVEL    = 05");
  EXPECT_EQ(SCREEN::TEXTAT(5, 1, 42), " DataName = CUST-NAME" + std::string(21, ' '));
  EXPECT_EQ(row(6), " Picture  = X(30)");
  EXPECT_EQ(row(7), "");
  EXPECT_EQ(row(8), "Press Any Key ..");
  EXPECT_EQ(KEYBOARD::PENDING(), 1u);
}

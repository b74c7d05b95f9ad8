// Batch runs where the program's standard output departs from the job flow
// it is meant to follow. Disabled: each one fails on the current program and
// waits for a decision on which side is to change.
#include <gtest/gtest.h>

#include <filesystem>

#include "driver/notice.h"
#include "runkarto.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using RUNKARTO::CRLF;

const std::string BANNER = std::string(NOTICE::PROGRAMNAME) + std::string(NOTICE::BANNERNOTICE);

class ReviewBatch : public ::testing::Test {
 protected:
  TESTSUPPORT::TEMPDIR DIR;
};

// Rule: "Processing:" and the command tail are written without a line end;
// only the closing count message completes that line. When a status is left
// after the last line, the error line of the entry check follows directly,
// so standard output reads "Processing:<tail>Error in output; Status= 7".
// The program ends the "Processing:" line first and writes the error line on
// a line of its own.
TEST_F(ReviewBatch, DISABLED_ErrorLineFollowsTheOpenProcessingLine) {
  DIR.WRITEFILE("IN.CBL", "       01  A.\r\n           05  C PIC.\r\n");
  const RUNKARTO::RESULT r = RUNKARTO::RUN({"IN.CBL;OUT.RPT;N;N;B"});
  EXPECT_EQ(r.EXITCODE, 0);
  EXPECT_EQ(r.OUT, CRLF({BANNER, "Processing:IN.CBL;OUT.RPT;N;N;BError in output; Status= 7",
                         "Can't Continue - Status= 7"}));
}

// Rule: a work file that cannot be created at start-up is reported in the
// error box, in batch mode too, and the run waits there for a key; the box
// is drawn on the screen, not written to standard output, which then holds
// only the banner and the stop at the first status check. The program
// writes the box's text as a line on standard output and goes on at once,
// without waiting.
TEST_F(ReviewBatch, DISABLED_WorkFileFailureIsABoxNotAnOutputLine) {
  DIR.WRITEFILE("IN.CBL", "       01  A.\r\n           05  B PIC X.\r\n");
  // A directory of the work file's name: the work file cannot be created.
  fs::create_directory("KARTO@@.WRK");
  const RUNKARTO::RESULT r = RUNKARTO::RUN({"IN.CBL;OUT.RPT;N;N;B"});
  EXPECT_NE(r.EXITCODE, 0);
  EXPECT_EQ(r.OUT.find("Bad Open of Workfile"), std::string::npos) << r.OUT;
  EXPECT_EQ(r.OUT, CRLF({BANNER, "Can't Continue - Status= " + std::to_string(r.EXITCODE)}));
}

}  // namespace

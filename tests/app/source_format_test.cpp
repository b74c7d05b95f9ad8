// Runs of the real program on sources that fixed format misreads: lines
// whose column 7 holds no indicator, and free-format text read as fixed;
// and the 1-2-4-8 rule for binary items on the command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cobol/copy_expander.h"
#include "common/exit_codes.h"
#include "common/status.h"
#include "support/run_karto.h"
#include "support/tempdir.h"

namespace {

using run_karto::JoinCrLf;

const std::string kHint =
    "The source looks like free format, or sits a column to the left: read it with --free, "
    "or start it with a line holding >>SOURCE FORMAT IS FREE from column 8";

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + "\n";
  return text;
}

// One shifted line among good ones: the level number starts in column 7.
const std::string kOneShifted = Lines({
    "       01  REC.",
    "           05  A  PIC X(2).",
    "      05 B PIC X(5).",
    "           05  C  PIC X(3).",
    "           COPY MEMB.",
});
const std::string kShiftedMember = Lines({
    "           05  D  PIC X.",
    "      \t05 E PIC X.",
});

// A copybook cut one column to the left.
const std::string kAllShifted = Lines({
    "      01 ORDER-REC.",
    "      05 ORD-ID     PIC 9(6).",
    "      05 ORD-AMOUNT PIC S9(5)V99 COMP-3.",
    "      05 ORD-NOTE   PIC X(20).",
});

class SourceFormat : public ::testing::Test {
 protected:
  test_support::TempDir dir_;
};

// Every line left out is named, in the order of the source, with what its
// column 7 holds; the report is written with a note where each stood, and
// the run ends with its own exit code. One line out of place is no reason to
// suggest free format.
TEST_F(SourceFormat, LinesLeftOutForTheirColumnSevenAreNamed) {
  dir_.WriteFile("IN.CPY", kOneShifted);
  dir_.WriteFile("MEMB.CPY", kShiftedMember);
  const std::string first = "Line 3 left out: column 7 holds '0', not an indicator";
  // The member is named as it was opened.
  const std::string second = "Line 2 of MEMB.cpy left out: column 7 holds a tab, not an indicator";

  const run_karto::Result dos = run_karto::Run({"IN.CPY;OUT.RPT;N;N;B"});
  EXPECT_EQ(dos.exit_code, exit_code::kLinesDropped);
  EXPECT_NE(dos.out.find("\r\n" + first + "\r\n" + second + "\r\n      4 datanames processed."), std::string::npos)
      << dos.out;
  EXPECT_EQ(dos.out.find(kHint), std::string::npos);
  const std::string report = dir_.ReadFile("OUT.RPT");
  EXPECT_NE(report.find("      *** " + first + " ***"), std::string::npos) << report;
  EXPECT_NE(report.find("01 REC                             Group                            6      0"),
            std::string::npos)
      << report;

  const run_karto::Result gnu = run_karto::Run({"-o", "gnu.rpt", "IN.CPY"});
  EXPECT_EQ(gnu.exit_code, exit_code::kLinesDropped);
  EXPECT_NE(gnu.err.find(first + "\n" + second + "\n"), std::string::npos) << gnu.err;
  EXPECT_NE(dir_.ReadFile("gnu.rpt").find(second), std::string::npos);

  // A missing member says more: its code wins.
  dir_.WriteFile("IN.CPY", kOneShifted + "           COPY NOWHERE.\n");
  EXPECT_EQ(run_karto::Run({"-q", "-o", "-", "IN.CPY"}).exit_code, exit_code::kMissingCopyMembers);
}

// A source shifted as a whole points at free format, on either command
// line; read as free format it gives the layout it should.
TEST_F(SourceFormat, ShiftedSourcePointsAtFreeFormat) {
  dir_.WriteFile("IN.CPY", kAllShifted);
  const run_karto::Result dos = run_karto::Run({"IN.CPY;OUT.RPT;N;N;B"});
  EXPECT_EQ(dos.exit_code, exit_code::kLinesDropped);
  EXPECT_NE(dos.out.find("\r\nLine 4 left out: column 7 holds '0', not an indicator\r\n" + kHint + "\r\n      0 "),
            std::string::npos)
      << dos.out;

  const run_karto::Result gnu = run_karto::Run({"-q", "-o", "-", "IN.CPY"});
  EXPECT_EQ(gnu.exit_code, exit_code::kLinesDropped);
  EXPECT_NE(gnu.err.find("Line 1 left out: column 7 holds '0', not an indicator\n"), std::string::npos) << gnu.err;
  EXPECT_NE(gnu.err.find(kHint + "\n"), std::string::npos) << gnu.err;

  const run_karto::Result free = run_karto::Run({"-q", "--free", "-f", "csv", "-o", "-", "IN.CPY"});
  EXPECT_EQ(free.exit_code, 0) << free.err;
  EXPECT_EQ(free.err, "");
  EXPECT_NE(free.out.find("ORDER-REC,1,ORDER-REC,,,,30,30,0,1,30,,1"), std::string::npos) << free.out;

  // So does the directive the hint names, on the DOS tail.
  dir_.WriteFile("DIR.CPY", "       >>SOURCE FORMAT IS FREE\n" + kAllShifted);
  const run_karto::Result directive = run_karto::Run({"DIR.CPY;DIR.RPT;N;N;B"});
  EXPECT_EQ(directive.exit_code, 0) << directive.out;
  EXPECT_NE(dir_.ReadFile("DIR.RPT").find("01 ORDER-REC                       Group                           30      0"),
            std::string::npos);
}

// Free-format text read as fixed: whatever stops the job, one line says what
// the source looks like and how to read it, and the stop keeps its code.
TEST_F(SourceFormat, FreeFormatReadAsFixedGetsTheHintAtAnyStop) {
  struct Case {
    const char* what;
    std::string source;
    int exit_code;
    std::string last_line;  // the line that ends the run
  } cases[] = {
      // Code from column 1; the sentence that ends the source is no entry.
      {"rejected entry", Lines({"01 R.", "05 A   PIC X(4).", "      ", "01 S.  *> the second record", "05 B   PIC X(2)."}),
       1, "Can't Continue - Status= 1"},
      // A `*>` comment whose text starts with the word REPLACE in column 8.
      {"REPLACE in a comment",
       Lines({"*> Customer record", "*>     Replace the amounts by packed items one day.", "01 CUST.",
              "   05 CUST-ID PIC 9(6)."}),
       12, "REPLACE without BY (line 2)"},
      // Nothing but lines with code beyond column 80; the last sentence left
      // in columns 8-72 is no entry.
      {"code beyond column 72",
       Lines({"       01  R." + std::string(67, ' ') + " 05 A PIC X.", "       FOO." + std::string(69, ' ') + " PIC X."}),
       1, "Can't Continue - Status= 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    dir_.WriteFile("IN.CPY", c.source);
    const run_karto::Result dos = run_karto::Run({"IN.CPY;OUT.RPT;N;N;B"});
    EXPECT_EQ(dos.exit_code, c.exit_code);
    EXPECT_NE(dos.out.find("\r\n" + kHint + "\r\n" + c.last_line + "\r\n"), std::string::npos) << dos.out;
    const run_karto::Result gnu = run_karto::Run({"-q", "-o", "-", "IN.CPY"});
    EXPECT_EQ(gnu.exit_code, c.exit_code);
    EXPECT_NE(gnu.err.find(kHint + "\n" + c.last_line + "\n"), std::string::npos) << gnu.err;
  }
}

// The hint needs most lines to look free: a fixed source with tags in
// columns 1-6 that stops for another reason gets none.
TEST_F(SourceFormat, FixedSourceWithTagsGetsNoHint) {
  dir_.WriteFile("IN.CPY", Lines({"CUST01 01  R.", "CUST02     05  A PIC X.", "CUST03     05  B PIC X OCCURS N."}));
  const run_karto::Result r = run_karto::Run({"IN.CPY;OUT.RPT;N;N;B"});
  EXPECT_EQ(r.exit_code, 5);
  EXPECT_EQ(r.out.find(kHint), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("left out"), std::string::npos) << r.out;
}

// -b 1-2-4-8 stores binary items in 1, 2, 4 or 8 bytes and says so in the
// document; the DOS tail keeps B and W only.
TEST_F(SourceFormat, OneTwoFourEightRuleOnTheCommandLine) {
  dir_.WriteFile("IN.CPY", Lines({"       01  R.", "           05  A  PIC S9(2) COMP.", "           05  B  PIC S9(3) COMP.",
                                  "           05  C  PIC S9(5) COMP.", "           05  D  PIC S9(10) COMP.",
                                  "           05  E  PIC 9(7) COMP-X."}));
  const std::string expected = "R,1,R,,,,18,18,0,1,18,,1\n"
                               "R.A,5,A,S9(2),C,,1,1,0,1,1,,2\n"
                               "R.B,5,B,S9(3),C,,2,2,1,2,3,,3\n"
                               "R.C,5,C,S9(5),C,,4,4,3,4,7,,4\n"
                               "R.D,5,D,S9(10),C,,8,8,7,8,15,,5\n"
                               "R.E,5,E,9(7),CX,,3,3,15,16,18,,6\n";
  for (const char* option : {"-b1-2-4-8", "--binary=1-2-4-8"}) {
    const run_karto::Result r = run_karto::Run({"-q", option, "-f", "csv", "-o", "-", "IN.CPY"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(expected), std::string::npos) << r.out;
  }
  const run_karto::Result json = run_karto::Run({"-q", "-b", "1-2-4-8", "-f", "json", "-o", "-", "IN.CPY"});
  EXPECT_NE(json.out.find("\"storage\":\"1-2-4-8\""), std::string::npos) << json.out;

  const run_karto::Result bad = run_karto::Run({"-b", "1248", "IN.CPY"});
  EXPECT_EQ(bad.exit_code, exit_code::kBadCommandLine);
  EXPECT_EQ(bad.err, "karto: unknown binary storage '1248' (byte, word or 1-2-4-8); try 'karto --help'\n");
  for (const char* tail : {"IN.CPY;OUT.RPT;N;N;1", "IN.CPY;OUT.RPT;N;N;E"}) {
    EXPECT_EQ(run_karto::Run({tail}).exit_code, exit_code::kBadCommandLine) << tail;
  }
}

// A PICTURE under a floating-point group is laid out as the group's usage,
// with a warning; the run is still good.
TEST_F(SourceFormat, PictureUnderAFloatingPointGroupIsWarnedOf) {
  dir_.WriteFile("IN.CPY", Lines({"       01  R.", "           05  G  COMP-2.", "               10  A  PIC 9(4).",
                                  "               10  B.", "           05  Z  PIC X."}));
  const std::string warning = "Item A has a PICTURE inside a floating-point group: laid out as COMP-2, 8 bytes";
  const run_karto::Result dos = run_karto::Run({"IN.CPY;OUT.RPT;N;N;W"});
  EXPECT_EQ(dos.exit_code, 0);
  EXPECT_NE(dos.out.find("\r\n" + warning + "\r\n"), std::string::npos) << dos.out;
  EXPECT_NE(dir_.ReadFile("OUT.RPT").find("05 Z                                             X  AN              1     16"),
            std::string::npos);
  const run_karto::Result gnu = run_karto::Run({"-q", "-o", "-", "IN.CPY"});
  EXPECT_EQ(gnu.exit_code, 0);
  EXPECT_EQ(gnu.err, warning + "\n");
}

}  // namespace

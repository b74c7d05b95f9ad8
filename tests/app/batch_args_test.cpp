// The command tail: splitting, the five parameters and the settings they give.
#include <gtest/gtest.h>

#include "app/batch_args.h"
#include "app/job_runner.h"
#include "common/notices.h"
#include "cobol/word_splitter.h"
#include "support/tempdir.h"

namespace {

std::vector<std::string> WORDS(const std::string& text) {
  std::vector<std::string> list{"0"};
  PARSECOMMANDLINE(text, list);
  return std::vector<std::string>(list.begin() + 1, list.end());
}

TEST(ParseCommandLine, WordsAreRunsOfNonSeparators) {
  struct CASE {
    std::string TEXT;
    std::vector<std::string> WORDS;
  };
  const CASE cases[] = {
      {"", {""}},
      {" ;\t; ", {""}},
      {"A", {"A"}},
      {"A;;B ", {"A", "B"}},
      {";; A\tB;C  ", {"A", "B", "C"}},
      {"A,B.\"C\"", {"A,B.\"C\""}},
  };
  for (const CASE& c : cases) EXPECT_EQ(WORDS(c.TEXT), c.WORDS) << "[" << c.TEXT << "]";
}

class CommandLine : public ::testing::Test {
 protected:
  TESTSUPPORT::TEMPDIR DIR;
  void SetUp() override {
    DIR.WRITEFILE("IN.CBL", "       01  A PIC X.\r\n");
    DIR.WRITEFILE(".HIDDEN.CBL", "       01  A PIC X.\r\n");
    DIR.WRITEFILE("SUB/IN2.CBL", "       01  A PIC X.\r\n");
  }
  // The settings a tail gives, or the exit code when it ends the run.
  int16_t HANDLE(const std::string& tail, JOBSTATE& J, std::string& out) {
    J.INITIALINPUT = UPCASE(tail);
    CONSOLE::STARTCAPTURE();
    const int16_t rc = HANDLECOMMANDLINE(J);
    out = CONSOLE::STOPCAPTURE();
    return rc;
  }
};

TEST_F(CommandLine, AcceptedTailsGiveTheSettings) {
  struct CASE {
    std::string TAIL;
    int16_t SHOW, APPEND, STORE;
  };
  const CASE cases[] = {
      {"IN.CBL;OUT.RPT;Y;N;W", TRUE, FALSE, COMPSTORAGEWORD},
      {"IN.CBL OUT.RPT Y N W", TRUE, FALSE, COMPSTORAGEWORD},
      {";IN.CBL;;OUT.RPT;Y;;N;W;", TRUE, FALSE, COMPSTORAGEWORD},
      {"in.cbl;out.rpt;y;n;w", TRUE, FALSE, COMPSTORAGEWORD},
      {"IN.CBL;OUT.RPT;N;Y;B", FALSE, TRUE, COMPSTORAGEBYTE},
      // Doubled letters pass the character test but are not "Y" or "W".
      {"IN.CBL;OUT.RPT;YY;YY;WW", FALSE, FALSE, COMPSTORAGEBYTE},
      {"IN.C?L;OUT.RPT;N;N;B", FALSE, FALSE, COMPSTORAGEBYTE},
      {"SUB\\;OUT.RPT;N;N;B", FALSE, FALSE, COMPSTORAGEBYTE},
  };
  for (const CASE& c : cases) {
    JOBSTATE J;
    std::string out;
    ASSERT_EQ(HANDLE(c.TAIL, J, out), OK) << c.TAIL;
    EXPECT_EQ(out, "") << c.TAIL;
    EXPECT_EQ(J.RUNNINGINBATCH, TRUE);
    EXPECT_EQ(J.INPUTFILENAME, J.COMMANDLINEOPTIONS[1]);
    EXPECT_EQ(J.OUTPUTFILENAME, "OUT.RPT") << c.TAIL;
    EXPECT_EQ(J.SHOWCOBOLFILE, c.SHOW) << c.TAIL;
    EXPECT_EQ(J.APPENDIT, c.APPEND) << c.TAIL;
    EXPECT_EQ(J.COMPSTORAGE, c.STORE) << c.TAIL;
  }
}

TEST_F(CommandLine, RejectedTailsNameTheTail) {
  const std::string tails[] = {
      "IN.CBL;OUT.RPT;Y;N",       "IN.CBL;OUT.RPT;Y;N;W;X", "IN.CBL;OUT.RPT;;N;W",  "IN.CBL;OUT.RPT;YES;N;B",
      "IN.CBL;OUT.RPT;Y;X;B",     "IN.CBL;OUT.RPT;Y;N;NW",  "MISSING.CBL;OUT.RPT;Y;N;B",
      ".HIDDEN.CBL;OUT.RPT;Y;N;B", "SUB;OUT.RPT;Y;N;B",      "IN.CBL;NODIR\\OUT.RPT;Y;N;B",
      "IN.CBL;SUB;Y;N;B",         "IN.CBL;TOOLONGNAME.RPT;Y;N;B",
  };
  for (const std::string& tail : tails) {
    JOBSTATE J;
    std::string out;
    EXPECT_EQ(HANDLE(tail, J, out), RC::BADCOMMANDLINE) << tail;
    EXPECT_EQ(out, "Commmand line error in:" + UPCASE(tail) + "\r\n") << tail;
    EXPECT_EQ(J.RUNNINGINBATCH, FALSE) << tail;
  }
}

TEST_F(CommandLine, HelpWinsOverEverythingElse) {
  const std::string help =
      std::string(NOTICE::PROGRAMNAME) + std::string(NOTICE::BANNERNOTICE) + "\r\n" + USAGETEXT + "\r\n";
  for (const std::string tail : {"/?", "/h", "IN.CBL;OUT.RPT;Y;N;W;/H", "C:/HOME/PAY.CBL;OUT.RPT;Y;N;W"}) {
    JOBSTATE J;
    std::string out;
    EXPECT_EQ(HANDLE(tail, J, out), RC::BADCOMMANDLINE) << tail;
    EXPECT_EQ(out, help) << tail;
    EXPECT_EQ(J.RUNNINGINBATCH, FALSE) << tail;
  }
}

}  // namespace

// The command tail: splitting, the five parameters and the settings they give.
#include <gtest/gtest.h>

#include "app/batch_args.h"
#include "app/job_runner.h"
#include "common/notices.h"
#include "cobol/word_splitter.h"
#include "support/tempdir.h"

namespace {

// Checks how a command tail is cut into words and what HandleCommandLine makes of them. The
// fixture lays out a small directory tree, and HandleTail runs one tail against a JobState while
// capturing the console output. Accepted tails must print nothing and fill in the job's settings;
// rejected tails and help requests must return the bad-command-line code, print an exact text and
// leave the job out of batch mode.
std::vector<std::string> WordsOf(const std::string& text) {
  // The list goes in with one entry already present, so the words start at index 1; that entry is
  // dropped from the result.
  std::vector<std::string> list{"0"};
  SplitWords(text, list);
  return std::vector<std::string>(list.begin() + 1, list.end());
}

TEST(ParseCommandLine, WordsAreRunsOfNonSeparators) {
  struct Case {
    std::string text;
    std::vector<std::string> words;
  };
  // Blank, tab and semicolon separate words, and a run of them counts once; comma, period and
  // quote belong to the word. A text without words still yields one empty word.
  const Case cases[] = {
      {"", {""}},
      {" ;\t; ", {""}},
      {"A", {"A"}},
      {"A;;B ", {"A", "B"}},
      {";; A\tB;C  ", {"A", "B", "C"}},
      {"A,B.\"C\"", {"A,B.\"C\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(WordsOf(c.text), c.words) << "[" << c.text << "]";
}

class CommandLine : public ::testing::Test {
 protected:
  test_support::TempDir temp_dir_;
  TailRunState tail_;
  void SetUp() override {
    temp_dir_.WriteFile("IN.CBL", "       01  A PIC X.\r\n");
    temp_dir_.WriteFile(".HIDDEN.CBL", "       01  A PIC X.\r\n");
    temp_dir_.WriteFile("SUB/IN2.CBL", "       01  A PIC X.\r\n");
  }
  // The settings a tail gives, or the exit code when it ends the run (the
  // run goes on in batch mode only on 0).
  int16_t HandleTail(const std::string& tail, JobState& job, std::string& out) {
    tail_.command_tail = UpperCase(tail);
    console::StartCapture();
    const int16_t rc = HandleCommandLine(tail_, job);
    out = console::StopCapture();
    return rc;
  }
};

TEST_F(CommandLine, AcceptedTailsGiveTheSettings) {
  struct Case {
    std::string tail;
    bool show, append;
    BinaryStorage storage;
  };
  const Case cases[] = {
      {"IN.CBL;OUT.RPT;Y;N;W", true, false, BinaryStorage::kWord},
      {"IN.CBL OUT.RPT Y N W", true, false, BinaryStorage::kWord},
      {";IN.CBL;;OUT.RPT;Y;;N;W;", true, false, BinaryStorage::kWord},
      {"in.cbl;out.rpt;y;n;w", true, false, BinaryStorage::kWord},
      {"IN.CBL;OUT.RPT;N;Y;B", false, true, BinaryStorage::kByte},
      // Doubled letters pass the character test but are not "Y" or "W".
      {"IN.CBL;OUT.RPT;YY;YY;WW", false, false, BinaryStorage::kByte},
      {"IN.C?L;OUT.RPT;N;N;B", false, false, BinaryStorage::kByte},
      {"SUB\\;OUT.RPT;N;N;B", false, false, BinaryStorage::kByte},
      // A slash separates directories like a backslash.
      {"SUB/IN2.CBL;OUT.RPT;N;N;B", false, false, BinaryStorage::kByte},
      {"sub/in2.cbl;sub/out.rpt;n;n;b", false, false, BinaryStorage::kByte},
  };
  for (const Case& c : cases) {
    JobState job;
    std::string out;
    ASSERT_EQ(HandleTail(c.tail, job, out), StatusCode(Status::kOk)) << c.tail;
    EXPECT_EQ(out, "") << c.tail;
    EXPECT_EQ(job.input_file_name, tail_.tail_words[1]);
    EXPECT_EQ(job.input_file_name.find('/'), std::string::npos) << c.tail;
    EXPECT_TRUE(job.output_file_name == "OUT.RPT" || job.output_file_name == "SUB\\OUT.RPT") << c.tail;
    EXPECT_EQ(job.show_cobol_file, c.show) << c.tail;
    EXPECT_EQ(job.append, c.append) << c.tail;
    EXPECT_EQ(job.binary_storage, c.storage) << c.tail;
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
    JobState job;
    std::string out;
    EXPECT_EQ(HandleTail(tail, job, out), exit_code::kBadCommandLine) << tail;
    EXPECT_EQ(out, "Commmand line error in:" + UpperCase(tail) + "\r\n") << tail;
  }
}

// Help is a parameter of its own; a slash inside a name is a directory
// separator, so "C:/HOME/PAY.CBL" is a name, not a help request.
TEST_F(CommandLine, HelpWinsOverEverythingElse) {
  const std::string help =
      std::string(notice::kProgramName) + std::string(notice::kBannerNotice) + "\r\n" + kUsageText + "\r\n";
  for (const std::string tail : {"/?", "/h", " /H ", "IN.CBL;OUT.RPT;Y;N;W;/H", "/? IN.CBL", "MISSING.CBL;/h;Y;N;W"}) {
    JobState job;
    std::string out;
    EXPECT_EQ(HandleTail(tail, job, out), exit_code::kBadCommandLine) << tail;
    EXPECT_EQ(out, help) << tail;
  }
  for (const std::string tail : {"C:/HOME/PAY.CBL;OUT.RPT;Y;N;W", "SUB/HELLO.CPY;OUT.RPT;Y;N;W", "IN.CBL;/HOME;Y;N;W"}) {
    JobState job;
    std::string out;
    EXPECT_EQ(HandleTail(tail, job, out), exit_code::kBadCommandLine) << tail;
    EXPECT_EQ(out, "Commmand line error in:" + tail + "\r\n") << tail;
  }
}

}  // namespace

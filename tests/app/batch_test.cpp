// Batch runs of the real program in a scratch directory: standard output,
// exit code, the report and the work file afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>
#include <unistd.h>

#include "common/notices.h"
#include "common/status.h"
#include "support/run_karto.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;
using run_karto::JoinCrLf;
using run_karto::SourceText;

const std::string kBanner = std::string(notice::kProgramName) + std::string(notice::kBannerNotice);
const std::string kEndOfJob = " End of Job " + std::string(notice::kProgramName);
const char* work_file = "KARTO@@.WRK";

// Twelve entries, the first of level 01.
const std::string kTwelveNames = SourceText({
    "01  ORDER-REC.",
    "    05  ORD-ID          PIC 9(6).",
    "    05  ORD-KIND        PIC X.",
    "        88  ORD-RUSH    VALUE 'R'.",
    "    05  ORD-TOTAL       PIC S9(7)V99 COMP-3.",
    "    05  ORD-LINES       PIC S9(4) COMP.",
    "    05  ORD-ITEM OCCURS 3 TIMES.",
    "        10  ITEM-CODE   PIC X(8).",
    "        10  ITEM-QTY    PIC 9(3).",
    "    05  ORD-DATE        PIC 9(8).",
    "    05  ORD-DATE-X REDEFINES ORD-DATE PIC X(8).",
    "    05  FILLER          PIC X(4).",
});

// Lines of the report that describe an entry (level, blank, name).
int CountDetailLines(const std::string& report, const std::string& level) {
  int n = 0;
  for (std::size_t p = 0; (p = report.find("\r\n" + level + " ", p)) != std::string::npos; ++p) ++n;
  return n;
}

std::string ReportTrailer() {
  std::string t = "\r\n" + std::string(notice::kCreditHeading) + "\r\n";
  for (auto l : notice::kCreditLines) t += std::string(l) + "\r\n";
  return t + "\r\n" + std::string(30, ' ') + "*** END OF REPORT ***\r\n\f";
}

bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A copybook of one 01 and n - 1 elementary items.
std::string GeneratedCopybook(int n) {
  std::string s = "       01  BIG-REC.\n";
  s.reserve(static_cast<std::size_t>(n) * 40);
  char line[64];
  for (int i = 1; i < n; ++i) {
    std::snprintf(line, sizeof line, "           05  F%07d PIC X(4).\n", i);
    s += line;
  }
  return s;
}

// Waits until the file exists while the run goes on; false when the run
// ended first (or after a minute).
// Whether the process still runs: an ended child that has not been waited
// for yet still answers kill(pid, 0), so its state is read instead.
bool StillRuns(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return false;
  const std::size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'Z';
}

bool WaitFor(const char* name, pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < until) {
    if (fs::exists(name)) return true;
    if (!StillRuns(pid)) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

class Batch : public ::testing::Test {
 protected:
  test_support::TempDir temp_dir_;
};

TEST_F(Batch, HelpAndRejectedTailsEndWithCodeEight) {
  struct Case {
    std::vector<std::string> args;
    std::string out;
  };
  temp_dir_.WriteFile("IN.CBL", kTwelveNames);
  const std::string usage = "Usage: KARTO sourcefile;outputfile;includesource(YN);append(YN);compstorage(BW)";
  const Case cases[] = {
      {{"/?"}, JoinCrLf({kBanner, usage})},
      {{"in.cbl;out.rpt;n;n;b;/h"}, JoinCrLf({kBanner, usage})},
      {{"in.cbl;out.rpt;n;n"}, JoinCrLf({"Commmand line error in:IN.CBL;OUT.RPT;N;N"})},
      // Arguments are joined with single blanks.
      {{"  MISSING.CBL", "OUT.RPT", "N", "N", "B"}, JoinCrLf({"Commmand line error in:MISSING.CBL OUT.RPT N N B"})},
      {{"IN.CBL;NODIR\\OUT.RPT;N;N;B"}, JoinCrLf({"Commmand line error in:IN.CBL;NODIR\\OUT.RPT;N;N;B"})},
  };
  for (const Case& c : cases) {
    const run_karto::Result r = run_karto::Run(c.args);
    EXPECT_EQ(r.exit_code, 8) << c.args[0];
    EXPECT_EQ(r.out, c.out) << c.args[0];
    EXPECT_FALSE(fs::exists(work_file));
    EXPECT_FALSE(fs::exists("OUT.RPT"));
  }
}

TEST_F(Batch, NormalRunPrintsTwoLinesAndLeavesNoWorkFile) {
  temp_dir_.WriteFile("IN.CBL", kTwelveNames);
  const run_karto::Result r = run_karto::Run({"IN.CBL;OUT.RPT;N;N;B"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, JoinCrLf({kBanner, "Processing:IN.CBL;OUT.RPT;N;N;B     12 datanames processed." + kEndOfJob}));
  EXPECT_EQ(r.err, "");
  EXPECT_FALSE(fs::exists(work_file));
  const std::string report = temp_dir_.ReadFile("OUT.RPT");
  EXPECT_EQ(CountDetailLines(report, "05") + CountDetailLines(report, "10") + CountDetailLines(report, "88") +
                CountDetailLines(report, "01"),
            12);
  EXPECT_EQ(report.find("SYSTEM-GENERATED"), std::string::npos);
  EXPECT_TRUE(EndsWith(report, ReportTrailer()));
  EXPECT_EQ(report.find("End Of COBOL input file"), std::string::npos);
}

TEST_F(Batch, AppendKeepsTheOldReportAndListingFollows) {
  temp_dir_.WriteFile("IN.CBL", kTwelveNames);
  temp_dir_.WriteFile("OUT.RPT", "EARLIER REPORT\r\n");
  const run_karto::Result r = run_karto::Run({"in.cbl", "out.rpt", "y", "y", "w"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, JoinCrLf({kBanner, "Processing:IN.CBL OUT.RPT Y Y W     12 datanames processed." + kEndOfJob}));
  const std::string report = temp_dir_.ReadFile("OUT.RPT");
  EXPECT_EQ(report.rfind("EARLIER REPORT\r\n", 0), 0u);
  EXPECT_NE(report.find("       01  ORDER-REC."), std::string::npos);
  EXPECT_TRUE(EndsWith(report, ReportTrailer()));
}

TEST_F(Batch, StatusLeftAtTheEndStopsWithoutReport) {
  struct Case {
    std::string source;
    int status;
  };
  const Case cases[] = {
      // The last sentence is rejected: PIC without a picture string.
      {SourceText({"01  A.", "    05  B PIC X.", "    05  C PIC."}), 7},
      {"", 25},
      // A table too large to be recorded stops the job wherever it stands.
      {SourceText({"01  A.", "    05  T PIC X OCCURS 40000 TIMES.", "    05  B PIC X."}), 10},
  };
  for (const Case& c : cases) {
    temp_dir_.WriteFile("IN.CBL", c.source);
    const run_karto::Result r = run_karto::Run({"IN.CBL;OUT.RPT;N;N;B"});
    const std::string st = " " + std::to_string(c.status);
    // No report was made: a script sees the status.
    EXPECT_EQ(r.exit_code, c.status);
    EXPECT_EQ(r.out, JoinCrLf({kBanner, "Processing:IN.CBL;OUT.RPT;N;N;B", "Error in output; Status=" + st,
                           "Can't Continue - Status=" + st}));
    EXPECT_FALSE(fs::exists("OUT.RPT"));
    EXPECT_TRUE(fs::exists(work_file));  // left as at every status stop
    fs::remove(work_file);
  }
}

TEST_F(Batch, RejectedSentenceInTheMiddleLeavesNoTrace) {
  temp_dir_.WriteFile("IN.CBL", SourceText({"01  A.", "    05  C PIC.", "    05  B PIC X."}));
  const run_karto::Result r = run_karto::Run({"IN.CBL;OUT.RPT;N;N;B"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, JoinCrLf({kBanner, "Processing:IN.CBL;OUT.RPT;N;N;B      2 datanames processed." + kEndOfJob}));
}

TEST_F(Batch, HostileSourcesEndCleanly) {
  std::string garbage;
  for (int i = 0; i < 200000; ++i) garbage += static_cast<char>((i * 7919 + i / 13) & 0xFF);
  struct Case {
    const char* what;
    std::string source;
    std::string count;  // the count, or "" when either ending will do
  };
  const Case cases[] = {
      {"binary bytes", garbage, ""},
      {"one line of 4 MB", "       01  A PIC X." + std::string(4 << 20, 'Q'), ""},
      {"no line end", "       01  A PIC X(3).", "      1"},
      {"NUL and CR inside lines", SourceText({"01  A.", std::string("    05  B PIC X.\0\r\0"), "    05  C PIC 9."}),
       "      3"},
  };
  for (const Case& c : cases) {
    temp_dir_.WriteFile("IN.CBL", c.source);
    const run_karto::Result r = run_karto::Run({"IN.CBL;OUT.RPT;Y;N;B"});
    EXPECT_EQ(r.signal, 0) << c.what;
    if (c.count.empty()) {
      // Garbage lines are left out, each with a warning.
      EXPECT_TRUE(r.exit_code == 0 || r.exit_code == exit_code::kLinesDropped) << c.what << r.exit_code;
      EXPECT_TRUE(EndsWith(r.out, " datanames processed." + kEndOfJob + "\r\n") ||
                  r.out.find("Can't Continue - Status=") != std::string::npos)
          << c.what << r.out;
    } else {
      EXPECT_EQ(r.exit_code, 0) << c.what;
      EXPECT_EQ(r.out, JoinCrLf({kBanner, "Processing:IN.CBL;OUT.RPT;Y;N;B" + c.count + " datanames processed." + kEndOfJob}))
          << c.what;
    }
    fs::remove(work_file);
    fs::remove("OUT.RPT");
  }
}

TEST_F(Batch, SourceThatCannotBeOpenedEndsWithItsErrorNumber) {
  // Both pass the existence test of the command line but are no file to read.
  temp_dir_.WriteFile("IN.CBL", kTwelveNames);
  temp_dir_.WriteFile("SUB/A.CBL", kTwelveNames);
  struct Case {
    std::string name;
    int err;
  };
  for (const Case& c : {Case{"IN.CB?", 64}, Case{"SUB\\", 70}}) {
    const run_karto::Result r = run_karto::Run({c.name + ";OUT.RPT;N;N;B"});
    const std::string e = " " + std::to_string(c.err);
    EXPECT_EQ(r.exit_code, c.err);
    EXPECT_EQ(r.out, JoinCrLf({kBanner, "Error on Open of Input File # " + e, "Can't Continue - Status=" + e}));
    EXPECT_FALSE(fs::exists("OUT.RPT"));
  }
}

TEST_F(Batch, GeneratedRecordAndProcedureDivision) {
  temp_dir_.WriteFile("IN.CBL", SourceText({"    05  A PIC X(3).", "    05  B PIC X.", "PROCEDURE DIVISION.",
                                  "    05  AFTER-END PIC X."}));
  const run_karto::Result r = run_karto::Run({"IN.CBL;OUT.RPT;N;N;B"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, JoinCrLf({kBanner, "Processing:IN.CBL;OUT.RPT;N;N;B      3 datanames processed." + kEndOfJob}));
  const std::string report = temp_dir_.ReadFile("OUT.RPT");
  const std::size_t gen = report.find("\r\n01 SYSTEM-GENERATED-01-DATANAME    Group");
  ASSERT_NE(gen, std::string::npos);
  // The generated group holds the items that follow it.
  const std::size_t eol = report.find("\r\n", gen + 2);
  EXPECT_EQ(report.substr(eol - 14, 14), "      4      0");
  EXPECT_LT(gen, report.find("\r\n05 A "));
  EXPECT_EQ(report.find("AFTER-END"), std::string::npos);
}

TEST_F(Batch, CountsBeyondSixteenBits) {
  temp_dir_.WriteFile("IN.CBL", GeneratedCopybook(40000));
  const run_karto::Result r = run_karto::Run({"IN.CBL;OUT.RPT;N;N;B"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, JoinCrLf({kBanner, "Processing:IN.CBL;OUT.RPT;N;N;B 40,000 datanames processed." + kEndOfJob}));
  EXPECT_EQ(CountDetailLines(temp_dir_.ReadFile("OUT.RPT"), "05"), 39999);
}

TEST_F(Batch, SecondRunAtOnceIsRefusedTheWorkFile) {
  temp_dir_.WriteFile("BIG.CBL", GeneratedCopybook(300000));
  temp_dir_.WriteFile("IN.CBL", kTwelveNames);
  // Hold the first run while it has the work file, so the second surely
  // meets it. On a busy machine the first run may end before its work file
  // is seen, or between then and the stop: then it is started again.
  std::optional<run_karto::Process> first;
  for (int attempt = 0; attempt < 20; ++attempt) {
    first.emplace(std::vector<std::string>{"BIG.CBL;BIG.RPT;N;N;B"});
    if (WaitFor(work_file, first->Pid()) && kill(first->Pid(), SIGSTOP) == 0 && fs::exists(work_file)) break;
    kill(first->Pid(), SIGCONT);
    first->Wait();
  }
  ASSERT_TRUE(fs::exists(work_file)) << "the first run never stopped while it had the work file";
  const run_karto::Result second = run_karto::Run({"IN.CBL;OUT.RPT;N;N;B"});
  const bool stillthere = fs::exists(work_file);
  kill(first->Pid(), SIGCONT);

  EXPECT_EQ(second.exit_code, 70);
  EXPECT_EQ(second.out, JoinCrLf({kBanner, "Bad Open of Workfile-Status = 70", "Can't Continue - Status= 70"}));
  EXPECT_FALSE(fs::exists("OUT.RPT"));
  EXPECT_TRUE(stillthere);

  // The first run's records all survived: its count and report are whole.
  const run_karto::Result r = first->Wait();
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, JoinCrLf({kBanner, "Processing:BIG.CBL;BIG.RPT;N;N;B300,000 datanames processed." + kEndOfJob}));
  const std::string report = temp_dir_.ReadFile("BIG.RPT");
  EXPECT_EQ(CountDetailLines(report, "01"), 1);
  EXPECT_EQ(CountDetailLines(report, "05"), 299999);
  EXPECT_FALSE(fs::exists(work_file));
}

TEST_F(Batch, ReportThatCannotBeWrittenIsNoSuccess) {
  // 100 entries: the work file (9,700 bytes) fits under the limit, the
  // report with its listing does not.
  temp_dir_.WriteFile("IN.CBL", GeneratedCopybook(100));
  run_karto::Options opts;
  opts.file_size_limit = 12000;
  const run_karto::Result r = run_karto::Run({"IN.CBL;OUT.RPT;Y;N;B"}, opts);
  EXPECT_EQ(r.exit_code, 61);
  EXPECT_EQ(r.out, JoinCrLf({kBanner, "Processing:IN.CBL;OUT.RPT;Y;N;B"}));
  EXPECT_EQ(r.err, "Error on OUT.RPT - disk full - Status= 61\n");
  EXPECT_TRUE(fs::exists(work_file));
  EXPECT_EQ(temp_dir_.ReadFile("OUT.RPT").find("END OF REPORT"), std::string::npos);
}

// The work file is written behind: a full disk may show while the entries
// are read or only when the file is closed. Either way no report is made and
// the run ends with the file error.
TEST_F(Batch, WorkFileThatCannotBeWrittenIsNoSuccess) {
  struct Case {
    int entries;
    long limit;  // bytes any file may reach
  };
  for (const Case c : {Case{100, 5000}, Case{10000, 300000}}) {
    SCOPED_TRACE(c.entries);
    temp_dir_.WriteFile("IN.CBL", GeneratedCopybook(c.entries));
    run_karto::Options opts;
    opts.file_size_limit = c.limit;
    const run_karto::Result r = run_karto::Run({"IN.CBL;OUT.RPT;N;N;B"}, opts);
    EXPECT_EQ(r.exit_code, 61);
    EXPECT_EQ(r.out, JoinCrLf({kBanner, "Processing:IN.CBL;OUT.RPT;N;N;B"}));
    EXPECT_EQ(r.err, "Error on KARTO@@.WRK - disk full - Status= 61\n");
    EXPECT_FALSE(fs::exists("OUT.RPT"));
  }
}

TEST_F(Batch, ReportInReadOnlyDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  temp_dir_.WriteFile("IN.CBL", kTwelveNames);
  fs::create_directory("RO");
  fs::permissions("RO", fs::perms::owner_read | fs::perms::owner_exec);
  const run_karto::Result r = run_karto::Run({"IN.CBL;RO\\OUT.RPT;N;N;B"});
  EXPECT_EQ(r.exit_code, 70);
  EXPECT_EQ(r.err, "Error on RO\\OUT.RPT - access denied - Status= 70\n");
  EXPECT_TRUE(fs::exists(work_file));
}

TEST_F(Batch, TerminatedRunNeverLooksComplete) {
  temp_dir_.WriteFile("BIG.CBL", GeneratedCopybook(300000));
  run_karto::Process run({"BIG.CBL;BIG.RPT;N;N;B"});
  // The report takes its name only when complete: stop the run while it
  // analyses.
  if (!WaitFor(work_file, run.Pid())) GTEST_SKIP() << "the run ended before it could be stopped";
  kill(run.Pid(), SIGTERM);
  const run_karto::Result r = run.Wait();
  if (r.signal == 0) GTEST_SKIP() << "the run ended before the signal";
  EXPECT_EQ(r.signal, SIGTERM);
  EXPECT_EQ(r.out.find("datanames processed"), std::string::npos);
  EXPECT_EQ(temp_dir_.ReadFile("BIG.RPT").find("END OF REPORT"), std::string::npos);
}

}  // namespace

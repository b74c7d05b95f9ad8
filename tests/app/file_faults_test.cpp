// File faults of batch runs through the real binary: each failure ends the
// run with its message and exit code, and no earlier file is lost.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/run_karto.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

const char* kWorkFile = "KARTO@@.WRK";
const std::string kSource =
    "       01  CUST-REC.\n"
    "           05  CUST-ID      PIC 9(6).\n"
    "           05  CUST-NAME    PIC X(20).\n"
    "           05  CUST-AMT     PIC S9(5)V99 COMP-3.\n";

// A run with KARTO_FAULT set for it alone.
run_karto::Result RunWithFault(const std::string& fault, const std::string& tail) {
  setenv("KARTO_FAULT", fault.c_str(), 1);
  run_karto::Result r = run_karto::Run({tail});
  unsetenv("KARTO_FAULT");
  return r;
}

// A shell command's exit status; its output is discarded unless redirected.
int Shell(const std::string& command) {
  const int rc = std::system(("bash -c '" + command + "'").c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

// The report without its date and time, which differ between runs.
std::string WithoutClock(const std::string& report) {
  static const std::regex stamp("[0-9]{2}-[0-9]{2}-[0-9]{4} [0-9]{2}:[0-9]{2}");
  return std::regex_replace(report, stamp, "DATE TIME");
}

// A limit on the address space cannot be set for a binary built with the
// address sanitizer, which reserves far more than it uses.
bool CanLimitMemory() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  return false;
#else
  return true;
#endif
#else
  return true;
#endif
}

// Files a run left besides the ones a test made.
bool HasStagingLeftovers() {
  for (const auto& e : fs::directory_iterator("."))
    if (e.path().filename().string().ends_with(".new")) return true;
  return false;
}

class FileFaults : public ::testing::Test {
 protected:
  test_support::TempDir dir_;
};

// A group's record that cannot be read back must not become a blank record
// in a report that looks complete.
TEST_F(FileFaults, GroupRecordThatCannotBeReadBackEndsTheRun) {
  std::string source = "       01  BIG-REC.\n";
  for (int i = 1; i <= 5000; ++i) source += "           05  F" + std::to_string(i) + " PIC XXX.\n";
  dir_.WriteFile("ONEGRP.CPY", source);
  const run_karto::Result r = RunWithFault("read:1:EIO:.WRK", "ONEGRP.CPY;G.RPT;N;N;B");
  EXPECT_EQ(r.exit_code, 57);
  EXPECT_EQ(r.err, "Error on KARTO@@.WRK - device I/O error - Status= 57\n");
  EXPECT_EQ(r.out.find("datanames processed"), std::string::npos);
  EXPECT_FALSE(fs::exists("G.RPT"));
}

// Failures at the very end (the report taking its name, the work file's
// deletion) leave the earlier report and say nothing of an end of job.
TEST_F(FileFaults, FailuresAtTheEndLeaveTheEarlierReport) {
  struct Case {
    const char* fault;
    const char* err;
    int code;
  } cases[] = {
      {"close:1:EIO:.new", "Error on OUT.RPT - device I/O error - Status= 57\n", 57},
      {"rename:1:EIO", "Error on OUT.RPT - device I/O error - Status= 57\n", 57},
      {"delete:1:EIO:.WRK", "Error on KARTO@@.WRK - device I/O error - Status= 57\n", 57},
  };
  dir_.WriteFile("IN.CPY", kSource);
  for (const Case& c : cases) {
    dir_.WriteFile("OUT.RPT", "EARLIER\r\n");
    const run_karto::Result r = RunWithFault(c.fault, "IN.CPY;OUT.RPT;Y;N;B");
    EXPECT_EQ(r.exit_code, c.code) << c.fault;
    EXPECT_EQ(r.err, c.err) << c.fault;
    EXPECT_EQ(r.out.find("End of Job"), std::string::npos) << c.fault;
    EXPECT_EQ(dir_.ReadFile("OUT.RPT"), "EARLIER\r\n") << c.fault;
    EXPECT_FALSE(HasStagingLeftovers()) << c.fault;
  }
}

TEST_F(FileFaults, StandardOutputThatFailsIsAFailedRun) {
  dir_.WriteFile("IN.CPY", kSource);
  const int rc = Shell(std::string(KARTO_BINARY) + " IN.CPY OUT.RPT N N B > /dev/full 2> ERR.TXT");
  EXPECT_EQ(rc, 61);
  EXPECT_EQ(dir_.ReadFile("ERR.TXT"), "Error on standard output - disk full - Status= 61\n");
  EXPECT_FALSE(fs::exists("OUT.RPT"));
}

// Beyond the file-size limit a write fails like a full disk, instead of the
// signal ending the process.
TEST_F(FileFaults, FileSizeLimitIsADiskFull) {
  std::string source = "       01  R.\n";
  // The work file stays below the limit (40 records), the report with its
  // listing does not.
  for (int i = 1; i < 40; ++i) source += "           05  F" + std::to_string(i) + " PIC X.\n";
  dir_.WriteFile("IN.CPY", source);
  dir_.WriteFile("OUT.RPT", "EARLIER\r\n");
  const int rc = Shell("ulimit -f 4; exec " + std::string(KARTO_BINARY) + " IN.CPY OUT.RPT Y N B > OUT.TXT 2> ERR.TXT");
  EXPECT_EQ(rc, 61);
  EXPECT_EQ(dir_.ReadFile("ERR.TXT"), "Error on OUT.RPT - disk full - Status= 61\n");
  EXPECT_EQ(dir_.ReadFile("OUT.RPT"), "EARLIER\r\n");
}

// A source without line ends is read in bounded pieces: the analysis sees
// its first columns, the listing copies it whole.
TEST_F(FileFaults, EndlessLineIsReadInBoundedPieces) {
  if (!CanLimitMemory()) GTEST_SKIP() << "sanitizer build";
  const std::string line = "       01  A PIC X." + std::string(3 * 1024 * 1024, ' ') + "TAIL";
  dir_.WriteFile("LONG.CPY", line);
  const int rc = Shell("ulimit -v 262144; exec " + std::string(KARTO_BINARY) + " LONG.CPY OUT.RPT Y N B > OUT.TXT 2> ERR.TXT");
  EXPECT_EQ(rc, 0) << dir_.ReadFile("ERR.TXT");
  const std::string report = dir_.ReadFile("OUT.RPT");
  EXPECT_NE(report.find("01 A "), std::string::npos);
  EXPECT_NE(report.find(line + "\r\n"), std::string::npos);
}

// Running out of memory ends the run with a message and an exit code.
TEST_F(FileFaults, OutOfMemoryIsAMessageNotAnAbort) {
  if (!CanLimitMemory()) GTEST_SKIP() << "sanitizer build";
  std::string source = "       01  A.\n";
  for (int i = 0; i < 2000000; ++i) source += "           05\n";  // one sentence that never ends
  dir_.WriteFile("BIG.CPY", source);
  const int rc = Shell("ulimit -v 100000; exec " + std::string(KARTO_BINARY) + " BIG.CPY OUT.RPT N N B > OUT.TXT 2> ERR.TXT");
  EXPECT_EQ(rc, 51);
  EXPECT_EQ(dir_.ReadFile("ERR.TXT"), "karto: out of memory - Status= 51\n");
  EXPECT_FALSE(fs::exists("OUT.RPT"));
}

TEST_F(FileFaults, ReportThatIsItsOwnSourceIsRefused) {
  dir_.WriteFile("CUSTOMER.CPY", kSource);
  fs::create_symlink("CUSTOMER.CPY", "link.cpy");
  for (const char* report : {"CUSTOMER.CPY", "customer.cpy", "LINK.CPY"}) {
    const run_karto::Result r = run_karto::Run({std::string("CUSTOMER.CPY;") + report + ";Y;Y;B"});
    EXPECT_EQ(r.exit_code, 70) << report;
    EXPECT_EQ(r.out, "") << report;
    // The command tail is taken in upper case.
    std::string upper = report;
    for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    EXPECT_EQ(r.err, "Error on " + upper + " - same file as the source - Status= 70\n");
    EXPECT_EQ(dir_.ReadFile("CUSTOMER.CPY"), kSource);
    EXPECT_FALSE(fs::exists(kWorkFile));
  }
}

// A planted work file name never leads the run into another file.
TEST_F(FileFaults, WorkFileNameNeverLeadsElsewhere) {
  dir_.WriteFile("IN.CPY", kSource);
  dir_.WriteFile("PRECIOUS.TXT", "keep me\n");
  for (bool symbolic : {true, false}) {
    if (symbolic)
      fs::create_symlink("PRECIOUS.TXT", kWorkFile);
    else
      fs::create_hard_link("PRECIOUS.TXT", kWorkFile);
    const run_karto::Result r = run_karto::Run({"IN.CPY;OUT.RPT;N;N;B"});
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(dir_.ReadFile("PRECIOUS.TXT"), "keep me\n");
    EXPECT_FALSE(fs::exists(fs::symlink_status(kWorkFile)));
  }
}

// A full disk while the report is written: replacing keeps the earlier
// report, appending cuts the file back to it.
TEST_F(FileFaults, FailedRunKeepsTheEarlierReport) {
  dir_.WriteFile("IN.CPY", kSource);
  for (const char* tail : {"IN.CPY;OUT.RPT;Y;N;B", "IN.CPY;OUT.RPT;Y;Y;B"}) {
    for (const char* fault : {"write:1:ENOSPC:.new", "write:1:ENOSPC:OUT.RPT", "write:2:ENOSPC:OUT.RPT"}) {
      dir_.WriteFile("OUT.RPT", "EARLIER\r\n");
      const run_karto::Result r = RunWithFault(fault, tail);
      const bool appending = std::string(tail).find(";Y;Y;") != std::string::npos;
      const bool hit = appending == (std::string(fault).find(".new") == std::string::npos);
      if (!hit) continue;
      EXPECT_EQ(r.exit_code, 61) << tail << " " << fault;
      EXPECT_EQ(r.err, "Error on OUT.RPT - disk full - Status= 61\n") << tail << " " << fault;
      EXPECT_EQ(dir_.ReadFile("OUT.RPT"), "EARLIER\r\n") << tail << " " << fault;
      EXPECT_FALSE(HasStagingLeftovers());
    }
  }
}

// Interrupted and momentarily refused calls are made again; a name check
// that meets an I/O error is a file error with its number.
TEST_F(FileFaults, RetriesAndNameCheckFailures) {
  dir_.WriteFile("IN.CPY", kSource);
  const run_karto::Result clean = run_karto::Run({"IN.CPY;CLEAN.RPT;Y;N;B"});
  ASSERT_EQ(clean.exit_code, 0);
  const std::string want = WithoutClock(dir_.ReadFile("CLEAN.RPT"));
  for (const char* fault : {"open:1:EINTR", "open:2:EAGAIN", "stat:1:EINTR", "dir:1:EINTR", "lock:1:EINTR",
                            "truncate:1:EINTR", "read:1:EINTR", "read:1:EAGAIN", "write:1:EAGAIN", "write:3:EINTR"}) {
    const run_karto::Result r = RunWithFault(fault, "IN.CPY;OUT.RPT;Y;N;B");
    EXPECT_EQ(r.exit_code, 0) << fault << r.err;
    EXPECT_EQ(WithoutClock(dir_.ReadFile("OUT.RPT")), want) << fault;
  }
  const run_karto::Result r = RunWithFault("dir:1:EIO", "IN.CPY;OUT.RPT;Y;N;B");
  EXPECT_EQ(r.exit_code, 57);
  EXPECT_EQ(r.err, "Error on IN.CPY - device I/O error - Status= 57\n");
  EXPECT_EQ(r.out, "");
}

// The listing copies the file that was analysed, even when another file
// takes its name during the run.
TEST_F(FileFaults, ListingReadsTheAnalysedFile) {
  std::string source = "       01  R.\n";
  for (int i = 1; i <= 300000; ++i) source += "           05  F" + std::to_string(i) + " PIC X.\n";
  dir_.WriteFile("IN.CPY", source);
  dir_.WriteFile("OTHER.CPY", "       01  OTHER PIC X.\n");
  run_karto::Process run({"IN.CPY;OUT.RPT;Y;N;B"});
  // The other file takes the name once the analysis is over: the report is
  // being staged (a hidden ".OUT.RPT.*.new" beside it) and the listing is
  // still to come.
  auto staging = [] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(".", ec)) {
      const std::string name = e.path().filename().string();
      if (name.starts_with(".OUT.RPT.") && name.ends_with(".new")) return true;
    }
    return fs::exists("OUT.RPT");
  };
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!staging() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  fs::rename("OTHER.CPY", "IN.CPY");
  const run_karto::Result r = run.Wait();
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string report = dir_.ReadFile("OUT.RPT");
  EXPECT_NE(report.find("           05  F300000 PIC X.\r\n"), std::string::npos);
  EXPECT_EQ(report.find("01  OTHER"), std::string::npos);
}

// Every host file operation of a batch run, failed in turn: the run either
// succeeds with the complete report, or ends with a file error and leaves
// the earlier report untouched; the next run in that directory succeeds.
TEST_F(FileFaults, SweepOverEveryOperation) {
  const std::string source = "       01  R.\n           05  A PIC X.\n           05  B PIC 9 COMP.\n";
  dir_.WriteFile("IN.CPY", source);
  const std::string earlier = "EARLIER\r\n";
  struct Config {
    const char* tail;
    bool earlier_report;
  } configs[] = {
      {"IN.CPY;OUT.RPT;N;N;B", false},
      {"IN.CPY;OUT.RPT;Y;N;B", true},
      {"IN.CPY;OUT.RPT;Y;Y;B", true},
  };
  long runs = 0;
  for (const Config& c : configs) {
    auto prepare = [&] {
      fs::remove("OUT.RPT");
      if (c.earlier_report) dir_.WriteFile("OUT.RPT", earlier);
    };
    prepare();
    setenv("KARTO_FAULT_COUNTS", "COUNTS.TXT", 1);
    const run_karto::Result clean = run_karto::Run({c.tail});
    unsetenv("KARTO_FAULT_COUNTS");
    ASSERT_EQ(clean.exit_code, 0) << clean.err;
    const std::string want = WithoutClock(dir_.ReadFile("OUT.RPT"));
    std::map<std::string, long> counts;
    std::istringstream in(dir_.ReadFile("COUNTS.TXT"));
    std::string kind;
    long n = 0;
    while (in >> kind >> n) counts[kind] = n;
    fs::remove("COUNTS.TXT");
    ASSERT_GT(counts["write"], 0);

    for (const auto& [op, count] : counts) {
      for (long nth = 1; nth <= count; ++nth) {
        for (const std::string err : {"EIO", "ENOSPC", "EINTR"}) {
          if (err == "ENOSPC" && op != "write") continue;
          prepare();
          const std::string fault = op + ":" + std::to_string(nth) + ":" + err;
          const run_karto::Result r = RunWithFault(fault, c.tail);
          ++runs;
          const std::string report = fs::exists("OUT.RPT") ? dir_.ReadFile("OUT.RPT") : std::string();
          const std::string what = std::string(c.tail) + " " + fault;
          // An interrupted call is made again: the run goes on unharmed.
          if (err == "EINTR") {
            EXPECT_EQ(r.exit_code, 0) << what << " " << r.err;
          }
          if (r.exit_code == 0) {
            EXPECT_EQ(WithoutClock(report), want) << what;
            EXPECT_NE(r.out.find("datanames processed"), std::string::npos) << what;
          } else {
            EXPECT_NE(r.exit_code, 8) << what << " " << r.out;
            EXPECT_TRUE(r.err.starts_with("Error on ") || r.out.find("Can't Continue - Status=") != std::string::npos)
                << what << " out: " << r.out << " err: " << r.err;
            // The closing line goes out only once the report is in place, so
            // standard output failing last leaves a complete report; failing
            // before, the earlier one.
            if (r.err.starts_with("Error on standard output")) {
              const std::string before = c.earlier_report ? earlier : std::string();
              EXPECT_TRUE(WithoutClock(report) == want || report == before) << what;
            } else {
              EXPECT_EQ(r.out.find("datanames processed"), std::string::npos) << what;
              EXPECT_EQ(report, c.earlier_report ? earlier : std::string()) << what;
            }
          }
          EXPECT_FALSE(HasStagingLeftovers()) << what;
          prepare();
          const run_karto::Result next = run_karto::Run({c.tail});
          EXPECT_EQ(next.exit_code, 0) << what << " then " << next.err << next.out;
          fs::remove(kWorkFile);
        }
      }
    }
  }
  EXPECT_GT(runs, 100);
}

}  // namespace

// Text readers and writers, record files, deletion, console and clock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> LINES(const std::string& dosname, int16_t& err) {
  dos::TEXTREADER r;
  std::vector<std::string> out;
  err = r.OPEN(dosname);
  std::string line;
  while (err == 0 && !r.ATEOF()) {
    err = r.READLINE(line);
    if (err == 0) out.push_back(line);
  }
  return out;
}

TEST(TextReader, LineRules) {
  test_support::TEMPDIR dir;
  using V = std::vector<std::string>;
  struct CASE {
    std::string bytes;
    V want;
  } cases[] = {
      {"", {}},
      {"one\n", {"one"}},
      {"one\r\ntwo", {"one", "two"}},
      {"\n\n", {"", ""}},
      {"a\r\r\n", {"a\r"}},  // only the CR right before the LF goes
      {"a\rb\n", {"a\rb"}},
      {"end\r", {"end\r"}},
      {std::string("x\0y\n\0", 5), {std::string("x\0y", 3), std::string("\0", 1)}},
      {"\x1A\xFF\x80\n", {"\x1A\xFF\x80"}},
  };
  for (const CASE& c : cases) {
    dir.WRITEFILE("IN.TXT", c.bytes);
    int16_t err = -1;
    EXPECT_EQ(LINES("in.txt", err), c.want) << testing::PrintToString(c.bytes);
    EXPECT_EQ(err, 0);
  }

  // Lines longer than any buffer, and a CR LF split across a buffer edge.
  std::string huge(200000, 'h');
  for (std::size_t at : {65535u, 131071u}) huge[at] = '\r', huge[at + 1] = '\n';
  dir.WRITEFILE("IN.TXT", huge);
  int16_t err = -1;
  const V got = LINES("IN.TXT", err);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], std::string(65535, 'h'));
  EXPECT_EQ(got[1], std::string(131071 - 65537, 'h'));
  EXPECT_EQ(got[2], std::string(200000 - 131073, 'h'));

  // Reading past the end is an error, not an endless stream of empty lines.
  dos::TEXTREADER r;
  ASSERT_EQ(r.OPEN("IN.TXT"), 0);
  std::string line;
  while (!r.ATEOF()) ASSERT_EQ(r.READLINE(line), 0);
  EXPECT_NE(r.READLINE(line), 0);
  r.CLOSE();
  EXPECT_TRUE(r.ATEOF());
}

TEST(TextWriter, WritesLinesAndAppends) {
  test_support::TEMPDIR dir;
  dos::TEXTWRITER w;
  ASSERT_EQ(w.OPEN("Report.Txt", false), 0);
  EXPECT_EQ(w.WRITELINE("first"), 0);
  EXPECT_EQ(w.WRITE("x"), 0);
  EXPECT_EQ(w.CLOSE(), 0);
  EXPECT_FALSE(w.ISOPEN());
  ASSERT_EQ(w.OPEN("REPORT.TXT", true), 0);  // the existing file, in any case
  EXPECT_EQ(w.WRITELINE("more"), 0);
  EXPECT_EQ(w.CLOSE(), 0);
  EXPECT_EQ(dir.READFILE("Report.Txt"), "first\r\nxmore\r\n");
  ASSERT_EQ(w.OPEN("report.txt", false), 0);
  EXPECT_EQ(w.CLOSE(), 0);
  EXPECT_EQ(dir.READFILE("Report.Txt"), "");
  EXPECT_EQ(fs::directory_iterator(dir.PATH())->path().filename(), "Report.Txt");

  // A large output arrives whole.
  std::string big;
  ASSERT_EQ(w.OPEN("BIG.TXT", false), 0);
  for (int i = 0; i < 20000; ++i) {
    const std::string line = std::to_string(i) + std::string(40, '.');
    big += line + "\r\n";
    ASSERT_EQ(w.WRITELINE(line), 0);
  }
  EXPECT_EQ(w.CLOSE(), 0);
  EXPECT_EQ(dir.READFILE("BIG.TXT"), big);
}

TEST(TextWriter, FailuresAreKeptAndReported) {
  test_support::TEMPDIR dir;
  fs::create_directory(dir.PATH() / "SUB");
  dos::TEXTWRITER w;
  EXPECT_EQ(w.OPEN("NODIR\\OUT.TXT", false), dos::kErrPathNotFound);
  EXPECT_EQ(w.OPEN("SUB", false), dos::kErrAccessDenied);
  EXPECT_EQ(w.OPEN("Q:\\OUT.TXT", false), dos::kErrInvalidDrive);
  EXPECT_EQ(w.OPEN("OUT/TXT", false), dos::kErrBadFileName);
  EXPECT_FALSE(w.ISOPEN());

  // A full disk: the first failure sticks and later text is not written.
  dos::SETWRITEFAILURE(dos::kErrDiskFull, 10);
  ASSERT_EQ(w.OPEN("FULL.TXT", false), 0);
  EXPECT_EQ(w.WRITELINE("0123456789ABCDEF"), 0);  // still buffered
  EXPECT_EQ(w.FLUSH(), dos::kErrDiskFull);
  EXPECT_EQ(w.WRITELINE("more"), dos::kErrDiskFull);
  EXPECT_EQ(w.ERROR(), dos::kErrDiskFull);
  EXPECT_EQ(w.CLOSE(), dos::kErrDiskFull);
  dos::SETWRITEFAILURE(0, 0);
  EXPECT_EQ(dir.READFILE("FULL.TXT"), "0123456789");
  // Record files are not affected by a failure meant for text writers.
  dos::SETWRITEFAILURE(dos::kErrDiskFull, 0);
  dos::RECORDFILE f;
  ASSERT_EQ(f.OPEN("W.WRK", 4, true), 0);
  EXPECT_EQ(f.WRITE(1, "abcd"), 0);
  EXPECT_EQ(f.CLOSE(), 0);
  dos::SETWRITEFAILURE(0, 0);

  // The host's own full device.
  if (fs::exists("/dev/full")) {
    ASSERT_EQ(w.OPEN("C:\\DEV\\FULL", false), 0);
    w.WRITELINE("x");
    EXPECT_EQ(w.CLOSE(), dos::kErrDiskFull);
  }
  // A directory the user may not write (root may write anywhere).
  if (geteuid() != 0) {
    fs::permissions(dir.PATH() / "SUB", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(w.OPEN("SUB\\OUT.TXT", false), dos::kErrAccessDenied);
  }
}

TEST(RecordFile, RecordsAreNumberedFromOneAndReadBackAsWritten) {
  test_support::TEMPDIR dir;
  dos::RECORDFILE f;
  EXPECT_EQ(f.OPEN("NONE.WRK", 8, false), dos::kErrFileNotFound);
  EXPECT_EQ(f.OPEN("NODIR\\A.WRK", 8, true), dos::kErrPathNotFound);
  ASSERT_EQ(f.OPEN("A.WRK", 8, true), 0);
  EXPECT_EQ(f.RECORDLENGTH(), 8u);
  EXPECT_EQ(f.RECORDCOUNT(), 0);
  std::string d;
  EXPECT_EQ(f.READ(1, d), 0);
  EXPECT_EQ(d, std::string(8, ' '));
  EXPECT_EQ(f.WRITE(1, "first"), 0);
  EXPECT_EQ(f.WRITE(4, "fourth-and-cut"), 0);  // records 2 and 3 become blanks
  EXPECT_EQ(f.RECORDCOUNT(), 4);
  EXPECT_EQ(f.READ(4, d), 0);
  EXPECT_EQ(d, "fourth-a");
  EXPECT_EQ(f.READ(1, d), 0);
  EXPECT_EQ(d, "first   ");
  EXPECT_EQ(f.WRITE(1, "again"), 0);  // a rewrite is seen by the next read
  EXPECT_EQ(f.READ(1, d), 0);
  EXPECT_EQ(d, "again   ");
  EXPECT_EQ(f.READ(0, d), dos::kErrOther);
  EXPECT_EQ(f.CLOSE(), 0);
  EXPECT_EQ(dir.READFILE("A.WRK"), "again   " + std::string(16, ' ') + "fourth-a");

  // Many records through the read window, forwards and backwards, with rewrites.
  ASSERT_EQ(f.OPEN("a.wrk", 97, true), 0);
  for (long n = 1; n <= 3000; ++n) ASSERT_EQ(f.WRITE(n, "R" + std::to_string(n)), 0);
  for (long n = 3000; n >= 1; n -= 7) {
    ASSERT_EQ(f.READ(n, d), 0);
    ASSERT_EQ(d.substr(0, d.find(' ')), "R" + std::to_string(n));
    ASSERT_EQ(f.WRITE(n, "X" + std::to_string(n)), 0);
    ASSERT_EQ(f.READ(n, d), 0);
    ASSERT_EQ(d.substr(0, d.find(' ')), "X" + std::to_string(n));
  }
  EXPECT_EQ(f.CLOSE(), 0);
  ASSERT_EQ(f.OPEN("A.WRK", 97, false), 0);  // reopened, the data is still there
  EXPECT_EQ(f.RECORDCOUNT(), 3000);
  ASSERT_EQ(f.READ(2994, d), 0);
  EXPECT_EQ(d.substr(0, 5), "R2994");
  ASSERT_EQ(f.READ(2993, d), 0);
  EXPECT_EQ(d.substr(0, 5), "X2993");
  EXPECT_EQ(f.CLOSE(), 0);

}

// Records are written behind: a disk that fills up shows when they go out,
// and from then on every flush and close reports it.
TEST(RecordFile, AFullDiskIsReportedWhenTheRecordsGoOut) {
  test_support::TEMPDIR dir;
  dos::RECORDFILE f;
  std::string d;
  dos::SETWRITEFAILURE(dos::kErrDiskFull, 97, true);
  ASSERT_EQ(f.OPEN("A.WRK", 97, true), 0);
  EXPECT_EQ(f.WRITE(1, "ok"), 0);
  EXPECT_EQ(f.WRITE(2, "no room"), 0);
  EXPECT_EQ(f.READ(2, d), 0);
  EXPECT_EQ(d.substr(0, 7), "no room");
  EXPECT_EQ(f.CLOSE(), dos::kErrDiskFull);
  dos::SETWRITEFAILURE(0, 0);
  EXPECT_EQ(dir.READFILE("A.WRK"), "ok" + std::string(95, ' '));

  // A failure while the window moves on: later writes are refused and the
  // close still tells, also when the lock is kept.
  dos::SETWRITEFAILURE(dos::kErrDiskFull, 97 * 100, true);
  ASSERT_EQ(f.OPEN("A.WRK", 97, true), 0);
  int16_t first = 0;
  long n = 1;
  for (; n <= 20000 && first == 0; ++n) first = f.WRITE(n, "R" + std::to_string(n));
  EXPECT_EQ(first, dos::kErrDiskFull);
  dos::SETWRITEFAILURE(0, 0);
  EXPECT_EQ(f.WRITE(n, "late"), dos::kErrDiskFull);
  EXPECT_EQ(f.FLUSH(), dos::kErrDiskFull);
  EXPECT_EQ(f.READ(100, d), 0);  // what reached the disk reads back
  EXPECT_EQ(d.substr(0, 4), "R100");
  EXPECT_EQ(f.CLOSEKEEPINGLOCK(), dos::kErrDiskFull);
  dos::RELEASEKEPTLOCKS();
  EXPECT_EQ(dir.READFILE("A.WRK").size(), 97u * 100);

  // A record far past the end: the blanks between are written as well.
  ASSERT_EQ(f.OPEN("A.WRK", 97, true), 0);
  EXPECT_EQ(f.WRITE(2, "two"), 0);
  EXPECT_EQ(f.WRITE(30000, "far"), 0);
  EXPECT_EQ(f.WRITE(30001, "next"), 0);
  EXPECT_EQ(f.READ(2, d), 0);
  EXPECT_EQ(d.substr(0, 4), "two ");
  EXPECT_EQ(f.RECORDCOUNT(), 30001);
  EXPECT_EQ(f.CLOSE(), 0);
  const std::string all = dir.READFILE("A.WRK");
  ASSERT_EQ(all.size(), 97u * 30001);
  EXPECT_EQ(all.substr(97 * 29999, 4), "far ");
  EXPECT_EQ(all.substr(97 * 30000, 5), "next ");
  EXPECT_EQ(all.find_first_not_of(' ', 97 * 1 + 3), 97u * 29999);
}

// Runs fn in a child process and returns its exit code.
template <class FN>
int INCHILD(FN fn) {
  const pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RecordFile, ASecondRunCannotTakeOrDeleteALockedFile) {
  test_support::TEMPDIR dir;
  dos::RECORDFILE f;
  ASSERT_EQ(f.OPEN("KARTO@@.WRK", 4, true), 0);
  ASSERT_EQ(f.WRITE(1, "mine"), 0);
  ASSERT_EQ(f.FLUSH(), 0);
  EXPECT_EQ(INCHILD([] {
              dos::RECORDFILE g;
              return g.OPEN("karto@@.wrk", 4, true);
            }),
            dos::kErrAccessDenied);
  EXPECT_EQ(INCHILD([] {
              dos::RECORDFILE g;
              return g.OPEN("KARTO@@.WRK", 4, false);
            }),
            dos::kErrAccessDenied);
  EXPECT_EQ(INCHILD([] { return dos::DELETEFILE("KARTO@@.WRK"); }), dos::kErrAccessDenied);
  EXPECT_EQ(dir.READFILE("KARTO@@.WRK"), "mine");
  EXPECT_EQ(f.CLOSE(), 0);
  EXPECT_EQ(INCHILD([] {
              dos::RECORDFILE g;
              const int16_t e = g.OPEN("KARTO@@.WRK", 4, true);
              return e ? e : g.CLOSE();
            }),
            0);
  EXPECT_EQ(dir.READFILE("KARTO@@.WRK"), "");
}

TEST(DeleteFile, RemovesOrdinaryFilesOnly) {
  test_support::TEMPDIR dir;
  dir.WRITEFILE("Gone.Txt", "x");
  fs::create_directory(dir.PATH() / "SUB");
  EXPECT_EQ(dos::DELETEFILE("GONE.TXT"), 0);
  EXPECT_FALSE(fs::exists(dir.PATH() / "Gone.Txt"));
  EXPECT_EQ(dos::DELETEFILE("GONE.TXT"), dos::kErrFileNotFound);
  EXPECT_EQ(dos::DELETEFILE("NODIR\\GONE.TXT"), dos::kErrPathNotFound);
  EXPECT_EQ(dos::DELETEFILE("SUB"), dos::kErrAccessDenied);
  EXPECT_TRUE(fs::exists(dir.PATH() / "SUB"));
}

TEST(Console, CapturesOutputAndErrors) {
  console::STARTCAPTURE();
  console::WRITE("a");
  console::WRITELINE("b");
  console::ERRORLINE("bad");
  EXPECT_EQ(console::STOPCAPTURE(), "ab\r\n");
  EXPECT_EQ(console::CAPTUREDERRORS(), "bad\n");
}

TEST(Clock, FixedClockAndLocalTime) {
  wall_clock::SETFIXED({2026, 12, 31, 23, 59, 58});
  const wall_clock::DATETIME t = wall_clock::NOW();
  EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
            std::vector<int>({2026, 12, 31, 23, 59, 58}));
  wall_clock::CLEARFIXED();
  const wall_clock::DATETIME now = wall_clock::NOW();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
}

}  // namespace

// Text readers and writers, record files, deletion, console and clock.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/dos_files.h"
#include "platform/fault_injection.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// The lines of a file through ReadLine, or through ReadLineView with each
// line copied before the next read.
std::vector<std::string> ReadLines(const std::string& dosname, int16_t& err, bool by_view = false) {
  dos::TextReader r;
  std::vector<std::string> out;
  err = r.Open(dosname);
  std::string line;
  std::string_view view;
  while (err == 0 && !r.IsAtEnd()) {
    err = by_view ? r.ReadLineView(view) : r.ReadLine(line);
    if (err == 0) out.emplace_back(by_view ? std::string(view) : line);
  }
  return out;
}

TEST(TextReader, LineRules) {
  test_support::TempDir dir;
  using V = std::vector<std::string>;
  struct Case {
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
  for (const Case& c : cases) {
    dir.WriteFile("IN.TXT", c.bytes);
    int16_t err = -1;
    EXPECT_EQ(ReadLines("in.txt", err), c.want) << testing::PrintToString(c.bytes);
    EXPECT_EQ(err, 0);
    err = -1;
    EXPECT_EQ(ReadLines("in.txt", err, /*by_view=*/true), c.want) << testing::PrintToString(c.bytes);
    EXPECT_EQ(err, 0);
  }

  // Lines longer than any buffer, and a CR LF split across a buffer edge.
  std::string huge(200000, 'h');
  for (std::size_t at : {65535u, 131071u}) huge[at] = '\r', huge[at + 1] = '\n';
  dir.WriteFile("IN.TXT", huge);
  int16_t err = -1;
  const V got = ReadLines("IN.TXT", err);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0], std::string(65535, 'h'));
  EXPECT_EQ(got[1], std::string(131071 - 65537, 'h'));
  EXPECT_EQ(got[2], std::string(200000 - 131073, 'h'));
  EXPECT_EQ(ReadLines("IN.TXT", err, /*by_view=*/true), got);
  EXPECT_EQ(err, 0);

  // Reading past the end is an error, not an endless stream of empty lines.
  dos::TextReader r;
  ASSERT_EQ(r.Open("IN.TXT"), 0);
  std::string line;
  while (!r.IsAtEnd()) ASSERT_EQ(r.ReadLine(line), 0);
  EXPECT_NE(r.ReadLine(line), 0);
  r.Close();
  EXPECT_TRUE(r.IsAtEnd());
}

TEST(TextWriter, WritesLinesAndAppends) {
  test_support::TempDir dir;
  dos::TextWriter w;
  ASSERT_EQ(w.Open("Report.Txt", false), 0);
  EXPECT_EQ(w.WriteLine("first"), 0);
  EXPECT_EQ(w.Write("x"), 0);
  EXPECT_EQ(w.Close(), 0);
  EXPECT_FALSE(w.IsOpen());
  ASSERT_EQ(w.Open("REPORT.TXT", true), 0);  // the existing file, in any case
  EXPECT_EQ(w.WriteLine("more"), 0);
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(dir.ReadFile("Report.Txt"), "first\r\nxmore\r\n");
  ASSERT_EQ(w.Open("report.txt", false), 0);
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(dir.ReadFile("Report.Txt"), "");
  EXPECT_EQ(fs::directory_iterator(dir.Path())->path().filename(), "Report.Txt");

  // A large output arrives whole.
  std::string big;
  ASSERT_EQ(w.Open("BIG.TXT", false), 0);
  for (int i = 0; i < 20000; ++i) {
    const std::string line = std::to_string(i) + std::string(40, '.');
    big += line + "\r\n";
    ASSERT_EQ(w.WriteLine(line), 0);
  }
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(dir.ReadFile("BIG.TXT"), big);
}

// Text from views, and texts longer than the writer's buffer, arrive whole
// and in order.
TEST(TextWriter, ViewsAndLongTexts) {
  test_support::TempDir dir;
  dos::TextWriter w;
  ASSERT_EQ(w.Open("V.TXT", false), 0);
  const std::string source = "headline|body";
  std::string want;
  EXPECT_EQ(w.WriteLineView(std::string_view(source).substr(0, 8)), 0);
  want += "headline\r\n";
  EXPECT_EQ(w.WriteView(std::string_view(source).substr(9)), 0);
  want += "body";
  EXPECT_EQ(w.WriteLineView(""), 0);
  want += "\r\n";
  for (std::size_t size : {70000u, 10u, 300000u, 65534u, 1u}) {
    const std::string text(size, static_cast<char>('a' + size % 26));
    EXPECT_EQ(w.WriteView(text), 0);
    EXPECT_EQ(w.WriteLine(text), 0);
    want += text + text + "\r\n";
  }
  EXPECT_EQ(w.Close(), 0);
  EXPECT_EQ(dir.ReadFile("V.TXT"), want);
  EXPECT_EQ(w.WriteLineView("closed"), dos::kErrOther);
}

TEST(TextWriter, FailuresAreKeptAndReported) {
  test_support::TempDir dir;
  fs::create_directory(dir.Path() / "SUB");
  dos::TextWriter w;
  EXPECT_EQ(w.Open("NODIR\\OUT.TXT", false), dos::kErrPathNotFound);
  EXPECT_EQ(w.Open("SUB", false), dos::kErrAccessDenied);
  EXPECT_EQ(w.Open("Q:\\OUT.TXT", false), dos::kErrInvalidDrive);
  EXPECT_EQ(w.Open("OUT/TXT", false), dos::kErrBadFileName);
  EXPECT_FALSE(w.IsOpen());

  // A full disk: the first failure sticks and later text is not written.
  fault::Install({.op = fault::Op::kWrite, .error = ENOSPC, .byte_budget = 10, .path_suffix = ".TXT"});
  ASSERT_EQ(w.Open("FULL.TXT", false), 0);
  EXPECT_EQ(w.WriteLine("0123456789ABCDEF"), 0);  // still buffered
  EXPECT_EQ(w.Flush(), dos::kErrDiskFull);
  EXPECT_EQ(w.WriteLine("more"), dos::kErrDiskFull);
  EXPECT_EQ(w.Error(), dos::kErrDiskFull);
  EXPECT_EQ(w.Close(), dos::kErrDiskFull);
  fault::Clear();
  EXPECT_EQ(dir.ReadFile("FULL.TXT"), "0123456789");
  // Record files are not affected by a failure meant for text writers.
  fault::Install({.op = fault::Op::kWrite, .error = ENOSPC, .byte_budget = 0, .path_suffix = ".TXT"});
  dos::RecordFile f;
  ASSERT_EQ(f.Open("W.WRK", 4, true), 0);
  EXPECT_EQ(f.Write(1, "abcd"), 0);
  EXPECT_EQ(f.Close(), 0);
  fault::Clear();

  // The host's own full device.
  if (fs::exists("/dev/full")) {
    ASSERT_EQ(w.Open("C:\\DEV\\FULL", false), 0);
    w.WriteLine("x");
    EXPECT_EQ(w.Close(), dos::kErrDiskFull);
  }
  // A directory the user may not write (root may write anywhere).
  if (geteuid() != 0) {
    fs::permissions(dir.Path() / "SUB", fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(w.Open("SUB\\OUT.TXT", false), dos::kErrAccessDenied);
  }
}

TEST(RecordFile, RecordsAreNumberedFromOneAndReadBackAsWritten) {
  test_support::TempDir dir;
  dos::RecordFile f;
  EXPECT_EQ(f.Open("NONE.WRK", 8, false), dos::kErrFileNotFound);
  EXPECT_EQ(f.Open("NODIR\\A.WRK", 8, true), dos::kErrPathNotFound);
  ASSERT_EQ(f.Open("A.WRK", 8, true), 0);
  EXPECT_EQ(f.RecordLength(), 8u);
  EXPECT_EQ(f.RecordCount(), 0);
  std::string d;
  EXPECT_EQ(f.Read(1, d), 0);
  EXPECT_EQ(d, std::string(8, ' '));
  EXPECT_EQ(f.Write(1, "first"), 0);
  EXPECT_EQ(f.Write(4, "fourth-and-cut"), 0);  // records 2 and 3 become blanks
  EXPECT_EQ(f.RecordCount(), 4);
  EXPECT_EQ(f.Read(4, d), 0);
  EXPECT_EQ(d, "fourth-a");
  EXPECT_EQ(f.Read(1, d), 0);
  EXPECT_EQ(d, "first   ");
  EXPECT_EQ(f.Write(1, "again"), 0);  // a rewrite is seen by the next read
  EXPECT_EQ(f.Read(1, d), 0);
  EXPECT_EQ(d, "again   ");
  EXPECT_EQ(f.Read(0, d), dos::kErrOther);
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(dir.ReadFile("A.WRK"), "again   " + std::string(16, ' ') + "fourth-a");

  // Many records through the read window, forwards and backwards, with rewrites.
  ASSERT_EQ(f.Open("a.wrk", 97, true), 0);
  for (long n = 1; n <= 3000; ++n) ASSERT_EQ(f.Write(n, "R" + std::to_string(n)), 0);
  for (long n = 3000; n >= 1; n -= 7) {
    ASSERT_EQ(f.Read(n, d), 0);
    ASSERT_EQ(d.substr(0, d.find(' ')), "R" + std::to_string(n));
    ASSERT_EQ(f.Write(n, "X" + std::to_string(n)), 0);
    ASSERT_EQ(f.Read(n, d), 0);
    ASSERT_EQ(d.substr(0, d.find(' ')), "X" + std::to_string(n));
  }
  EXPECT_EQ(f.Close(), 0);
  ASSERT_EQ(f.Open("A.WRK", 97, false), 0);  // reopened, the data is still there
  EXPECT_EQ(f.RecordCount(), 3000);
  ASSERT_EQ(f.Read(2994, d), 0);
  EXPECT_EQ(d.substr(0, 5), "R2994");
  ASSERT_EQ(f.Read(2993, d), 0);
  EXPECT_EQ(d.substr(0, 5), "X2993");
  EXPECT_EQ(f.Close(), 0);

}

// ReadInto and WriteView are Read and Write on plain bytes: exactly the
// record's length is touched, whatever the data around it.
TEST(RecordFile, BytesInPlaceOfStrings) {
  test_support::TempDir dir;
  dos::RecordFile f;
  ASSERT_EQ(f.Open("B.WRK", 8, true), 0);
  const std::string text = "0123456789abcdef";
  EXPECT_EQ(f.WriteView(1, std::string_view(text).substr(2, 5)), 0);  // not NUL-terminated, padded
  EXPECT_EQ(f.WriteView(3, text), 0);                                 // cut; record 2 becomes blanks
  char buf[10];
  auto read = [&](long n) {
    std::memset(buf, '#', sizeof buf);
    const int16_t e = f.ReadInto(n, buf);
    EXPECT_EQ(std::string(buf + 8, 2), "##") << "record " << n << " overran";
    return e == 0 ? std::string(buf, 8) : "error " + std::to_string(e);
  };
  EXPECT_EQ(read(1), "23456   ");
  EXPECT_EQ(read(2), std::string(8, ' '));
  EXPECT_EQ(read(3), "01234567");
  EXPECT_EQ(read(9), std::string(8, ' '));  // beyond the end
  EXPECT_EQ(read(0), "error " + std::to_string(dos::kErrOther));
  EXPECT_EQ(std::string(buf, 8), std::string(8, '#'));  // a refused read leaves the bytes alone
  EXPECT_EQ(f.Close(), 0);

  // Reopened, records come from the disk through windows of any position,
  // and a short last record reads as blanks past its end.
  dir.WriteFile("B.WRK", dir.ReadFile("B.WRK") + "tail");
  ASSERT_EQ(f.Open("B.WRK", 8, false), 0);
  EXPECT_EQ(read(3), "01234567");
  EXPECT_EQ(read(4), "tail    ");  // not a whole record, not counted
  EXPECT_EQ(f.RecordCount(), 3);
  EXPECT_EQ(f.Close(), 0);
  ASSERT_EQ(f.Open("C.WRK", 97, true), 0);
  for (long n = 1; n <= 5000; ++n) ASSERT_EQ(f.WriteView(n, "R" + std::to_string(n)), 0);
  char rec[97];
  for (long n : {5000L, 1L, 2500L, 4999L, 700L}) {
    ASSERT_EQ(f.ReadInto(n, rec), 0);
    EXPECT_EQ(std::string(rec, rec + 97), ("R" + std::to_string(n)).append(96 - std::to_string(n).size(), ' '));
  }
  EXPECT_EQ(f.Close(), 0);
}

// Record files, readers and writers in separate threads share nothing: each
// keeps its own lock, records and lines while the others open, close and
// delete theirs.
TEST(DosFiles, SeparateFilesInSeparateThreads) {
  test_support::TempDir dir;
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + "\n";
  dir.WriteFile("IN.TXT", text);
  constexpr int kThreads = 4;
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &text, &failures] {
      std::string& failed = failures[static_cast<std::size_t>(t)];
      const std::string work = "T" + std::to_string(t) + ".WRK";
      const std::string out = "T" + std::to_string(t) + ".TXT";
      for (int round = 0; round < 30 && failed.empty(); ++round) {
        dos::RecordFile f;
        if (f.Open(work, 16, true) != 0) failed = "create";
        for (long n = 1; n <= 50 && failed.empty(); ++n)
          if (f.Write(n, std::to_string(t * 1000 + n)) != 0) failed = "write";
        if (f.CloseKeepingLock() != 0) failed = "close";
        if (f.Open(work, 16, false) != 0) failed = "reopen";  // the kept lock is still this process's
        std::string rec;
        if (f.Read(50, rec) != 0 || rec.substr(0, rec.find(' ')) != std::to_string(t * 1000 + 50)) failed = "read";
        f.Close();
        if (dos::DeleteFile(work) != 0) failed = "delete";

        dos::TextReader r;
        dos::TextWriter w;
        if (r.Open("IN.TXT") != 0 || w.Open(out, false) != 0) failed = "open text";
        std::string_view piece;
        bool ended = false;
        while (failed.empty() && !r.IsAtEnd()) {
          if (r.ReadPieceView(piece, 7, ended) != 0) failed = "read piece";
          if (ended ? w.WriteLineView(piece) : w.WriteView(piece)) failed = "write text";
        }
        if (w.Close() != 0) failed = "close text";
      }
      std::string want;
      for (std::size_t at = 0; at < text.size();) {
        const std::size_t nl = text.find('\n', at);
        want += text.substr(at, nl - at) + "\r\n";
        at = nl + 1;
      }
      std::ifstream in(out, std::ios::binary);
      const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      if (failed.empty() && got != want) failed = "copied text";
    });
  }
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(failures[static_cast<std::size_t>(t)], "") << "thread " << t;
  dos::ReleaseKeptLocks();
}

// Records are written behind: a disk that fills up shows when they go out,
// and from then on every flush and close reports it.
TEST(RecordFile, AFullDiskIsReportedWhenTheRecordsGoOut) {
  test_support::TempDir dir;
  dos::RecordFile f;
  std::string d;
  fault::Install({.op = fault::Op::kWrite, .error = ENOSPC, .byte_budget = 97, .path_suffix = ".WRK"});
  ASSERT_EQ(f.Open("A.WRK", 97, true), 0);
  EXPECT_EQ(f.Write(1, "ok"), 0);
  EXPECT_EQ(f.Write(2, "no room"), 0);
  EXPECT_EQ(f.Read(2, d), 0);
  EXPECT_EQ(d.substr(0, 7), "no room");
  EXPECT_EQ(f.Close(), dos::kErrDiskFull);
  fault::Clear();
  EXPECT_EQ(dir.ReadFile("A.WRK"), "ok" + std::string(95, ' '));

  // A failure while the window moves on: later writes are refused and the
  // close still tells, also when the lock is kept.
  fault::Install({.op = fault::Op::kWrite, .error = ENOSPC, .byte_budget = 97 * 100, .path_suffix = ".WRK"});
  ASSERT_EQ(f.Open("A.WRK", 97, true), 0);
  int16_t first = 0;
  long n = 1;
  for (; n <= 20000 && first == 0; ++n) first = f.Write(n, "R" + std::to_string(n));
  EXPECT_EQ(first, dos::kErrDiskFull);
  fault::Clear();
  EXPECT_EQ(f.Write(n, "late"), dos::kErrDiskFull);
  EXPECT_EQ(f.Flush(), dos::kErrDiskFull);
  EXPECT_EQ(f.Read(100, d), 0);  // what reached the disk reads back
  EXPECT_EQ(d.substr(0, 4), "R100");
  EXPECT_EQ(f.CloseKeepingLock(), dos::kErrDiskFull);
  dos::ReleaseKeptLocks();
  EXPECT_EQ(dir.ReadFile("A.WRK").size(), 97u * 100);

  // A record far past the end: the blanks between are written as well.
  ASSERT_EQ(f.Open("A.WRK", 97, true), 0);
  EXPECT_EQ(f.Write(2, "two"), 0);
  EXPECT_EQ(f.Write(30000, "far"), 0);
  EXPECT_EQ(f.Write(30001, "next"), 0);
  EXPECT_EQ(f.Read(2, d), 0);
  EXPECT_EQ(d.substr(0, 4), "two ");
  EXPECT_EQ(f.RecordCount(), 30001);
  EXPECT_EQ(f.Close(), 0);
  const std::string all = dir.ReadFile("A.WRK");
  ASSERT_EQ(all.size(), 97u * 30001);
  EXPECT_EQ(all.substr(97 * 29999, 4), "far ");
  EXPECT_EQ(all.substr(97 * 30000, 5), "next ");
  EXPECT_EQ(all.find_first_not_of(' ', 97 * 1 + 3), 97u * 29999);
}

// Runs fn in a child process and returns its exit code.
template <class Fn>
int RunInChild(Fn fn) {
  const pid_t pid = fork();
  if (pid == 0) _exit(fn());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RecordFile, ASecondRunCannotTakeOrDeleteALockedFile) {
  test_support::TempDir dir;
  dos::RecordFile f;
  ASSERT_EQ(f.Open("KARTO@@.WRK", 4, true), 0);
  ASSERT_EQ(f.Write(1, "mine"), 0);
  ASSERT_EQ(f.Flush(), 0);
  EXPECT_EQ(RunInChild([] {
              dos::RecordFile g;
              return g.Open("karto@@.wrk", 4, true);
            }),
            dos::kErrAccessDenied);
  EXPECT_EQ(RunInChild([] {
              dos::RecordFile g;
              return g.Open("KARTO@@.WRK", 4, false);
            }),
            dos::kErrAccessDenied);
  EXPECT_EQ(RunInChild([] { return dos::DeleteFile("KARTO@@.WRK"); }), dos::kErrAccessDenied);
  EXPECT_EQ(dir.ReadFile("KARTO@@.WRK"), "mine");
  EXPECT_EQ(f.Close(), 0);
  EXPECT_EQ(RunInChild([] {
              dos::RecordFile g;
              const int16_t e = g.Open("KARTO@@.WRK", 4, true);
              return e ? e : g.Close();
            }),
            0);
  EXPECT_EQ(dir.ReadFile("KARTO@@.WRK"), "");
}

TEST(DeleteFile, RemovesOrdinaryFilesOnly) {
  test_support::TempDir dir;
  dir.WriteFile("Gone.Txt", "x");
  fs::create_directory(dir.Path() / "SUB");
  EXPECT_EQ(dos::DeleteFile("GONE.TXT"), 0);
  EXPECT_FALSE(fs::exists(dir.Path() / "Gone.Txt"));
  EXPECT_EQ(dos::DeleteFile("GONE.TXT"), dos::kErrFileNotFound);
  EXPECT_EQ(dos::DeleteFile("NODIR\\GONE.TXT"), dos::kErrPathNotFound);
  EXPECT_EQ(dos::DeleteFile("SUB"), dos::kErrAccessDenied);
  EXPECT_TRUE(fs::exists(dir.Path() / "SUB"));
}

// A long line costs no more memory than its first part: ReadLine keeps that
// part and says so, ReadPiece hands the whole line over in pieces.
TEST(TextReader, LongLinesInBoundedPieces) {
  test_support::TempDir dir;
  const std::size_t max = dos::TextReader::kMaxLineLength;
  const std::string longline = std::string(max, 'a') + "rest";
  dir.WriteFile("IN.TXT", longline + "\nnext\r\n" + std::string(max - 1, 'b') + "\r\n");
  dos::TextReader r;
  ASSERT_EQ(r.Open("IN.TXT"), 0);
  std::string line;
  ASSERT_EQ(r.ReadLine(line), 0);
  EXPECT_EQ(line, std::string(max, 'a'));
  EXPECT_TRUE(r.LastLineWasCut());
  ASSERT_EQ(r.ReadLine(line), 0);
  EXPECT_EQ(line, "next");
  EXPECT_FALSE(r.LastLineWasCut());
  ASSERT_EQ(r.ReadLine(line), 0);  // the CR of a CR LF at the edge still goes
  EXPECT_EQ(line, std::string(max - 1, 'b'));
  EXPECT_FALSE(r.LastLineWasCut());
  EXPECT_TRUE(r.IsAtEnd());

  // Pieces of any size join to the lines; a CR at a piece's edge waits for
  // the next piece.
  for (std::size_t size : {2u, 3u, 7u, 65536u}) {
    dir.WriteFile("IN.TXT", "abc\r\ndefgh\r\r\nij\rk\nlast\r");
    ASSERT_EQ(r.Open("IN.TXT"), 0);
    std::vector<std::string> lines;
    std::string joined, piece;
    while (!r.IsAtEnd()) {
      bool ended = false;
      ASSERT_EQ(r.ReadPiece(piece, size, ended), 0);
      EXPECT_LE(piece.size(), size);
      joined += piece;
      if (ended) {
        lines.push_back(joined);
        joined.clear();
      }
    }
    EXPECT_EQ(lines, std::vector<std::string>({"abc", "defgh\r", "ij\rk", "last\r"})) << size;
    // Rewound, the same file is read again from its first line.
    ASSERT_EQ(r.Rewind(), 0);
    ASSERT_EQ(r.ReadLine(line), 0);
    EXPECT_EQ(line, "abc");
  }
}

// Replacing: the target changes only at Commit; appending: Abandon cuts the
// file back to its earlier length, or removes a file the stage created.
// ReadPieceView hands over the very pieces ReadPiece gives, also where
// lines and CR LF pairs straddle the reader's buffer or a piece's edge.
TEST(TextReader, PieceViewsMatchPieces) {
  test_support::TempDir dir;
  std::string text;
  for (int i = 0; text.size() < 300000; ++i) {
    text.append(static_cast<std::size_t>((i * 7919) % 150), static_cast<char>('a' + i % 26));
    text += (i % 3 == 0) ? "\r\n" : (i % 5 == 0) ? "\r" : "\n";
  }
  // Line ends around the 64 KiB edges of the buffer.
  for (std::size_t edge : {65535u, 65536u, 131071u, 131072u}) text.replace(edge - 1, 2, "\r\n");
  text += "no end\r";
  dir.WriteFile("IN.TXT", text);
  for (std::size_t size : {2u, 3u, 64u, 4096u, 65536u, 100000u}) {
    dos::TextReader copied, viewed;
    ASSERT_EQ(copied.Open("IN.TXT"), 0);
    ASSERT_EQ(viewed.Open("IN.TXT"), 0);
    std::string piece;
    std::string_view view;
    long pieces = 0;
    while (!copied.IsAtEnd()) {
      bool ended = false, view_ended = false;
      ASSERT_EQ(copied.ReadPiece(piece, size, ended), 0);
      ASSERT_FALSE(viewed.IsAtEnd());
      ASSERT_EQ(viewed.ReadPieceView(view, size, view_ended), 0);
      ASSERT_EQ(view, piece) << "size " << size << " piece " << pieces;
      ASSERT_EQ(view_ended, ended) << "size " << size << " piece " << pieces;
      ++pieces;
    }
    EXPECT_TRUE(viewed.IsAtEnd());
    bool ended = false;
    EXPECT_EQ(viewed.ReadPieceView(view, size, ended), dos::kErrOther);  // past the end
    EXPECT_EQ(viewed.ReadPieceView(view, 1, ended), dos::kErrOther);
  }
  // A failed read is handed over once, as by ReadPiece.
  dos::TextReader r;
  ASSERT_EQ(r.Open("IN.TXT"), 0);
  fault::Install({.op = fault::Op::kRead, .nth = 2, .error = EIO, .path_suffix = ""});
  std::string_view view;
  bool ended = false;
  int16_t e = 0;
  while (e == 0 && !r.IsAtEnd()) e = r.ReadPieceView(view, 65536, ended);
  fault::Clear();
  EXPECT_EQ(e, dos::kErrDeviceIo);
  EXPECT_TRUE(r.IsAtEnd());
}

TEST(StagedOutput, TargetChangesOnlyWhenCommitted) {
  test_support::TempDir dir;
  auto write = [](const char* name, const std::string& text, bool append) {
    dos::TextWriter w;
    EXPECT_EQ(w.Open(name, append), 0);
    w.Write(text);
    return w.Close();
  };
  auto entries = [&] {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  };
  dir.WriteFile("OUT.RPT", "EARLIER");
  for (bool commit : {false, true}) {
    dos::StagedOutput stage;
    ASSERT_EQ(stage.Begin("out.rpt", false), 0);
    EXPECT_TRUE(stage.IsActive());
    EXPECT_EQ(write("OUT.RPT", "new", false), 0);
    EXPECT_EQ(write("OUT.RPT", " text", true), 0);
    EXPECT_EQ(dir.ReadFile("OUT.RPT"), "EARLIER");
    EXPECT_EQ(entries().size(), 2u);  // the target and the new text beside it
    if (commit)
      EXPECT_EQ(stage.Commit(), 0);
    else
      stage.Abandon();
    EXPECT_FALSE(stage.IsActive());
    EXPECT_EQ(dir.ReadFile("OUT.RPT"), commit ? "new text" : "EARLIER");
    EXPECT_EQ(entries(), std::vector<std::string>({"OUT.RPT"}));
  }
  // After the stage, writers reach the file itself again.
  EXPECT_EQ(write("OUT.RPT", "+", true), 0);
  EXPECT_EQ(dir.ReadFile("OUT.RPT"), "new text+");

  {
    dos::StagedOutput stage;
    ASSERT_EQ(stage.Begin("OUT.RPT", true), 0);
    EXPECT_EQ(write("OUT.RPT", " appended", true), 0);
    EXPECT_EQ(dir.ReadFile("OUT.RPT"), "new text+ appended");
  }  // abandoned when it goes
  EXPECT_EQ(dir.ReadFile("OUT.RPT"), "new text+");
  {
    dos::StagedOutput stage;
    ASSERT_EQ(stage.Begin("NEW.RPT", true), 0);
    EXPECT_EQ(write("NEW.RPT", "x", true), 0);
  }
  EXPECT_FALSE(fs::exists(dir.Path() / "NEW.RPT"));

  // The text goes where a link points; a device is written directly.
  fs::create_symlink("OUT.RPT", dir.Path() / "link.rpt");
  {
    dos::StagedOutput stage;
    ASSERT_EQ(stage.Begin("LINK.RPT", false), 0);
    EXPECT_EQ(write("LINK.RPT", "via link", false), 0);
    EXPECT_EQ(stage.Commit(), 0);
  }
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.rpt"));
  EXPECT_EQ(dir.ReadFile("OUT.RPT"), "via link");
  dos::StagedOutput device;
  EXPECT_EQ(device.Begin("C:\\DEV\\NULL", false), 0);
  EXPECT_FALSE(device.IsActive());
  dos::StagedOutput bad;
  EXPECT_EQ(bad.Begin("NODIR\\OUT.RPT", false), dos::kErrPathNotFound);
  fs::create_directory(dir.Path() / "SUB");
  EXPECT_EQ(bad.Begin("SUB", false), dos::kErrAccessDenied);
}

TEST(IsSameFile, AnySpellingOrLinkOfTheSameFile) {
  test_support::TempDir dir;
  dir.WriteFile("CUSTOMER.CPY", "x");
  dir.WriteFile("OTHER.CPY", "x");
  dir.WriteFile("long customer name.cpy", "y");
  fs::create_symlink("CUSTOMER.CPY", dir.Path() / "SOFT.CPY");
  fs::create_hard_link(dir.Path() / "CUSTOMER.CPY", dir.Path() / "HARD.CPY");
  fs::create_directory(dir.Path() / "SUB");
  struct Case {
    const char* a;
    const char* b;
    bool same;
  } cases[] = {
      {"CUSTOMER.CPY", "customer.cpy", true},  {"CUSTOMER.CPY", "SOFT.CPY", true},
      {"CUSTOMER.CPY", "HARD.CPY", true},      {"CUSTOMER.CPY", "SUB\\..\\CUSTOMER.CPY", true},
      {"LONGCU~1.CPY", "long customer name.cpy", true},
      {"CUSTOMER.CPY", "OTHER.CPY", false},    {"CUSTOMER.CPY", "NEW.RPT", false},
      {"NEW.RPT", "NEW.RPT", false},  // nothing there yet
  };
  for (const Case& c : cases) EXPECT_EQ(dos::IsSameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

// The work file is made new: a name planted before (a link, a second name of
// another file) is removed, and what it pointed to stays as it was.
TEST(RecordFile, CreatingNeverWritesThroughAnExistingName) {
  test_support::TempDir dir;
  dir.WriteFile("PRECIOUS.TXT", "keep");
  for (bool symbolic : {true, false}) {
    if (symbolic)
      fs::create_symlink("PRECIOUS.TXT", dir.Path() / "W.WRK");
    else
      fs::create_hard_link(dir.Path() / "PRECIOUS.TXT", dir.Path() / "W.WRK");
    dos::RecordFile f;
    ASSERT_EQ(f.Open("W.WRK", 4, true), 0);
    EXPECT_EQ(f.Write(1, "work"), 0);
    EXPECT_EQ(f.Close(), 0);
    EXPECT_EQ(dir.ReadFile("PRECIOUS.TXT"), "keep");
    EXPECT_FALSE(fs::is_symlink(dir.Path() / "W.WRK"));
    EXPECT_EQ(dir.ReadFile("W.WRK"), "work");
    fs::remove(dir.Path() / "W.WRK");
  }
  // Opening an existing file does not follow a link either.
  fs::create_symlink("PRECIOUS.TXT", dir.Path() / "W.WRK");
  dos::RecordFile f;
  EXPECT_NE(f.Open("W.WRK", 4, false), 0);
}

// A record that cannot be read is kept as a failure of the file: later
// writes are refused and the close reports it.
TEST(RecordFile, AFailedReadIsKept) {
  test_support::TempDir dir;
  dos::RecordFile f;
  ASSERT_EQ(f.Open("A.WRK", 97, true), 0);
  for (long n = 1; n <= 3000; ++n) ASSERT_EQ(f.Write(n, "R"), 0);
  fault::Install({.op = fault::Op::kRead, .nth = 1, .error = EIO, .path_suffix = ""});
  std::string d;
  EXPECT_EQ(f.Read(1, d), dos::kErrDeviceIo);  // outside the window: read from the disk
  fault::Clear();
  EXPECT_EQ(f.Write(1, "X"), dos::kErrDeviceIo);
  EXPECT_EQ(f.Close(), dos::kErrDeviceIo);
}

// Interrupted calls are made again; a lookup that meets an I/O error is
// kept for the caller, who can tell it from a name that is not there.
TEST(FaultInjection, RetriesAndLookupFailures) {
  test_support::TempDir dir;
  dir.WriteFile("IN.TXT", "one\n");
  for (fault::Op op : {fault::Op::kOpen, fault::Op::kRead, fault::Op::kStat, fault::Op::kClose}) {
    fault::Install({.op = op, .nth = 1, .error = EINTR, .path_suffix = ""});
    int16_t err = -1;
    EXPECT_EQ(ReadLines("IN.TXT", err), std::vector<std::string>({"one"})) << fault::OpName(op);
    EXPECT_EQ(err, 0);
  }
  fault::Install({.op = fault::Op::kRead, .nth = 1, .error = EAGAIN, .path_suffix = ""});
  int16_t err = -1;
  EXPECT_EQ(ReadLines("IN.TXT", err), std::vector<std::string>({"one"}));

  dos::TakeLookupFailure();
  EXPECT_FALSE(dos::FileExists("NONE.TXT"));
  EXPECT_EQ(dos::TakeLookupFailure(), 0);
  fault::Install({.op = fault::Op::kDirectory, .nth = 1, .error = EIO, .path_suffix = ""});
  EXPECT_FALSE(dos::FileExists("IN.TXT"));
  EXPECT_EQ(dos::TakeLookupFailure(), dos::kErrDeviceIo);
  EXPECT_EQ(dos::TakeLookupFailure(), 0);  // taken once
  fault::Clear();
}

TEST(Console, CapturesOutputAndErrors) {
  console::StartCapture();
  console::Write("a");
  console::WriteLine("b");
  console::WriteErrorLine("bad");
  EXPECT_EQ(console::StopCapture(), "ab\r\n");
  EXPECT_EQ(console::CapturedErrors(), "bad\n");
}

TEST(Clock, FixedClockAndLocalTime) {
  wall_clock::SetFixedTime({2026, 12, 31, 23, 59, 58});
  const wall_clock::DateTime t = wall_clock::Now();
  EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.hour, t.minute, t.second}),
            std::vector<int>({2026, 12, 31, 23, 59, 58}));
  wall_clock::ClearFixedTime();
  const wall_clock::DateTime now = wall_clock::Now();
  EXPECT_GE(now.year, 2024);
  EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
}

}  // namespace

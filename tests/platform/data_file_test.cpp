// Data files read by offset and the decoded output's all-or-nothing file.
#include "platform/data_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos_files.h"
#include "platform/fault_injection.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// Exercises reading a file by offset and writing an output that takes its final name only on a
// successful Close. Each test builds its own temporary directory, turns names into full paths
// there, and judges results by error codes, file contents and, for output, the directory listing,
// where a leftover temporary file would show. Failures come from a fault plan installed just
// before the calls under test and cleared afterwards, so that setup and checks run without it.
std::string In(const test_support::TempDir& dir, const std::string& name) { return (dir.Path() / name).string(); }

// Names in the directory, temporary files included.
std::vector<std::string> Entries(const test_support::TempDir& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir.Path())) names.push_back(e.path().filename().string());
  // Directory iteration has no specified order, so the names are sorted before they are compared
  // with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

TEST(DataFile, OpenRefusesWhatIsNoReadableFile) {
  test_support::TempDir dir;
  dir.WriteFile("plain", "x");
  fs::create_directory(dir.Path() / "sub");
  // Mode 0600 lets the owner read the pipe, so the refusal expected below comes from the kind of
  // file and not from its permissions.
  ASSERT_EQ(::mkfifo(In(dir, "pipe").c_str(), 0600), 0);
  struct Case {
    std::string path;
    int16_t want;
  } cases[] = {
      {In(dir, "missing"), dos::kErrFileNotFound},
      {In(dir, "nodir/file"), dos::kErrPathNotFound},
      {In(dir, "plain/file"), dos::kErrPathNotFound},
      {In(dir, "sub"), dos::kErrAccessDenied},
      {In(dir, "pipe"), dos::kErrAccessDenied},  // refused, not waited on
      {"", dos::kErrFileNotFound},
  };
  for (const Case& c : cases) {
    dos::DataFile f;
    EXPECT_EQ(f.Open(c.path), c.want) << c.path;
    EXPECT_FALSE(f.IsOpen());
  }
  // Root bypasses permission bits and could open the file, so this case holds only for ordinary
  // users.
  if (::geteuid() != 0) {
    dir.WriteFile("secret", "x");
    fs::permissions(dir.Path() / "secret", fs::perms::none);
    dos::DataFile f;
    EXPECT_EQ(f.Open(In(dir, "secret")), dos::kErrAccessDenied);
  }
}

TEST(DataFile, ReadsRangesFromSeveralThreads) {
  test_support::TempDir dir;
  std::string bytes(3 << 20, '\0');
  // The i / 251 term keeps the pattern from repeating every 256 bytes: offset 0 holds 0, while
  // offset 256 holds 1792 + 1, which is 1 as a byte. A read from a wrong offset therefore shows up
  // as mismatches.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  dir.WriteFile("data", bytes);
  dos::DataFile f;
  ASSERT_EQ(f.Open(In(dir, "data")), 0);
  EXPECT_EQ(f.Size(), static_cast<int64_t>(bytes.size()));
  f.AdviseSequential(0, 0);
  constexpr int kThreads = 6;
  // 3145728 / 6 is exactly 524288, so the threads' ranges cover the file with no remainder.
  const int64_t part = f.Size() / kThreads;
  // A thread whose read fails or comes up short leaves its -1, which the final check tells apart
  // from a count of wrong bytes. Each thread writes only its own element, so no lock is needed.
  std::vector<int> mismatches(kThreads, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      std::vector<uint8_t> buf(static_cast<std::size_t>(part));
      int64_t got = 0;
      if (f.Read(t * part, part, buf.data(), got) != 0 || got != part) return;
      mismatches[t] = 0;
      // Where char is signed, a stored 0xFF would compare as -1 against 255, hence the cast to
      // uint8_t.
      for (int64_t i = 0; i < part; ++i)
        if (buf[i] != static_cast<uint8_t>(bytes[t * part + i])) ++mismatches[t];
    });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << t;
  uint8_t tail[10];
  int64_t got = -1;
  // A range running over the end is no error: 10 bytes are asked for, 4 are left, and got tells
  // the caller so.
  EXPECT_EQ(f.Read(f.Size() - 4, 10, tail, got), 0);
  EXPECT_EQ(got, 4);
  EXPECT_EQ(f.Read(f.Size() + 5, 10, tail, got), 0);
  EXPECT_EQ(got, 0);
  fault::Fault fail;
  fail.op = fault::Op::kRead;
  fail.nth = 1;
  fail.error = EIO;
  fault::Install(fail);
  EXPECT_EQ(f.Read(0, 10, tail, got), dos::kErrDeviceIo);
  fault::Clear();
}

TEST(DataOutput, FileAppearsOnlyWhenClosed) {
  test_support::TempDir dir;
  dir.WriteFile("out.jsonl", "old\n");
  dos::DataOutput out;
  ASSERT_EQ(out.Create(In(dir, "out.jsonl")), 0);
  ASSERT_EQ(out.Write("new ", 4), 0);
  ASSERT_EQ(out.Write("data\n", 5), 0);
  EXPECT_EQ(dir.ReadFile("out.jsonl"), "old\n") << "not replaced before Close";
  EXPECT_EQ(out.BytesWritten(), 9);
  EXPECT_EQ(out.Close(), 0);
  EXPECT_EQ(dir.ReadFile("out.jsonl"), "new data\n");
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"out.jsonl"});
  {
    dos::DataOutput dropped;
    ASSERT_EQ(dropped.Create(In(dir, "never.csv")), 0);
    ASSERT_EQ(dropped.Write("partial", 7), 0);
  }  // destroyed without Close
  // The listing shows both that never.csv was not created and that its temporary file is gone.
  EXPECT_EQ(Entries(dir), std::vector<std::string>{"out.jsonl"});
}

TEST(DataOutput, FailedWritesLeaveNothingThatLooksComplete) {
  test_support::TempDir dir;
  dir.WriteFile("out.csv", "previous run\n");
  // A row fails either the nth call of an operation or, with nth 0, the write that exceeds the
  // byte budget. The loop offers 12 bytes, so a budget of 6 runs out midway.
  struct Case {
    fault::Op op;
    long nth;
    long budget;
    int error;
    int16_t want;
  } cases[] = {
      {fault::Op::kWrite, 0, 6, ENOSPC, dos::kErrDiskFull},  // the disk fills after 6 bytes
      {fault::Op::kWrite, 2, -1, EIO, dos::kErrDeviceIo},
      {fault::Op::kRename, 1, -1, EIO, dos::kErrDeviceIo},
      {fault::Op::kClose, 1, -1, EIO, dos::kErrDeviceIo},
  };
  for (const Case& c : cases) {
    dos::DataOutput out;
    ASSERT_EQ(out.Create(In(dir, "out.csv")), 0);
    fault::Fault f;
    f.op = c.op;
    f.nth = c.nth;
    f.byte_budget = c.budget;
    f.error = c.error;
    // Installed after Create, so that only the writes and the Close can meet the fault.
    fault::Install(f);
    int16_t err = 0;
    for (int i = 0; i < 3 && err == 0; ++i) err = out.Write("abcd", 4);
    const int16_t closed = out.Close();
    fault::Clear();
    // The failure may surface in a Write or not until Close, so the first nonzero code is the one
    // compared.
    EXPECT_EQ(err != 0 ? err : closed, c.want) << fault::OpName(c.op);
    EXPECT_NE(closed, 0) << "a failure is never reported as success";
    EXPECT_EQ(dir.ReadFile("out.csv"), "previous run\n");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"out.csv"}) << fault::OpName(c.op);
  }
}

TEST(DataOutput, NamesThatCannotBeReplaced) {
  test_support::TempDir dir;
  fs::create_directory(dir.Path() / "sub");
  dos::DataOutput out;
  EXPECT_EQ(out.Create(In(dir, "sub")), dos::kErrAccessDenied);
  EXPECT_EQ(out.Create(In(dir, "nodir/out.csv")), dos::kErrPathNotFound);
  // a device is written straight to
  ASSERT_EQ(out.Create("/dev/null"), 0);
  EXPECT_EQ(out.Write("x", 1), 0);
  EXPECT_EQ(out.Close(), 0);
  // a link is replaced where it points, the link kept
  dir.WriteFile("target.csv", "old");
  fs::create_symlink(dir.Path() / "target.csv", dir.Path() / "link.csv");
  ASSERT_EQ(out.Create(In(dir, "link.csv")), 0);
  EXPECT_EQ(out.Write("new", 3), 0);
  EXPECT_EQ(out.Close(), 0);
  // Renaming over the link itself would leave a regular file here, with target.csv still holding
  // the old text.
  EXPECT_TRUE(fs::is_symlink(dir.Path() / "link.csv"));
  EXPECT_EQ(dir.ReadFile("target.csv"), "new");
}

}  // namespace

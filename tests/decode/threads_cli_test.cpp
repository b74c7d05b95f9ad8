// A fixed file of many chunks decoded on several threads gives the output
// and the summary of one thread, byte for byte, bad records, parts of the
// file and a failing output included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "decode/decode_cli_support.h"
#include "support/tempdir.h"

namespace {

void WriteRecords(const std::string& name, int count, const std::string& tail) {
  std::string data;
  for (int i = 0; i < count; ++i) {
    std::string id = std::to_string(i);
    id.insert(0, 7 - id.size(), '0');
    if (i % 9973 == 5) id[3] = 'x';
    data += id + "NAME " + std::to_string(i % 97) + std::string(8 - std::to_string(i % 97).size(), ' ');
  }
  decode_cli::WriteFile(name, data + tail);
}

const char kCopybook[] =
    "       01  T-REC.\n"
    "           05  T-ID     PIC 9(7).\n"
    "           05  T-NAME   PIC X(13).\n";

TEST(DecodeThreads, ManyChunksComeOutInRecordOrder) {
  test_support::TempDir dir;
  decode_cli::WriteFile("t.cpy", kCopybook);
  // 3 MB of 20-byte records, some with a bad digit, and a truncated last one.
  WriteRecords("t.dat", 150000, "12345");
  const auto one = decode_cli::Decode({"-e", "ascii", "-j", "1", "t.cpy", "t.dat"});
  ASSERT_EQ(one.exit_code, 15) << one.err;
  for (const char* jobs : {"2", "7"}) {
    const auto many = decode_cli::Decode({"-e", "ascii", "-j", jobs, "t.cpy", "t.dat"});
    EXPECT_EQ(many.exit_code, 15) << many.err;
    EXPECT_TRUE(many.out == one.out) << jobs << " threads: the output differs";
    EXPECT_EQ(many.err, one.err) << jobs << " threads";
  }
  const auto csv_one = decode_cli::Decode({"-q", "-e", "ascii", "-j", "1", "-f", "csv", "t.cpy", "t.dat"});
  const auto csv_many = decode_cli::Decode({"-q", "-e", "ascii", "-j", "5", "-f", "csv", "t.cpy", "t.dat"});
  EXPECT_TRUE(csv_many.out == csv_one.out) << "CSV on 5 threads differs";
}

// The records of a part of the file, as --skip/--count or --byte-range
// give it, split in chunks at other places than the part's own ends.
TEST(DecodeThreads, PartsOfTheFileAreTheRecordsOfOneThread) {
  test_support::TempDir dir;
  decode_cli::WriteFile("t.cpy", kCopybook);
  WriteRecords("t.dat", 60000, "123");
  const std::vector<std::vector<std::string>> parts = {
      {"--skip=3277", "--count=40001"},
      {"--skip=59990"},
      {"--count=0"},
      {"--byte-range=65535-917510"},
      {"--byte-range=1199990-1200003"},  // the last record and the cut-short one
      {"-f", "csv", "--skip=1", "--count=33333"},
  };
  for (const auto& part : parts) {
    std::vector<std::string> args = {"-e", "ascii", "-j", "1"};
    args.insert(args.end(), part.begin(), part.end());
    args.insert(args.end(), {"t.cpy", "t.dat"});
    const auto one = decode_cli::Decode(args);
    args[3] = "4";
    const auto many = decode_cli::Decode(args);
    EXPECT_EQ(many.exit_code, one.exit_code) << part.front();
    EXPECT_TRUE(many.out == one.out) << part.front() << ": the output differs";
    EXPECT_EQ(many.err, one.err) << part.front();
  }
}

// An output that fails on the threads stops the run with the write's error.
TEST(DecodeThreads, AFailingOutputStopsTheThreads) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test_support::TempDir dir;
  decode_cli::WriteFile("t.cpy", kCopybook);
  WriteRecords("t.dat", 200000, "");
  const auto r = decode_cli::Decode({"-e", "ascii", "-j", "6", "-o", "/dev/full", "t.cpy", "t.dat"});
  EXPECT_EQ(r.exit_code, 61) << r.err;
  EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << r.err;
}

}  // namespace

// A fixed file of many chunks decoded on several threads gives the output
// and the summary of one thread, byte for byte, bad records included.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "decode/decode_cli_support.h"
#include "support/tempdir.h"

namespace {

TEST(DecodeThreads, ManyChunksComeOutInRecordOrder) {
  test_support::TempDir dir;
  std::filesystem::current_path(dir.Path());
  decode_cli::WriteFile("t.cpy",
                        "       01  T-REC.\n"
                        "           05  T-ID     PIC 9(7).\n"
                        "           05  T-NAME   PIC X(13).\n");
  // 3 MB of 20-byte records, some with a bad digit, and a truncated last one.
  std::string data;
  for (int i = 0; i < 150000; ++i) {
    std::string id = std::to_string(i);
    id.insert(0, 7 - id.size(), '0');
    if (i % 9973 == 5) id[3] = 'x';
    data += id + "NAME " + std::to_string(i % 97) + std::string(8 - std::to_string(i % 97).size(), ' ');
  }
  data += "12345";
  decode_cli::WriteFile("t.dat", data);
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

}  // namespace

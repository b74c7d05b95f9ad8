// A file that does not fit its copybook, as a new user meets one: each gets
// lines that say what is wrong and what would fit.
#include <gtest/gtest.h>

#include <string>

#include "decode/decode_cli_support.h"
#include "support/tempdir.h"

namespace {

std::string Example(const std::string& name) { return std::string(KARTO_SOURCE_DIR) + "/examples/" + name; }

class BadFiles : public testing::Test {
 protected:
  test_support::TempDir dir_;
};

TEST_F(BadFiles, EachMismatchIsNamedWithWhatWouldFit) {
  const std::string accounts = decode_cli::ReadFile(Example("ACCOUNTS.DAT"));  // 3 records of 50 bytes, cp037
  decode_cli::WriteFile("cut.dat", accounts.substr(0, 140));
  decode_cli::WriteFile("two.dat", accounts + accounts);  // 300 bytes: whole 100-byte records
  const std::string bench_copybook = std::string(KARTO_SOURCE_DIR) + "/bench/decode/bench.cpy";
  struct Case {
    std::vector<std::string> args;
    std::vector<const char*> says;
    const char* never;  // a suggestion that would mislead here
  };
  const Case cases[] = {
      {{Example("ACCOUNTS.CPY"), "cut.dat"},
       {"not a multiple of the record length 50", "If the file was cut short, its last record lacks 10 bytes",
        "record 3 at offset 100 left out"},
       nullptr},
      {{"-e", "ascii", Example("ACCOUNTS.CPY"), Example("ACCOUNTS.DAT")},
       {"look like EBCDIC", "try -e cp037", "nothing decoded"},
       "--lrecl="},
      {{"--recfm=V", Example("ACCOUNTS.CPY"), Example("ACCOUNTS.DAT")},
       {"encoding: EBCDIC", "it may be a fixed-length file (--recfm=F)", "stopped at offset 0"},
       nullptr},
      {{"--lrecl=60", Example("ACCOUNTS.CPY"), Example("ACCOUNTS.DAT")},
       {"not a multiple of the record length 60", "--lrecl=50 (3 records)"},
       nullptr},
      // Another copybook's records: no length below the record's size of
      // 100, which the run would refuse, is proposed.
      {{bench_copybook, "two.dat"},
       {"100% of the zoned and packed fields of the first records are invalid", "does much better", "nothing decoded"},
       "try --lrecl="},
  };
  for (const Case& c : cases) {
    const auto r = decode_cli::Decode(c.args);
    EXPECT_EQ(r.exit_code, 15) << r.err;
    for (const char* line : c.says) EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
    if (c.never != nullptr) {
      EXPECT_EQ(r.err.find(c.never), std::string::npos) << c.never << "\n" << r.err;
    }
  }
}

// A mainframe file read with byte storage: the record size under the word
// rule is named when it divides the file.
TEST_F(BadFiles, TheWordRuleIsNamedWhenItFitsTheSize) {
  decode_cli::WriteFile("W.CPY",
                        "       01  W.\n"
                        "           05  W-ID   PIC 9(4).\n"
                        "           05  W-N    PIC S9(4) COMP.\n"
                        "           05  W-BIG  PIC 9(6) COMP.\n");
  // Written by hand as the word rule stores it: 4 zoned EBCDIC digits, a
  // halfword and a fullword, big-endian.
  std::string data;
  for (int i = 0; i < 3; ++i) {
    data += std::string{'\xF0', '\xF0', '\xF0', static_cast<char>('\xF0' + i)};
    data += std::string{'\0', static_cast<char>(i)};
    data += std::string{'\0', '\0', '\0', static_cast<char>(7 * i)};
  }
  decode_cli::WriteFile("w.dat", data);
  const auto r = decode_cli::Decode({"-e", "cp037", "-b", "byte", "W.CPY", "w.dat"});
  EXPECT_EQ(r.exit_code, 15) << r.err;
  EXPECT_NE(r.err.find("With -b word the record is 10 bytes, which divides the size (3 records)"), std::string::npos)
      << r.err;
  const auto fixed = decode_cli::Decode({"-q", "-e", "cp037", "-b", "word", "W.CPY", "w.dat"});
  EXPECT_EQ(fixed.exit_code, 0) << fixed.err;
  EXPECT_NE(fixed.out.find("\"W-ID\":2,\"W-N\":2,\"W-BIG\":14"), std::string::npos) << fixed.out;
}

}  // namespace

// The shipped example: the accounts file decodes to the JSON Lines and CSV
// that examples/ (and the README) show.
#include <gtest/gtest.h>

#include <filesystem>

#include "decode/decode_cli_support.h"
#include "support/tempdir.h"

namespace {

std::string Example(const std::string& name) { return std::string(KARTO_SOURCE_DIR) + "/examples/" + name; }

TEST(ExampleFiles, AccountsDecodeAsShown) {
  test_support::TempDir dir;
  std::filesystem::current_path(dir.Path());
  const auto json = decode_cli::Decode({"-q", Example("ACCOUNTS.CPY"), Example("ACCOUNTS.DAT")});
  EXPECT_EQ(json.exit_code, 0) << json.err;
  EXPECT_EQ(json.out, decode_cli::ReadFile(Example("ACCOUNTS.jsonl")));
  const auto csv = decode_cli::Decode({"-q", "-f", "csv", Example("ACCOUNTS.CPY"), Example("ACCOUNTS.DAT")});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(csv.out, decode_cli::ReadFile(Example("ACCOUNTS.csv")));
}

}  // namespace

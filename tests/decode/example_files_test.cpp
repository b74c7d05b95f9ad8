// The shipped example: the accounts file that examples/make_accounts.py
// writes byte by byte decodes to the values that script put in it, and to
// the JSON Lines and CSV that examples/ (and the README) show.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "decode/decode_cli_support.h"
#include "support/tempdir.h"

namespace {

std::string Example(const std::string& name) { return std::string(KARTO_SOURCE_DIR) + "/examples/" + name; }

TEST(ExampleFiles, AccountsDecodeToTheValuesWritten) {
  test_support::TempDir dir;
  const auto json = decode_cli::Decode({"-q", Example("ACCOUNTS.CPY"), Example("ACCOUNTS.DAT")});
  ASSERT_EQ(json.exit_code, 0) << json.err;
  // The rows of make_accounts.py: balance in cents, rate in ten-thousandths.
  struct Row {
    int64_t id;
    const char* name;
    const char* balance;
    int year, month, day, count;
    const char* rate;
    const char* branch;
  };
  const Row rows[] = {{10001, "MARGARET HOLLOWAY", "12500.75", 1998, 4, 17, 312, "0.0125", "NY"},
                      {10002, "OKONKWO & SONS LTD", "-42.10", 2004, 11, 2, 7, "-0.0050", "LA"},
                      {10003, "J. PEREIRA", "0.00", 2021, 1, 31, 0, "0.0000", "SF"}};
  std::size_t at = 0;
  for (const Row& row : rows) {
    const std::size_t end = json.out.find('\n', at);
    ASSERT_NE(end, std::string::npos);
    const std::string line = json.out.substr(at, end - at);
    at = end + 1;
    const auto record = nlohmann::json::parse(line);
    EXPECT_EQ(record["ACCT-ID"], row.id);
    EXPECT_EQ(record["ACCT-NAME"], row.name);
    EXPECT_NE(line.find(std::string("\"ACCT-BALANCE\":") + row.balance + ","), std::string::npos) << line;
    EXPECT_EQ(record["ACCT-OPENED"]["ACCT-OPENED-YEAR"], row.year);
    EXPECT_EQ(record["ACCT-OPENED"]["ACCT-OPENED-MONTH"], row.month);
    EXPECT_EQ(record["ACCT-OPENED"]["ACCT-OPENED-DAY"], row.day);
    EXPECT_EQ(record["ACCT-TXN-COUNT"], row.count);
    EXPECT_NE(line.find(std::string("\"ACCT-RATE\":") + row.rate + ","), std::string::npos) << line;
    EXPECT_EQ(record["ACCT-BRANCH"], row.branch);
  }
  // The files the README shows are the decoder's output of that file.
  EXPECT_EQ(json.out, decode_cli::ReadFile(Example("ACCOUNTS.jsonl")));
  const auto csv = decode_cli::Decode({"-q", "-f", "csv", Example("ACCOUNTS.CPY"), Example("ACCOUNTS.DAT")});
  EXPECT_EQ(csv.exit_code, 0) << csv.err;
  EXPECT_EQ(csv.out, decode_cli::ReadFile(Example("ACCOUNTS.csv")));
}

}  // namespace

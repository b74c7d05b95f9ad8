// Whole batch runs over realistic copybooks, compared item by item with the
// sizes and offsets a COBOL compiler allocates for the same source (kept
// beside the copybooks: level, name, size, offset per named item; FILLER,
// 66 and 88 entries are not listed there).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "run_karto.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

struct ITEM {
  std::string LEVEL, NAME, SIZE, OFFSET;
};

std::string READ(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<ITEM> EXPECTED(const fs::path& tsv) {
  std::vector<ITEM> items;
  std::istringstream in(READ(tsv));
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream f(line);
    ITEM it;
    std::getline(f, it.LEVEL, '\t');
    std::getline(f, it.NAME, '\t');
    std::getline(f, it.SIZE, '\t');
    std::getline(f, it.OFFSET, '\t');
    if (!it.NAME.empty()) items.push_back(it);
  }
  return items;
}

std::string TRIM(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The detail lines of a report, by data name, in order.
std::map<std::string, std::vector<ITEM>> REPORTED(const std::string& report) {
  std::map<std::string, std::vector<ITEM>> byname;
  std::size_t at = 0;
  while (at < report.size()) {
    std::size_t end = report.find("\r\n", at);
    if (end == std::string::npos) end = report.size();
    const std::string line = report.substr(at, end - at);
    at = end + 2;
    if (line.size() != 76 || line[2] != ' ' || line[0] < '0' || line[0] > '9' || line[1] < '0' || line[1] > '9')
      continue;
    ITEM it{line.substr(0, 2), TRIM(line.substr(3, 30)), TRIM(line.substr(64, 5)), TRIM(line.substr(71, 5))};
    byname[it.NAME].push_back(it);
  }
  return byname;
}

struct CASE {
  const char* SOURCE;
  const char* STORAGE;
  const char* EXPECTED;
};

class LayoutEndToEnd : public ::testing::TestWithParam<CASE> {
 protected:
  TESTSUPPORT::TEMPDIR DIR;
};

TEST_P(LayoutEndToEnd, EveryItemWhereTheCompilerPutsIt) {
  const CASE& c = GetParam();
  const fs::path books = fs::path(KARTO_SOURCE_DIR) / "tests" / "app" / "copybooks";
  const fs::path source = std::string(c.SOURCE) == "CUSTOMER.CPY" ? fs::path(KARTO_SOURCE_DIR) / "examples" / c.SOURCE
                                                                   : books / c.SOURCE;
  fs::copy_file(source, DIR.PATH() / "IN.CPY");
  const RUNKARTO::RESULT r = RUNKARTO::RUN({std::string("IN.CPY;OUT.RPT;N;N;") + c.STORAGE});
  ASSERT_EQ(r.EXITCODE, 0) << r.OUT << r.ERR;
  auto reported = REPORTED(READ(DIR.PATH() / "OUT.RPT"));
  const std::vector<ITEM> expected = EXPECTED(books / c.EXPECTED);
  ASSERT_GT(expected.size(), 30u);
  for (const ITEM& want : expected) {
    auto& got = reported[want.NAME];
    ASSERT_FALSE(got.empty()) << want.NAME << " is not in the report";
    const ITEM have = got.front();
    got.erase(got.begin());
    EXPECT_EQ(have.LEVEL, want.LEVEL) << want.NAME;
    EXPECT_EQ(have.SIZE, want.SIZE) << want.NAME;
    EXPECT_EQ(have.OFFSET, want.OFFSET) << want.NAME;
  }
}

INSTANTIATE_TEST_SUITE_P(Copybooks, LayoutEndToEnd,
                         // The example's binary items take the same room under both rules.
                         ::testing::Values(CASE{"CUSTOMER.CPY", "B", "CUSTOMER.BYT"},
                                           CASE{"GENERATD.CPY", "B", "GENERATD.BYT"},
                                           CASE{"GENERATD.CPY", "W", "GENERATD.WRD"}));

}  // namespace

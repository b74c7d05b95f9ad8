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

#include "report_items.h"
#include "support/run_karto.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

using report_items::Item;

// The detail lines of a report, by data name, in order.
std::map<std::string, std::vector<Item>> ParseReportedItems(const std::string& report) {
  std::map<std::string, std::vector<Item>> byname;
  for (Item& it : report_items::ReportedItems(report)) byname[it.name].push_back(std::move(it));
  return byname;
}

struct Case {
  const char* source;
  const char* storage;
  const char* expected;
  // A small copybook that shows one layout rule lists fewer items.
  std::size_t min_items = 30;
};

class LayoutEndToEnd : public ::testing::TestWithParam<Case> {
 protected:
  test_support::TempDir temp_dir_;
};

TEST_P(LayoutEndToEnd, EveryItemWhereTheCompilerPutsIt) {
  const Case& c = GetParam();
  const fs::path books = fs::path(KARTO_SOURCE_DIR) / "tests" / "app" / "copybooks";
  const fs::path source = std::string(c.source) == "CUSTOMER.CPY" ? fs::path(KARTO_SOURCE_DIR) / "examples" / c.source
                                                                   : books / c.source;
  fs::copy_file(source, temp_dir_.Path() / "IN.CPY");
  const run_karto::Result r = run_karto::Run({std::string("IN.CPY;OUT.RPT;N;N;") + c.storage});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  auto reported = ParseReportedItems(report_items::ReadFile(temp_dir_.Path() / "OUT.RPT"));
  const std::vector<Item> expected = report_items::ReadExpectedItems(books / c.expected);
  ASSERT_GE(expected.size(), c.min_items);
  for (const Item& want : expected) {
    auto& got = reported[want.name];
    ASSERT_FALSE(got.empty()) << want.name << " is not in the report";
    const Item have = got.front();
    got.erase(got.begin());
    EXPECT_EQ(have.level, want.level) << want.name;
    EXPECT_EQ(have.size, want.size) << want.name;
    EXPECT_EQ(have.offset, want.offset) << want.name;
  }
}

INSTANTIATE_TEST_SUITE_P(Copybooks, LayoutEndToEnd,
                         // The example's binary items take the same room under both rules.
                         ::testing::Values(Case{"CUSTOMER.CPY", "B", "CUSTOMER.BYT"},
                                           Case{"GENERATD.CPY", "B", "GENERATD.BYT"},
                                           Case{"GENERATD.CPY", "W", "GENERATD.WRD"}));

// One copybook for each layout rule where a compiler's answer is not the
// obvious one, and combinations of them with tables, REDEFINES and level-88
// entries, in both storage modes.
constexpr const char* kClassBooks[] = {"LOWPIC", "PSCALE", "REDEFLEN", "USAGENP", "NATBIN", "FILLERNM", "SYNC",
                                       "GRPUSAGE", "BARELVL", "COMBO1", "COMBO2", "COMBO3", "COMBO4", "COMBO5"};

std::vector<Case> ClassCases() {
  static std::vector<std::string> names;
  if (names.empty()) {
    for (const char* book : kClassBooks) {
      const std::string base = std::string("classes/") + book;
      names.push_back(base + ".CPY");
      names.push_back(base + ".BYT");
      names.push_back(base + ".WRD");
    }
    names.push_back("classes/LOWPROG.CBL");
    names.push_back("classes/LOWPROG.BYT");
    names.push_back("classes/LOWPROG.WRD");
  }
  std::vector<Case> cases;
  for (std::size_t i = 0; i < names.size(); i += 3) {
    cases.push_back(Case{names[i].c_str(), "B", names[i + 1].c_str(), 3});
    cases.push_back(Case{names[i].c_str(), "W", names[i + 2].c_str(), 3});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(LayoutRules, LayoutEndToEnd, ::testing::ValuesIn(ClassCases()));

}  // namespace

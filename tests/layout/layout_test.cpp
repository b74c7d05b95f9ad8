// Group sizes and offsets through the work file.
#include <gtest/gtest.h>

#include "layout/offsets.h"
#include "layout/layout_fixture.h"
#include "layout/work_file.h"
#include "support/tempdir.h"

using LAYOUTTEST::ANALYSE;
using LAYOUTTEST::ENTRY;
using LAYOUTTEST::NAMEOF;

namespace {

constexpr int16_t G = GROUPITEM;
constexpr int16_t X = ALPHANUMERIC;

// Expected size (as stored in the work file) and offset of every record.
struct EXPECT {
  int32_t SIZE;
  int32_t OFFSET;
};

struct CASE {
  const char* TITLE;
  std::vector<ENTRY> ENTRIES;
  std::vector<EXPECT> RESULT;
};

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RESETGROUPSTATE();
    RESETOFFSETSTATE();
  }
  void TearDown() override { CLOSEALLWORKFILES(); }
  TESTSUPPORT::TEMPDIR dir;
};

void CHECK(const CASE& c, const std::vector<DATANAMETYPE>& got) {
  ASSERT_EQ(got.size(), c.RESULT.size()) << c.TITLE;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].SIZE, c.RESULT[i].SIZE) << c.TITLE << ": size of " << NAMEOF(got[i]);
    EXPECT_EQ(got[i].OFFSET, c.RESULT[i].OFFSET) << c.TITLE << ": offset of " << NAMEOF(got[i]);
  }
}

const std::vector<CASE>& CASES() {
  static const std::vector<CASE> cases = {
      {"nested occurs",
       {{"01", "R", G},
        {"05", "X", X, 1},
        {"05", "T", G, 0, 2},
        {"10", "S", G, 0, 3},
        {"15", "S1", X, 2},
        {"10", "V", X, 1},
        {"05", "W", X, 1}},
       {{16, 0}, {1, 0}, {7, 1}, {2, 1}, {2, 1}, {1, 7}, {1, 15}}},
      {"occurs group then sibling",
       {{"01", "R", G}, {"05", "T", G, 0, 3}, {"10", "T1", X, 2}, {"10", "T2", X, 3}, {"05", "U", X, 1}},
       {{16, 0}, {5, 0}, {2, 0}, {3, 2}, {1, 15}}},
      {"elementary redefines",
       {{"01", "R", G}, {"05", "A", X, 10}, {"05", "B", X, 10, 1, "A"}, {"05", "Z", X, 1}},
       {{11, 0}, {10, 0}, {10, 0}, {1, 10}}},
      {"group redefining an elementary item",
       {{"01", "R", G},
        {"05", "A", X, 10},
        {"05", "B", G, 0, 1, "A"},
        {"10", "B1", X, 4},
        {"10", "B2", X, 6},
        {"05", "Z", X, 1}},
       {{11, 0}, {10, 0}, {10, 0}, {4, 0}, {6, 4}, {1, 10}}},
      {"elementary item redefining a group",
       {{"01", "R", G},
        {"05", "G", G},
        {"10", "G1", X, 4},
        {"10", "G2", X, 6},
        {"05", "H", X, 10, 1, "G"},
        {"05", "Z", X, 1}},
       {{11, 0}, {10, 0}, {4, 0}, {6, 4}, {10, 0}, {1, 10}}},
      {"condition and renames entries",
       {{"01", "R", G},
        {"05", "A", X, 3},
        {"05", "F", X, 1},
        {"88", "F-ON", CONDITION},
        {"05", "B", X, 2},
        {"66", "AB", RENAMES}},
       {{6, 0}, {3, 0}, {1, 3}, {0, 3}, {2, 4}, {0, 0}}},
      {"two records",
       {{"01", "R1", G}, {"05", "A", X, 5}, {"01", "R2", G}, {"05", "B", X, 3}, {"05", "C", X, 2}},
       {{5, 0}, {5, 0}, {5, 0}, {3, 0}, {2, 3}}},
      // A table that occurs zero times takes no room; its members keep
      // their own sizes.
      {"occurs 0",
       {{"01", "R", G},
        {"05", "T", G, 0, 0},
        {"10", "T1", X, 4},
        {"10", "T2", G},
        {"15", "T3", X, 2},
        {"05", "Z", X, 1}},
       {{1, 0}, {0, 0}, {4, 0}, {2, 4}, {2, 4}, {1, 0}}},
      // 2,000 entries of 50 bytes: far past what 16-bit arithmetic holds.
      {"100,000-byte table",
       {{"01", "R", G},
        {"05", "OUTER", G},
        {"10", "ENTRY", G, 0, 2000},
        {"15", "KEY", X, 20},
        {"15", "DATA", X, 30},
        {"10", "TAIL", X, 1},
        {"05", "AFTER", X, 2}},
       {{100003, 0}, {100001, 0}, {50, 0}, {20, 0}, {30, 20}, {1, 100000}, {2, 100001}}},
      // An entry at a level between two used ones folds the deeper levels in.
      {"intermediate level",
       {{"01", "R", G},
        {"05", "A", G},
        {"10", "A1", X, 2},
        {"10", "A2", X, 3},
        {"07", "B", X, 4},
        {"05", "C", X, 1}},
       {{10, 0}, {9, 0}, {2, 0}, {3, 2}, {4, 5}, {1, 9}}},
  };
  return cases;
}

TEST_F(LayoutTest, SizesAndOffsets) {
  for (const CASE& c : CASES()) {
    RESETGROUPSTATE();
    RESETOFFSETSTATE();
    int16_t restart = FALSE;
    CHECK(c, ANALYSE(c.ENTRIES, restart));
  }
}

// A record past 2 GiB does not fit the record's 32-bit fields: its size and
// the offset after it are held at the largest value instead of wrapping,
// while the sizes that do fit stay exact.
TEST_F(LayoutTest, HugeRecordsClampInsteadOfWrapping) {
  int16_t restart = FALSE;
  auto got = ANALYSE({{"01", "R", G},
                      {"05", "A", G, 0, 30000},
                      {"10", "B", G, 0, 30000},
                      {"15", "C", X, 1000},
                      {"05", "Z", X, 1}},
                     restart);
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].SIZE, INT32_MAX);
  EXPECT_EQ(got[1].SIZE, 30000000);
  EXPECT_EQ(got[2].SIZE, 1000);
  EXPECT_EQ(got[4].OFFSET, INT32_MAX);
}

TEST_F(LayoutTest, SecondFileAfterRestartStartsAfresh) {
  int16_t restart = FALSE;
  // The first file ends deep inside an occurs group.
  ANALYSE({{"01", "R", G}, {"05", "A", X, 7}, {"05", "T", G, 0, 4}, {"10", "T1", X, 3}}, restart);
  restart = TRUE;
  auto got = ANALYSE({{"01", "S", G}, {"10", "B", X, 2}, {"10", "C", X, 5}, {"05", "D", X, 1}}, restart);
  EXPECT_EQ(restart, FALSE);
  CHECK({"second file", {}, {{8, 0}, {2, 0}, {5, 2}, {1, 7}}}, got);
}

TEST_F(LayoutTest, GroupUsagePassesToNearestNumericMembers) {
  const int16_t GCOMP = GROUPCOMP;
  const ENTRY n4{"05", "N", NUMERIC, 4, 1, "", "9(4)", 4};
  int16_t restart = FALSE;
  auto direct = ANALYSE({{"01", "R", GCOMP}, n4, {"05", "A", X, 3}}, restart);
  ASSERT_EQ(direct.size(), 3u);
  EXPECT_EQ(direct[0].DATATYPE, GROUPITEM);
  EXPECT_EQ(direct[1].DATATYPE, COMP);
  EXPECT_EQ(direct[1].SIZE, 2);
  EXPECT_EQ(direct[0].SIZE, 5);
  EXPECT_EQ(direct[2].OFFSET, 2);

  // Only the nearest open group counts: one without USAGE keeps the item
  // as it is.
  ENTRY n10 = n4;
  n10.LEVEL = "10";
  auto nested = ANALYSE({{"01", "R", GCOMP}, {"05", "G", G}, n10}, restart);
  ASSERT_EQ(nested.size(), 3u);
  EXPECT_EQ(nested[2].DATATYPE, NUMERIC);
  EXPECT_EQ(nested[0].SIZE, 4);

  // A USAGE entry without a picture is a group; closed empty, it has size 0.
  auto bare = ANALYSE({{"01", "R", G}, {"05", "F", GROUPCOMP1}, {"05", "A", X, 3}}, restart);
  ASSERT_EQ(bare.size(), 3u);
  EXPECT_EQ(bare[1].DATATYPE, GROUPITEM);
  EXPECT_EQ(bare[1].SIZE, 0);
  EXPECT_EQ(bare[2].OFFSET, 0);
}

// A level-77 item stands alone: it closes the open groups and adds to none,
// so items ahead of the first 01 leave the generated group empty.
TEST_F(LayoutTest, LevelSeventySevenItemsStandAlone) {
  const std::vector<CASE> cases = {
      {"77 items before the first 01",
       {{"01", "SYSTEM-GENERATED-01-DATANAME", G},
        {"77", "A", X, 4},
        {"88", "A-SET", CONDITION},
        {"77", "B", X, 2},
        {"01", "R", G},
        {"05", "R1", X, 3}},
       {{0, 0}, {4, 0}, {0, 0}, {2, 0}, {3, 0}, {3, 0}}},
      {"77 item after a record",
       {{"01", "R", G},
        {"05", "G", G},
        {"10", "G1", X, 5},
        {"77", "WS-COUNT", NUMERIC, 4},
        {"01", "S", G},
        {"05", "S1", X, 1}},
       {{5, 0}, {5, 0}, {5, 0}, {4, 0}, {1, 0}, {1, 0}}},
  };
  for (const CASE& c : cases) {
    int16_t restart = FALSE;
    CHECK(c, ANALYSE(c.ENTRIES, restart));
  }
}

}  // namespace

// Group sizes and offsets through the work file.
#include <gtest/gtest.h>

#include "layout/entry_pipeline.h"
#include "layout/offsets.h"
#include "layout/layout_fixture.h"
#include "layout/work_file.h"
#include "support/tempdir.h"

using layout_test::Analyse;
using layout_test::AnalyseSentences;
using layout_test::Entry;
using layout_test::NameOf;

namespace {

constexpr DataType kGroup = DataType::kGroupItem;
constexpr DataType kAlnum = DataType::kAlphanumeric;

// Expected size (as stored in the work file) and offset of every record.
struct ExpectedPlacement {
  int32_t size;
  int32_t offset;
};

struct Case {
  const char* title;
  std::vector<Entry> entries;
  std::vector<ExpectedPlacement> expected;
};

class LayoutTest : public ::testing::Test {
 protected:
  void TearDown() override { dos::ReleaseKeptLocks(); }
  test_support::TempDir dir_;
};

void CheckLayout(const Case& c, const std::vector<DataEntry>& got) {
  ASSERT_EQ(got.size(), c.expected.size()) << c.title;
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].size, c.expected[i].size) << c.title << ": size of " << NameOf(got[i]);
    EXPECT_EQ(got[i].offset, c.expected[i].offset) << c.title << ": offset of " << NameOf(got[i]);
  }
}

const std::vector<Case>& Cases() {
  static const std::vector<Case> kCases = {
      {"nested occurs",
       {{"01", "R", kGroup},
        {"05", "X", kAlnum, 1},
        {"05", "T", kGroup, 0, 2},
        {"10", "S", kGroup, 0, 3},
        {"15", "S1", kAlnum, 2},
        {"10", "V", kAlnum, 1},
        {"05", "W", kAlnum, 1}},
       {{16, 0}, {1, 0}, {7, 1}, {2, 1}, {2, 1}, {1, 7}, {1, 15}}},
      {"occurs group then sibling",
       {{"01", "R", kGroup}, {"05", "T", kGroup, 0, 3}, {"10", "T1", kAlnum, 2}, {"10", "T2", kAlnum, 3}, {"05", "U", kAlnum, 1}},
       {{16, 0}, {5, 0}, {2, 0}, {3, 2}, {1, 15}}},
      {"elementary redefines",
       {{"01", "R", kGroup}, {"05", "A", kAlnum, 10}, {"05", "B", kAlnum, 10, 1, "A"}, {"05", "Z", kAlnum, 1}},
       {{11, 0}, {10, 0}, {10, 0}, {1, 10}}},
      {"group redefining an elementary item",
       {{"01", "R", kGroup},
        {"05", "A", kAlnum, 10},
        {"05", "B", kGroup, 0, 1, "A"},
        {"10", "B1", kAlnum, 4},
        {"10", "B2", kAlnum, 6},
        {"05", "Z", kAlnum, 1}},
       {{11, 0}, {10, 0}, {10, 0}, {4, 0}, {6, 4}, {1, 10}}},
      {"elementary item redefining a group",
       {{"01", "R", kGroup},
        {"05", "G", kGroup},
        {"10", "G1", kAlnum, 4},
        {"10", "G2", kAlnum, 6},
        {"05", "H", kAlnum, 10, 1, "G"},
        {"05", "Z", kAlnum, 1}},
       {{11, 0}, {10, 0}, {4, 0}, {6, 4}, {10, 0}, {1, 10}}},
      {"condition and renames entries",
       {{"01", "R", kGroup},
        {"05", "A", kAlnum, 3},
        {"05", "F", kAlnum, 1},
        {"88", "F-ON", DataType::kCondition},
        {"05", "B", kAlnum, 2},
        {"66", "AB", DataType::kRenames}},
       {{6, 0}, {3, 0}, {1, 3}, {0, 3}, {2, 4}, {0, 0}}},
      {"two records",
       {{"01", "R1", kGroup}, {"05", "A", kAlnum, 5}, {"01", "R2", kGroup}, {"05", "B", kAlnum, 3}, {"05", "C", kAlnum, 2}},
       {{5, 0}, {5, 0}, {5, 0}, {3, 0}, {2, 3}}},
      // A table that occurs zero times takes no room; its members keep
      // their own sizes.
      {"occurs 0",
       {{"01", "R", kGroup},
        {"05", "T", kGroup, 0, 0},
        {"10", "T1", kAlnum, 4},
        {"10", "T2", kGroup},
        {"15", "T3", kAlnum, 2},
        {"05", "Z", kAlnum, 1}},
       {{1, 0}, {0, 0}, {4, 0}, {2, 4}, {2, 4}, {1, 0}}},
      // 2,000 entries of 50 bytes: far past what 16-bit arithmetic holds.
      {"100,000-byte table",
       {{"01", "R", kGroup},
        {"05", "OUTER", kGroup},
        {"10", "ENTRY", kGroup, 0, 2000},
        {"15", "KEY", kAlnum, 20},
        {"15", "DATA", kAlnum, 30},
        {"10", "TAIL", kAlnum, 1},
        {"05", "AFTER", kAlnum, 2}},
       {{100003, 0}, {100001, 0}, {50, 0}, {20, 0}, {30, 20}, {1, 100000}, {2, 100001}}},
      // An entry at a level between two used ones folds the deeper levels in.
      {"intermediate level",
       {{"01", "R", kGroup},
        {"05", "A", kGroup},
        {"10", "A1", kAlnum, 2},
        {"10", "A2", kAlnum, 3},
        {"07", "B", kAlnum, 4},
        {"05", "C", kAlnum, 1}},
       {{10, 0}, {9, 0}, {2, 0}, {3, 2}, {4, 5}, {1, 9}}},
  };
  return kCases;
}

TEST_F(LayoutTest, SizesAndOffsets) {
  for (const Case& c : Cases()) {
    CheckLayout(c, Analyse(c.entries));
  }
}

// A record past 2 GiB does not fit the record's 32-bit fields: its size and
// the offset after it are held at the largest value instead of wrapping,
// while the sizes that do fit stay exact.
TEST_F(LayoutTest, HugeRecordsClampInsteadOfWrapping) {
  auto got = Analyse({{"01", "R", kGroup},
                      {"05", "A", kGroup, 0, 30000},
                      {"10", "B", kGroup, 0, 30000},
                      {"15", "C", kAlnum, 1000},
                      {"05", "Z", kAlnum, 1}});
  ASSERT_EQ(got.size(), 5u);
  EXPECT_EQ(got[0].size, INT32_MAX);
  EXPECT_EQ(got[1].size, 30000000);
  EXPECT_EQ(got[2].size, 1000);
  EXPECT_EQ(got[4].offset, INT32_MAX);
}

TEST_F(LayoutTest, SecondFileStartsAfresh) {
  // The first file ends deep inside an occurs group.
  Analyse({{"01", "R", kGroup}, {"05", "A", kAlnum, 7}, {"05", "T", kGroup, 0, 4}, {"10", "T1", kAlnum, 3}});
  auto got = Analyse({{"01", "S", kGroup}, {"10", "B", kAlnum, 2}, {"10", "C", kAlnum, 5}, {"05", "D", kAlnum, 1}});
  CheckLayout({"second file", {}, {{8, 0}, {2, 0}, {5, 2}, {1, 7}}}, got);
}

TEST_F(LayoutTest, GroupUsagePassesToNumericMembersAtAnyDepth) {
  const DataType comp_group = DataType::kGroupComp;
  const Entry n4{"05", "N", DataType::kNumeric, 4, 1, "", "9(4)", 4};
  auto direct = Analyse({{"01", "R", comp_group}, n4, {"05", "A", kAlnum, 3}});
  ASSERT_EQ(direct.size(), 3u);
  EXPECT_EQ(direct[0].data_type, DataType::kGroupItem);
  EXPECT_EQ(direct[1].data_type, DataType::kComp);
  EXPECT_EQ(direct[1].size, 2);
  EXPECT_EQ(direct[0].size, 5);
  EXPECT_EQ(direct[2].offset, 2);

  // A group without USAGE between them changes nothing: the item still takes
  // the record's USAGE.
  Entry n10 = n4;
  n10.level = "10";
  auto nested = Analyse({{"01", "R", comp_group}, {"05", "G", kGroup}, n10});
  ASSERT_EQ(nested.size(), 3u);
  EXPECT_EQ(nested[2].data_type, DataType::kComp);
  EXPECT_EQ(nested[0].size, 2);

  // A USAGE entry without a picture is a group; closed empty, it has size 0.
  auto bare = Analyse({{"01", "R", kGroup}, {"05", "F", DataType::kGroupComp3}, {"05", "A", kAlnum, 3}});
  ASSERT_EQ(bare.size(), 3u);
  EXPECT_EQ(bare[1].data_type, DataType::kGroupItem);
  EXPECT_EQ(bare[1].size, 0);
  EXPECT_EQ(bare[2].offset, 0);
}

// Under a floating-point group an item takes no PICTURE. One written all the
// same is laid out as the group's usage, and the step says so; an item with
// a USAGE of its own keeps it. FUNCTION-POINTER is 8 bytes like POINTER.
TEST_F(LayoutTest, PictureUnderAFloatingPointGroupTakesTheGroupsUsage) {
  const auto got = AnalyseSentences({"01 R.", "05 G COMP-2.", "10 A PIC 9(4).", "10 B PIC X(3).", "10 C.",
                                     "10 D PIC S9(3) COMP-3.", "05 H FLOAT-SHORT.", "10 E PIC 9.",
                                     "05 FP USAGE FUNCTION-POINTER.", "05 Z PIC X."});
  ASSERT_EQ(got.size(), 10u);
  const std::vector<std::pair<int32_t, int32_t>> expected = {{39, 0}, {26, 0}, {8, 0}, {8, 8}, {8, 16},
                                                             {2, 24}, {4, 26}, {4, 26}, {8, 30}, {1, 38}};
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(std::make_pair(got[i].size, got[i].offset), expected[i]) << NameOf(got[i]);
  }
  EXPECT_EQ(got[2].data_type, DataType::kComp2);
  EXPECT_EQ(got[3].data_type, DataType::kComp2);
  EXPECT_EQ(got[5].data_type, DataType::kComp3);
  EXPECT_EQ(got[7].data_type, DataType::kComp1);

  WorkFile work_file;
  ASSERT_EQ(work_file.Create("KARTO@@.WRK", kDataEntrySize), 0);
  EntryPipeline pipeline(BinaryStorage::kByte, work_file);
  std::vector<bool> set_aside;
  for (std::string s : {"01 R.", "05 G COMP-1.", "10 A PIC 9(4).", "10 B.", "10 D PIC 9 COMP.", "05 N PIC 9."})
    set_aside.push_back(pipeline.AddSentence(s).picture_set_aside);
  EXPECT_EQ(set_aside, (std::vector<bool>{false, false, true, false, false, false}));
  pipeline.Finish();
  work_file.Close();
}

// A level-77 item stands alone: it closes the open groups and adds to none,
// so items ahead of the first 01 leave the generated group empty.
TEST_F(LayoutTest, LevelSeventySevenItemsStandAlone) {
  const std::vector<Case> cases = {
      {"77 items before the first 01",
       {{"01", "SYSTEM-GENERATED-01-DATANAME", kGroup},
        {"77", "A", kAlnum, 4},
        {"88", "A-SET", DataType::kCondition},
        {"77", "B", kAlnum, 2},
        {"01", "R", kGroup},
        {"05", "R1", kAlnum, 3}},
       {{0, 0}, {4, 0}, {0, 0}, {2, 0}, {3, 0}, {3, 0}}},
      {"77 item after a record",
       {{"01", "R", kGroup},
        {"05", "G", kGroup},
        {"10", "G1", kAlnum, 5},
        {"77", "WS-COUNT", DataType::kNumeric, 4},
        {"01", "S", kGroup},
        {"05", "S1", kAlnum, 1}},
       {{5, 0}, {5, 0}, {5, 0}, {4, 0}, {1, 0}, {1, 0}}},
  };
  for (const Case& c : cases) {
    CheckLayout(c, Analyse(c.entries));
  }
}

// Items that move after they are written, and the condition names on them:
// T3, a POINTER item, aligned when its entry closes and then moved again by
// the padding of T's occurrence (with a RENAMES among its conditions); U3
// moved by the padding of U; P, a POINTER item aligned when it closes. Every
// record carries its final offset.
TEST_F(LayoutTest, ConditionNamesMoveWithTheirItem) {
  const struct {
    const char* sentence;
    int32_t offset;
  } kRecords[] = {
      {"01 R.", 0},
      {"05 A PIC X.", 0},
      {"05 T OCCURS 2.", 1},
      {"10 T1 PIC X.", 1},
      {"10 T2 PIC S9(4) COMP SYNC.", 2},
      {"10 T3 POINTER SYNC.", 9},
      {"88 T3-NULL VALUE NULL.", 9},
      {"66 R-A RENAMES A.", 0},
      {"88 T3-NIL VALUE NULL.", 9},
      {"05 U OCCURS 3.", 33},
      {"10 U1 PIC X.", 33},
      {"10 U2 PIC S9(9) COMP SYNC.", 36},
      {"10 U3 PIC XX.", 43},
      {"88 U3-Y VALUE 'YY'.", 43},
      {"05 Z PIC X.", 69},
      {"88 Z-Y VALUE 'Y'.", 69},
      {"05 P POINTER SYNC.", 72},
      {"88 P-NULL VALUE NULL.", 72},
      {"01 S.", 0},
      {"88 S-NONE VALUE SPACE.", 0},
      {"05 S1 PIC X.", 0},
      {"77 L PIC X.", 0},
      {"88 L-Y VALUE 'Y'.", 0},
  };
  std::vector<std::string> sentences;
  for (const auto& r : kRecords) sentences.push_back(r.sentence);
  const std::vector<DataEntry> got = AnalyseSentences(sentences);
  ASSERT_EQ(got.size(), std::size(kRecords));
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i].offset, kRecords[i].offset) << kRecords[i].sentence;
  EXPECT_EQ(got[0].size, 80);
}

}  // namespace

// The records built from entries in source order: how items nest, what a
// group passes on, the shortest and longest length of a record, and the
// look-up by name. The agreement with the JSON document over every test
// copybook is checked in tests/app/layout_loader_test.cpp.
#include "layout/record_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout_fixture.h"

namespace {

using layout_test::Entry;
using layout_test::MakeRecord;

struct Step {
  Entry entry;
  int32_t offset = 0;
  RecordLayoutBuilder::EntryTexts texts = {};
};

std::vector<RecordLayout> Build(const std::vector<Step>& steps) {
  RecordLayoutBuilder builder("SRC.CPY", BinaryStorage::kWord);
  for (const Step& s : steps) {
    DataEntry d = MakeRecord(s.entry);
    d.offset = s.offset;
    builder.Add(d, s.texts);
  }
  return builder.Finish();
}

RecordLayoutBuilder::EntryTexts Usage(const char* usage) {
  RecordLayoutBuilder::EntryTexts t;
  t.usage = usage;
  return t;
}

RecordLayoutBuilder::EntryTexts Table(int32_t min, int32_t max, const char* depending_on = "") {
  RecordLayoutBuilder::EntryTexts t;
  t.has_occurs = true;
  t.occurs_min = min;
  t.occurs_max = max;
  t.depending_on = depending_on;
  return t;
}

// Members under their group, condition names under their item, RENAMES
// under the record, a lower level closing the deeper groups; each 01 and
// 77 a record of its own.
TEST(RecordLayoutBuilder, NestsItemsAsTheLevelsSay) {
  RecordLayoutBuilder::EntryTexts values;
  values.values = "'A'\n'B' THRU 'C'\n";
  const std::vector<RecordLayout> records = Build({
      {{"01", "REC", DataType::kGroupItem, 9}},
      {{"05", "GRP", DataType::kGroupItem, 6}, 0, Usage("COMP-3")},
      {{"10", "AMT", DataType::kComp3, 3, 1, "", "S9(5)"}, 0},
      {{"88", "ZERO-AMT", DataType::kCondition, 0}, 0, values},
      {{"10", "QTY", DataType::kComp3, 3}, 3, Usage("DISPLAY")},
      {{"05", "CODE", DataType::kAlphanumeric, 3}, 6},
      {{"66", "ALIAS", DataType::kRenames, 3}, 6},
      {{"77", "COUNTER", DataType::kComp, 4}},
      {{"01", "NEXT-REC", DataType::kAlphanumeric, 5}},
  });
  ASSERT_EQ(records.size(), 3u);
  const RecordLayout& rec = records[0];
  EXPECT_EQ(rec.source, "SRC.CPY");
  ASSERT_EQ(rec.items.size(), 7u);
  const std::vector<int> parents = {-1, 0, 1, 2, 1, 0, 0};
  for (std::size_t i = 0; i < parents.size(); ++i) EXPECT_EQ(rec.items[i].parent, parents[i]) << i;
  EXPECT_EQ(rec.items[0].children, (std::vector<int>{1, 5, 6}));
  EXPECT_EQ(rec.items[1].children, (std::vector<int>{2, 4}));
  EXPECT_EQ(rec.items[2].children, (std::vector<int>{3}));
  // The group's usage reaches its members and their condition names; a
  // member's own wins.
  EXPECT_EQ(rec.items[2].usage, "COMP-3");
  EXPECT_EQ(rec.items[3].usage, "COMP-3");
  EXPECT_EQ(rec.items[4].usage, "DISPLAY");
  EXPECT_EQ(rec.items[5].usage, "");
  EXPECT_EQ(rec.items[3].values, (std::vector<std::string>{"'A'", "'B' THRU 'C'"}));
  EXPECT_EQ(rec.items[3].size, 0);
  EXPECT_EQ(rec.items[2].picture, "S9(5)");
  EXPECT_EQ(rec.items[2].binary_storage, BinaryStorage::kWord);
  EXPECT_EQ(rec.min_length, 9);
  EXPECT_EQ(rec.max_length, 9);
  EXPECT_EQ(records[1].Name(), "COUNTER");
  EXPECT_EQ(records[1].items.size(), 1u);
  EXPECT_EQ(records[2].Name(), "NEXT-REC");
  EXPECT_EQ(rec.Find("zero-amt"), 3);
  EXPECT_EQ(rec.Find("CODE"), 5);
  EXPECT_EQ(rec.Find("COUNTER"), -1);
}

// A table that depends on a count makes the record shorter by its unused
// occurrences, in every occurrence of a table above it; a redefinition
// does not.
TEST(RecordLayoutBuilder, LengthsOfTablesThatDependOnACount) {
  const std::vector<RecordLayout> records = Build({
      {{"01", "REC", DataType::kGroupItem, 2 + 3 * (2 + 10 * 4)}},
      {{"05", "N", DataType::kNumeric, 2}},
      {{"05", "OUTER", DataType::kGroupItem, 2 + 10 * 4, 3}, 2, Table(3, 3)},
      {{"10", "M", DataType::kNumeric, 2}, 2},
      {{"10", "INNER", DataType::kAlphanumeric, 4, 10}, 4, Table(1, 10, "M")},
      {{"10", "AGAIN", DataType::kAlphanumeric, 4, 10, "INNER"}, 4, Table(2, 10, "M")},
  });
  ASSERT_EQ(records.size(), 1u);
  const RecordLayout& rec = records[0];
  EXPECT_EQ(rec.max_length, 2 + 3 * 42);
  EXPECT_EQ(rec.min_length, 2 + 3 * 42 - 3 * 9 * 4);
  const LayoutItem& inner = rec.items[4];
  EXPECT_TRUE(inner.has_occurs);
  EXPECT_EQ(inner.occurs_min, 1);
  EXPECT_EQ(inner.occurs_max, 10);
  EXPECT_EQ(inner.storage, 40);
  EXPECT_EQ(inner.depending_on, "M");
  EXPECT_EQ(rec.items[5].redefines, "INNER");
  EXPECT_FALSE(rec.items[1].has_occurs);
  EXPECT_EQ(rec.items[1].occurs_max, 1);
}

TEST(RecordLayoutBuilder, FinishLeavesTheBuilderEmpty) {
  RecordLayoutBuilder builder("A.CPY");
  builder.Add(MakeRecord({"01", "R", DataType::kAlphanumeric, 1}), {});
  EXPECT_EQ(builder.Finish().size(), 1u);
  EXPECT_TRUE(builder.Finish().empty());
  builder.Add(MakeRecord({"05", "LOOSE", DataType::kAlphanumeric, 2}), {});
  const std::vector<RecordLayout> again = builder.Finish();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0].max_length, 2);
}

}  // namespace

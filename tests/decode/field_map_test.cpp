// The field map of one record: rows for groups, fillers and occurrences,
// invalid fields marked, and the text form.
#include "decode/field_map.h"

#include <gtest/gtest.h>

#include <string>

#include "layout_maker.h"

namespace {

// Seven bytes are laid over a small layout built with LayoutMaker, BuildFieldMap turns them into
// rows, and FormatFieldMap turns the rows into text. The rows follow record order, with an invalid
// field kept as a row beside the good ones.
TEST(FieldMapTest, RowsShowEveryItemAndMarkInvalidOnes) {
  LayoutMaker m("REC", 7);
  m.Add(5, "ID", DataType::kNumeric, 3, 0, "9(3)");
  m.Add(5, "G", DataType::kGroupItem, 2, 3);
  m.Occurs(2, 2);
  m.Add(10, "C", DataType::kAlphanumeric, 1, 3, "X");
  m.Add(10, "FILLER", DataType::kAlphanumeric, 1, 4, "X");
  RecordLayout layout = m.Done();
  CodePage page;
  std::string error;
  ASSERT_TRUE(CodePage::Make("ascii", page, error)) << error;
  PlanOptions options;
  options.family = CodePageFamily::kAscii;
  // ID takes "1x3", whose x is no digit; the two occurrences of G take "a-" and "b+".
  std::string data = "1x3a-b+";
  FieldMap map;
  ASSERT_TRUE(BuildFieldMap(layout, options, page, reinterpret_cast<const uint8_t*>(data.data()), 7, map, error));
  // One row for ID, then G, C and FILLER for each of two occurrences: 1 + 2 * 3.
  ASSERT_EQ(map.rows.size(), 7u);
  EXPECT_EQ(map.rows[0].path, "ID");
  EXPECT_EQ(map.rows[0].outcome, FieldOutcome::kInvalid);
  EXPECT_EQ(map.rows[0].hex, "317833");
  EXPECT_TRUE(map.rows[1].is_group);
  EXPECT_EQ(map.rows[1].path, "G(1)");
  EXPECT_EQ(map.rows[3].path, "G(1).FILLER");
  EXPECT_EQ(map.rows[3].value, "-");
  EXPECT_EQ(map.rows[5].path, "G(2).C");
  // G starts at 3 and is 2 bytes long, so its second occurrence starts at 5.
  EXPECT_EQ(map.rows[5].offset, 5);
  EXPECT_EQ(map.rows[5].depth, 1);

  std::string text = FormatFieldMap(map, 3, 140, "REC");
  EXPECT_EQ(text.substr(0, text.find('\n')), "record 3 at offset 140, layout REC");
  EXPECT_NE(text.find("     0      3  ID"), std::string::npos) << text;
  EXPECT_NE(text.find("INVALID: "), std::string::npos) << text;
  EXPECT_NE(text.find("\n     5      1    C"), std::string::npos) << text;
}

}  // namespace

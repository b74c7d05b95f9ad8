// The decoding plan: what pictures and usages become, which items are
// output, table counts and record lengths.
#include "decode/field_plan.h"

#include <gtest/gtest.h>

#include <string>

#include "layout_maker.h"

namespace {

// Small layouts and single items are turned into decoding facts without decoding whole records.
// AnalysePicture and MakeFieldFormat are tested on one picture or item at a time; the later tests
// build a layout with LayoutMaker, compile it into a FieldPlan and read its nodes. Compile has to
// succeed before a plan is asked for nodes, counts or record lengths, because the counts that move
// later fields are resolved against the compiled plan.
TEST(FieldPlanTest, PicturesGiveDigitsAndScale) {
  struct Case {
    const char* picture;
    DataType type;
    bool comma;
    int digits, scale;
  };
  // Each P counts as a digit: 9(3)PP has 5 digits and scale -2, and PP99, with its P in front, has
  // scale 4. The first of a run of floating signs holds no digit, so -(4)9.99 has 3 + 1 + 2 = 6.
  const Case cases[] = {
      {"S9(3)V99", DataType::kNumeric, false, 5, 2},
      {"9(3)PP", DataType::kNumeric, false, 5, -2},
      {"VPP9", DataType::kNumeric, false, 3, 3},
      {"PP99", DataType::kNumeric, false, 4, 4},
      {"s9(18)", DataType::kComp3, false, 18, 0},
      {"V9(4)", DataType::kComp, false, 4, 4},
      {"ZZ,ZZ9.99", DataType::kEditedNumeric, false, 7, 2},
      {"-(4)9.99", DataType::kEditedNumeric, false, 6, 2},
      {"$$$,$$9.99CR", DataType::kEditedNumeric, false, 7, 2},
      {"ZZZ.ZZ9,99", DataType::kEditedNumeric, true, 8, 2},
      {"***9", DataType::kEditedNumeric, false, 4, 0},
  };
  for (const Case& c : cases) {
    PictureFacts facts = AnalysePicture(c.picture, c.type, c.comma);
    EXPECT_EQ(facts.digits, c.digits) << c.picture;
    EXPECT_EQ(facts.scale, c.scale) << c.picture;
  }
}

TEST(FieldPlanTest, UsagesAndOptionsGiveKindsOrdersAndFormats) {
  struct Case {
    DataType type;
    CodePageFamily family;
    Comp5Order comp5;
    FloatChoice floats;
    FieldKind kind;
    ByteOrder order;
    FloatFormat format;
  };
  using F = CodePageFamily;
  using T = DataType;
  using C5 = Comp5Order;
  using FC = FloatChoice;
  using K = FieldKind;
  using O = ByteOrder;
  using FF = FloatFormat;
  // Only COMP-5 and pointers turn little-endian on an ASCII page; COMP, COMP-4 and COMP-X stay
  // big-endian. The float format is filled in for each kind of item, from the page's family unless
  // an option names one.
  const Case cases[] = {
      {T::kComp, F::kAscii, C5::kLittle, FC::kByCodePage, K::kBinary, O::kBig, FF::kIeeeLittle},
      {T::kComp4, F::kEbcdic, C5::kByCodePage, FC::kByCodePage, K::kBinary, O::kBig, FF::kIbmHex},
      {T::kComp5, F::kAscii, C5::kByCodePage, FC::kByCodePage, K::kBinary, O::kLittle, FF::kIeeeLittle},
      {T::kComp5, F::kEbcdic, C5::kByCodePage, FC::kByCodePage, K::kBinary, O::kBig, FF::kIbmHex},
      {T::kComp5, F::kAscii, C5::kBig, FC::kByCodePage, K::kBinary, O::kBig, FF::kIeeeLittle},
      // COMP-X is big-endian whatever the machine.
      {T::kCompX, F::kAscii, C5::kByCodePage, FC::kByCodePage, K::kBinary, O::kBig, FF::kIeeeLittle},
      {T::kComp1, F::kEbcdic, C5::kByCodePage, FC::kIeeeBig, K::kFloat, O::kBig, FF::kIeeeBig},
      {T::kComp2, F::kAscii, C5::kByCodePage, FC::kIbmHex, K::kFloat, O::kBig, FF::kIbmHex},
      {T::kPackedDecimal, F::kAscii, C5::kByCodePage, FC::kByCodePage, K::kPacked, O::kBig, FF::kIeeeLittle},
      {T::kPointer, F::kAscii, C5::kByCodePage, FC::kByCodePage, K::kPointer, O::kLittle, FF::kIeeeLittle},
      {T::kNational, F::kEbcdic, C5::kByCodePage, FC::kByCodePage, K::kNational, O::kBig, FF::kIbmHex},
      {T::kEditedNumeric, F::kEbcdic, C5::kByCodePage, FC::kByCodePage, K::kEdited, O::kBig, FF::kIbmHex},
  };
  for (const Case& c : cases) {
    LayoutItem item;
    item.type = c.type;
    item.size = 4;
    PlanOptions options;
    options.family = c.family;
    options.comp5 = c.comp5;
    options.float_format = c.floats;
    FieldFormat format = MakeFieldFormat(item, options);
    // The rows have no label, so the type's number is added to a failure's message.
    SCOPED_TRACE(static_cast<int>(c.type));
    EXPECT_EQ(format.kind, c.kind);
    EXPECT_EQ(format.byte_order, c.order);
    EXPECT_EQ(format.float_format, c.format);
  }
}

// One item is changed step by step, and each check relies on the flags set before it.
TEST(FieldPlanTest, SignClausesGiveTheSignPosition) {
  LayoutItem item;
  item.type = DataType::kNumeric;
  item.picture = "S99";
  item.size = 3;
  // The picture has an S, yet the result is no sign: is_signed decides, not the picture.
  EXPECT_EQ(MakeFieldFormat(item, {}).sign, SignPosition::kNone);
  item.is_signed = true;
  EXPECT_EQ(MakeFieldFormat(item, {}).sign, SignPosition::kTrailing);
  item.sign_leading = true;
  EXPECT_EQ(MakeFieldFormat(item, {}).sign, SignPosition::kLeading);
  item.sign_separate = true;
  EXPECT_EQ(MakeFieldFormat(item, {}).sign, SignPosition::kLeadingSeparate);
  item.sign_leading = false;
  EXPECT_EQ(MakeFieldFormat(item, {}).sign, SignPosition::kTrailingSeparate);
}

TEST(FieldPlanTest, ConditionsRenamesAndFillersAreNotOutput) {
  LayoutMaker m("REC", 6);
  m.Add(5, "A", DataType::kAlphanumeric, 2, 0, "XX");
  m.Add(88, "A-YES", DataType::kCondition, 0, 0);
  m.Add(5, "FILLER", DataType::kAlphanumeric, 1, 2, "X");
  m.Add(5, "FILLER", DataType::kGroupItem, 3, 3);
  m.Add(10, "B", DataType::kAlphanumeric, 1, 3, "X");
  m.Add(10, "FILLER", DataType::kAlphanumeric, 2, 4, "XX");
  m.Add(66, "A-AND-B", DataType::kRenames, 4, 0);
  RecordLayout layout = m.Done();
  FieldPlan plan;
  std::string error;
  ASSERT_TRUE(plan.Compile(layout, {}, error)) << error;
  std::vector<std::string> keys;
  // The keys show both which items became nodes and in what order; the record itself is not among
  // them.
  for (const PlanNode& n : plan.Nodes()) keys.push_back(n.key);
  // A FILLER group stays for the named item it holds.
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "FILLER", "B"}));

  PlanOptions fillers;
  fillers.fillers = true;
  // The same plan is compiled again, and the exact list below also proves that no nodes of the
  // first run are left.
  ASSERT_TRUE(plan.Compile(layout, fillers, error)) << error;
  keys.clear();
  for (const PlanNode& n : plan.Nodes()) keys.push_back(n.key);
  // Equal names are numbered within one group: the second FILLER at level 5 becomes FILLER-2,
  // while the one inside it starts again as FILLER.
  EXPECT_EQ(keys, (std::vector<std::string>{"A", "FILLER", "FILLER-2", "B", "FILLER"}));
}

TEST(FieldPlanTest, OdoTablesSetTheRecordLengthAndMoveWhatFollows) {
  // 05 N PIC 9. 05 T OCCURS 0 TO 4 DEPENDING ON N. 10 V PIC XX. 05 M PIC 9.
  // 05 U PIC X OCCURS 1 TO 5 DEPENDING ON M. 05 LAST PIC X.
  LayoutMaker m("REC", 17);
  m.Add(5, "N", DataType::kNumeric, 1, 0, "9");
  m.Add(5, "T", DataType::kGroupItem, 2, 1);
  // The count is named in lower case although the item is N: the match ignores case.
  m.Occurs(0, 4, "n");
  m.Add(10, "V", DataType::kAlphanumeric, 2, 1, "XX");
  m.Add(5, "M", DataType::kNumeric, 1, 9, "9");
  m.Add(5, "U", DataType::kAlphanumeric, 1, 10, "X");
  m.Occurs(1, 5, "M");
  m.Add(5, "LAST", DataType::kAlphanumeric, 1, 15, "X");
  m.Lengths(3, 16);
  RecordLayout layout = m.Done();
  CodePage page;
  std::string error;
  ASSERT_TRUE(CodePage::Make("ascii", page, error)) << error;
  PlanOptions options;
  options.family = CodePageFamily::kAscii;
  FieldPlan plan;
  ASSERT_TRUE(plan.Compile(layout, options, error)) << error;
  ASSERT_EQ(plan.Odos().size(), 2u);
  // N is 1, so T holds just "ab" and M moves from offset 9 to 3. There it reads 2, U takes "xy"
  // and Z is LAST. The second count can be found only after the first is known.
  std::string data = "1ab2xyZ";
  std::string reason;
  EXPECT_EQ(plan.RecordLength(reinterpret_cast<const uint8_t*>(data.data()), 7, page, reason), 7) << reason;
  OdoState state;
  std::string scratch;
  ASSERT_TRUE(plan.ResolveOdo(reinterpret_cast<const uint8_t*>(data.data()), 7, page, state, reason, scratch));
  EXPECT_EQ(state.counts, (std::vector<int32_t>{1, 2}));
  int last = plan.NodeOfItem(FieldPlan::FindItem(layout, "LAST"));
  const PlanNode& n = plan.Nodes()[last];
  // Declared at 15, LAST moves back by three missing T of 2 bytes and three missing U of 1 byte:
  // 15 - 6 - 3 = 6.
  EXPECT_EQ(n.offset + plan.Shift(n.shift_index, state), 6);
  // A count the record does not reach.
  EXPECT_EQ(plan.RecordLength(reinterpret_cast<const uint8_t*>(data.data()), 3, page, reason), -1);
  EXPECT_NE(reason.find("beyond the record's end"), std::string::npos) << reason;
}

TEST(FieldPlanTest, UnknownOdoCountIsACompileError) {
  LayoutMaker m("REC", 4);
  m.Add(5, "T", DataType::kAlphanumeric, 1, 0, "X");
  m.Occurs(1, 4, "NOWHERE");
  RecordLayout layout = m.Done();
  FieldPlan plan;
  std::string error;
  // The name is looked up while compiling, so the error comes before a record is read.
  EXPECT_FALSE(plan.Compile(layout, {}, error));
  EXPECT_NE(error.find("NOWHERE"), std::string::npos) << error;
}

TEST(FieldPlanTest, FindItemTakesQualifiedNames) {
  LayoutMaker m("REC", 4);
  m.Add(5, "A", DataType::kGroupItem, 2, 0);
  m.Add(10, "X", DataType::kAlphanumeric, 2, 0, "XX");
  m.Add(5, "B", DataType::kGroupItem, 2, 2);
  m.Add(10, "X", DataType::kAlphanumeric, 2, 2, "XX");
  RecordLayout layout = m.Done();
  // The result is an index into the layout with the record at 0: A is 1, its X 2, B 3 and its X 4.
  // An unqualified name gives the first match.
  EXPECT_EQ(FieldPlan::FindItem(layout, "x"), 2);
  EXPECT_EQ(FieldPlan::FindItem(layout, "X OF B"), 4);
  EXPECT_EQ(FieldPlan::FindItem(layout, "x in a of rec"), 2);
  // A qualifier that matches no group gives -1, not the nearest X.
  EXPECT_EQ(FieldPlan::FindItem(layout, "X OF C"), -1);
}

}  // namespace

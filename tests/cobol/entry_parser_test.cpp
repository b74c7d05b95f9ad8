#include <gtest/gtest.h>

#include <string>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/source_line.h"

namespace {

std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct ParsedEntry {
  DataEntry rec;
  int16_t status;
};

ParsedEntry ParseSentence(const std::string& sentence) {
  ParsedEntry p{};
  std::string text = sentence;
  InitializeEntry(p.rec);
  p.status = 77;
  ParseEntry(text, p.rec, p.status);
  return p;
}

class EntryParser : public ::testing::Test {
 protected:
  void SetUp() override { ResetQuoteState(); }
  void TearDown() override { ResetQuoteState(); }
};

}  // namespace

TEST_F(EntryParser, InitializedRecordIsBlankWithDefaults) {
  DataEntry r{};
  r.full_picture = "LEFT OVER";
  InitializeEntry(r);
  const std::string img = EntryToString(r);
  EXPECT_EQ(img.substr(0, 2), "00");
  EXPECT_EQ(img.substr(2, 45), std::string(45, ' '));
  EXPECT_EQ(img.substr(47, 2), "  ");  // DATATYPE keeps its two blanks
  EXPECT_EQ(r.data_type, kUnsetDataType);
  EXPECT_EQ(r.occurs, 1);
  EXPECT_EQ(r.size, 0);
  EXPECT_EQ(r.digits, 0);
  EXPECT_EQ(r.redefines_flag | r.is_signed | r.sign_separate | r.sign_leading, 0);
  EXPECT_EQ(r.offset, 0);
  EXPECT_EQ(r.binary_storage, 0);
  EXPECT_EQ(r.full_picture, "");
}

TEST_F(EntryParser, LevelNamePictureTypeOccursAndStatus) {
  struct Case {
    std::string sentence;
    int16_t status;
    std::string level, name, picture;
    int16_t type;
    int16_t occurs;
  } cases[] = {
      {"05 CUST-NAME PIC X(30).", kOk, "05", "CUST-NAME", "X(30)", kAlphanumeric, 1},
      {"10 AMOUNT PIC S9(7)V99 COMP-3.", kOk, "10", "AMOUNT", "S9(7)V99", kComp3, 1},
      {"10 AMOUNT PIC S9(7)V99.", kOk, "10", "AMOUNT", "S9(7)V99", kNumeric, 1},
      {"10 AMOUNT PIC ZZ,ZZ9.99.", kOk, "10", "AMOUNT", "ZZ,ZZ9.99", kEditedNumeric, 1},
      {"05 lower pic x(3).", kOk, "05", "lower", "x(3)", kEditedNumeric, 1},
      {"05 N PICTURE IS 9(4) USAGE IS BINARY.", kOk, "05", "N", "9(4)", kComp, 1},
      {"05 N PIC 9 COMPUTATIONAL-5.", kOk, "05", "N", "9", kComp5, 1},
      {"05 N PIC X(2) COMP-X.", kOk, "05", "N", "X(2)", kCompX, 1},
      {"05 N PIC 9(3) PACKED-DECIMAL.", kOk, "05", "N", "9(3)", kPackedDecimal, 1},
      {"05 N PIC 9(3) COMP-4.", kOk, "05", "N", "9(3)", kComp4, 1},
      // later clauses override earlier ones
      {"05 N PIC X COMP PIC 9(3) COMP-3.", kOk, "05", "N", "9(3)", kComp3, 1},
      {"05 T OCCURS 2 OCCURS 4.", kOk, "05", "T", "", kGroupItem, 4},
      // an operand is compared again as a word of its own
      {"05 N PIC COMP.", kOk, "05", "N", "COMP", kComp, 1},
      {"05 N REDEFINES OCCURS.", kOccursWithoutNumber, "00", "", "", kUnsetDataType, 1},
      // groups take the group type of their USAGE
      {"01 REC.", kOk, "01", "REC", "", kGroupItem, 1},
      {"05 GRP OCCURS 3 TIMES.", kOk, "05", "GRP", "", kGroupItem, 3},
      {"05 GRP COMP-3.", kOk, "05", "GRP", "", kGroupComp3, 1},
      {"05 GRP COMP.", kOk, "05", "GRP", "", kGroupComp, 1},
      {"05 GRP PACKED-DECIMAL.", kOk, "05", "GRP", "", kGroupPackedDecimal, 1},
      {"05 GRP COMP-4.", kOk, "05", "GRP", "", kGroupComp4, 1},
      {"05 GRP COMP-5.", kOk, "05", "GRP", "", kGroupComp5, 1},
      {"05 GRP COMP-X.", kOk, "05", "GRP", "", kGroupCompX, 1},
      // floating-point items have no picture and stand alone
      {"05 RATE COMP-1.", kOk, "05", "RATE", "", kComp1, 1},
      {"05 FACTOR COMPUTATIONAL-2.", kOk, "05", "FACTOR", "", kComp2, 1},
      {"05 RATE PIC 9 COMP-1.", kOk, "05", "RATE", "9", kComp1, 1},
      // levels by character order
      {"1 A PIC X.", kOk, "01", "A", "X", kAlphanumeric, 1},
      {"123 A PIC X.", kOk, "23", "A", "X", kAlphanumeric, 1},
      {"0A A PIC X.", kOk, "0A", "A", "X", kAlphanumeric, 1},
      {"77 A PIC X.", kOk, "77", "A", "X", kAlphanumeric, 1},
      {"49 A PIC X.", kOk, "49", "A", "X", kAlphanumeric, 1},
      {"50 A PIC X.", kBadLevel, "00", "", "", kUnsetDataType, 1},
      {"FD IN-FILE.", kBadLevel, "00", "", "", kUnsetDataType, 1},
      {"WORKING-STORAGE SECTION.", kBadLevel, "00", "", "", kUnsetDataType, 1},
      {"procedure division.", kBadLevel, "00", "", "", kUnsetDataType, 1},
      {"66 ALIAS RENAMES A THRU B.", kOk, "66", "ALIAS", "", kRenames, 1},
      {"88 IS-OK VALUE 'Y'.", kOk, "88", "IS-OK", "", kCondition, 1},
      {"88.", kOk, "88", "", "", kCondition, 1},
      {"PROCEDURE DIVISION.", kLogicalEof, "00", "", "", kUnsetDataType, 1},
      {"PROCEDURE DIVISION USING LS-REC.", kLogicalEof, "00", "", "", kUnsetDataType, 1},
      // missing operands and names
      {"05 A OCCURS.", kOccursWithoutNumber, "00", "", "", kUnsetDataType, 1},
      {"05 A OCCURS N.", kOccursWithoutNumber, "00", "", "", kUnsetDataType, 1},
      {"05 A OCCURS 5A.", kOccursWithoutNumber, "00", "", "", kUnsetDataType, 1},
      {"05 A OCCURS 0.", kOk, "05", "A", "", kGroupItem, 0},
      {"05 A PIC X OCCURS 32767.", kOk, "05", "A", "X", kAlphanumeric, 32767},
      {"05 A PIC X OCCURS 32768.", kOccursTooLarge, "00", "", "", kUnsetDataType, 1},
      {"05 A PIC X OCCURS 99999999999999999999999.", kOccursTooLarge, "00", "", "", kUnsetDataType, 1},
      {"05 A PIC.", kMissingPictureClause, "00", "", "", kUnsetDataType, 1},
      {"05 A PIC IS.", kMissingPictureClause, "00", "", "", kUnsetDataType, 1},
      {"05 A PIC is X(3).", kOk, "05", "A", "is", kEditedNumeric, 1},
      {"05 A REDEFINES.", kBadRedefinesName, "00", "", "", kUnsetDataType, 1},
      {"05.", kBadDataName, "00", "", "", kUnsetDataType, 1},
      {".", kBadDataName, "00", "", "", kUnsetDataType, 1},
      {"\"ONLY A LITERAL\".", kBadDataName, "00", "", "", kUnsetDataType, 1},
      {"", kNullLine, "00", "", "", kUnsetDataType, 1},
      // a longer name or picture is cut
      {"05 A-VERY-LONG-DATA-NAME-OF-MORE-THAN-30 PIC XXXXXXXXXXXXXXXXXXXX.", kOk, "05",
       "A-VERY-LONG-DATA-NAME-OF-MORE-", "XXXXXXXXXXXXXXX", kAlphanumeric, 1},
      // variable tables take their largest size
      {"05 T PIC X OCCURS 1 TO 10 DEPENDING ON N.", kOk, "05", "T", "X", kAlphanumeric, 10},
      {"05 T PIC X OCCURS 2 to 7 times depending n.", kOk, "05", "T", "X", kAlphanumeric, 7},
      {"05 T PIC X OCCURS 1 TO N.", kOk, "05", "T", "X", kAlphanumeric, 1},
      {"05 T PIC X OCCURS 1 TO 40000 DEPENDING ON N.", kOccursTooLarge, "00", "", "", kUnsetDataType, 1},
      // a comma that ends a word separates like a blank
      {"05 A PIC X(5), VALUE SPACES.", kOk, "05", "A", "X(5)", kAlphanumeric, 1},
      {"05 T OCCURS 3, INDEXED BY I.", kOk, "05", "T", "", kGroupItem, 3},
      {"05 T PIC 9 , OCCURS 1, TO 4, DEPENDING N.", kOk, "05", "T", "9", kNumeric, 4},
      {"05 E PIC ZZ,ZZ9.99, VALUE ZERO.", kOk, "05", "E", "ZZ,ZZ9.99", kEditedNumeric, 1},
      {",.", kBadDataName, "00", "", "", kUnsetDataType, 1},
      // the display type comes from the whole picture
      {"05 E PIC 999999999999999.99.", kOk, "05", "E", "999999999999999", kEditedNumeric, 1},
      {"05 E PIC 9999999999999999V99.", kOk, "05", "E", "999999999999999", kNumeric, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const ParsedEntry p = ParseSentence(c.sentence);
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(FieldText(p.rec.level), c.level);
    EXPECT_EQ(TrimRight(FieldText(p.rec.data_name)), c.name);
    EXPECT_EQ(TrimRight(FieldText(p.rec.picture)), c.picture);
    EXPECT_EQ(p.rec.data_type, c.type);
    EXPECT_EQ(p.rec.occurs, c.occurs);
  }
}

TEST_F(EntryParser, RedefinesAndSignPhrases) {
  struct Case {
    std::string sentence, redefines;
    uint8_t redefineflag, separate, leading;
  } cases[] = {
      {"05 B REDEFINES a-field PIC X.", "a-field", 255, 0, 0},
      {"05 B REDEFINES A REDEFINES C.", "C", 255, 0, 0},
      {"05 B PIC S9(5) SIGN TRAILING SEPARATE.", "", 0, 255, 0},
      {"05 B PIC S9(5) SIGN IS LEADING.", "", 0, 0, 255},
      {"05 B PIC S9(5) leading separate character.", "", 0, 255, 255},
      // only words after the data name count
      {"05 SEPARATE PIC X.", "", 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const ParsedEntry p = ParseSentence(c.sentence);
    EXPECT_EQ(p.status, kOk);
    EXPECT_EQ(TrimRight(FieldText(p.rec.redefines)), c.redefines);
    EXPECT_EQ(p.rec.redefines_flag, c.redefineflag);
    EXPECT_EQ(p.rec.sign_separate, c.separate);
    EXPECT_EQ(p.rec.sign_leading, c.leading);
  }
}

TEST_F(EntryParser, TrimsAndStripsSentenceInPlace) {
  quote_character = "'";
  std::string text = std::string("    05 A PIC X VALUE 'A.B' \"Q\".") + std::string(2, '\0') + "   ";
  DataEntry r;
  InitializeEntry(r);
  int16_t status = 1;
  ParseEntry(text, r, status);
  EXPECT_EQ(status, kOk);
  EXPECT_EQ(text, "    05 A PIC X VALUE  \"Q\"");
  EXPECT_EQ(r.data_type, kAlphanumeric);
}

TEST_F(EntryParser, KeepsWholePictureBesideCutField) {
  const ParsedEntry longpic = ParseSentence("05 E PIC ZZZ,ZZZ,ZZZ,ZZ9.99-.");
  EXPECT_EQ(FieldText(longpic.rec.picture), "ZZZ,ZZZ,ZZZ,ZZ9");
  EXPECT_EQ(longpic.rec.full_picture, "ZZZ,ZZZ,ZZZ,ZZ9.99-");
  EXPECT_EQ(PictureText(longpic.rec), "ZZZ,ZZZ,ZZZ,ZZ9.99-");
  // The image on disk is the cut field only.
  const DataEntry back = StringToEntry(EntryToString(longpic.rec));
  EXPECT_EQ(back.full_picture, "");
  EXPECT_EQ(PictureText(back), "ZZZ,ZZZ,ZZZ,ZZ9");
  EXPECT_EQ(ParseSentence("05 A PIC X(5).").rec.full_picture, "");
}

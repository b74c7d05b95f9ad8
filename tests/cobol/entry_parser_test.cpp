#include <gtest/gtest.h>

#include <string>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/source_line.h"

namespace {

std::string RTRIM(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct PARSED {
  DATANAMETYPE rec;
  int16_t status;
};

PARSED PARSE(const std::string& sentence) {
  PARSED p{};
  std::string text = sentence;
  INITIALIZEDATANAME(p.rec);
  p.status = 77;
  BREAKUPSOURCELINE(text, p.rec, p.status);
  return p;
}

class EntryParser : public ::testing::Test {
 protected:
  void SetUp() override { RESETQUOTESTATE(); }
  void TearDown() override { RESETQUOTESTATE(); }
};

}  // namespace

TEST_F(EntryParser, InitializedRecordIsBlankWithDefaults) {
  DATANAMETYPE r{};
  r.WHOLEPICTURE = "LEFT OVER";
  INITIALIZEDATANAME(r);
  const std::string img = DATANAMETOSTRING(r);
  EXPECT_EQ(img.substr(0, 2), "00");
  EXPECT_EQ(img.substr(2, 45), std::string(45, ' '));
  EXPECT_EQ(img.substr(47, 2), "  ");  // DATATYPE keeps its two blanks
  EXPECT_EQ(r.DATATYPE, UNSETDATATYPE);
  EXPECT_EQ(r.OCCURS, 1);
  EXPECT_EQ(r.SIZE, 0);
  EXPECT_EQ(r.DIGITS, 0);
  EXPECT_EQ(r.REDEFINEFLAG | r.ISSIGNED | r.SIGNSEPARATE | r.SIGNLEADING, 0);
  EXPECT_EQ(r.OFFSET, 0);
  EXPECT_EQ(r.COMPSTORAGE, 0);
  EXPECT_EQ(r.WHOLEPICTURE, "");
}

TEST_F(EntryParser, LevelNamePictureTypeOccursAndStatus) {
  struct CASE {
    std::string sentence;
    int16_t status;
    std::string level, name, picture;
    int16_t type;
    int16_t occurs;
  } cases[] = {
      {"05 CUST-NAME PIC X(30).", OK, "05", "CUST-NAME", "X(30)", ALPHANUMERIC, 1},
      {"10 AMOUNT PIC S9(7)V99 COMP-3.", OK, "10", "AMOUNT", "S9(7)V99", COMP3, 1},
      {"10 AMOUNT PIC S9(7)V99.", OK, "10", "AMOUNT", "S9(7)V99", NUMERIC, 1},
      {"10 AMOUNT PIC ZZ,ZZ9.99.", OK, "10", "AMOUNT", "ZZ,ZZ9.99", EDITEDNUMERIC, 1},
      {"05 lower pic x(3).", OK, "05", "lower", "x(3)", EDITEDNUMERIC, 1},
      {"05 N PICTURE IS 9(4) USAGE IS BINARY.", OK, "05", "N", "9(4)", COMP, 1},
      {"05 N PIC 9 COMPUTATIONAL-5.", OK, "05", "N", "9", COMP5, 1},
      {"05 N PIC X(2) COMP-X.", OK, "05", "N", "X(2)", COMPX, 1},
      {"05 N PIC 9(3) PACKED-DECIMAL.", OK, "05", "N", "9(3)", PACKEDD, 1},
      {"05 N PIC 9(3) COMP-4.", OK, "05", "N", "9(3)", COMP4, 1},
      // later clauses override earlier ones
      {"05 N PIC X COMP PIC 9(3) COMP-3.", OK, "05", "N", "9(3)", COMP3, 1},
      {"05 T OCCURS 2 OCCURS 4.", OK, "05", "T", "", GROUPITEM, 4},
      // an operand is compared again as a word of its own
      {"05 N PIC COMP.", OK, "05", "N", "COMP", COMP, 1},
      {"05 N REDEFINES OCCURS.", OCCURSWITHOUTNUMBER, "00", "", "", UNSETDATATYPE, 1},
      // groups take the group type of their USAGE
      {"01 REC.", OK, "01", "REC", "", GROUPITEM, 1},
      {"05 GRP OCCURS 3 TIMES.", OK, "05", "GRP", "", GROUPITEM, 3},
      {"05 GRP COMP-3.", OK, "05", "GRP", "", GROUPCOMP3, 1},
      {"05 GRP COMP.", OK, "05", "GRP", "", GROUPCOMP, 1},
      {"05 GRP PACKED-DECIMAL.", OK, "05", "GRP", "", GROUPPACKEDD, 1},
      {"05 GRP COMP-4.", OK, "05", "GRP", "", GROUPCOMP4, 1},
      {"05 GRP COMP-5.", OK, "05", "GRP", "", GROUPCOMP5, 1},
      {"05 GRP COMP-X.", OK, "05", "GRP", "", GROUPCOMPX, 1},
      // floating-point items have no picture and stand alone
      {"05 RATE COMP-1.", OK, "05", "RATE", "", COMP1, 1},
      {"05 FACTOR COMPUTATIONAL-2.", OK, "05", "FACTOR", "", COMP2, 1},
      {"05 RATE PIC 9 COMP-1.", OK, "05", "RATE", "9", COMP1, 1},
      // levels by character order
      {"1 A PIC X.", OK, "01", "A", "X", ALPHANUMERIC, 1},
      {"123 A PIC X.", OK, "23", "A", "X", ALPHANUMERIC, 1},
      {"0A A PIC X.", OK, "0A", "A", "X", ALPHANUMERIC, 1},
      {"77 A PIC X.", OK, "77", "A", "X", ALPHANUMERIC, 1},
      {"49 A PIC X.", OK, "49", "A", "X", ALPHANUMERIC, 1},
      {"50 A PIC X.", BADLEVEL, "00", "", "", UNSETDATATYPE, 1},
      {"FD IN-FILE.", BADLEVEL, "00", "", "", UNSETDATATYPE, 1},
      {"WORKING-STORAGE SECTION.", BADLEVEL, "00", "", "", UNSETDATATYPE, 1},
      {"procedure division.", BADLEVEL, "00", "", "", UNSETDATATYPE, 1},
      {"66 ALIAS RENAMES A THRU B.", OK, "66", "ALIAS", "", RENAMES, 1},
      {"88 IS-OK VALUE 'Y'.", OK, "88", "IS-OK", "", CONDITION, 1},
      {"88.", OK, "88", "", "", CONDITION, 1},
      {"PROCEDURE DIVISION.", LOGICALEOF, "00", "", "", UNSETDATATYPE, 1},
      {"PROCEDURE DIVISION USING LS-REC.", LOGICALEOF, "00", "", "", UNSETDATATYPE, 1},
      // missing operands and names
      {"05 A OCCURS.", OCCURSWITHOUTNUMBER, "00", "", "", UNSETDATATYPE, 1},
      {"05 A OCCURS N.", OCCURSWITHOUTNUMBER, "00", "", "", UNSETDATATYPE, 1},
      {"05 A OCCURS 5A.", OCCURSWITHOUTNUMBER, "00", "", "", UNSETDATATYPE, 1},
      {"05 A OCCURS 0.", OK, "05", "A", "", GROUPITEM, 0},
      {"05 A PIC X OCCURS 32767.", OK, "05", "A", "X", ALPHANUMERIC, 32767},
      {"05 A PIC X OCCURS 32768.", OCCURSTOOLARGE, "00", "", "", UNSETDATATYPE, 1},
      {"05 A PIC X OCCURS 99999999999999999999999.", OCCURSTOOLARGE, "00", "", "", UNSETDATATYPE, 1},
      {"05 A PIC.", MISSINGPICTURECLAUSE, "00", "", "", UNSETDATATYPE, 1},
      {"05 A PIC IS.", MISSINGPICTURECLAUSE, "00", "", "", UNSETDATATYPE, 1},
      {"05 A PIC is X(3).", OK, "05", "A", "is", EDITEDNUMERIC, 1},
      {"05 A REDEFINES.", BADREDEFINESNAME, "00", "", "", UNSETDATATYPE, 1},
      {"05.", BADDATANAME, "00", "", "", UNSETDATATYPE, 1},
      {".", BADDATANAME, "00", "", "", UNSETDATATYPE, 1},
      {"\"ONLY A LITERAL\".", BADDATANAME, "00", "", "", UNSETDATATYPE, 1},
      {"", NULLLINE, "00", "", "", UNSETDATATYPE, 1},
      // a longer name or picture is cut
      {"05 A-VERY-LONG-DATA-NAME-OF-MORE-THAN-30 PIC XXXXXXXXXXXXXXXXXXXX.", OK, "05",
       "A-VERY-LONG-DATA-NAME-OF-MORE-", "XXXXXXXXXXXXXXX", ALPHANUMERIC, 1},
      // variable tables take their largest size
      {"05 T PIC X OCCURS 1 TO 10 DEPENDING ON N.", OK, "05", "T", "X", ALPHANUMERIC, 10},
      {"05 T PIC X OCCURS 2 to 7 times depending n.", OK, "05", "T", "X", ALPHANUMERIC, 7},
      {"05 T PIC X OCCURS 1 TO N.", OK, "05", "T", "X", ALPHANUMERIC, 1},
      {"05 T PIC X OCCURS 1 TO 40000 DEPENDING ON N.", OCCURSTOOLARGE, "00", "", "", UNSETDATATYPE, 1},
      // a comma that ends a word separates like a blank
      {"05 A PIC X(5), VALUE SPACES.", OK, "05", "A", "X(5)", ALPHANUMERIC, 1},
      {"05 T OCCURS 3, INDEXED BY I.", OK, "05", "T", "", GROUPITEM, 3},
      {"05 T PIC 9 , OCCURS 1, TO 4, DEPENDING N.", OK, "05", "T", "9", NUMERIC, 4},
      {"05 E PIC ZZ,ZZ9.99, VALUE ZERO.", OK, "05", "E", "ZZ,ZZ9.99", EDITEDNUMERIC, 1},
      {",.", BADDATANAME, "00", "", "", UNSETDATATYPE, 1},
      // the display type comes from the whole picture
      {"05 E PIC 999999999999999.99.", OK, "05", "E", "999999999999999", EDITEDNUMERIC, 1},
      {"05 E PIC 9999999999999999V99.", OK, "05", "E", "999999999999999", NUMERIC, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const PARSED p = PARSE(c.sentence);
    EXPECT_EQ(p.status, c.status);
    EXPECT_EQ(FIELDTEXT(p.rec.LEVEL), c.level);
    EXPECT_EQ(RTRIM(FIELDTEXT(p.rec.DATANAME)), c.name);
    EXPECT_EQ(RTRIM(FIELDTEXT(p.rec.PICTURE)), c.picture);
    EXPECT_EQ(p.rec.DATATYPE, c.type);
    EXPECT_EQ(p.rec.OCCURS, c.occurs);
  }
}

TEST_F(EntryParser, RedefinesAndSignPhrases) {
  struct CASE {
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
    const PARSED p = PARSE(c.sentence);
    EXPECT_EQ(p.status, OK);
    EXPECT_EQ(RTRIM(FIELDTEXT(p.rec.REDEFINES)), c.redefines);
    EXPECT_EQ(p.rec.REDEFINEFLAG, c.redefineflag);
    EXPECT_EQ(p.rec.SIGNSEPARATE, c.separate);
    EXPECT_EQ(p.rec.SIGNLEADING, c.leading);
  }
}

TEST_F(EntryParser, TrimsAndStripsSentenceInPlace) {
  QUOTECHARACTER = "'";
  std::string text = std::string("    05 A PIC X VALUE 'A.B' \"Q\".") + std::string(2, '\0') + "   ";
  DATANAMETYPE r;
  INITIALIZEDATANAME(r);
  int16_t status = 1;
  BREAKUPSOURCELINE(text, r, status);
  EXPECT_EQ(status, OK);
  EXPECT_EQ(text, "    05 A PIC X VALUE  \"Q\"");
  EXPECT_EQ(r.DATATYPE, ALPHANUMERIC);
}

TEST_F(EntryParser, KeepsWholePictureBesideCutField) {
  const PARSED longpic = PARSE("05 E PIC ZZZ,ZZZ,ZZZ,ZZ9.99-.");
  EXPECT_EQ(FIELDTEXT(longpic.rec.PICTURE), "ZZZ,ZZZ,ZZZ,ZZ9");
  EXPECT_EQ(longpic.rec.WHOLEPICTURE, "ZZZ,ZZZ,ZZZ,ZZ9.99-");
  EXPECT_EQ(PICTURETEXT(longpic.rec), "ZZZ,ZZZ,ZZZ,ZZ9.99-");
  // The image on disk is the cut field only.
  const DATANAMETYPE back = STRINGTODATANAME(DATANAMETOSTRING(longpic.rec));
  EXPECT_EQ(back.WHOLEPICTURE, "");
  EXPECT_EQ(PICTURETEXT(back), "ZZZ,ZZZ,ZZZ,ZZ9");
  EXPECT_EQ(PARSE("05 A PIC X(5).").rec.WHOLEPICTURE, "");
}

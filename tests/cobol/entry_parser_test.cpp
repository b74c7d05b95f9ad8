// The entry parser: levels, names, pictures, usages, clauses and the statuses of rejected sentences.
#include <gtest/gtest.h>

#include <string>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/source_line.h"

namespace {

// Feeds single sentences to the entry parser and checks the status, the fixed-width fields of the
// entry and the clause texts read beside it. ParseSentence gives each sentence a newly initialised
// entry, so whatever differs from the defaults afterwards came from that sentence; TrimRight takes
// the padding off fields before they are compared. The last test runs the parser object that also
// collects clause texts, and holds its status and entry against those of the plain ParseEntry
// call.
std::string TrimRight(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

struct ParsedEntry {
  DataEntry rec;
  Status status;
};

// Parses one sentence with the default quote character. The entry must be initialised first: a
// rejected sentence is expected to leave those defaults in place, which the tables below check.
ParsedEntry ParseSentence(const std::string& sentence) {
  ParsedEntry p{};
  // ParseEntry trims and strips the text it is given, so it works on a copy and the caller's
  // sentence stays whole for the trace and for a second parse.
  std::string text = sentence;
  InitializeEntry(p.rec);
  p.status = ParseEntry(text, p.rec);
  return p;
}

class EntryParserTest : public ::testing::Test {};

}  // namespace

// Starts from an entry with a left-over whole picture, which the 97-byte image does not hold, so
// that clearing it has to be checked on the field itself.
TEST_F(EntryParserTest, InitializedRecordIsBlankWithDefaults) {
  DataEntry r{};
  r.full_picture = "LEFT OVER";
  InitializeEntry(r);
  const std::string img = EntryToString(r);
  EXPECT_EQ(img.substr(0, 2), "00");
  // The 30 columns of the name and the 15 of the picture, columns 2 to 46 of the image.
  EXPECT_EQ(img.substr(2, 45), std::string(45, ' '));
  EXPECT_EQ(img.substr(47, 2), "  ");  // DATATYPE keeps its two blanks
  EXPECT_EQ(r.data_type, DataType::kUnset);
  // One, not zero: an item without OCCURS stands once.
  EXPECT_EQ(r.occurs, 1);
  EXPECT_EQ(r.size, 0);
  EXPECT_EQ(r.digits, 0);
  // The four flags are joined with OR, so one check fails if any of them is set.
  EXPECT_EQ(r.has_redefines | r.is_signed | r.sign_separate | r.sign_leading, 0);
  EXPECT_EQ(r.offset, 0);
  EXPECT_EQ(r.binary_storage, BinaryStorage::kUnset);
  EXPECT_EQ(r.full_picture, "");
}

// Each row gives a sentence and the entry it must leave. A rejected sentence leaves the initial
// values, even when its level and name were good: "05 A OCCURS N." ends with level "00", a blank
// name and one occurrence, not with "05" and "A". Rows that expect kOk also pin down which clause
// wins when two compete: "OCCURS 2 OCCURS 4" gives 4.
TEST_F(EntryParserTest, LevelNamePictureTypeOccursAndStatus) {
  struct Case {
    std::string sentence;
    Status status;
    // Expected texts without padding. The picture is at most 15 characters, the width of its
    // field, so a longer one is listed cut: twenty X come back as fifteen.
    std::string level, name, picture;
    // Judged from the whole picture, not from the cut one: fifteen nines followed by ".99" show
    // only nines in the field, yet the type is edited numeric.
    DataType type;
    // The range is that of a signed 16-bit number: 32767 is kept, 32768 is refused with
    // kOccursTooLarge. Zero is accepted as written. For "1 TO 10" the upper bound counts; "1 TO N"
    // has no number there and keeps 1.
    int16_t occurs;
  } cases[] = {
      {"05 CUST-NAME PIC X(30).", Status::kOk, "05", "CUST-NAME", "X(30)", DataType::kAlphanumeric, 1},
      {"10 AMOUNT PIC S9(7)V99 COMP-3.", Status::kOk, "10", "AMOUNT", "S9(7)V99", DataType::kComp3, 1},
      {"10 AMOUNT PIC S9(7)V99.", Status::kOk, "10", "AMOUNT", "S9(7)V99", DataType::kNumeric, 1},
      {"10 AMOUNT PIC ZZ,ZZ9.99.", Status::kOk, "10", "AMOUNT", "ZZ,ZZ9.99", DataType::kEditedNumeric, 1},
      {"05 lower pic x(3).", Status::kOk, "05", "lower", "x(3)", DataType::kAlphanumeric, 1},
      {"05 lower pic is s9(4) usage is comp.", Status::kOk, "05", "lower", "s9(4)", DataType::kComp, 1},
      {"05 N PIC 999PPP.", Status::kOk, "05", "N", "999PPP", DataType::kNumeric, 1},
      {"05 N PIC svppp99.", Status::kOk, "05", "N", "svppp99", DataType::kNumeric, 1},
      {"05 N PIC N(4).", Status::kOk, "05", "N", "N(4)", DataType::kNational, 1},
      {"05 N PIC NN USAGE NATIONAL.", Status::kOk, "05", "N", "NN", DataType::kNational, 1},
      {"05 N PIC 9(3) DISPLAY.", Status::kOk, "05", "N", "9(3)", DataType::kNumeric, 1},
      // usages without a picture: an item, or a group when members follow
      {"05 P USAGE POINTER.", Status::kOk, "05", "P", "", DataType::kGroupItem, 1},
      {"05 P BINARY-LONG SIGNED.", Status::kOk, "05", "P", "", DataType::kGroupComp5, 1},
      {"05 P FLOAT-LONG.", Status::kOk, "05", "P", "", DataType::kGroupItem, 1},
      {"05 P USAGE PROGRAM-POINTER.", Status::kOk, "05", "P", "", DataType::kGroupItem, 1},
      // an entry without a data name is FILLER, its clauses read from word 2
      {"05 PIC X(3).", Status::kOk, "05", "FILLER", "X(3)", DataType::kAlphanumeric, 1},
      {"05 pic x(3).", Status::kOk, "05", "FILLER", "x(3)", DataType::kAlphanumeric, 1},
      {"05 REDEFINES A PIC 9(4).", Status::kOk, "05", "FILLER", "9(4)", DataType::kNumeric, 1},
      {"05 OCCURS 2 PIC X(2).", Status::kOk, "05", "FILLER", "X(2)", DataType::kAlphanumeric, 2},
      {"05 COMP-3 PIC S9(5).", Status::kOk, "05", "FILLER", "S9(5)", DataType::kComp3, 1},
      {"05 POINTER.", Status::kOk, "05", "FILLER", "", DataType::kGroupItem, 1},
      {"01.", Status::kOk, "01", "FILLER", "", DataType::kGroupItem, 1},
      {"05 N PICTURE IS 9(4) USAGE IS BINARY.", Status::kOk, "05", "N", "9(4)", DataType::kComp, 1},
      {"05 N PIC 9 COMPUTATIONAL-5.", Status::kOk, "05", "N", "9", DataType::kComp5, 1},
      {"05 N PIC X(2) COMP-X.", Status::kOk, "05", "N", "X(2)", DataType::kCompX, 1},
      {"05 N PIC 9(3) PACKED-DECIMAL.", Status::kOk, "05", "N", "9(3)", DataType::kPackedDecimal, 1},
      {"05 N PIC 9(3) COMP-4.", Status::kOk, "05", "N", "9(3)", DataType::kComp4, 1},
      // later clauses override earlier ones
      {"05 N PIC X COMP PIC 9(3) COMP-3.", Status::kOk, "05", "N", "9(3)", DataType::kComp3, 1},
      {"05 T OCCURS 2 OCCURS 4.", Status::kOk, "05", "T", "", DataType::kGroupItem, 4},
      // an operand is compared again as a word of its own
      {"05 N PIC COMP.", Status::kOk, "05", "N", "COMP", DataType::kComp, 1},
      {"05 N REDEFINES OCCURS.", Status::kOccursWithoutNumber, "00", "", "", DataType::kUnset, 1},
      // groups take the group type of their USAGE
      {"01 REC.", Status::kOk, "01", "REC", "", DataType::kGroupItem, 1},
      {"05 GRP OCCURS 3 TIMES.", Status::kOk, "05", "GRP", "", DataType::kGroupItem, 3},
      {"05 GRP COMP-3.", Status::kOk, "05", "GRP", "", DataType::kGroupComp3, 1},
      {"05 GRP COMP.", Status::kOk, "05", "GRP", "", DataType::kGroupComp, 1},
      {"05 GRP PACKED-DECIMAL.", Status::kOk, "05", "GRP", "", DataType::kGroupPackedDecimal, 1},
      {"05 GRP COMP-4.", Status::kOk, "05", "GRP", "", DataType::kGroupComp4, 1},
      {"05 GRP COMP-5.", Status::kOk, "05", "GRP", "", DataType::kGroupComp5, 1},
      {"05 GRP COMP-X.", Status::kOk, "05", "GRP", "", DataType::kGroupCompX, 1},
      // floating-point items have no picture and stand alone
      // Without a picture a floating-point entry is a group until the group
      // table finds it has no members, as for POINTER.
      {"05 RATE COMP-1.", Status::kOk, "05", "RATE", "", DataType::kGroupItem, 1},
      {"05 FACTOR COMPUTATIONAL-2.", Status::kOk, "05", "FACTOR", "", DataType::kGroupItem, 1},
      {"05 RATE PIC 9 COMP-1.", Status::kOk, "05", "RATE", "9", DataType::kComp1, 1},
      // levels by character order
      {"1 A PIC X.", Status::kOk, "01", "A", "X", DataType::kAlphanumeric, 1},
      {"123 A PIC X.", Status::kOk, "23", "A", "X", DataType::kAlphanumeric, 1},
      {"0A A PIC X.", Status::kOk, "0A", "A", "X", DataType::kAlphanumeric, 1},
      {"77 A PIC X.", Status::kOk, "77", "A", "X", DataType::kAlphanumeric, 1},
      {"49 A PIC X.", Status::kOk, "49", "A", "X", DataType::kAlphanumeric, 1},
      {"50 A PIC X.", Status::kBadLevel, "00", "", "", DataType::kUnset, 1},
      {"FD IN-FILE.", Status::kBadLevel, "00", "", "", DataType::kUnset, 1},
      {"WORKING-STORAGE SECTION.", Status::kBadLevel, "00", "", "", DataType::kUnset, 1},
      {"procedure division.", Status::kLogicalEof, "00", "", "", DataType::kUnset, 1},
      {"Procedure Division using ls-rec.", Status::kLogicalEof, "00", "", "", DataType::kUnset, 1},
      {"66 ALIAS RENAMES A THRU B.", Status::kOk, "66", "ALIAS", "", DataType::kRenames, 1},
      {"88 IS-OK VALUE 'Y'.", Status::kOk, "88", "IS-OK", "", DataType::kCondition, 1},
      {"88.", Status::kOk, "88", "", "", DataType::kCondition, 1},
      {"PROCEDURE DIVISION.", Status::kLogicalEof, "00", "", "", DataType::kUnset, 1},
      {"PROCEDURE DIVISION USING LS-REC.", Status::kLogicalEof, "00", "", "", DataType::kUnset, 1},
      // missing operands and names
      {"05 A OCCURS.", Status::kOccursWithoutNumber, "00", "", "", DataType::kUnset, 1},
      {"05 A OCCURS N.", Status::kOccursWithoutNumber, "00", "", "", DataType::kUnset, 1},
      {"05 A OCCURS 5A.", Status::kOccursWithoutNumber, "00", "", "", DataType::kUnset, 1},
      {"05 A OCCURS 0.", Status::kOk, "05", "A", "", DataType::kGroupItem, 0},
      {"05 A PIC X OCCURS 32767.", Status::kOk, "05", "A", "X", DataType::kAlphanumeric, 32767},
      {"05 A PIC X OCCURS 32768.", Status::kOccursTooLarge, "00", "", "", DataType::kUnset, 1},
      {"05 A PIC X OCCURS 99999999999999999999999.", Status::kOccursTooLarge, "00", "", "", DataType::kUnset, 1},
      {"05 A PIC.", Status::kMissingPictureClause, "00", "", "", DataType::kUnset, 1},
      {"05 A PIC IS.", Status::kMissingPictureClause, "00", "", "", DataType::kUnset, 1},
      {"05 A PIC is X(3).", Status::kOk, "05", "A", "X(3)", DataType::kAlphanumeric, 1},
      {"05 A REDEFINES.", Status::kBadRedefinesName, "00", "", "", DataType::kUnset, 1},
      {"05.", Status::kOk, "05", "FILLER", "", DataType::kGroupItem, 1},
      {".", Status::kBadDataName, "00", "", "", DataType::kUnset, 1},
      {"\"ONLY A LITERAL\".", Status::kBadDataName, "00", "", "", DataType::kUnset, 1},
      {"", Status::kNullLine, "00", "", "", DataType::kUnset, 1},
      // a longer name or picture is cut
      {"05 A-VERY-LONG-DATA-NAME-OF-MORE-THAN-30 PIC XXXXXXXXXXXXXXXXXXXX.", Status::kOk, "05",
       "A-VERY-LONG-DATA-NAME-OF-MORE-", "XXXXXXXXXXXXXXX", DataType::kAlphanumeric, 1},
      // variable tables take their largest size
      {"05 T PIC X OCCURS 1 TO 10 DEPENDING ON N.", Status::kOk, "05", "T", "X", DataType::kAlphanumeric, 10},
      {"05 T PIC X OCCURS 2 to 7 times depending n.", Status::kOk, "05", "T", "X", DataType::kAlphanumeric, 7},
      {"05 T PIC X OCCURS 1 TO N.", Status::kOk, "05", "T", "X", DataType::kAlphanumeric, 1},
      {"05 T PIC X OCCURS 1 TO 40000 DEPENDING ON N.", Status::kOccursTooLarge, "00", "", "", DataType::kUnset, 1},
      // a comma that ends a word separates like a blank
      {"05 A PIC X(5), VALUE SPACES.", Status::kOk, "05", "A", "X(5)", DataType::kAlphanumeric, 1},
      {"05 T OCCURS 3, INDEXED BY I.", Status::kOk, "05", "T", "", DataType::kGroupItem, 3},
      {"05 T PIC 9 , OCCURS 1, TO 4, DEPENDING N.", Status::kOk, "05", "T", "9", DataType::kNumeric, 4},
      {"05 E PIC ZZ,ZZ9.99, VALUE ZERO.", Status::kOk, "05", "E", "ZZ,ZZ9.99", DataType::kEditedNumeric, 1},
      {",.", Status::kBadDataName, "00", "", "", DataType::kUnset, 1},
      // the display type comes from the whole picture
      {"05 E PIC 999999999999999.99.", Status::kOk, "05", "E", "999999999999999", DataType::kEditedNumeric, 1},
      {"05 E PIC 9999999999999999V99.", Status::kOk, "05", "E", "999999999999999", DataType::kNumeric, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const ParsedEntry p = ParseSentence(c.sentence);
    EXPECT_EQ(p.status, c.status);
    // Compared untrimmed, since the level fills its two columns: "1" is stored as "01", and "123"
    // keeps its last two characters, "23".
    EXPECT_EQ(FieldText(p.rec.level), c.level);
    // The name field is padded to 30 columns; without the trim "CUST-NAME" would be compared with
    // 21 blanks behind it.
    EXPECT_EQ(TrimRight(FieldText(p.rec.data_name)), c.name);
    EXPECT_EQ(TrimRight(FieldText(p.rec.picture)), c.picture);
    EXPECT_EQ(p.rec.data_type, c.type);
    EXPECT_EQ(p.rec.occurs, c.occurs);
  }
}

// SEPARATE and LEADING are independent flags: "TRAILING SEPARATE" sets only the first, "SIGN IS
// LEADING" only the second, "leading separate" both, even without the word SIGN. Of two REDEFINES
// the later names the item.
TEST_F(EntryParserTest, RedefinesAndSignPhrases) {
  struct Case {
    // The redefined name keeps its case as written: "a-field" is not turned into capitals.
    std::string sentence, redefines;
    bool redefineflag, separate, leading;
  } cases[] = {
      {"05 B REDEFINES a-field PIC X.", "a-field", true, false, false},
      {"05 B REDEFINES A REDEFINES C.", "C", true, false, false},
      {"05 B PIC S9(5) SIGN TRAILING SEPARATE.", "", false, true, false},
      {"05 B PIC S9(5) SIGN IS LEADING.", "", false, false, true},
      {"05 B PIC S9(5) leading separate character.", "", false, true, true},
      // only words after the data name count
      {"05 SEPARATE PIC X.", "", false, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sentence);
    const ParsedEntry p = ParseSentence(c.sentence);
    // All these sentences are valid, so a wrong flag cannot be the defaults left by a rejection.
    EXPECT_EQ(p.status, Status::kOk);
    EXPECT_EQ(TrimRight(FieldText(p.rec.redefines)), c.redefines);
    EXPECT_EQ(p.rec.has_redefines, c.redefineflag);
    EXPECT_EQ(p.rec.sign_separate, c.separate);
    EXPECT_EQ(p.rec.sign_leading, c.leading);
  }
}

// ParseEntry changes the caller's string, and this fixes what remains: leading blanks stay, while
// the closing period and everything after it go.
TEST_F(EntryParserTest, TrimsAndStripsSentenceInPlace) {
  // The two NUL characters are added as a counted string, because inside the literal they would
  // end the text early.
  std::string text = std::string("    05 A PIC X VALUE 'A.B' \"Q\".") + std::string(2, '\0') + "   ";
  DataEntry r;
  InitializeEntry(r);
  // With the apostrophe as quote character, 'A.B' is a literal and its period does not end the
  // sentence.
  EXPECT_EQ(ParseEntry(text, r, '\''), Status::kOk);
  // The literal is gone with its quotes, and the blanks on either side of it remain, hence two
  // after VALUE. "Q" stays because the double quote is not the quote character here.
  EXPECT_EQ(text, "    05 A PIC X VALUE  \"Q\"");
  EXPECT_EQ(r.data_type, DataType::kAlphanumeric);
}

// The picture field holds 15 characters; a longer picture is also kept whole in full_picture, and
// PictureText prefers that one.
TEST_F(EntryParserTest, KeepsWholePictureBesideCutField) {
  const ParsedEntry longpic = ParseSentence("05 E PIC ZZZ,ZZZ,ZZZ,ZZ9.99-.");
  // The cut falls after "ZZ9": three groups of "ZZZ," make 12 characters and "ZZ9" fills the 15,
  // so ".99-" is lost from the field.
  EXPECT_EQ(FieldText(longpic.rec.picture), "ZZZ,ZZZ,ZZZ,ZZ9");
  EXPECT_EQ(longpic.rec.full_picture, "ZZZ,ZZZ,ZZZ,ZZ9.99-");
  EXPECT_EQ(PictureText(longpic.rec), "ZZZ,ZZZ,ZZZ,ZZ9.99-");
  // The image on disk is the cut field only.
  const DataEntry back = StringToEntry(EntryToString(longpic.rec));
  EXPECT_EQ(back.full_picture, "");
  // After a trip through the image only the field is left, so PictureText falls back to it. Code
  // that needs the whole picture must ask before the entry is encoded.
  EXPECT_EQ(PictureText(back), "ZZZ,ZZZ,ZZZ,ZZ9");
  // A picture that fits its field is not stored twice: full_picture stays empty, which is no sign
  // of a missing picture.
  EXPECT_EQ(ParseSentence("05 A PIC X(5).").rec.full_picture, "");
}

// The clause texts the parser reads on the way, as written: sentences it
// splits as they are, and those with literals, commas or a separator after
// the period, which it splits apart from its own words; the entry itself is
// parsed as without the texts.
TEST(EntryParserClauseTexts, ReadsTheClausesAsWritten) {
  // Expected clause texts for one sentence; fields a row leaves out expect no OCCURS and no SYNC.
  // These texts can differ from the entry: for "05 PIC X(3)." the picture text is empty, while the
  // entry is a FILLER with picture X(3).
  struct Case {
    std::string sentence;
    // The picture keeps its case, "s9(4)", but the usage comes in capitals: "binary-long" gives
    // "BINARY-LONG". The values are joined by line feeds, one per value or range, so "1 THRU 9"
    // stays on one line; literals keep their quotes and any doubled quote inside.
    std::string picture, usage, depending_on, values;
    // Set only when a usable count was read. For "OCCURS 1234567890" it stays false and both
    // bounds stay 0, though the picture after it is still reported.
    bool has_occurs = false;
    int32_t occurs_min = 0, occurs_max = 0;
    bool sync = false;
  };
  const Case cases[] = {
      {"05 A pic is s9(4) comp-3 sync.   ", "s9(4)", "COMP-3", "", "", false, 0, 0, true},
      {"05 T OCCURS 1 TO 20 TIMES DEPENDING ON N-X PIC X(3).", "X(3)", "", "N-X", "", true, 1, 20},
      {"05 T OCCURS 1234567890 PIC X.", "X", "", "", ""},
      {"05 B USAGE IS binary-long.", "", "BINARY-LONG", "", ""},
      {"05 PIC X(3).", "", "", "", ""},  // the second word is the name, whatever it says
      {"88 OK VALUES ARE 'A B' 1 THRU 9 \"Q\"\"R\".", "", "", "", "'A B'\n1 THRU 9\n\"Q\"\"R\""},
      {"05 E PIC ZZ,ZZ9.99, COMP.", "ZZ,ZZ9.99", "COMP", "", ""},
      {"05 F PIC X.;", "X", "", "", ""},
      {"05 G PIC 9.\t", "9", "", "", ""},
      {"88 V VALUE 'UNCLOSED", "", "", "", "'UNCLOSED"},
  };
  // One parser and one set of texts serve all the rows, so anything left over from one sentence
  // would show up in the next; the entry and its details start anew for each row.
  EntryParser parser;
  ClauseTexts texts;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sentence);
    std::string sentence = c.sentence;
    DataEntry entry{};
    InitializeEntry(entry);
    EntryDetails d;
    // The double quote is the quote character here, yet apostrophe literals are still expected in
    // the values, even one that is never closed.
    const Status status = parser.Parse(sentence, entry, '"', d, texts);
    EXPECT_EQ(d.picture, c.picture);
    EXPECT_EQ(d.usage, c.usage);
    EXPECT_EQ(d.depending_on, c.depending_on);
    EXPECT_EQ(d.values, c.values);
    EXPECT_EQ(d.has_occurs, c.has_occurs);
    EXPECT_EQ(d.occurs_min, c.occurs_min);
    EXPECT_EQ(d.occurs_max, c.occurs_max);
    EXPECT_EQ(d.sync, c.sync);
    // The same sentence through the plain call is the reference, so rows need not state a status:
    // rejected ones are covered as well as good ones.
    const ParsedEntry plain = ParseSentence(c.sentence);
    EXPECT_EQ(status, plain.status);
    // Compares the 97-byte images; fields kept only in memory, such as the whole picture, are not
    // part of this check.
    EXPECT_EQ(EntryToString(entry), EntryToString(plain.rec));
  }
}

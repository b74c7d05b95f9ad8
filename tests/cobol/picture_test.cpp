// Digits, sign and size of an item by picture, usage and storage rule.
#include <gtest/gtest.h>

#include <string>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/picture.h"
#include "cobol/source_line.h"

namespace {

struct AnalysedEntry {
  DataEntry rec;
  Status status;
};

// Parses "05 ITEM <clauses>." and runs both analysis steps with the storage option.
AnalysedEntry Analyse(const std::string& clauses, BinaryStorage storage) {
  AnalysedEntry a{};
  std::string text = "05 ITEM " + clauses + ".";
  InitializeEntry(a.rec);
  EXPECT_EQ(ParseEntry(text, a.rec), Status::kOk) << clauses;
  ComputeDigitsAndSign(a.rec);
  a.status = ComputeEntrySize(a.rec, storage);
  return a;
}

}  // namespace

TEST(PictureAnalysis, DigitsSignAndSizeByUsageAndStorage) {
  struct Case {
    std::string clauses;
    int16_t digits;
    bool issigned;
    int32_t bytesize, wordsize;
    Status status;
  } cases[] = {
      {"PIC S9(4) COMP", 4, true, 2, 2, Status::kOk},
      {"PIC 9(7) COMP", 7, false, 3, 4, Status::kOk},
      {"PIC S9(7) COMP", 7, true, 4, 4, Status::kOk},
      {"PIC 9(12) COMP-5", 12, false, 5, 8, Status::kOk},
      {"PIC S9(12) COMP-5", 12, true, 6, 8, Status::kOk},
      {"PIC S9(18) BINARY", 18, true, 8, 8, Status::kOk},
      {"PIC 9(19) COMP", 19, false, 0, 2, Status::kOk},
      {"PIC s9(4) COMP", 4, true, 2, 2, Status::kOk},
      {"pic s9(5)v99", 7, true, 7, 7, Status::kOk},
      {"PIC 9 COMP-4", 1, false, 1, 2, Status::kOk},
      {"PIC 9(5) COMPUTATIONAL", 5, false, 3, 4, Status::kOk},
      {"PIC S9(7)V99 COMP-3", 9, true, 5, 5, Status::kOk},
      {"PIC 9(4) PACKED-DECIMAL", 4, false, 3, 3, Status::kOk},
      {"PIC S9 COMP-3", 1, true, 1, 1, Status::kOk},
      {"PIC X(6) COMP-X", 6, false, 6, 6, Status::kOk},
      {"PIC 9(4) COMP-X", 4, false, 2, 2, Status::kOk},
      {"PIC 9(7) COMP-X", 7, false, 3, 3, Status::kOk},
      {"PIC 9(17) COMP-X", 17, false, 8, 8, Status::kOk},
      // COMP-X: the unsigned byte count, never rounded to words
      {"PIC S9(4) COMP-X", 4, true, 2, 2, Status::kOk},
      {"PIC S9(7) COMP-X", 7, true, 3, 3, Status::kOk},
      {"PIC x(4) COMP-X", 4, false, 4, 4, Status::kOk},
      {"PIC X(3) COMP-X", 3, false, 3, 3, Status::kOk},
      {"PIC Z(4) COMP-X", 4, false, 0, 0, Status::kInvalidComp5Picture},
      // COMP-5 with an X picture: one byte a position, rounded to words
      {"PIC X(3) COMP-5", 3, false, 3, 4, Status::kOk},
      {"PIC X(5) COMP-5", 5, false, 5, 8, Status::kOk},
      {"PIC X(2) COMP-5", 2, false, 2, 2, Status::kOk},
      // national: two bytes a position
      {"PIC N(4)", 4, false, 8, 8, Status::kOk},
      {"PIC NN USAGE NATIONAL", 2, false, 4, 4, Status::kOk},
      // scaling positions take no room and are no digits
      {"PIC 999PPP", 3, false, 3, 3, Status::kOk},
      {"PIC 9(3)PPP COMP", 3, false, 2, 2, Status::kOk},
      {"PIC S9(5)P(4) COMP-3", 5, true, 3, 3, Status::kOk},
      {"PIC 9(9)P(6) COMP-5", 9, false, 4, 4, Status::kOk},
      {"PIC S99PP SIGN TRAILING SEPARATE", 2, true, 3, 3, Status::kOk},
      // usages that take no picture
      {"USAGE POINTER PIC X", 1, false, 8, 8, Status::kOk},
      // Picture-less floats, like POINTER, are sized by the group table.
      {"FLOAT-SHORT", 0, false, 0, 0, Status::kOk},
      {"FLOAT-LONG", 0, false, 0, 0, Status::kOk},
      {"PIC 9 COMP-1", 1, false, 4, 4, Status::kOk},
      {"PIC 9 COMP-2", 1, false, 8, 8, Status::kOk},
      {"COMP-1", 0, false, 0, 0, Status::kOk},
      {"COMP-2", 0, false, 0, 0, Status::kOk},
      {"PIC S9(5) SIGN LEADING SEPARATE", 5, true, 6, 6, Status::kOk},
      {"PIC S9(5) SIGN TRAILING SEPARATE", 5, true, 6, 6, Status::kOk},
      {"PIC S9(5) SIGN LEADING", 5, true, 5, 5, Status::kOk},
      {"PIC X(10)", 10, false, 10, 10, Status::kOk},
      {"PIC XX(3)", 4, false, 4, 4, Status::kOk},
      {"PIC 9(3)V9(2)", 5, false, 5, 5, Status::kOk},
      {"PIC ZZ,ZZ9.99", 9, false, 9, 9, Status::kOk},
      {"PIC 9(05)", 5, false, 5, 5, Status::kOk},
      {"PIC P(3)99", 2, false, 2, 2, Status::kOk},
      {"PIC 9(3", 1, false, 1, 1, Status::kOk},
      {"PIC svSV9", 1, true, 1, 1, Status::kOk},
      {"PIC X(A)", 0, false, 0, 0, Status::kOk},
      {"OCCURS 3", 0, false, 0, 0, Status::kOk},   // a group is sized by the group table
      {"COMP-3", 0, false, 0, 0, Status::kOk},
      // pictures longer than the 15-character field count in full
      {"PIC ZZZ,ZZZ,ZZZ,ZZ9.99-", 19, false, 19, 19, Status::kOk},
      {"PIC S999999999999999999 COMP", 18, true, 8, 8, Status::kOk},
      {"PIC S9999999999999999V99 COMP-3", 18, true, 10, 10, Status::kOk},
      // counts beyond the 16-bit digit field keep their full size
      {"PIC X(99999)", 32767, false, 99999, 99999, Status::kOk},
      {"PIC X(99999999)", 32767, false, 99999999, 99999999, Status::kOk},
      {"PIC X(99999999999999999999)", 32767, false, 2147483647, 2147483647, Status::kOk},
      {"PIC 9(40000) COMP-3", 32767, false, 20001, 20001, Status::kOk},
      {"PIC X(40000) COMP-X", 32767, false, 40000, 40000, Status::kOk},
      {"PIC 9(40000) COMP", 32767, false, 0, 2, Status::kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clauses);
    const AnalysedEntry b = Analyse(c.clauses, BinaryStorage::kByte);
    EXPECT_EQ(b.rec.digits, c.digits);
    EXPECT_EQ(b.rec.is_signed, c.issigned);
    EXPECT_EQ(b.rec.size, c.bytesize);
    EXPECT_EQ(b.status, c.status);
    const AnalysedEntry w = Analyse(c.clauses, BinaryStorage::kWord);
    EXPECT_EQ(w.rec.size, c.wordsize);
    EXPECT_EQ(w.status, c.status);
  }
}

// The 1-2-4-8 rule rounds binary byte counts up to 1, 2, 4 or 8 (a count of
// 0 to 1, as word storage makes it 2) and leaves COMP-X alone.
TEST(PictureAnalysis, OneTwoFourEightRule) {
  struct Case {
    const char* clauses;
    int32_t size;
  } cases[] = {
      {"PIC S9(2) COMP", 1},   {"PIC 9(3) COMP", 2},     {"PIC S9(5) COMP", 4},   {"PIC 9(7) COMP-4", 4},
      {"PIC S9(9) BINARY", 4}, {"PIC S9(10) COMP", 8},   {"PIC 9(18) COMP-5", 8}, {"PIC X(3) COMP-5", 4},
      {"PIC X COMP-5", 1},     {"PIC 9(7) COMP-X", 3},   {"PIC 9(19) COMP", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clauses);
    EXPECT_EQ(Analyse(c.clauses, BinaryStorage::kOneTwoFourEight).rec.size, c.size);
  }
}

TEST(PictureAnalysis, RepeatFactorReadsLeadingNumber) {
  struct Case {
    std::string picture;
    int16_t count;
  } cases[] = {
      {"X(3)", 3}, {"X( 4)", 4}, {"X(2.6)", 3}, {"X(0)", 0},
      {"X(-3)", 0}, {"X(7Z)", 7}, {"(3)", 2}, {"X((3)", 3}, {"9(2)V(3)", 4}, {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(CountDigits(c.picture), c.count) << c.picture;
}

TEST(PictureAnalysis, RecordReadBackUsesItsOwnPictureField) {
  // A record decoded from the work file has no whole picture; a stale one
  // from another picture is not used.
  DataEntry r;
  InitializeEntry(r);
  SetField(r.picture, "X(5)");
  r.full_picture = "X(1000000000000000)";
  r.data_type = DataType::kAlphanumeric;
  ComputeDigitsAndSign(r);
  ComputeEntrySize(r, BinaryStorage::kByte);
  EXPECT_EQ(r.digits, 5);
  EXPECT_EQ(r.size, 5);
}

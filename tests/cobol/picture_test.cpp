#include <gtest/gtest.h>

#include <string>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/picture.h"
#include "cobol/source_line.h"

namespace {

struct AnalysedEntry {
  DataEntry rec;
  int16_t status;
};

// Parses "05 ITEM <clauses>." and runs both analysis steps with the storage option.
AnalysedEntry Analyse(const std::string& clauses, int16_t storage) {
  AnalysedEntry a{};
  std::string text = "05 ITEM " + clauses + ".";
  InitializeEntry(a.rec);
  int16_t parsestatus = 0;
  ParseEntry(text, a.rec, parsestatus);
  EXPECT_EQ(parsestatus, kOk) << clauses;
  a.status = kOk;
  ComputeDigitsAndSign(a.rec, a.status);
  ComputeEntrySize(a.rec, storage, a.status);
  return a;
}

}  // namespace

TEST(PictureAnalysis, DigitsSignAndSizeByUsageAndStorage) {
  struct Case {
    std::string clauses;
    int16_t digits;
    uint8_t issigned;
    int32_t bytesize, wordsize;
    int16_t status;
  } cases[] = {
      {"PIC S9(4) COMP", 4, 255, 2, 2, kOk},
      {"PIC 9(7) COMP", 7, 0, 3, 4, kOk},
      {"PIC S9(7) COMP", 7, 255, 4, 4, kOk},
      {"PIC 9(12) COMP-5", 12, 0, 5, 8, kOk},
      {"PIC S9(12) COMP-5", 12, 255, 6, 8, kOk},
      {"PIC S9(18) BINARY", 18, 255, 8, 8, kOk},
      {"PIC 9(19) COMP", 19, 0, 0, 2, kOk},
      {"PIC s9(4) COMP", 5, 0, 3, 4, kOk},
      {"PIC 9 COMP-4", 1, 0, 1, 2, kOk},
      {"PIC 9(5) COMPUTATIONAL", 5, 0, 3, 4, kOk},
      {"PIC S9(7)V99 COMP-3", 9, 255, 5, 5, kOk},
      {"PIC 9(4) PACKED-DECIMAL", 4, 0, 3, 3, kOk},
      {"PIC S9 COMP-3", 1, 255, 1, 1, kOk},
      {"PIC X(6) COMP-X", 6, 0, 6, 6, kOk},
      {"PIC 9(4) COMP-X", 4, 0, 2, 2, kOk},
      {"PIC 9(7) COMP-X", 7, 0, 3, 3, kOk},
      {"PIC 9(17) COMP-X", 17, 0, 8, 8, kOk},
      {"PIC S9(4) COMP-X", 4, 255, 0, 0, kInvalidComp5Picture},
      {"PIC x(4) COMP-X", 4, 0, 0, 0, kInvalidComp5Picture},
      {"PIC 9 COMP-1", 1, 0, 4, 4, kOk},
      {"PIC 9 COMP-2", 1, 0, 8, 8, kOk},
      {"COMP-1", 0, 0, 4, 4, kOk},
      {"COMP-2", 0, 0, 8, 8, kOk},
      {"PIC S9(5) SIGN LEADING SEPARATE", 5, 255, 6, 6, kOk},
      {"PIC S9(5) SIGN TRAILING SEPARATE", 5, 255, 6, 6, kOk},
      {"PIC S9(5) SIGN LEADING", 5, 255, 5, 5, kOk},
      {"PIC X(10)", 10, 0, 10, 10, kOk},
      {"PIC XX(3)", 4, 0, 4, 4, kOk},
      {"PIC 9(3)V9(2)", 5, 0, 5, 5, kOk},
      {"PIC ZZ,ZZ9.99", 9, 0, 9, 9, kOk},
      {"PIC 9(05)", 5, 0, 5, 5, kOk},
      {"PIC P(3)99", 5, 0, 5, 5, kOk},
      {"PIC 9(3", 1, 0, 1, 1, kOk},
      {"PIC svSV9", 3, 0, 3, 3, kOk},
      {"PIC X(A)", 0, 0, 0, 0, kOk},
      {"OCCURS 3", 0, 0, 0, 0, kOk},   // a group is sized by the group table
      {"COMP-3", 0, 0, 0, 0, kOk},
      // pictures longer than the 15-character field count in full
      {"PIC ZZZ,ZZZ,ZZZ,ZZ9.99-", 19, 0, 19, 19, kOk},
      {"PIC S999999999999999999 COMP", 18, 255, 8, 8, kOk},
      {"PIC S9999999999999999V99 COMP-3", 18, 255, 10, 10, kOk},
      // counts beyond the 16-bit digit field keep their full size
      {"PIC X(99999)", 32767, 0, 99999, 99999, kOk},
      {"PIC X(99999999)", 32767, 0, 99999999, 99999999, kOk},
      {"PIC X(99999999999999999999)", 32767, 0, 2147483647, 2147483647, kOk},
      {"PIC 9(40000) COMP-3", 32767, 0, 20001, 20001, kOk},
      {"PIC X(40000) COMP-X", 32767, 0, 40000, 40000, kOk},
      {"PIC 9(40000) COMP", 32767, 0, 0, 2, kOk},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.clauses);
    const AnalysedEntry b = Analyse(c.clauses, kByteStorage);
    EXPECT_EQ(b.rec.digits, c.digits);
    EXPECT_EQ(b.rec.is_signed, c.issigned);
    EXPECT_EQ(b.rec.size, c.bytesize);
    EXPECT_EQ(b.status, c.status);
    const AnalysedEntry w = Analyse(c.clauses, kWordStorage);
    EXPECT_EQ(w.rec.size, c.wordsize);
    EXPECT_EQ(w.status, c.status);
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
  r.data_type = kAlphanumeric;
  int16_t status = kOk;
  int16_t storage = kByteStorage;
  ComputeDigitsAndSign(r, status);
  ComputeEntrySize(r, storage, status);
  EXPECT_EQ(r.digits, 5);
  EXPECT_EQ(r.size, 5);
}

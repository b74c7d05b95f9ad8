// Whole copybooks through the analysis: the reading loop, the entry parser,
// the PICTURE and USAGE rules, the group table and the work file, then the
// offset walk over the records read back as the report reads them.
//
// The expected sizes and offsets are what a COBOL compiler allocates for the
// same copybooks (binary items at their smallest byte count, or at 2, 4 or 8
// bytes under the word rule). The copybooks keep to constructs on which the
// analyser and a compiler agree.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cobol/source_line.h"
#include "layout/entry_pipeline.h"
#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"
#include "support/tempdir.h"

namespace {

const std::string kWorkFileName = "KARTO@@.WRK";

struct Analysis {
  Status status = Status::kOk;          // left after the reading loop
  std::vector<DataEntry> record_files;  // as the report sees them, offsets set
};

// One job as the driver runs it, from a fresh program start.
class Job {
 public:
  explicit Job(BinaryStorage compstorage) : binary_storage_(compstorage) {}

  Analysis Run(const std::string& sourcetext) {
    Analysis result;
    test_support::TempDir dir;
    dir.WriteFile("SOURCE.CBL", sourcetext);
    EXPECT_EQ(work_file_.Create(kWorkFileName, kDataEntrySize), 0) << "work file";
    dos::TextReader source;
    EXPECT_EQ(source.Open("SOURCE.CBL"), 0);
    result.status = ReadSource(source);
    source.Close();

    work_file_.Close();
    // A status left over stops the job before the report.
    if (result.status == Status::kOk) result.record_files = RunReportPass();
    WorkFile::Delete(kWorkFileName);
    work_file_.Release();
    return result;
  }

 private:
  Status ReadSource(dos::TextReader& source) {
    if (source.IsAtEnd()) return Status::kEmptyInputFile;
    std::string physical_line, sentence;
    SourceLine line;
    EntryPipeline pipeline(binary_storage_, work_file_);
    Status status = Status::kOk;
    QuoteState quote;
    while (!source.IsAtEnd()) {
      status = Status::kOk;
      EXPECT_EQ(source.ReadLine(physical_line), 0);
      FillSourceLine(physical_line, line);
      if (!CollectSentenceLine(line, sentence, quote)) continue;
      const EntryPipeline::Step step = pipeline.AddSentence(sentence, quote.character);
      EXPECT_EQ(step.write_error, 0);
      status = step.status;
      if (status == Status::kLogicalEof) break;
      sentence.clear();
    }
    if (status == Status::kLogicalEof) status = Status::kOk;
    pipeline.Finish();
    EXPECT_FALSE(pipeline.HasOpenGroup()) << "a group left open";
    record_count_ = pipeline.RecordCount();
    return status;
  }

  // The report writer opens the closed work file by name and walks it.
  std::vector<DataEntry> RunReportPass() {
    std::vector<DataEntry> out;
    dos::RecordFile f;
    EXPECT_EQ(f.Open(kWorkFileName, kDataEntrySize, false), 0);
    EXPECT_EQ(f.RecordCount(), record_count_);
    OffsetWalk walk = OffsetWalk::FromRecords();
    for (long n = 1; n <= f.RecordCount(); ++n) {
      std::string rec;
      EXPECT_EQ(f.Read(n, rec), 0);
      DataEntry d = StringToEntry(rec);
      walk.Place(d);
      out.push_back(d);
    }
    f.Close();
    return out;
  }

  BinaryStorage binary_storage_;
  WorkFile work_file_;
  int32_t record_count_ = 0;
};

std::string TrimTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// "level name size offset", one line per item that a compiler names: FILLER,
// RENAMES and condition names are left out.
std::string FormatLayoutLines(const std::vector<DataEntry>& records) {
  std::ostringstream out;
  for (const DataEntry& d : records) {
    const std::string level = FieldText(d.level), name = TrimTrailingBlanks(FieldText(d.data_name));
    if (level == "66" || level == "88" || UpperCase(name) == "FILLER") continue;
    out << level << ' ' << name << ' ' << d.size << ' ' << d.offset << '\n';
  }
  return out.str();
}

std::string ReadCopybook(const std::string& file) {
  std::ifstream in(std::string(KARTO_SOURCE_DIR) + "/tests/layout/copybooks/" + file, std::ios::binary);
  EXPECT_TRUE(in.good()) << file;
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

struct OracleCase {
  const char* copybook;
  const char* byte;  // layout with byte storage for binary items
  const char* word;  // with word storage; nullptr when it is the same
};

const OracleCase kOracleCases[] = {
    // COMP-1 and COMP-2 items carry no PICTURE and are still 4 and 8 bytes.
    {"floats.cpy", R"(01 RATE-TABLE 41 0
05 RATE-CODE 4 0
05 RATE-VALUE 4 4
05 RATE-FACTOR 8 8
05 RATE-HISTORY 8 16
10 HIST-RATE 4 16
10 HIST-YEAR 4 20
05 RATE-FLAG 1 40
)",
     nullptr},
    // Pictures longer than the record's picture field are counted whole.
    {"longpic.cpy", R"(01 PRINT-TOTALS 88 0
05 PT-LABEL 12 0
05 PT-GRAND 19 12
05 PT-COUNT 8 31
05 PT-PACKED 10 39
05 PT-TEXT 20 49
05 PT-SIGNED 18 69
05 PT-END 1 87
)",
     nullptr},
    // OCCURS n TO m DEPENDING ON takes m.
    {"odo.cpy", R"(01 ORDER-HEADER 561 0
05 OH-NUMBER 8 0
05 OH-LINE-COUNT 3 8
05 OH-LINE 11 11
10 OL-ITEM 8 11
10 OL-QTY 3 19
01 NOTE-RECORD 242 0
05 NR-COUNT 2 0
05 NR-TEXT 20 2
)",
     nullptr},
    // Continued literals (holding clause words) and a continued name.
    {"contin.cpy", R"(01 MESSAGE-TABLE 119 0
05 MSG-OPEN 70 0
05 MSG-CODE 3 70
05 MSG-CLOSE 40 73
05 MSG-CUSTOMER-BALANCE 5 113
05 MSG-END 1 118
)",
     nullptr},
    // Level-77 items belong to no record, before or after an 01.
    {"level77.cpy", R"(01 SYSTEM-GENERATED-01-DATANAME 0 0
77 WS-RECORD-COUNT 4 0
77 WS-EOF-FLAG 1 0
01 WS-WORK-RECORD 17 0
05 WS-KEY 10 0
05 WS-AMOUNT 7 10
77 WS-PAGE-COUNT 2 0
01 WS-SECOND-RECORD 20 0
05 WS-TEXT 20 0
77 WS-LINE-COUNT 2 0
)",
     nullptr},
    // A comma and a blank separate clauses; a comma inside a picture stays.
    {"commas.cpy", R"(01 CUSTOMER-ENTRY 79 0
05 CE-NAME 20 0
05 CE-ORDERS 18 20
10 CE-ORDER-NO 6 20
10 CE-ORDER-AMT 9 26
10 CE-ORDER-QTY 3 35
05 CE-LIMIT 4 74
05 CE-END 1 78
)",
     nullptr},
    // Groups, tables at two levels, REDEFINES of a group and of elementary
    // items, packed items, SIGN SEPARATE, condition names and a FILLER.
    {"customer.cpy", R"(01 CUSTOMER-RECORD 525 0
05 CUST-ID 8 0
05 CUST-STATUS 1 8
05 CUST-NAME 36 9
10 CUST-LAST 20 9
10 CUST-FIRST 15 29
10 CUST-INITIAL 1 44
05 CUST-ADDRESS 55 45
10 CUST-STREET 30 45
10 CUST-CITY 20 75
10 CUST-ZIP 5 95
05 CUST-ADDRESS-LINES 55 45
10 CUST-ADDR-LINE 55 45
05 CUST-BIRTH-DATE 8 100
05 CUST-BIRTH-PARTS 8 100
10 CUST-BIRTH-YYYY 4 100
10 CUST-BIRTH-MM 2 104
10 CUST-BIRTH-DD 2 106
05 CUST-BALANCE 6 108
05 CUST-CREDIT-LIMIT 10 114
05 CUST-ADJUSTMENT 6 124
05 CUST-HISTORY 31 130
10 HIST-MONTH 2 130
10 HIST-PAYMENTS 7 132
15 HIST-PAY-AMT 5 132
15 HIST-PAY-CODE 2 137
10 HIST-LATE-FLAG 1 160
05 CUST-PHONE 10 502
05 CUST-PHONE-NUM 10 502
05 CUST-LAST-CHANGE 8 517
)",
     nullptr},
    // Binary items by digit count and sign, a group USAGE passed to its
    // members, under both storage rules.
    {"binary.cpy", R"(01 CONTROL-COUNTERS 72 0
05 CC-TINY 1 0
05 CC-SHORT 2 1
05 CC-FLAG 1 3
05 CC-SEVEN 3 4
05 CC-SIGNED-SEVEN 4 7
05 CC-LONG 4 11
05 CC-TEN 5 15
05 CC-TWELVE 6 20
05 CC-BIG 8 26
05 CC-TOTALS 7 34
10 CC-TOTAL-IN 3 34
10 CC-TOTAL-OUT 4 37
05 CC-TABLE 5 41
10 CC-ENTRY-KEY 3 41
10 CC-ENTRY-COUNT 2 44
05 CC-PACKED-GROUP 5 66
10 CC-PACKED-A 3 66
10 CC-PACKED-B 2 69
05 CC-END 1 71
)",
     R"(01 CONTROL-COUNTERS 80 0
05 CC-TINY 2 0
05 CC-SHORT 2 2
05 CC-FLAG 1 4
05 CC-SEVEN 4 5
05 CC-SIGNED-SEVEN 4 9
05 CC-LONG 4 13
05 CC-TEN 8 17
05 CC-TWELVE 8 25
05 CC-BIG 8 33
05 CC-TOTALS 8 41
10 CC-TOTAL-IN 4 41
10 CC-TOTAL-OUT 4 45
05 CC-TABLE 5 49
10 CC-ENTRY-KEY 3 49
10 CC-ENTRY-COUNT 2 52
05 CC-PACKED-GROUP 5 74
10 CC-PACKED-A 3 74
10 CC-PACKED-B 2 77
05 CC-END 1 79
)"},
    // A 100,000-byte table inside a group, and the item after it.
    {"bigtable.cpy", R"(01 BIG-RECORD 100015 0
05 BIG-HEADER 10 0
05 BIG-TABLE 100000 10
10 BIG-ENTRY 50 10
15 BIG-KEY 10 10
15 BIG-DATA 38 20
15 BIG-COUNT 2 58
05 BIG-TRAILER 5 100010
)",
     nullptr},
    // A whole program: division and section headers, FD and SELECT are not
    // entries, and the reading ends at the procedure division.
    {"program.cbl", R"(01 ORDER-IN 20 0
05 OI-NUMBER 6 0
05 OI-DATE 8 6
10 OI-YEAR 4 6
10 OI-MONTH 2 10
10 OI-DAY 2 12
05 OI-AMOUNT 5 14
05 OI-LINES 1 19
01 WS-TOTALS 24 0
05 WS-ORDER-COUNT 3 0
05 WS-GRAND-TOTAL 6 3
05 WS-PRINT-TOTAL 15 9
01 WS-SWITCHES 1 0
05 WS-EOF 1 0
)",
     R"(01 ORDER-IN 21 0
05 OI-NUMBER 6 0
05 OI-DATE 8 6
10 OI-YEAR 4 6
10 OI-MONTH 2 10
10 OI-DAY 2 12
05 OI-AMOUNT 5 14
05 OI-LINES 2 19
01 WS-TOTALS 24 0
05 WS-ORDER-COUNT 3 0
05 WS-GRAND-TOTAL 6 3
05 WS-PRINT-TOTAL 15 9
01 WS-SWITCHES 1 0
05 WS-EOF 1 0
)"},
};

TEST(OracleLayout, CopybooksGiveTheCompilersSizesAndOffsets) {
  for (const OracleCase& c : kOracleCases) {
    const std::string text = ReadCopybook(c.copybook);
    for (BinaryStorage storage : {BinaryStorage::kByte, BinaryStorage::kWord}) {
      SCOPED_TRACE(std::string(c.copybook) + (storage == BinaryStorage::kByte ? " byte" : " word"));
      const char* expected = storage == BinaryStorage::kWord && c.word ? c.word : c.byte;
      Analysis a = Job(storage).Run(text);
      EXPECT_EQ(a.status, Status::kOk);
      EXPECT_EQ(FormatLayoutLines(a.record_files), expected);
    }
  }
}

// A rejected sentence is dropped without trace unless it is the one closed on
// the file's last line: its status is then what the job is left with.
TEST(OracleLayout, RejectedSentenceLeavesItsStatusOnlyAtTheEnd) {
  const std::string head =
      "       01  REC.\n"
      "           05  A   PIC X.\n";
  const std::string bad = "           05  B   PIC X OCCURS N.\n";
  const std::string tail = "           05  C   PIC XX.\n";
  struct {
    const char* title;
    std::string text;
    Status status;
    const char* layout;
  } cases[] = {
      {"in the middle", head + bad + tail, Status::kOk, "01 REC 3 0\n05 A 1 0\n05 C 2 1\n"},
      {"last", head + tail + bad, Status::kOccursWithoutNumber, ""},
      {"last, without a line end", head + tail + "           05  B   PIC X OCCURS.", Status::kOccursWithoutNumber, ""},
      {"last, then a comment line", head + tail + bad + "      * END\n", Status::kOk, "01 REC 3 0\n05 A 1 0\n05 C 2 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    Analysis a = Job(BinaryStorage::kByte).Run(c.text);
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(FormatLayoutLines(a.record_files), c.layout);
  }
}

}  // namespace

namespace {

// Two tables where a compiler moves an item out of its place to pad an
// aligned occurrence: the last item is a REDEFINES, or sits in a member
// group. The padding goes at the end of the occurrence instead, so the
// REDEFINES stays on its area and the item inside its group.
TEST(OracleLayout, TablePaddingNeverMovesAnItemOutOfItsAreaOrGroup) {
  const std::string source =
      "       01  R.\n"
      "           05  X   PIC X.\n"
      "           05  T   OCCURS 2.\n"
      "               10  B1  PIC S9(9) COMP SYNC.\n"
      "               10  B2  PIC X.\n"
      "               10  B3  PIC X.\n"
      "               10  B4  REDEFINES B3 PIC X(2).\n"
      "           05  Z   PIC X.\n"
      "       01  S.\n"
      "           05  W   PIC X(21).\n"
      "           05  U   OCCURS 2.\n"
      "               10  D1  PIC S9(18) COMP SYNC.\n"
      "               10  D2  PIC X.\n"
      "               10  D3.\n"
      "                   15  D31 PIC X.\n"
      "                   15  D32 PIC S9(9) COMP SYNC.\n";
  const Analysis a = Job(BinaryStorage::kByte).Run(source);
  EXPECT_EQ(a.status, Status::kOk);
  EXPECT_EQ(FormatLayoutLines(a.record_files),
            "01 R 26 0\n05 X 1 0\n05 T 12 1\n10 B1 4 4\n10 B2 1 8\n10 B3 1 9\n10 B4 2 9\n05 Z 1 25\n"
            "01 S 61 0\n05 W 21 0\n05 U 20 21\n10 D1 8 24\n10 D2 1 32\n10 D3 7 33\n15 D31 1 33\n15 D32 4 36\n");
}

}  // namespace

namespace {

const BinaryStorage kAllRules[] = {BinaryStorage::kByte, BinaryStorage::kWord, BinaryStorage::kOneTwoFourEight};

// Binary items of 1 to 18 digits (COMP, BINARY, COMP-4, COMP-5, COMP-X,
// signed and unsigned), each followed by a one-byte item, under the three
// storage rules; the expected layouts are the compiler's, one file a rule.
TEST(OracleLayout, BinaryItemsOfEveryDigitCountUnderEachRule) {
  const std::string text = ReadCopybook("binsizes.cpy");
  for (BinaryStorage storage : kAllRules) {
    SCOPED_TRACE(BinaryStorageName(storage));
    const Analysis a = Job(storage).Run(text);
    EXPECT_EQ(a.status, Status::kOk);
    EXPECT_EQ(FormatLayoutLines(a.record_files), ReadCopybook(std::string("binsizes.") + BinaryStorageName(storage)));
  }
}

// A group with a floating-point USAGE passes it to its members, which are
// items of 4 or 8 bytes; the group is the sum of them. PROGRAM-POINTER and
// POINTER take 8 bytes; a group USAGE COMP reaches numeric items at any
// depth. The same under every storage rule.
TEST(OracleLayout, FloatingPointGroupsAndPointers) {
  const Analysis first = Job(BinaryStorage::kByte).Run(ReadCopybook("floatgrp.cpy"));
  const char* expected = R"(01 FREC 37 0
05 FGRP 16 0
10 FA 8 0
10 FB 8 8
05 FGRP1 4 16
10 FC 4 16
05 PP 8 20
05 PT 8 28
05 TAIL 1 36
01 FREC2 41 0
05 G 28 0
10 A 4 0
10 S 8 4
15 S1 8 4
10 T 8 12
15 T1 4 12
15 T2 4 16
05 H 8 28
10 H1 8 28
05 K 4 36
10 K1 4 36
15 K11 4 36
05 Z 1 40
01 UREC 8 0
05 U1 2 0
05 UG 2 2
10 U2 2 2
05 U3 4 4
)";
  for (BinaryStorage storage : kAllRules) {
    SCOPED_TRACE(BinaryStorageName(storage));
    const Analysis a = Job(storage).Run(ReadCopybook("floatgrp.cpy"));
    EXPECT_EQ(a.status, Status::kOk);
    EXPECT_EQ(FormatLayoutLines(a.record_files), expected);
  }
  // The members are items of the group's usage, the groups are groups.
  ASSERT_EQ(first.record_files.size(), 28u);
  EXPECT_EQ(first.record_files[1].data_type, DataType::kGroupItem);  // FGRP
  EXPECT_EQ(first.record_files[2].data_type, DataType::kComp2);      // FA
  EXPECT_EQ(first.record_files[5].data_type, DataType::kComp1);      // FC
  EXPECT_EQ(first.record_files[6].data_type, DataType::kPointer);    // PP
}

}  // namespace

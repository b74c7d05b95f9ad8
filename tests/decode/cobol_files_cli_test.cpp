// karto decode over files that GnuCOBOL programs write: each program in
// data/ fills its records with the values kept in the tables below and
// WRITEs them; the decoded JSON Lines and CSV must give those values back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "decode/decode_cli_support.h"
#include "support/tempdir.h"

namespace {

using decode_cli::ExpectedRecord;

// What write_mixed.cob MOVEs into its three records.
const std::vector<ExpectedRecord> kMixed = {
    {{"M-ID", {"num", "1"}},
     {"M-NAME", {"str", "ALPHA"}},
     {"M-AMOUNT", {"num", "-12.50"}},
     {"M-RATE", {"num", "12.5"}},
     {"M-LEAD", {"num", "-7"}},
     {"M-PACKED", {"num", "12345.67"}},
     {"M-PACKED-U", {"num", "123"}},
     {"M-BIN-2", {"num", "-1"}},
     {"M-BIN-4", {"num", "1234"}},
     {"M-BIN-6", {"num", "-123456"}},
     {"M-BIN-9", {"num", "987654321"}},
     {"M-BIN-11", {"num", "-12345678901"}},
     {"M-BIN-18", {"num", "123456789012345678"}},
     {"M-BIN-U", {"num", "9999"}},
     {"M-C5-4", {"num", "-2"}},
     {"M-C5-8", {"num", "12345678"}},
     {"M-FLOAT", {"f32", "1.5"}},
     {"M-DOUBLE", {"f64", "-118.625"}},
     {"M-ITEM[0].M-CODE", {"str", "AA"}},
     {"M-ITEM[0].M-QTY", {"num", "1"}},
     {"M-ITEM[1].M-CODE", {"str", "BB"}},
     {"M-ITEM[1].M-QTY", {"num", "-22"}},
     {"M-ITEM[2].M-CODE", {"str", "CC"}},
     {"M-ITEM[2].M-QTY", {"num", "333"}},
     {"M-DATE", {"num", "20240229"}},
     {"M-DATE-R.M-YEAR", {"num", "2024"}},
     {"M-DATE-R.M-MONTH", {"num", "2"}},
     {"M-DATE-R.M-DAY", {"num", "29"}}},
    {{"M-ID", {"num", "2"}},
     {"M-NAME", {"str", "BETA GAMMA"}},
     {"M-AMOUNT", {"num", "99999.99"}},
     {"M-RATE", {"num", "0.0"}},
     {"M-LEAD", {"num", "999"}},
     {"M-PACKED", {"num", "-0.01"}},
     {"M-PACKED-U", {"num", "0"}},
     {"M-BIN-2", {"num", "99"}},
     {"M-BIN-4", {"num", "-1"}},
     {"M-BIN-6", {"num", "999999"}},
     {"M-BIN-9", {"num", "-999999999"}},
     {"M-BIN-11", {"num", "99999999999"}},
     {"M-BIN-18", {"num", "-999999999999999999"}},
     {"M-BIN-U", {"num", "0"}},
     {"M-C5-4", {"num", "32767"}},
     {"M-C5-8", {"num", "99999999"}},
     {"M-FLOAT", {"f32", "-0.25"}},
     // GnuCOBOL's MOVE 0.1 stores the double just below the nearest one
     // (3FB9999999999999); the file holds that value.
     {"M-DOUBLE", {"f64", "0.09999999999999999"}},
     {"M-ITEM[0].M-CODE", {"str", "x1"}},
     {"M-ITEM[0].M-QTY", {"num", "-999"}},
     {"M-ITEM[1].M-CODE", {"str", "y2"}},
     {"M-ITEM[1].M-QTY", {"num", "0"}},
     {"M-ITEM[2].M-CODE", {"str", "z3"}},
     {"M-ITEM[2].M-QTY", {"num", "999"}},
     {"M-DATE", {"num", "19991231"}},
     {"M-DATE-R.M-YEAR", {"num", "1999"}},
     {"M-DATE-R.M-MONTH", {"num", "12"}},
     {"M-DATE-R.M-DAY", {"num", "31"}}},
    {{"M-ID", {"num", "3"}},
     {"M-NAME", {"str", ""}},
     {"M-AMOUNT", {"num", "-99999.99"}},
     {"M-RATE", {"num", "999.9"}},
     {"M-LEAD", {"num", "-999"}},
     {"M-PACKED", {"num", "-99999.99"}},
     {"M-PACKED-U", {"num", "999"}},
     {"M-BIN-2", {"num", "0"}},
     {"M-BIN-4", {"num", "0"}},
     {"M-BIN-6", {"num", "0"}},
     {"M-BIN-9", {"num", "1"}},
     {"M-BIN-11", {"num", "-1"}},
     {"M-BIN-18", {"num", "-1"}},
     {"M-BIN-U", {"num", "1"}},
     {"M-C5-4", {"num", "-32768"}},
     {"M-C5-8", {"num", "1"}},
     {"M-FLOAT", {"f32", "0"}},
     {"M-DOUBLE", {"f64", "10000000000"}},
     {"M-ITEM[0].M-CODE", {"str", ""}},
     {"M-ITEM[0].M-QTY", {"num", "0"}},
     {"M-ITEM[1].M-CODE", {"str", "Q"}},
     {"M-ITEM[1].M-QTY", {"num", "5"}},
     {"M-ITEM[2].M-CODE", {"str", " R"}},
     {"M-ITEM[2].M-QTY", {"num", "-5"}},
     {"M-DATE", {"num", "20000101"}},
     {"M-DATE-R.M-YEAR", {"num", "2000"}},
     {"M-DATE-R.M-MONTH", {"num", "1"}},
     {"M-DATE-R.M-DAY", {"num", "1"}}},
};

// What write_varying.cob MOVEs: 1, 5, 2 and 3 items.
std::vector<ExpectedRecord> VaryingRecords() {
  std::vector<ExpectedRecord> recs = {
      {{"V-KEY", {"str", "K00001"}}, {"V-COUNT", {"num", "1"}},
       {"V-ITEM[0].V-CODE", {"str", "ONE"}}, {"V-ITEM[0].V-AMT", {"num", "1.01"}}},
      {{"V-KEY", {"str", "K00002"}}, {"V-COUNT", {"num", "5"}}},
      {{"V-KEY", {"str", "K00003"}}, {"V-COUNT", {"num", "2"}},
       {"V-ITEM[0].V-CODE", {"str", "AB"}}, {"V-ITEM[0].V-AMT", {"num", "0.00"}},
       {"V-ITEM[1].V-CODE", {"str", "CD"}}, {"V-ITEM[1].V-AMT", {"num", "9999999.99"}}},
      {{"V-KEY", {"str", "K00004"}}, {"V-COUNT", {"num", "3"}},
       {"V-ITEM[0].V-CODE", {"str", "X"}}, {"V-ITEM[0].V-AMT", {"num", "-0.50"}},
       {"V-ITEM[1].V-CODE", {"str", "Y"}}, {"V-ITEM[1].V-AMT", {"num", "12.00"}},
       {"V-ITEM[2].V-CODE", {"str", "Z"}}, {"V-ITEM[2].V-AMT", {"num", "-9999999.99"}}},
  };
  const char* amounts[] = {"-1111111.11", "-2222222.22", "-3333333.33", "-4444444.44", "-5555555.55"};
  for (int i = 0; i < 5; ++i) {
    const std::string at = "V-ITEM[" + std::to_string(i) + "].";
    recs[1][at + "V-CODE"] = {"str", "ITM"};
    recs[1][at + "V-AMT"] = {"num", amounts[i]};
  }
  return recs;
}

// What write_lines.cob MOVEs; the second line is short (its note is spaces,
// which LINE SEQUENTIAL drops).
const std::vector<ExpectedRecord> kLines = {
    {{"L-ID", {"num", "7"}}, {"L-NAME", {"str", "SMITH"}}, {"L-BALANCE", {"num", "-1234.56"}},
     {"L-CHANGE", {"num", "15"}}, {"L-NOTE", {"str", "FIRST LINE"}}},
    {{"L-ID", {"num", "8"}}, {"L-NAME", {"str", "JONES"}}, {"L-BALANCE", {"num", "42.00"}},
     {"L-CHANGE", {"num", "-300"}}, {"L-NOTE", {"str", ""}}},
    {{"L-ID", {"num", "999"}}, {"L-NAME", {"str", "O'BRIEN"}}, {"L-BALANCE", {"num", "-0.07"}},
     {"L-CHANGE", {"num", "0"}}, {"L-NOTE", {"str", "A, \"QUOTED\""}}},
};

class CobolFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!decode_cli::HaveProgram("cobc")) GTEST_SKIP() << "cobc (GnuCOBOL) is not installed: run scripts/deps.sh";
  }

  // Compiles data/PROGRAM.cob with these cobc options and runs it here.
  void WriteWith(const std::string& program, const std::string& cobc_options) {
    const std::string data = decode_cli::DataDir();
    const auto r = decode_cli::Shell("cobc -x " + cobc_options + " -I " + data + " -o writer " + data + "/" +
                                     program + ".cob && ./writer");
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  }

  // Decodes FILE with the copybook and options, as JSON Lines and as CSV,
  // and compares both with the table.
  void ExpectDecoded(const std::string& copybook, const std::string& file, std::vector<std::string> options,
                     const std::vector<ExpectedRecord>& table) {
    std::vector<std::string> args = options;
    args.push_back(decode_cli::DataDir() + "/" + copybook);
    args.push_back(file);
    const auto json = decode_cli::Decode(args);
    EXPECT_EQ(json.exit_code, 0) << json.err;
    const auto records = decode_cli::JsonRecords(json.out);
    ASSERT_EQ(records.size(), table.size()) << json.out;
    for (std::size_t i = 0; i < table.size(); ++i) {
      decode_cli::ExpectJsonRecord(records[i], table[i], file + " record " + std::to_string(i + 1));
      EXPECT_EQ(records[i].at("_record"), "n:" + std::to_string(i + 1));
    }
    args.insert(args.begin(), "--format=csv");
    const auto csv = decode_cli::Decode(args);
    EXPECT_EQ(csv.exit_code, 0) << csv.err;
    std::string error;
    const auto rows = decode_cli::CsvRecords(csv.out, error);
    EXPECT_EQ(error, "");
    ASSERT_EQ(rows.size(), table.size()) << csv.out;
    for (std::size_t i = 0; i < table.size(); ++i) {
      decode_cli::ExpectCsvRecord(rows[i], table[i], file + " CSV row " + std::to_string(i + 1));
    }
  }

  test_support::TempDir dir_;
};

// GnuCOBOL's default storage of binary items (1, 2, 4 or 8 bytes by digits)
// is what cobc -x uses without options: 102-byte records.
TEST_F(CobolFiles, FixedFileWithDefaultBinarySizes) {
  WriteWith("write_mixed", "");
  ASSERT_EQ(std::filesystem::file_size("MIXED.DAT"), 3u * 102);
  ExpectDecoded("mixed.cpy", "MIXED.DAT", {"-e", "ascii", "-b", "1-2-4-8"}, kMixed);
}

// Binary items of the fewest bytes that hold their digits: 98-byte records.
TEST_F(CobolFiles, FixedFileWithByteBinarySizes) {
  WriteWith("write_mixed", "-fbinary-size=1--8");
  ASSERT_EQ(std::filesystem::file_size("MIXED.DAT"), 3u * 98);
  ExpectDecoded("mixed.cpy", "MIXED.DAT", {"-e", "ascii", "-b", "byte"}, kMixed);
}

// Without -e the file's text bytes pick ASCII, said on standard error, and
// the output is the same.
TEST_F(CobolFiles, AutomaticEncodingFindsAscii) {
  WriteWith("write_mixed", "");
  const std::string copybook = decode_cli::DataDir() + "/mixed.cpy";
  const auto chosen = decode_cli::Decode({"-b", "1-2-4-8", copybook, "MIXED.DAT"});
  const auto given = decode_cli::Decode({"-b", "1-2-4-8", "-e", "ascii", copybook, "MIXED.DAT"});
  EXPECT_EQ(chosen.exit_code, 0) << chosen.err;
  EXPECT_EQ(chosen.out, given.out);
  EXPECT_NE(chosen.err.find("ascii"), std::string::npos) << chosen.err;
}

// RECORD VARYING with OCCURS DEPENDING ON: GnuCOBOL puts a 4-byte header
// before each record holding the data length only (2 bytes big-endian, 2
// zero bytes), i.e. an RDW that does not count itself.
TEST_F(CobolFiles, VariableFileWithDependingOn) {
  WriteWith("write_varying", "");
  ExpectDecoded("varying.cpy", "VARYING.DAT", {"-e", "ascii", "--recfm=V", "--rdw-length=exclusive"},
                VaryingRecords());
  // An ODO array holds the record's count, no more.
  const auto r = decode_cli::Decode({"-e", "ascii", "--recfm=V", "--rdw-length=exclusive",
                                     decode_cli::DataDir() + "/varying.cpy", "VARYING.DAT"});
  const auto records = decode_cli::JsonRecords(r.out);
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(records[0].count("V-ITEM[1].V-CODE"), 0u);
  EXPECT_EQ(records[2].count("V-ITEM[2].V-CODE"), 0u);
}

TEST_F(CobolFiles, LineSequentialFile) {
  WriteWith("write_lines", "");
  ExpectDecoded("lines.cpy", "LINES.TXT", {"-e", "ascii", "--recfm=LINE"}, kLines);
}

}  // namespace

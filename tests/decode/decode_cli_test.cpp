// karto decode's command line end to end: bad data that leaves fields or
// records out (each reported, the summary accounting for every byte, exit
// 15), bad options (exit 8, nothing written), file errors, --max-errors,
// --byte-range parts, -j and several data files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "decode/decode_cli_support.h"
#include "descriptor_words.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

constexpr int kBadData = 15;
constexpr int kBadOption = 8;

// 10-byte ASCII records.
const std::string kFixedCopybook =
    "       01  T-REC.\n"
    "           05  T-ID         PIC 9(4).\n"
    "           05  T-AMT        PIC S9(3)V99 COMP-3.\n"
    "           05  T-NAME       PIC X(3).\n";

// A count, then 1 to 3 two-byte items.
const std::string kOdoCopybook =
    "       01  O-REC.\n"
    "           05  O-COUNT      PIC 9.\n"
    "           05  O-ITEM OCCURS 1 TO 3 TIMES DEPENDING ON O-COUNT\n"
    "                            PIC X(2).\n";

// Two record types told apart by their first byte.
const std::string kTwoTypesCopybook =
    "       01  A-REC.\n"
    "           05  A-TYPE       PIC X.\n"
    "           05  A-NUM        PIC 9(4).\n"
    "       01  B-REC.\n"
    "           05  B-TYPE       PIC X.\n"
    "           05  B-TEXT       PIC X(4).\n";

// T-REC number N: id N, amount N.25 negative when N is odd, name "Nnn".
std::string FixedRecord(int n) {
  char id[8];
  std::snprintf(id, sizeof id, "%04d", n % 10000);
  const int cents = (n % 1000) * 100 + 25;  // up to 99925: five digits
  std::string rec = id;
  const int d[5] = {cents / 10000 % 10, cents / 1000 % 10, cents / 100 % 10, cents / 10 % 10, cents % 10};
  rec += static_cast<char>(d[0] << 4 | d[1]);
  rec += static_cast<char>(d[2] << 4 | d[3]);
  rec += static_cast<char>(d[4] << 4 | (n % 2 ? 0xD : 0xC));
  rec += "N" + std::to_string(n % 10) + std::to_string(n % 7);
  return rec;
}

std::string FixedFile(int count) {
  std::string data;
  for (int n = 1; n <= count; ++n) data += FixedRecord(n);
  return data;
}

class DecodeCli : public ::testing::Test {
 protected:
  void SetUp() override {
    decode_cli::WriteFile("fixed.cpy", kFixedCopybook);
    decode_cli::WriteFile("odo.cpy", kOdoCopybook);
    decode_cli::WriteFile("types.cpy", kTwoTypesCopybook);
  }

  // A left-out record is reported on one line with its number and its
  // offset (of its descriptor or of its data, for V) and, for F, its first
  // bytes in hex.
  static void ExpectLeftOut(const run_karto::Result& r, long record, std::vector<long> offsets,
                            const std::string& hex = "") {
    std::string line;
    for (long offset : offsets) {
      if (line.empty()) line = decode_cli::LineWithNumbers(r.err, {record, offset});
    }
    EXPECT_NE(line, "") << "no line naming record " << record << " at offset " << offsets[0] << " in\n" << r.err;
    if (!hex.empty() && !line.empty()) {
      std::string upper = line;
      for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      EXPECT_NE(upper.find(hex), std::string::npos) << "no " << hex << " in " << line;
    }
  }
  // The summary accounts for every byte: it shows the file's size.
  static void ExpectSummaryAccounts(const run_karto::Result& r, long file_size) {
    EXPECT_TRUE(decode_cli::HasNumber(r.err, file_size)) << "no file size " << file_size << " in\n" << r.err;
  }

  test_support::TempDir dir_;
};

TEST_F(DecodeCli, CleanRunExitsZeroAndOutputFileMatchesStandardOutput) {
  decode_cli::WriteFile("t.dat", FixedFile(5));
  const auto r = decode_cli::Decode({"-e", "ascii", "fixed.cpy", "t.dat"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const auto recs = decode_cli::JsonRecords(r.out);
  ASSERT_EQ(recs.size(), 5u);
  EXPECT_EQ(recs[0].at("T-AMT"), "n:-1.25");
  EXPECT_EQ(recs[1].at("T-AMT"), "n:2.25");
  EXPECT_EQ(recs[4].at("T-NAME"), "s:N55");
  EXPECT_EQ(recs[4].at("_offset"), "n:40");
  EXPECT_EQ(recs[4].at("_layout"), "s:T-REC");
  EXPECT_EQ(recs[4].count("_errors"), 0u);
  ExpectSummaryAccounts(r, 50);

  const auto to_file = decode_cli::Decode({"-e", "ascii", "-o", "out.jsonl", "fixed.cpy", "t.dat"});
  EXPECT_EQ(to_file.exit_code, 0) << to_file.err;
  EXPECT_EQ(to_file.out, "");
  EXPECT_EQ(decode_cli::ReadFile("out.jsonl"), r.out);
}

// A last record shorter than the record length is reported and left out;
// the rest decodes.
TEST_F(DecodeCli, TruncatedLastRecordIsLeftOut) {
  decode_cli::WriteFile("t.dat", FixedFile(3) + FixedRecord(4).substr(0, 6));
  for (const char* format : {"jsonl", "csv"}) {
    const auto r = decode_cli::Decode({"-e", "ascii", "-f", format, "fixed.cpy", "t.dat"});
    EXPECT_EQ(r.exit_code, kBadData) << r.err;
    EXPECT_EQ(decode_cli::Lines(r.out).size(), std::string(format) == "csv" ? 4u : 3u) << r.out;
    ExpectLeftOut(r, 4, {30}, "30303034");
    ExpectSummaryAccounts(r, 36);
  }
}

// A descriptor whose length runs past the end of the file, or is below
// its own 4 bytes, stops the file at its offset with the reason.
TEST_F(DecodeCli, DescriptorOutOfRangeStopsAtItsOffset) {
  const struct {
    std::string bad_rdw;
    const char* what;
  } cases[] = {
      {std::string("\x7f\xff\0\0", 4), "past the end"},
      {std::string("\x00\x02\0\0", 4), "below 4"},
  };
  for (const auto& c : cases) {
    const std::string data = Rdw("1AA") + Rdw("2AABB") + c.bad_rdw + "3AABBCC";
    decode_cli::WriteFile("v.dat", data);
    const auto r = decode_cli::Decode({"-e", "ascii", "--recfm=V", "odo.cpy", "v.dat"});
    EXPECT_EQ(r.exit_code, kBadData) << c.what << r.err;
    EXPECT_EQ(decode_cli::Lines(r.out).size(), 2u) << c.what << r.out;
    EXPECT_TRUE(decode_cli::HasNumber(r.err, 16)) << c.what << ": no offset 16 in\n" << r.err;
    ExpectSummaryAccounts(r, static_cast<long>(data.size()));
  }
}

// A count outside the OCCURS range leaves its record out; the records
// after it decode.
TEST_F(DecodeCli, DependingOnCountOutOfRangeLeavesTheRecordOut) {
  const std::string data = Rdw("1AA") + Rdw("7AABBCCDDEEFFGG") + Rdw("0") + Rdw("3AABBCC");
  decode_cli::WriteFile("v.dat", data);
  const auto r = decode_cli::Decode({"-e", "ascii", "--recfm=V", "odo.cpy", "v.dat"});
  EXPECT_EQ(r.exit_code, kBadData) << r.err;
  const auto recs = decode_cli::JsonRecords(r.out);
  ASSERT_EQ(recs.size(), 2u) << r.out;
  EXPECT_EQ(recs[0].at("O-ITEM[0]"), "s:AA");
  EXPECT_EQ(recs[1].at("O-ITEM[2]"), "s:CC");
  EXPECT_EQ(recs[1].at("_record"), "n:4");
  ExpectLeftOut(r, 2, {7, 11});
  ExpectLeftOut(r, 3, {26, 30});
  ExpectSummaryAccounts(r, static_cast<long>(data.size()));
}

// A record that matches no --select is left out and reported, unless
// --unmatched=skip asks to drop such records (a clean run).
TEST_F(DecodeCli, RecordMatchingNoSelectIsLeftOut) {
  decode_cli::WriteFile("m.dat", "A0001Bwxyz" "C9999" "A0002");
  const std::vector<std::string> select = {"-e", "ascii", "--select=A-REC:A-TYPE=A", "--select=B-REC:A-TYPE=B"};
  auto args = select;
  args.insert(args.end(), {"types.cpy", "m.dat"});
  const auto r = decode_cli::Decode(args);
  EXPECT_EQ(r.exit_code, kBadData) << r.err;
  const auto recs = decode_cli::JsonRecords(r.out);
  ASSERT_EQ(recs.size(), 3u) << r.out;
  EXPECT_EQ(recs[0].at("_layout"), "s:A-REC");
  EXPECT_EQ(recs[0].at("A-NUM"), "n:1");
  EXPECT_EQ(recs[1].at("_layout"), "s:B-REC");
  EXPECT_EQ(recs[1].at("B-TEXT"), "s:wxyz");
  EXPECT_EQ(recs[2].at("_record"), "n:4");
  ExpectLeftOut(r, 3, {10}, "43393939");
  ExpectSummaryAccounts(r, 20);

  args.insert(args.begin(), "--unmatched=skip");
  const auto skipped = decode_cli::Decode(args);
  EXPECT_EQ(skipped.exit_code, 0) << skipped.err;
  EXPECT_EQ(decode_cli::Lines(skipped.out).size(), 3u);
  ExpectSummaryAccounts(skipped, 20);
}

// A numeric field of spaces or of LOW-VALUES is null and counted as
// empty, not an error; a REDEFINES alternative that does not fit a record
// is null with its entry, and alone leaves the run clean.
TEST_F(DecodeCli, EmptyNumbersAndInvalidAlternativesKeepTheRunClean) {
  decode_cli::WriteFile("t.dat", FixedRecord(1) + std::string("    ") + std::string(3, '\0') + "ABC");
  const auto r = decode_cli::Decode({"-e", "ascii", "fixed.cpy", "t.dat"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  auto recs = decode_cli::JsonRecords(r.out);
  ASSERT_EQ(recs.size(), 2u) << r.out;
  EXPECT_EQ(recs[1].at("T-ID"), "null");
  EXPECT_EQ(recs[1].at("T-AMT"), "null");
  EXPECT_EQ(recs[1].at("T-NAME"), "s:ABC");
  EXPECT_TRUE(decode_cli::ErrorEntries(recs[1]).empty());

  decode_cli::WriteFile("alt.cpy",
                        "       01  R-REC.\n"
                        "           05  R-TEXT       PIC X(4).\n"
                        "           05  R-NUM REDEFINES R-TEXT PIC S9(7) COMP-3.\n");
  decode_cli::WriteFile("alt.dat", std::string("ABCD") + std::string("\x01\x23\x45\x6c", 4));
  const auto alt = decode_cli::Decode({"-e", "ascii", "alt.cpy", "alt.dat"});
  EXPECT_EQ(alt.exit_code, 0) << alt.err;
  recs = decode_cli::JsonRecords(alt.out);
  ASSERT_EQ(recs.size(), 2u) << alt.out;
  EXPECT_EQ(recs[0].at("R-TEXT"), "s:ABCD");
  EXPECT_EQ(recs[0].at("R-NUM"), "null");
  const auto entries = decode_cli::ErrorEntries(recs[0]);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].find("R-NUM"), std::string::npos) << entries[0];
  EXPECT_NE(entries[0].find("41424344"), std::string::npos) << entries[0];
  EXPECT_EQ(recs[1].at("R-NUM"), "n:123456");
}

// Text lines end in LF or CR LF; a short line is padded with spaces.
TEST_F(DecodeCli, LineRecordsWithLfAndCrLf) {
  decode_cli::WriteFile("text.cpy",
                        "       01  L-REC.\n"
                        "           05  L-CODE       PIC X(3).\n"
                        "           05  L-QTY        PIC S9(3).\n"
                        "           05  L-NOTE       PIC X(6).\n");
  const std::string text = "AB 12uhello!\r\nCD 001\nEF\r\n";
  decode_cli::WriteFile("t.txt", text);
  const auto r = decode_cli::Decode({"-e", "ascii", "--recfm=LINE", "text.cpy", "t.txt"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const auto recs = decode_cli::JsonRecords(r.out);
  ASSERT_EQ(recs.size(), 3u) << r.out;
  EXPECT_EQ(recs[0].at("L-QTY"), "n:-125");
  EXPECT_EQ(recs[0].at("L-NOTE"), "s:hello!");
  EXPECT_EQ(recs[1].at("L-QTY"), "n:1");
  EXPECT_EQ(recs[1].at("L-NOTE"), "s:");
  EXPECT_EQ(recs[2].at("L-CODE"), "s:EF");
  EXPECT_EQ(recs[2].at("L-QTY"), "null");  // spaces: empty
  ExpectSummaryAccounts(r, static_cast<long>(text.size()));
}

// Bytes around the records (a file header and trailer, a prefix and a
// suffix on each record) are skipped and counted.
TEST_F(DecodeCli, HeaderTrailerPrefixAndSuffixBytes) {
  std::string data = "HEADER!!";
  for (int n = 1; n <= 3; ++n) data += "<" + FixedRecord(n) + "\n";
  data += "END";
  decode_cli::WriteFile("t.dat", data);
  const auto r = decode_cli::Decode({"-e", "ascii", "--header-bytes=8", "--trailer-bytes=3", "--record-prefix=1",
                                     "--record-suffix=1", "fixed.cpy", "t.dat"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const auto recs = decode_cli::JsonRecords(r.out);
  ASSERT_EQ(recs.size(), 3u) << r.out;
  EXPECT_EQ(recs[2].at("T-ID"), "n:3");
  EXPECT_EQ(recs[2].at("T-NAME"), "s:N33");
  ExpectSummaryAccounts(r, static_cast<long>(data.size()));
}

TEST_F(DecodeCli, BadOptionsExitEightAndWriteNothing) {
  decode_cli::WriteFile("t.dat", FixedFile(3));
  decode_cli::WriteFile("none.cpy", "      * no record here\n       77  LONE-ITEM    PIC X.\n");
  const std::vector<std::vector<std::string>> cases = {
      {"-e", "cp999", "fixed.cpy", "t.dat"},
      {"--encoding=klingon", "fixed.cpy", "t.dat"},
      {"--recfm=U", "fixed.cpy", "t.dat"},
      {"--no-such-option", "fixed.cpy", "t.dat"},
      {"-f", "xml", "fixed.cpy", "t.dat"},
      {"--select=NO-REC:T-ID=1", "fixed.cpy", "t.dat"},
      {"--select=T-REC:NO-FIELD=1", "fixed.cpy", "t.dat"},
      {"-r", "NO-REC", "fixed.cpy", "t.dat"},
      {"--record=NO-REC", "fixed.cpy", "t.dat"},
      {"none.cpy", "t.dat"},
      {"--lrecl=0", "fixed.cpy", "t.dat"},
      {"--lrecl=9", "fixed.cpy", "t.dat"},
      {"--recfm=V", "--byte-range=0-10", "fixed.cpy", "t.dat"},
      {"--recfm=VB", "--byte-range=0-10", "fixed.cpy", "t.dat"},
      {"fixed.cpy"},
  };
  for (auto args : cases) {
    args.insert(args.begin(), {"-o", "out.jsonl"});
    std::string shown;
    for (const auto& a : args) shown += a + " ";
    const auto r = decode_cli::Decode(args);
    EXPECT_EQ(r.exit_code, kBadOption) << shown << r.err;
    EXPECT_EQ(r.out, "") << shown;
    EXPECT_EQ(decode_cli::Lines(r.err).size(), 1u) << shown << r.err;
    EXPECT_NE(r.err.find("--help"), std::string::npos) << shown << r.err;
    EXPECT_FALSE(fs::exists("out.jsonl")) << shown;
    fs::remove("out.jsonl");
  }
}

TEST_F(DecodeCli, DataFileErrorsGiveTheirCodes) {
  fs::create_directory("adir");
  const struct {
    std::string file;
    int code;
  } cases[] = {{"missing.dat", 53}, {"adir", 70}, {"nodir/t.dat", 76}};
  for (const auto& c : cases) {
    const auto r = decode_cli::Decode({"-e", "ascii", "fixed.cpy", c.file});
    EXPECT_EQ(r.exit_code, c.code) << c.file << r.err;
    EXPECT_EQ(r.out, "") << c.file;
    EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
  }
  decode_cli::WriteFile("locked.dat", FixedFile(2));
  fs::permissions("locked.dat", fs::perms::none);
  if (geteuid() != 0) {  // root reads it anyway
    const auto r = decode_cli::Decode({"-e", "ascii", "fixed.cpy", "locked.dat"});
    EXPECT_EQ(r.exit_code, 70) << r.err;
  }
  if (fs::exists("/dev/full")) {
    decode_cli::WriteFile("t.dat", FixedFile(2000));
    const auto r = decode_cli::Decode({"-e", "ascii", "-o", "/dev/full", "fixed.cpy", "t.dat"});
    EXPECT_EQ(r.exit_code, 61) << r.err;
    EXPECT_NE(r.err.find("/dev/full"), std::string::npos) << r.err;
  }
}

// --max-errors=N stops after the Nth bad record.
TEST_F(DecodeCli, MaxErrorsStopsTheRun) {
  std::string data;
  for (int i = 0; i < 5; ++i) data += Rdw("1AA") + Rdw("9");  // every second record bad
  decode_cli::WriteFile("v.dat", data);
  const auto all = decode_cli::Decode({"-e", "ascii", "--recfm=V", "odo.cpy", "v.dat"});
  EXPECT_EQ(all.exit_code, kBadData);
  EXPECT_EQ(decode_cli::Lines(all.out).size(), 5u);
  const auto r = decode_cli::Decode({"-e", "ascii", "--recfm=V", "--max-errors=2", "odo.cpy", "v.dat"});
  EXPECT_EQ(r.exit_code, kBadData) << r.err;
  const auto recs = decode_cli::JsonRecords(r.out);
  ASSERT_EQ(recs.size(), 2u) << r.out;
  EXPECT_EQ(recs[1].at("_record"), "n:3");
}

// The parts of a file decoded with --byte-range, concatenated in order,
// are the output of the whole file; -j 1 and -j 4 write the same bytes.
TEST_F(DecodeCli, ByteRangePartsAndThreadsGiveTheSameOutput) {
  decode_cli::WriteFile("t.dat", FixedFile(30000));  // 300,000 bytes
  const auto whole = decode_cli::Decode({"-e", "ascii", "fixed.cpy", "t.dat"});
  ASSERT_EQ(whole.exit_code, 0) << whole.err;
  ASSERT_EQ(decode_cli::Lines(whole.out).size(), 30000u);
  std::string parts;
  for (const char* range : {"0-99995", "99995-250003", "250003-300000"}) {
    const auto r = decode_cli::Decode({"-e", "ascii", std::string("--byte-range=") + range, "fixed.cpy", "t.dat"});
    EXPECT_EQ(r.exit_code, 0) << range << r.err;
    parts += r.out;
  }
  EXPECT_TRUE(parts == whole.out) << "the parts differ from the whole";
  for (const char* format : {"jsonl", "csv"}) {
    const auto one = decode_cli::Decode({"-e", "ascii", "-f", format, "-j", "1", "fixed.cpy", "t.dat"});
    const auto four = decode_cli::Decode({"-e", "ascii", "-f", format, "-j", "4", "fixed.cpy", "t.dat"});
    EXPECT_EQ(one.exit_code, 0) << one.err;
    EXPECT_EQ(four.exit_code, 0) << four.err;
    EXPECT_TRUE(one.out == four.out) << format << ": -j 1 and -j 4 differ";
    EXPECT_FALSE(one.out.empty());
  }
}

// Several data files go one after the other into one output.
TEST_F(DecodeCli, SeveralDataFilesMakeOneOutput) {
  decode_cli::WriteFile("a.dat", FixedFile(3));
  decode_cli::WriteFile("b.dat", FixedFile(5).substr(30));
  const auto r = decode_cli::Decode({"-e", "ascii", "fixed.cpy", "a.dat", "b.dat"});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const auto recs = decode_cli::JsonRecords(r.out);
  ASSERT_EQ(recs.size(), 5u) << r.out;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(recs[i].at("T-ID"), "n:" + std::to_string(i + 1));
  EXPECT_EQ(recs[3].at("_offset"), "n:0");  // offsets are within each file
  const auto csv = decode_cli::Decode({"-e", "ascii", "-f", "csv", "fixed.cpy", "a.dat", "b.dat"});
  EXPECT_EQ(decode_cli::Lines(csv.out).size(), 6u) << csv.out;  // one header
}

}  // namespace

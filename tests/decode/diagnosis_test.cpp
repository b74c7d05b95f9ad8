// The mismatch diagnosis and the automatic code page choice, on samples
// built by hand.
#include "decode/diagnosis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "descriptor_words.h"

namespace {

// Checks the advice given when a file does not fit the framing or encoding it is read with.
// Samples are small byte strings: Ebcdic and Rdw build the data, Input wraps it as a whole file
// with a format and record length, and a diagnosis function returns lines that Mentions searches
// for a fragment. Silence counts as much as advice, so many checks expect an empty list for a
// reading that fits. The tests share no state, but within a test one input is often changed step
// by step, so the order of those steps matters.
constexpr DescriptorOrder kBig = DescriptorOrder::kBig, kLittle = DescriptorOrder::kLittle;
constexpr DescriptorLength kExclusive = DescriptorLength::kExclusive;

// Upper-case letters, digits and spaces in EBCDIC, from the code chart.
std::string Ebcdic(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c >= 'A' && c <= 'I') out += static_cast<char>(0xC1 + (c - 'A'));
    else if (c >= 'J' && c <= 'R') out += static_cast<char>(0xD1 + (c - 'J'));
    else if (c >= 'S' && c <= 'Z') out += static_cast<char>(0xE2 + (c - 'S'));
    else if (c >= '0' && c <= '9') out += static_cast<char>(0xF0 + (c - '0'));
    else out += '\x40';
  }
  return out;
}

// Matches a fragment inside a single line, so the rest of the wording can change freely. An empty
// list gives false; an empty TEXT matches any line, so an expected silence has to be tested with
// empty() instead.
bool Mentions(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& line : lines)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

DiagnosisInput Input(RecordFormat format, int64_t lrecl, const std::string& bytes) {
  DiagnosisInput in;
  in.framing.format = format;
  in.framing.record_length = lrecl;
  // The size is taken from the same bytes as the start, so the sample stands for a complete file
  // and not for the head of a longer one.
  in.file_size = static_cast<int64_t>(bytes.size());
  in.start = bytes;
  return in;
}

TEST(Diagnosis, SizeThatIsNoMultipleOfTheRecord) {
  const std::string bytes(1000, 'x');
  DiagnosisInput in = Input(RecordFormat::kFixed, 101, bytes);
  // 1000 bytes hold 9 records of 101 (909 bytes) with 91 over, while 125 goes in exactly 8 times.
  in.word_record_length = 125;
  const std::vector<std::string> lines = Diagnose(in);
  EXPECT_TRUE(Mentions(lines, "not a multiple of the record length 101: 9 records and 91 bytes over")) << lines[0];
  EXPECT_TRUE(Mentions(lines, "--lrecl=100 (10 records)"));
  EXPECT_TRUE(Mentions(lines, "With -b word the record is 125 bytes, which divides the size (8 records)"));
  in.framing.record_length = 100;
  EXPECT_TRUE(Diagnose(in).empty()) << "a size that fits says nothing";
  // With 10 header bytes taken off, 990 bytes remain, which 100 no longer divides, so the advice
  // returns.
  in.framing.header_bytes = 10;
  EXPECT_TRUE(Mentions(Diagnose(in), "990 bytes of records")) << "header bytes are no records";
  in = Input(RecordFormat::kFixed, 2000, bytes);
  EXPECT_TRUE(Mentions(Diagnose(in), "less than one record of 2 000"));
}

TEST(Diagnosis, DescriptorWordsNameTheVariantThatFits) {
  // The data are 7, 7 and 9 bytes long, so inclusive descriptors hold 11, 11 and 13, and the three
  // records together take 35 bytes.
  const std::string a = Ebcdic("ALPHA 1"), b = Ebcdic("BETA 22"), c = Ebcdic("GAMMA 333");
  struct Case {
    std::string bytes;
    RecordFormat read_as;
    std::string want;  // empty: nothing to say
  } cases[] = {
      {Rdw(a) + Rdw(b) + Rdw(c), RecordFormat::kFixed, "it reads as --recfm=V (3 records followed to the end of the file)"},
      {Rdw(a, kLittle) + Rdw(b, kLittle) + Rdw(c, kLittle), RecordFormat::kVariable, "--recfm=V --rdw-order=little fits"},
      {Rdw(Rdw(a, kBig, kExclusive) + Rdw(b, kBig, kExclusive), kBig, kExclusive), RecordFormat::kVariableBlocked,
       "--recfm=VB --rdw-length=exclusive fits"},
      {Rdw(Rdw(a) + Rdw(b)) + Rdw(Rdw(c)), RecordFormat::kFixed, "--recfm=VB"},
      {Rdw(a) + Rdw(b) + Rdw(c), RecordFormat::kVariable, ""},
      {Ebcdic("FIXED RECORD ONE FIXED RECORD TWO"), RecordFormat::kVariable, "may be a fixed-length file"},
      {Ebcdic("FIXED RECORD ONE FIXED RECORD TWO"), RecordFormat::kFixed, ""},
      {std::string(32, '\0'), RecordFormat::kFixed, ""},  // LOW-VALUES are no descriptors
  };
  for (const Case& k : cases) {
    // Every case gets record length 11. The plain EBCDIC text is 33 bytes, three such records;
    // taken as a big-endian descriptor, its first two bytes (C6 C9) would claim 50889 bytes.
    DiagnosisInput in = Input(k.read_as, 11, k.bytes);
    const std::vector<std::string> lines = DiagnoseDescriptors(in);
    if (k.want.empty()) {
      EXPECT_TRUE(lines.empty()) << lines[0];
    } else {
      EXPECT_TRUE(Mentions(lines, k.want)) << (lines.empty() ? "(nothing)" : lines[0]);
    }
  }
  // a V file read as F: the descriptors explain it, the size is not added
  const std::string v = Rdw(a) + Rdw(b) + Rdw(c);
  // 35 bytes are 3 records of 10 with 5 over, so the size alone would also give a line; exactly
  // one is allowed.
  EXPECT_EQ(Diagnose(Input(RecordFormat::kFixed, 10, v)).size(), 1u);
}

TEST(Diagnosis, TextLinesAndFixedRecords) {
  // The lines take 14, 11 and 17 bytes, so their ends do not fall at one fixed place in a 14-byte
  // record.
  const std::string text = "SMITH,JOHN,12\nDOE,JANE,7\nROE,RICHARD,1234\n";
  std::vector<std::string> lines = Diagnose(Input(RecordFormat::kFixed, 14, text));
  ASSERT_EQ(lines.size(), 1u) << "the size is not reported beside it";
  EXPECT_TRUE(Mentions(lines, "text lines (3 line ends")) << lines[0];
  // fixed records that each end in LF are no lines
  EXPECT_TRUE(DiagnoseLines(Input(RecordFormat::kFixed, 4, "abc\ndef\nghi\n")).empty());
  std::string binary;  // a binary 10 (00 0A) in each record is no line end
  // The explicit length 2 keeps the zero byte; without it the string would end before its first
  // character.
  for (int i = 0; i < 5; ++i) binary += "NAME " + std::string("\x00\x0A", 2) + "X";
  EXPECT_TRUE(DiagnoseLines(Input(RecordFormat::kFixed, 7, binary)).empty());
  const std::string no_lf(kSampleBytes + 100, 'x');
  DiagnosisInput in = Input(RecordFormat::kLine, 0, no_lf);
  EXPECT_TRUE(Mentions(Diagnose(in), "No line end in the first"));
  const std::string two_lines = "a\nb\n";
  in = Input(RecordFormat::kLine, 0, two_lines);
  EXPECT_TRUE(Diagnose(in).empty());
}

TEST(Diagnosis, EncodingFromTheDisplayBytes) {
  const std::string e1 = Ebcdic("SMITH JOHN  00123"), e2 = Ebcdic("DOE JANE    45678");
  const std::string a1 = "SMITH JOHN  00123", a2 = "Doe, Jane   4567q";
  // Offset and length of each DISPLAY field: together they cover the 17-byte records, so two
  // records give the 34 bytes examined.
  const std::vector<FieldBytes> fields = {{0, 12}, {12, 5}};
  EncodingGuess g = GuessEncoding({e1, e2}, fields);
  EXPECT_TRUE(g.decided);
  EXPECT_EQ(g.family, CodePageFamily::kEbcdic);
  EXPECT_EQ(g.bytes_examined, 34);
  EXPECT_GT(g.confidence, 0.5);
  g = GuessEncoding({a1, a2}, fields);
  EXPECT_TRUE(g.decided);
  EXPECT_EQ(g.family, CodePageFamily::kAscii);
  EXPECT_NE(DescribeEncodingGuess(g).find("encoding: ASCII (ascii)"), std::string::npos) << DescribeEncodingGuess(g);
  // LOW-VALUES and binary fields outside the DISPLAY ranges say nothing
  g = GuessEncoding({std::string(17, '\0')}, fields);
  EXPECT_FALSE(g.decided);
  EXPECT_EQ(g.bytes_examined, 0);
  // The record is 19 bytes: the field at 2 skips the two binary bytes, and the one at 40 starts
  // past the end and adds nothing to the 17.
  g = GuessEncoding({std::string("\x12\x3C") + e1}, {{2, 17}, {40, 10}});
  EXPECT_EQ(g.family, CodePageFamily::kEbcdic);
  EXPECT_EQ(g.bytes_examined, 17);

  const std::string both = e1 + e2;
  DiagnosisInput in = Input(RecordFormat::kFixed, 17, both);
  in.sample_records = {e1, e2};
  in.display_fields = fields;
  in.read_as = CodePageFamily::kAscii;
  EXPECT_TRUE(DiagnoseEncoding(in).empty()) << "an automatic choice is not contradicted";
  // The same mismatch is reported only once the encoding counts as given by the user.
  in.encoding_given = true;
  EXPECT_TRUE(Mentions(DiagnoseEncoding(in), "look like EBCDIC")) << DiagnoseEncoding(in)[0];
  EXPECT_TRUE(Mentions(DiagnoseEncoding(in), "-e cp037"));
  in.read_as = CodePageFamily::kEbcdic;
  EXPECT_TRUE(DiagnoseEncoding(in).empty());
}

TEST(Diagnosis, RecordLengthUnderWhichFieldsAreInvalid) {
  const std::string bytes(8000, 'x');
  DiagnosisInput in = Input(RecordFormat::kFixed, 80, bytes);
  // Stands in for decoding the sample at a given length and returns the invalid share as a
  // fraction, so 0.9 is printed as 90%. Both 80 and 100 divide 8000, so the size cannot tell them
  // apart.
  in.invalid_share = [](int64_t lrecl) { return lrecl == 100 ? 0.02 : 0.9; };
  std::vector<std::string> lines = DiagnoseRecordLength(in);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_TRUE(Mentions(lines, "Under --lrecl=80, 90% of the zoned and packed fields"));
  EXPECT_TRUE(Mentions(lines, "try --lrecl=100"));
  in.invalid_share = [](int64_t lrecl) { return lrecl == 80 ? 0.3 : 0.0; };
  EXPECT_TRUE(DiagnoseRecordLength(in).empty()) << "a minority of invalid fields says nothing";
  in.framing.record_length = 60;  // 100 is too far from 60 to divide near it: the -b word size is tried
  in.word_record_length = 100;
  in.invalid_share = [](int64_t lrecl) { return lrecl == 100 ? 0.02 : 0.9; };
  EXPECT_TRUE(Mentions(DiagnoseRecordLength(in), "try --lrecl=100"));
  // The share is equally bad at every length, so no candidate can win, yet a line is still
  // expected.
  in.invalid_share = [](int64_t) { return 0.8; };
  EXPECT_TRUE(Mentions(DiagnoseRecordLength(in), "does much better"));
  in.invalid_share = [](int64_t) { return -1.0; };
  EXPECT_TRUE(DiagnoseRecordLength(in).empty()) << "no numeric fields to judge by";
}

TEST(Diagnosis, DividingStridesNearestFirst) {
  // 100 is 1 away from 101 and 125 is 24 away; 50 also divides 1000 but, at a distance of 51, is
  // not in the result.
  EXPECT_EQ(DividingStrides(1000, 101, 3), (std::vector<int64_t>{100, 125}));
  EXPECT_EQ(DividingStrides(997, 100, 4), (std::vector<int64_t>{}));  // a prime
  // Every length divides zero, so an empty file must give no candidates.
  EXPECT_EQ(DividingStrides(0, 100, 4), (std::vector<int64_t>{}));
}

}  // namespace

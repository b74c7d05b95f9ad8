// The decode command line: its options read into settings, its bad
// options refused in one line, and "decode" told apart from a DOS tail
// whose source is named DECODE.
#include "app/decode_options.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_karto.h"
#include "support/tempdir.h"

namespace {

// A single command line mixes the ways a value can be given: as the next argument, after an equals
// sign, or joined to a short letter as in -j2. Each setting is then compared with its own option,
// so one that is dropped or stored in the wrong field shows up by name.
TEST(DecodeOptions, ReadsEveryKindOfOption) {
  DecodeOptions o;
  std::string error;
  // The parse is asserted because the fields below mean nothing after a refusal. Of the three
  // plain names at the end, the first becomes the copybook and the other two the data files, in
  // order.
  ASSERT_EQ(ParseDecodeOptions({"-r", "ORD-REC", "--select=A:B=1", "--select", "C:*", "--unmatched=skip",
                                "--recfm=VB", "--rdw-order=little", "--rdw-length=exclusive", "--header-bytes=4",
                                "-ecp1047", "--comp5=big", "--float=ieee-big", "--fillers", "-f", "csv",
                                "--max-errors=3", "-j2", "--skip=1", "--count=0", "-b", "1-2-4-8", "-I", "dir",
                                "--free", "-o", "out", "copy.cpy", "a.dat", "b.dat"},
                               o, error),
            DecodeParse::kRun)
      << error;
  EXPECT_EQ(o.record, "ORD-REC");
  // Both spellings of the repeated option add to one list, in command-line order; the second does
  // not replace the first.
  EXPECT_EQ(o.selects, (std::vector<std::string>{"A:B=1", "C:*"}));
  EXPECT_TRUE(o.skip_unmatched);
  EXPECT_EQ(o.recfm, DecodeRecfm::kVB);
  EXPECT_TRUE(o.rdw_little);
  EXPECT_TRUE(o.rdw_exclusive);
  EXPECT_EQ(o.header_bytes, 4);
  EXPECT_EQ(o.encoding, "cp1047");
  EXPECT_EQ(o.comp5, Comp5Order::kBig);
  EXPECT_EQ(o.float_format, FloatChoice::kIeeeBig);
  EXPECT_TRUE(o.fillers);
  EXPECT_EQ(o.format, DecodeOutput::kCsv);
  EXPECT_EQ(o.max_errors, 3);
  EXPECT_EQ(o.jobs, 2);
  EXPECT_EQ(o.skip, 1);
  // Zero is a valid count, whereas the table below has --lrecl refuse it.
  EXPECT_EQ(o.count, 0);
  EXPECT_EQ(o.binary_storage, BinaryStorage::kOneTwoFourEight);
  EXPECT_EQ(o.copy_dirs, std::vector<std::string>{"dir"});
  EXPECT_EQ(o.source_format, cobol_source::SourceFormat::kFree);
  EXPECT_EQ(o.output, "out");
  EXPECT_EQ(o.copybook, "copy.cpy");
  EXPECT_EQ(o.data_files, (std::vector<std::string>{"a.dat", "b.dat"}));
}

TEST(DecodeOptions, RefusesBadOptionsInOneLine) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  // In the -j row the option takes "c" as its value, so the complaint is about a number; "d" and
  // "e" still make up a copybook and a data file. The lone -o has nothing after it to take.
  const Case cases[] = {
      {{"--bogus", "c", "d"}, "unknown option '--bogus'"},
      {{"--recfm=U", "c", "d"}, "option '--recfm' unknown value 'U' (F, FB, V, VB, LINE)"},
      {{"--lrecl=0", "c", "d"}, "option '--lrecl' needs a whole number of at least 1"},
      {{"--byte-range=9-3", "c", "d"}, "option '--byte-range' needs START-END"},
      {{"-j", "c", "d", "e"}, "option '-j' needs a number of threads"},
      {{"--fillers=yes", "c", "d"}, "option '--fillers' takes no argument"},
      {{"c"}, "no data file given"},
      {{"-o"}, "option '-o' needs an argument"},
  };
  for (const Case& c : cases) {
    DecodeOptions o;
    std::string error;
    EXPECT_EQ(ParseDecodeOptions(c.args, o, error), DecodeParse::kBadUsage) << c.error;
    // Searching backwards from position 0 can match only at the start, so 0 means the message
    // begins with the expected text; more may follow it.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(DecodeOptions, OnlyALowerCaseFirstWordIsTheSubcommand) {
  EXPECT_TRUE(IsDecodeCommandLine({"decode", "a", "b"}));
  // The whole tail is one argument here, and split at its blanks in the next check; neither form
  // may match.
  EXPECT_FALSE(IsDecodeCommandLine({"DECODE;OUT.RPT;N;N;B"}));
  EXPECT_FALSE(IsDecodeCommandLine({"DECODE", "OUT.RPT", "N", "N", "B"}));
  EXPECT_FALSE(IsDecodeCommandLine({"-f", "json", "decode"}));
}

// A DOS tail whose source is named DECODE lays that source out.
TEST(DecodeOptions, ADosTailCanNameASourceDecode) {
  // This comes first because the source is written under a relative name and the report is looked
  // up under the directory's path.
  test_support::TempDir dir;
  // The unnamed stream closes at the end of this statement, so the source is complete on disk
  // before the program starts.
  std::ofstream("DECODE") << "       01  REC.\r\n           05  A PIC X(4).\r\n";
  const run_karto::Result r = run_karto::Run({"DECODE;OUT.RPT;N;N;B"});
  EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "OUT.RPT"));
}

}  // namespace

// Which arguments are options rather than the DOS command tail, and what
// the options set.
#include <gtest/gtest.h>

#include "app/gnu_options.h"

namespace {

// The table sets the boundary between the two styles: one or two plain names count as options,
// three do not, and semicolons, blanks within an argument or a /? or /h switch mark a DOS tail. A
// slash inside a path does not.
TEST(OptionCommandLine, DosTailsStayDosTails) {
  const struct {
    std::vector<std::string> args;
    bool options;
  } cases[] = {
      {{}, false},
      {{"-f", "json", "a.cpy"}, true},
      {{"--", "a.cpy"}, true},
      {{"CUSTOMER.CPY"}, true},
      {{"a.cpy", "b.cpy"}, true},
      {{"a.cpy", "b.cpy", "c.cpy"}, false},
      {{"IN.CBL;OUT.RPT;Y;N;W"}, false},
      {{"IN.CBL", "OUT.RPT;Y;N;W"}, false},
      {{"IN.CBL OUT.RPT Y N W"}, false},
      {{"IN.CBL", "OUT.RPT", "Y", "N", "W"}, false},
      {{"/?"}, false},
      {{"/h"}, false},
      {{"a.cpy", "/H"}, false},
      {{"sub/customer.cpy"}, true},
  };
  for (const auto& c : cases) {
    // The brackets keep argument borders visible on failure; without them the one-argument and
    // five-argument tails would be hard to tell apart.
    std::string joined;
    for (const auto& a : c.args) joined += "[" + a + "]";
    EXPECT_EQ(IsOptionCommandLine(c.args), c.options) << joined;
  }
}

TEST(OptionCommandLine, OptionsSetTheRun) {
  // Parsed twice: the second scan starts afresh.
  for (int round = 0; round < 2; ++round) {
    // A fresh object each round keeps the lists from growing to twice their length, so a failure
    // in round two points to state left in the parser.
    RunOptions o;
    std::string error;
    // After the bare "--", "-b.cpy" is a source despite its dash.
    ASSERT_EQ(ParseOptions({"-l", "--binary=word", "-o", "out.rpt", "-a", "-I", "cpy", "--copy-dir=lib", "--free", "-q",
                            "a.cpy", "--", "-b.cpy"},
                           o, error),
              OptionsOutcome::kRun)
        << error;
    EXPECT_TRUE(o.listing && o.append && o.quiet);
    EXPECT_EQ(o.binary_storage, BinaryStorage::kWord);
    EXPECT_EQ(o.output, "out.rpt");
    EXPECT_EQ(o.format, OutputFormat::kReport);
    EXPECT_EQ(o.copy_dirs, (std::vector<std::string>{"cpy", "lib"}));
    EXPECT_EQ(o.source_format, RunOptions::SourceFormat::kFree);
    EXPECT_EQ(o.sources, (std::vector<std::string>{"a.cpy", "-b.cpy"}));
  }
  RunOptions o;
  std::string error;
  ASSERT_EQ(ParseOptions({"a.cpy", "-f", "csv", "--fixed"}, o, error), OptionsOutcome::kRun);
  EXPECT_EQ(o.format, OutputFormat::kCsv);
  // No -o was given: with csv the output is "-".
  EXPECT_EQ(o.output, "-");
  EXPECT_EQ(o.source_format, RunOptions::SourceFormat::kFixed);
  // The unknown option is refused even though --version precedes it.
  EXPECT_EQ(ParseOptions({"--version", "--bogus"}, o, error), OptionsOutcome::kBadUsage);
  EXPECT_EQ(ParseOptions({"--help", "a.cpy"}, o, error), OptionsOutcome::kHelp);
}

}  // namespace

// Whole batch runs over programs that bring their records in with COPY, and
// over free-format sources, compared item by item with the sizes and
// offsets a COBOL compiler gives the same text (kept beside the sources).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "report_items.h"
#include "common/status.h"
#include "support/run_karto.h"
#include "support/tempdir.h"

namespace {

namespace fs = std::filesystem;

using report_items::IsDetailLine;
using report_items::Item;
using report_items::ReadExpectedItems;
using report_items::ReportedItems;
using report_items::ReportLines;
using report_items::ReadFile;

// Every named item of the expected list, in its order, with its level,
// size and offset (FILLER and 66/88 entries are not in the list).
void ExpectCompilerLayout(const std::string& report, const fs::path& expected_file) {
  const std::vector<Item> expected = ReadExpectedItems(expected_file);
  // An empty list would agree with a report that has no items, so it fails here. The ASSERT macros
  // in this helper return from the helper only; the calling test goes on after it.
  ASSERT_FALSE(expected.empty()) << expected_file;
  std::vector<Item> reported;
  for (const Item& it : ReportedItems(report))
    if (it.name != "FILLER" && it.level != "88" && it.level != "66") reported.push_back(it);
  // The loop below indexes both lists by the same position, so unequal lengths must stop here or
  // reported[i] would run past its end.
  ASSERT_EQ(reported.size(), expected.size()) << expected_file;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(reported[i].name, expected[i].name) << i;
    EXPECT_EQ(reported[i].level, expected[i].level) << expected[i].name;
    EXPECT_EQ(reported[i].size, expected[i].size) << expected[i].name;
    EXPECT_EQ(reported[i].offset, expected[i].offset) << expected[i].name;
  }
}

// Built from the source directory given at compile time, so the sources are found whatever the
// working directory is.
const fs::path kBooks = fs::path(KARTO_SOURCE_DIR) / "tests" / "app" / "copybooks";

// COBCPY for one run of the test process (the child inherits it).
class ScopedCopyPath {
 public:
  explicit ScopedCopyPath(const std::string& value) {
    // An empty value removes the variable instead of setting it to an empty string, so a COBCPY
    // from the caller's own environment does not reach the run either.
    if (value.empty())
      unsetenv("COBCPY");
    else
      setenv("COBCPY", value.c_str(), 1);
  }
  // Leaves the variable unset, whatever it held before the object was made.
  ~ScopedCopyPath() { unsetenv("COBCPY"); }
};

// The storage letter is the last field of the command tail, and the expected file has to match it:
// .BYT lists go with B, .WRD lists with W.
struct CopyCase {
  const char* program;
  const char* storage;
  const char* expected;
  bool library_on_copy_path;
  int exit_code;
};

class CopyMembers : public ::testing::TestWithParam<CopyCase> {
 protected:
  test_support::TempDir temp_dir_;
};

TEST_P(CopyMembers, EveryItemWhereTheCompilerPutsIt) {
  const CopyCase& c = GetParam();
  // The directory is created as src but the command below names it SRC\, so the run also has to
  // match letter case and turn the backslash into a path separator.
  fs::copy(kBooks / "copy", temp_dir_.Path() / "src", fs::copy_options::recursive);
  // Must be a named object made before the run: the child takes its environment when it starts,
  // and an unnamed temporary would unset COBCPY again at the end of this statement.
  ScopedCopyPath path(c.library_on_copy_path ? (temp_dir_.Path() / "src" / "LIB").string() : "");
  const run_karto::Result r = run_karto::Run({std::string("SRC\\") + c.program + ";OUT.RPT;N;N;" + c.storage});
  // A missing member gives 13 but still a report, so the layout is compared for those cases too.
  ASSERT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
  ExpectCompilerLayout(ReadFile(temp_dir_.Path() / "OUT.RPT"), kBooks / "copy" / c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CopyMembers,
    ::testing::Values(CopyCase{"PROGRAM.CBL", "B", "PROGRAM.BYT", true, 0},
                      CopyCase{"PROGRAM.CBL", "W", "PROGRAM.WRD", true, 0},
                      // .copy, letter case, a nested member beside the member that copies it.
                      CopyCase{"KARTONLY.CBL", "B", "KARTONLY.BYT", false, 0},
                      CopyCase{"KARTONLY.CBL", "W", "KARTONLY.WRD", false, 0},
                      CopyCase{"MISSING.CBL", "B", "MISSING.BYT", false, 13},
                      CopyCase{"MISSING.CBL", "W", "MISSING.WRD", false, 13}));

class CopyRuns : public ::testing::Test {
 protected:
  test_support::TempDir temp_dir_;
  ScopedCopyPath no_path_{""};
};

TEST_F(CopyRuns, MissingMemberIsNamedOnItsLineAndInTheReportAtItsPlace) {
  fs::copy(kBooks / "copy", temp_dir_.Path(), fs::copy_options::recursive);
  const run_karto::Result r = run_karto::Run({"MISSING.CBL;OUT.RPT;Y;N;B"});
  EXPECT_EQ(r.exit_code, 13);
  // The message follows directly on the line end of the Processing line, so it also shows that
  // nothing was printed between the two.
  EXPECT_NE(r.out.find("Processing:MISSING.CBL;OUT.RPT;Y;N;B\r\nCopy member ORDLINES not found (line 8)\r\n"),
            std::string::npos)
      << r.out;
  const std::vector<std::string> lines = ReportLines(temp_dir_.ReadFile("OUT.RPT"));
  // Zero stands for not found. The checks below then fail by themselves: a note left at 0 can
  // never equal id + 1, and a listed of 0 is never greater than total.
  std::size_t id = 0, note = 0, total = 0, listed = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // rfind with position 0 tests for a prefix. The blank after the name keeps longer names that
    // begin with ORD-ID from matching.
    if (lines[i].rfind("05 ORD-ID ", 0) == 0) id = i;
    if (lines[i] == "      *** Copy member ORDLINES not found (line 8) ***") note = i;
    if (lines[i].rfind("05 ORD-TOTAL ", 0) == 0) total = i;
    if (lines[i].find("           COPY ORDLINES.") != std::string::npos) listed = i;
  }
  // The three lines must be neighbours: with ORD-ID at line k, the note is at k + 1 and ORD-TOTAL
  // at k + 2, so no other line stands where the member would have been.
  EXPECT_EQ(note, id + 1);
  EXPECT_EQ(total, note + 1);
  // The listing shows the source as written.
  EXPECT_GT(listed, total);
}

TEST_F(CopyRuns, ListingShowsCopyLinesNotMembers) {
  fs::copy(kBooks / "copy", temp_dir_.Path(), fs::copy_options::recursive);
  const run_karto::Result r = run_karto::Run({"KARTONLY.CBL;OUT.RPT;Y;N;B"});
  ASSERT_EQ(r.exit_code, 0) << r.out;
  const std::string report = temp_dir_.ReadFile("OUT.RPT");
  EXPECT_NE(report.find("           COPY PHONE."), std::string::npos);
  // PHONE-TYPE is in the layout once and nowhere in the listing.
  EXPECT_EQ(report.find("PHONE-TYPE"), report.rfind("PHONE-TYPE"));
}

struct StopCase {
  // Becomes the last part of the test name, so it may hold only letters, digits and underscores
  // and must differ from case to case.
  const char* name;
  std::vector<std::pair<std::string, std::string>> files;
  int exit_code;
  const char* message;
};

class CopyStops : public ::testing::TestWithParam<StopCase> {
 protected:
  test_support::TempDir temp_dir_;
  ScopedCopyPath no_path_{""};
};

TEST_P(CopyStops, JobStopsWithAMessageAndNoReport) {
  const StopCase& c = GetParam();
  for (const auto& [name, text] : c.files) temp_dir_.WriteFile(name, text);
  // The file list can only make regular files, so the directory is made here for every case; only
  // MemberIsADirectory copies it.
  fs::create_directory(temp_dir_.Path() / "DIRMEM.cpy");
  const run_karto::Result r = run_karto::Run({"P.CBL;OUT.RPT;N;N;B"});
  EXPECT_EQ(r.exit_code, c.exit_code) << r.out << r.err;
  // Both streams are searched as one text, so a case need not say where its message goes.
  EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
  EXPECT_EQ(r.out.find("datanames processed"), std::string::npos) << r.out;
}

const std::string kHead = "       01  R.\n";

// The two REPLACING cases differ in their == marks. UnclosedPseudoText has a single one, so its
// text never ends. In MissingBy the second == closes the first text, which has swallowed the BY,
// and PIC follows where BY is due.
INSTANTIATE_TEST_SUITE_P(
    Faults, CopyStops,
    ::testing::Values(
        StopCase{"Cycle",
                 {{"P.CBL", kHead + "           COPY CYA.\n"},
                  {"CYA.cpy", "           COPY CYB.\n"},
                  {"CYB.cpy", "           05  B PIC X.\n           COPY CYA.\n"}},
                 11,
                 "Copy members copy each other: P.CBL > CYA.cpy > CYB.cpy > CYA.cpy\r\n"},
        StopCase{"SelfCopy", {{"P.CBL", kHead + "           COPY P.CBL.\n"}}, 11, "Copy members copy each other: P.CBL > P.CBL"},
        StopCase{"UnclosedPseudoText",
                 {{"P.CBL", kHead + "           COPY M REPLACING ==PIC X(10) BY X.\n           05  B PIC X.\n"},
                  {"M.cpy", "           05  A PIC X(10).\n"}},
                 12,
                 "REPLACING text opened with == is not closed (line 2)\r\n"},
        StopCase{"MissingBy",
                 {{"P.CBL", kHead + "           COPY M REPLACING ==PIC X(10) BY ==PIC X(2)==.\n"},
                  {"M.cpy", "           05  A PIC X(10).\n"}},
                 12,
                 "REPLACING without BY (line 2)\r\n"},
        StopCase{"MemberIsADirectory",
                 {{"P.CBL", kHead + "           COPY DIRMEM.\n"}},
                 70,
                 "Error on DIRMEM.cpy - "}),
    [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST_F(CopyRuns, MembersNestingDeeperThanSixteenStopTheJob) {
  std::string program = kHead + "           COPY M1.\n";
  temp_dir_.WriteFile("P.CBL", program);
  // M1 to M17 each copy the next and M18 holds the item, 18 levels in all. P.CBL is not counted:
  // once M16 is overwritten with a plain item the chain is M1 to M16, exactly the limit.
  for (int i = 1; i <= 17; ++i)
    temp_dir_.WriteFile("M" + std::to_string(i) + ".cpy", "           COPY M" + std::to_string(i + 1) + ".\n");
  temp_dir_.WriteFile("M18.cpy", "           05  A PIC X.\n");
  const run_karto::Result r = run_karto::Run({"P.CBL;OUT.RPT;N;N;B"});
  EXPECT_EQ(r.exit_code, 11);
  EXPECT_NE(r.out.find("Copy members nest deeper than 16: P.CBL > M1.cpy > "), std::string::npos) << r.out;
  // Sixteen levels are fine.
  temp_dir_.WriteFile("M16.cpy", "           05  A PIC X.\n");
  const run_karto::Result ok = run_karto::Run({"P.CBL;OUT.RPT;N;N;B"});
  EXPECT_EQ(ok.exit_code, 0) << ok.out;
}

// Free-format twins give the report lines of their fixed-format originals.
struct FreeCase {
  const char* free_source;
  const char* storage;
  const char* expected;
  bool directive_first;  // read as free format by a directive on line 1
};

class FreeFormat : public ::testing::TestWithParam<FreeCase> {
 protected:
  test_support::TempDir temp_dir_;
};

TEST_P(FreeFormat, SameLayoutAsTheFixedOriginal) {
  const FreeCase& c = GetParam();
  std::string text = ReadFile(kBooks / "free" / c.free_source);
  // Seven blanks put the directive in column 8, where it can be read while the source still counts
  // as fixed format.
  if (c.directive_first) text = "       >>SOURCE FORMAT IS FREE\n" + text;
  temp_dir_.WriteFile("IN.CPY", text);
  const run_karto::Result r = run_karto::Run({std::string("IN.CPY;OUT.RPT;N;N;") + c.storage});
  ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
  ExpectCompilerLayout(ReadFile(temp_dir_.Path() / "OUT.RPT"), kBooks / "free" / c.expected);
}

// CUSTOMER, CONTIN and STARCMT need the directive put before them; SWITCH is run exactly as
// stored.
INSTANTIATE_TEST_SUITE_P(Twins, FreeFormat,
                         ::testing::Values(FreeCase{"CUSTOMER.CPY", "B", "CUSTOMER.BYT", true},
                                           FreeCase{"CUSTOMER.CPY", "W", "CUSTOMER.WRD", true},
                                           FreeCase{"CONTIN.CPY", "B", "CONTIN.BYT", true},
                                           FreeCase{"CONTIN.CPY", "W", "CONTIN.WRD", true},
                                           FreeCase{"STARCMT.CPY", "B", "STARCMT.BYT", true},
                                           FreeCase{"SWITCH.CPY", "B", "SWITCH.BYT", false},
                                           FreeCase{"SWITCH.CPY", "W", "SWITCH.WRD", false}));

TEST_F(CopyRuns, FreeTwinReportsTheSameLinesAsTheFixedExample) {
  temp_dir_.WriteFile("FREE.CPY", "       >>SOURCE FREE\n" + ReadFile(kBooks / "free" / "CUSTOMER.CPY"));
  fs::copy_file(fs::path(KARTO_SOURCE_DIR) / "examples" / "CUSTOMER.CPY", temp_dir_.Path() / "FIXED.CPY");
  // Run without a listing, so source lines, which differ between the two formats, cannot get among
  // the lines compared.
  ASSERT_EQ(run_karto::Run({"FREE.CPY;FREE.RPT;N;N;B"}).exit_code, 0);
  ASSERT_EQ(run_karto::Run({"FIXED.CPY;FIXED.RPT;N;N;B"}).exit_code, 0);
  std::vector<std::string> free_lines, fixed_lines;
  for (const std::string& l : ReportLines(temp_dir_.ReadFile("FREE.RPT")))
    if (IsDetailLine(l) || l.find("REDEFINES") != std::string::npos) free_lines.push_back(l);
  for (const std::string& l : ReportLines(temp_dir_.ReadFile("FIXED.RPT")))
    if (IsDetailLine(l) || l.find("REDEFINES") != std::string::npos) fixed_lines.push_back(l);
  // Two empty lists would be equal, so this makes sure the filter really picked up lines.
  EXPECT_GT(fixed_lines.size(), 20u);
  EXPECT_EQ(free_lines, fixed_lines);
}

TEST_F(CopyRuns, FreeTextReadAsFixedGetsAHint) {
  // The second line's column 7 holds no indicator: it is left out, and the
  // source as a whole looks like free format.
  temp_dir_.WriteFile("IN.CPY", "01 R.\n05 A PIC X.\n");
  const run_karto::Result r = run_karto::Run({"IN.CPY;OUT.RPT;N;N;B"});
  EXPECT_EQ(r.exit_code, exit_code::kLinesDropped);
  EXPECT_NE(r.out.find("\r\nLine 2 left out: column 7 holds 'I', not an indicator\r\nThe source looks like free format, "
                       "or sits a column to the left: read it with --free, or start it with a line holding >>SOURCE "
                       "FORMAT IS FREE from column 8\r\n"),
            std::string::npos)
      << r.out;
  // Text in columns 1-6 alone, with no entry found, keeps the older line.
  temp_dir_.WriteFile("IN.CPY", "AB0010 WORKING-STORAGE SECTION.\nAB0020*COMMENT\n");
  const run_karto::Result tagged = run_karto::Run({"IN.CPY;OUT.RPT;N;N;B"});
  EXPECT_EQ(tagged.exit_code, 0);
  EXPECT_NE(tagged.out.find("\r\nNo data entries found, but columns 1-6 hold text: is the source in free format (--free)?\r\n"),
            std::string::npos)
      << tagged.out;
}

}  // namespace

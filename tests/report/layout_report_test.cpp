// The layout report and the source listing: columns, pages and file failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "common/notices.h"
#include "layout/offsets.h"
#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/source_listing.h"
#include "report/layout_report.h"
#include "support/tempdir.h"

namespace {

// Both names are relative, so they resolve inside the temporary directory that the fixture's dir_
// has made current.
const std::string kWorkFileName = "KARTO@@.WRK";
const std::string kReportFileName = "OUT.RPT";

struct Placement {
  // Column 1 is index 0 of the string, so the placing code subtracts 1; a column of 0 would
  // underflow.
  int col;  // 1-based
  std::string text;
};

// A blank line of WIDTH characters with each text placed at its column.
std::string PlaceTexts(std::size_t width, const std::vector<Placement>& at) {
  // Texts are laid down in list order, so a later one overwrites an earlier one where they
  // overlap. WIDTH is only a minimum: a text that ends beyond it lengthens the line instead of
  // being cut.
  std::string line(width, ' ');
  for (const auto& p : at) {
    if (line.size() < p.col - 1 + p.text.size()) line.resize(p.col - 1 + p.text.size(), ' ');
    line.replace(p.col - 1, p.text.size(), p.text);
  }
  return line;
}

// Builds one work-file entry as the report would read it. SIZE is stored as given and not worked
// out from PIC, so the two must be kept in step by the caller. The sign flags stay as r{} leaves
// them; tests that need them set them afterwards.
DataEntry MakeEntry(const char* level, const char* name, const char* pic, DataType type, int32_t size,
                 int16_t occurs = 1, const char* redefines = "") {
  DataEntry r{};
  SetField(r.level, level);
  SetField(r.data_name, name);
  SetField(r.picture, pic);
  SetField(r.redefines, redefines);
  // The flag follows the text, so the default empty REDEFINES gives an entry without a REDEFINES
  // line.
  r.has_redefines = *redefines != 0;
  r.data_type = type;
  r.size = size;
  r.occurs = occurs;
  return r;
}

// A group carries no picture; its size is given by the caller and is not summed from the entries
// that follow it.
DataEntry MakeGroup(const char* level, const char* name, int32_t size, int16_t occurs = 1) {
  return MakeEntry(level, name, "", DataType::kGroupItem, size, occurs);
}

// Splits at CR LF pairs only, so a lone CR or LF stays inside its line. "a\r\nb\r\n" gives two
// lines, not a third empty one, while an empty line in the middle is kept as "".
std::vector<std::string> ReadLines(const std::string& text) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find("\r\n", at);
    // Text after the last CR LF still counts as a line, so an unfinished last line shows up in
    // comparisons.
    if (end == std::string::npos) {
      out.push_back(text.substr(at));
      break;
    }
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// Lines of each page; a page starts at a form-feed line (not kept).
std::vector<std::vector<std::string>> SplitPages(const std::string& text) {
  // Starting with one page means the lines before the first form feed are page 1, at index 0. A
  // file that opens with a form feed would therefore have an empty page at index 0.
  std::vector<std::vector<std::string>> pages(1);
  for (auto& l : ReadLines(text)) {
    if (l == "\f")
      pages.emplace_back();
    else
      pages.back().push_back(l);
  }
  return pages;
}

// The date and time match the clock set in SetUp, without its seconds. The page number is
// right-aligned to end in column 79: page 1 starts at 80 - 1 = 79, page 10 at 80 - 2 = 78.
std::string PageHeaderLine1(int page) {
  return PlaceTexts(79, {{1, "03-04-2026"}, {12, "09:05"}, {23, "Bex Studios' KARTO Analyzer v 1.50"},
                   {71, "Page"}, {80 - static_cast<int>(std::to_string(page).size()), std::to_string(page)}});
}
// The notice is placed last at column 52, so a source name of more than 33 characters would be
// overwritten from there on.
std::string PageHeaderLine2(const std::string& source) {
  return PlaceTexts(77, {{1, "COBOL Source File"}, {19, source}, {52, std::string(notice::kHeaderNotice)}});
}
const std::string kColumnHeading = "Level and Dataname                         Picture Type  Occurs Size    Offset";
const std::string kDashLine = "------------------                         ------- ----  ------ -----   ------";

// Fixture that writes a work file of entries, runs the report or the listing on it, and keeps the
// outcome. header_ carries the page number from one call to the next, so a second report or a
// listing in the same test continues the numbering.
class Report : public ::testing::Test {
 protected:
  void SetUp() override {
    header_ = PageHeader{};
    // Must be set before the first header is written, because that page's date and time are the
    // ones the headers show.
    wall_clock::SetFixedTime({2026, 3, 4, 9, 5, 41});
  }
  // The fixed clock outlives the fixture object, so it is cleared here to keep it from reaching
  // other tests in the same program.
  void TearDown() override { wall_clock::ClearFixedTime(); }

  // The work file is the entries' byte images back to back, with no separator or count in front.
  void WriteWorkFile(const std::vector<DataEntry>& recs) {
    std::string bytes;
    for (const auto& r : recs) bytes += EntryToString(r);
    dir_.WriteFile(kWorkFileName, bytes);
  }
  // Runs the report and returns its detail area: the lines after the column heading.
  std::vector<std::string> ReportDetailLines(const std::vector<DataEntry>& recs) {
    WriteWorkFile(recs);
    // Starting at -1, a count that was never filled in cannot pass for a real one.
    int32_t n = -1;
    OffsetWalk walk;
    EXPECT_EQ(Write(kReportFileName, n, walk, false), 0);
    EXPECT_EQ(n, static_cast<int32_t>(recs.size()));
    auto lines = ReadLines(dir_.ReadFile(kReportFileName));
    // Skips two header lines, an empty line, the heading and the dashes. This holds only for an
    // unused header_, since a later page starts with an extra form-feed line. Element 0 is then
    // the empty line before a level-01 entry, and the entries start at 1.
    return std::vector<std::string>(lines.begin() + 5, lines.end());
  }

  // The report of the work file into REPORT, paged by the fixture's header.
  int16_t Write(const std::string& report, int32_t& n, OffsetWalk& walk, bool append) {
    // IN.CBL is only a name for the header here: most tests never create that file, and the report
    // still succeeds.
    const ReportOutcome outcome = WriteLayoutReport("IN.CBL", kWorkFileName, report, append, header_, walk);
    n = outcome.entry_count;
    // Stored on success as well, so a name left by an earlier failure is replaced.
    failed_ = outcome.failed_file;
    return outcome.error;
  }
  // The listing of SOURCE appended to the report.
  int16_t List(const std::string& source) {
    // Uses the same header_ as the report, so the listing's first page takes the next number.
    const ReportOutcome outcome = WriteSourceListing(source, kReportFileName, header_);
    failed_ = outcome.failed_file;
    return outcome.error;
  }

  test_support::TempDir dir_;
  PageHeader header_;
  std::string failed_;
};

TEST_F(Report, SmallRecordIsWrittenByteForByte) {
  WriteWorkFile({MakeGroup("01", "R", 5), MakeEntry("05", "A", "X(3)", DataType::kAlphanumeric, 3), MakeEntry("05", "B", "99", DataType::kNumeric, 2)});
  int32_t n = 0;
  OffsetWalk walk;
  ASSERT_EQ(Write(kReportFileName, n, walk, false), 0);
  EXPECT_EQ(n, 3);

  // Fixes the whole file, CR LF endings included. Pictures end in column 50, sizes in 69 and
  // offsets in 76. A takes bytes 0 to 2, so B is at offset 3.
  const std::vector<std::string> expected = {
      PageHeaderLine1(1),
      PageHeaderLine2("IN.CBL"),
      "",
      kColumnHeading,
      kDashLine,
      "",
      PlaceTexts(76, {{1, "01"}, {4, "R"}, {36, "Group"}, {69, "5"}, {76, "0"}}),
      PlaceTexts(76, {{1, "05"}, {4, "A"}, {47, "X(3)"}, {53, "AN"}, {69, "3"}, {76, "0"}}),
      PlaceTexts(76, {{1, "05"}, {4, "B"}, {49, "99"}, {53, "N "}, {69, "2"}, {76, "3"}}),
  };
  std::string file;
  for (const auto& l : expected) file += l + "\r\n";
  EXPECT_EQ(dir_.ReadFile(kReportFileName), file);
}

TEST_F(Report, ColumnsByKindOfEntry) {
  struct Case {
    const char* what;
    DataEntry rec;
    std::string line;
  };
  // Takes the entry by value and returns the changed copy, so a sign can be added inside the case
  // table.
  auto sign = [](DataEntry r, bool separate, bool leading) {
    r.is_signed = true;
    r.sign_separate = separate;
    r.sign_leading = leading;
    return r;
  };
  // Each entry is the first one under R, so its offset is 0 in every case. Occurs ends in column
  // 62, which puts "12" at 61 and "3" at 62. SL and ST need a separate sign; a leading sign alone
  // still prints N. A condition name leaves the size blank, while a RENAMES entry prints 0.
  const std::vector<Case> cases = {
      {"occurs 1 leaves the column blank", MakeEntry("05", "A", "X", DataType::kAlphanumeric, 1, 1),
       PlaceTexts(76, {{1, "05"}, {4, "A"}, {50, "X"}, {53, "AN"}, {69, "1"}, {76, "0"}})},
      {"occurs 12", MakeEntry("05", "A", "X", DataType::kAlphanumeric, 1, 12),
       PlaceTexts(76, {{1, "05"}, {4, "A"}, {50, "X"}, {53, "AN"}, {61, "12"}, {69, "1"}, {76, "0"}})},
      {"group with occurs", MakeGroup("05", "G", 7, 3),
       PlaceTexts(76, {{1, "05"}, {4, "G"}, {36, "Group"}, {62, "3"}, {69, "7"}, {76, "0"}})},
      {"leading separate sign", sign(MakeEntry("05", "S", "S9(3)", DataType::kNumeric, 4), true, true),
       PlaceTexts(76, {{1, "05"}, {4, "S"}, {46, "S9(3)"}, {53, "SL"}, {69, "4"}, {76, "0"}})},
      {"trailing separate sign", sign(MakeEntry("05", "S", "S9(3)", DataType::kNumeric, 4), true, false),
       PlaceTexts(76, {{1, "05"}, {4, "S"}, {46, "S9(3)"}, {53, "ST"}, {69, "4"}, {76, "0"}})},
      {"leading sign without separate keeps the type", sign(MakeEntry("05", "S", "S9(3)", DataType::kNumeric, 3), false, true),
       PlaceTexts(76, {{1, "05"}, {4, "S"}, {46, "S9(3)"}, {53, "N "}, {69, "3"}, {76, "0"}})},
      {"packed decimal", MakeEntry("05", "P", "S9(5)", DataType::kPackedDecimal, 3),
       PlaceTexts(76, {{1, "05"}, {4, "P"}, {46, "S9(5)"}, {53, "PD"}, {69, "3"}, {76, "0"}})},
      {"condition name", MakeEntry("88", "YES", "", DataType::kCondition, 0),
       PlaceTexts(76, {{1, "88"}, {4, "YES"}, {38, "Condition"}, {76, "0"}})},
      {"renames", MakeEntry("66", "ALIAS", "", DataType::kRenames, 0),
       PlaceTexts(76, {{1, "66"}, {4, "ALIAS"}, {69, "0"}, {76, "0"}})},
      {"full-width name and picture",
       MakeEntry("05", "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234", "X(12)99V99ABCDE", DataType::kAlphanumeric, 9),
       PlaceTexts(76, {{1, "05"}, {4, "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234"}, {36, "X(12)99V99ABCDE"}, {53, "AN"},
                 {69, "9"}, {76, "0"}})},
  };
  for (const auto& c : cases) {
    // Without a new header the second case would be page 2, and its form-feed line would shift the
    // five lines that ReportDetailLines skips.
    header_ = PageHeader{};
    auto lines = ReportDetailLines({MakeGroup("01", "R", 10), c.rec});
    // The empty line, R and the case's own line; ASSERT stops before lines[2] is read from a
    // shorter report.
    ASSERT_EQ(lines.size(), 3u) << c.what;
    EXPECT_EQ(lines[2], c.line) << c.what;
  }
}

TEST_F(Report, RedefinesLineFollowsTheEntry) {
  // B redefines A, so it shares offset 0 and adds no storage. C therefore comes at 4, right after
  // A, and not at 8.
  auto lines = ReportDetailLines({MakeGroup("01", "R", 4), MakeEntry("05", "A", "X(4)", DataType::kAlphanumeric, 4),
                       MakeEntry("05", "B", "9(4)", DataType::kNumeric, 4, 1, "A"), MakeEntry("05", "C", "X", DataType::kAlphanumeric, 1)});
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[3], PlaceTexts(76, {{1, "05"}, {4, "B"}, {47, "9(4)"}, {53, "N "}, {69, "4"}, {76, "0"}}));
  EXPECT_EQ(lines[4], PlaceTexts(62, {{11, "REDEFINES"}, {23, "A"}}));
  EXPECT_EQ(lines[5], PlaceTexts(76, {{1, "05"}, {4, "C"}, {50, "X"}, {53, "AN"}, {69, "1"}, {76, "4"}}));
}

// Numbers wider than their column are written in full; the column grows and
// the rest of the line moves right.
TEST_F(Report, WideNumbersAreShownInFull) {
  // A fills bytes 0 to 123455, so B starts at 123456. B's 12345 occurrences of one byte end at
  // 123456 + 12345 = 135801, where C starts. R's size of 223457 is printed as given, though its
  // items add up to less.
  auto lines = ReportDetailLines({MakeGroup("01", "R", 223457), MakeEntry("05", "A", "X(123456)", DataType::kAlphanumeric, 123456),
                       MakeEntry("05", "B", "X", DataType::kAlphanumeric, 1, 12345), MakeEntry("05", "C", "X", DataType::kAlphanumeric, 1)});
  ASSERT_EQ(lines.size(), 5u);
  // Six digits from column 65 end one past the size column, so the offset moves from 76 to 77. In
  // B's line the size fits, and the offset itself is what grows, from 72 to 77.
  EXPECT_EQ(lines[1], PlaceTexts(76, {{1, "01"}, {4, "R"}, {36, "Group"}, {65, "223457"}, {77, "0"}}));
  EXPECT_EQ(lines[2], PlaceTexts(76, {{1, "05"}, {4, "A"}, {42, "X(123456)"}, {53, "AN"}, {65, "123456"}, {77, "0"}}));
  EXPECT_EQ(lines[3], PlaceTexts(76, {{1, "05"}, {4, "B"}, {50, "X"}, {53, "AN"}, {58, "12345"}, {69, "1"},
                                {72, "123456"}}));
  EXPECT_EQ(lines[4], PlaceTexts(76, {{1, "05"}, {4, "C"}, {50, "X"}, {53, "AN"}, {69, "1"}, {72, "135801"}}));
}

// The widest numbers an entry holds still come out whole, with every
// column after them moved right.
TEST_F(Report, LargestNumbersFitTheLine) {
  // Uses the largest int32_t size and the largest int16_t occurs, with names of 30 characters.
  auto lines = ReportDetailLines({MakeGroup("01", "R", 2147483647),
                                  MakeEntry("05", std::string(30, 'N').c_str(), "X(2147483647)", DataType::kAlphanumeric,
                                            2147483647, 32767, std::string(30, 'Q').c_str())});
  ASSERT_EQ(lines.size(), 4u);
  // Ten digits in a column of five push the offset five places right, from 76 to 81.
  EXPECT_EQ(lines[1], PlaceTexts(81, {{1, "01"}, {4, "R"}, {36, "Group"}, {65, "2147483647"}, {81, "0"}}));
  EXPECT_EQ(lines[2], PlaceTexts(81, {{1, "05"}, {4, std::string(30, 'N')}, {38, "X(2147483647)"}, {53, "AN"},
                                      {58, "32767"}, {65, "2147483647"}, {81, "0"}}));
  EXPECT_EQ(lines[3], PlaceTexts(62, {{11, "REDEFINES"}, {23, std::string(30, 'Q')}}));
}

TEST_F(Report, EmptyWorkFileStillGetsHeaderAndHeading) {
  // The file must exist, even with no bytes in it: a missing work file is an error, an empty one
  // is a report of zero entries.
  dir_.WriteFile(kWorkFileName, "");
  int32_t n = -1;
  OffsetWalk walk;
  ASSERT_EQ(Write(kReportFileName, n, walk, false), 0);
  EXPECT_EQ(n, 0);
  // No empty line follows the dashes, because that line belongs to a level-01 entry.
  EXPECT_EQ(ReadLines(dir_.ReadFile(kReportFileName)), (std::vector<std::string>{PageHeaderLine1(1), PageHeaderLine2("IN.CBL"), "", kColumnHeading, kDashLine}));
}

TEST_F(Report, AppendKeepsTheFileOtherwiseReplacesIt) {
  WriteWorkFile({MakeGroup("01", "R", 1), MakeEntry("05", "A", "X", DataType::kAlphanumeric, 1)});
  dir_.WriteFile(kReportFileName, "OLD\r\n");
  int32_t n = 0;
  OffsetWalk walk;
  ASSERT_EQ(Write(kReportFileName, n, walk, true), 0);
  auto lines = ReadLines(dir_.ReadFile(kReportFileName));
  EXPECT_EQ(lines.front(), "OLD");
  // The old line, five header and heading lines, the empty line, and the two entries.
  EXPECT_EQ(lines.size(), 1u + 8u);

  // The second run starts with a fresh walk but keeps header_, which is why its page is number 2
  // and opens with a form feed even in a replaced file.
  walk = OffsetWalk();
  ASSERT_EQ(Write(kReportFileName, n, walk, false), 0);
  lines = ReadLines(dir_.ReadFile(kReportFileName));
  ASSERT_EQ(lines.size(), 9u);  // form feed line and the page again
  EXPECT_EQ(lines[0], "\f");
  EXPECT_EQ(lines[1], PageHeaderLine1(2));
}

// Page 1: 5 header/heading lines, then R (6, 7) and 48 items bring the count
// to 55. Item 49 still starts on page 1 and its REDEFINES line ends the page
// at 57; the next entry, a level-01 record, begins page 2 with its empty line.
TEST_F(Report, PageBreaksNeverSplitAnEntry) {
  std::vector<DataEntry> recs = {MakeGroup("01", "R", 49)};
  for (int i = 1; i <= 48; ++i) recs.push_back(MakeEntry("05", ("I" + std::to_string(i)).c_str(), "X", DataType::kAlphanumeric, 1));
  recs.push_back(MakeEntry("05", "LAST", "X", DataType::kAlphanumeric, 1, 1, "I48"));
  recs.push_back(MakeGroup("01", "S", 1));
  recs.push_back(MakeEntry("05", "T", "X", DataType::kAlphanumeric, 1));
  WriteWorkFile(recs);
  int32_t n = 0;
  OffsetWalk walk;
  ASSERT_EQ(Write(kReportFileName, n, walk, false), 0);
  // R, 48 items, LAST, S and T. The REDEFINES line belongs to LAST and is not counted.
  EXPECT_EQ(n, 52);

  const auto pages = SplitPages(dir_.ReadFile(kReportFileName));
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].size(), 57u);
  EXPECT_EQ(pages[0][55].substr(0, 7), "05 LAST");
  EXPECT_EQ(pages[0][56], PlaceTexts(62, {{11, "REDEFINES"}, {23, "I48"}}));
  // Six lines before the entries, then S and T.
  ASSERT_EQ(pages[1].size(), 8u);
  EXPECT_EQ(std::vector<std::string>(pages[1].begin(), pages[1].begin() + 6),
            (std::vector<std::string>{PageHeaderLine1(2), PageHeaderLine2("IN.CBL"), "", kColumnHeading, kDashLine, ""}));
  EXPECT_EQ(pages[1][6].substr(0, 4), "01 S");
}

TEST_F(Report, ListingIsPagedAfterTheReport) {
  WriteWorkFile({MakeGroup("01", "R", 1), MakeEntry("05", "A", "X", DataType::kAlphanumeric, 1)});
  std::string source;
  for (int i = 1; i <= 120; ++i) {
    if (i == 2)
      source += "\n";  // an empty line stays empty
    else if (i == 3)
      source += "      * trailing blanks   \r\n";
    else
      source += "LINE " + std::to_string(i) + "\n";
  }
  dir_.WriteFile("IN.CBL", source);
  int32_t n = 0;
  OffsetWalk walk;
  ASSERT_EQ(Write(kReportFileName, n, walk, false), 0);
  ASSERT_EQ(List("IN.CBL"), 0);

  const auto pages = SplitPages(dir_.ReadFile(kReportFileName));
  ASSERT_EQ(pages.size(), 4u);
  const std::vector<std::string> title = {"COBOL Source File Listing", "------------------------- "};
  // Together these make the 120 source lines. The first listing page holds one fewer than the
  // second because of the empty line under its title, so both come to 55 lines: 5 + 50 and 4 + 51.
  const std::size_t sourcelines[] = {50, 51, 19};
  // Page 0 is the layout report, so listing page p has the printed number p + 1.
  for (int p = 1; p <= 3; ++p) {
    const auto& page = pages[p];
    EXPECT_EQ(page[0], PageHeaderLine1(p + 1));
    EXPECT_EQ(page[1], PageHeaderLine2("IN.CBL"));
    EXPECT_EQ(std::vector<std::string>(page.begin() + 2, page.begin() + 4), title);
    const std::size_t first = p == 1 ? 5 : 4;  // the first listing page has an empty line under the title
    // The last page closes with an empty line and the end-of-file text.
    const std::size_t extra = p == 3 ? 2 : 0;
    EXPECT_EQ(page.size(), first + sourcelines[p - 1] + extra) << "page " << p + 1;
  }
  EXPECT_EQ(pages[1][4], "");
  EXPECT_EQ(pages[1][5], "LINE 1");
  EXPECT_EQ(pages[1][6], "");
  EXPECT_EQ(pages[1][7], "      * trailing blanks   ");
  EXPECT_EQ(pages[2][4], "LINE 51");
  EXPECT_EQ(pages[3][4], "LINE 102");
  const auto& last = pages[3];
  EXPECT_EQ(std::vector<std::string>(last.end() - 3, last.end()),
            (std::vector<std::string>{"LINE 120", "", " End Of COBOL input file"}));
}

TEST_F(Report, FileFailuresReturnTheErrorNumber) {
  int32_t n = -1;
  OffsetWalk walk;
  // No work file has been written yet, so the input is the file that fails, not the report.
  EXPECT_EQ(Write(kReportFileName, n, walk, false), dos::kErrFileNotFound);
  EXPECT_EQ(failed_, kWorkFileName);

  WriteWorkFile({MakeGroup("01", "R", 1)});
  // A directory under the report's name makes opening it for writing fail while the work file can
  // be read.
  std::filesystem::create_directory(dir_.Path() / kReportFileName);
  const int16_t e = Write(kReportFileName, n, walk, false);
  EXPECT_NE(e, 0);
  // The work file holds one entry, but a report that could not be opened counts none.
  EXPECT_EQ(n, 0);
  EXPECT_EQ(failed_, kReportFileName);

  // The directory has to go before the report can be written under that name.
  std::filesystem::remove(dir_.Path() / kReportFileName);
  ASSERT_EQ(Write(kReportFileName, n, walk, false), 0);
  EXPECT_EQ(failed_, "");
  // The report exists by now, so the failure can only come from the missing source.
  EXPECT_EQ(List("GONE.CBL"), dos::kErrFileNotFound);
  EXPECT_EQ(failed_, "GONE.CBL");
}

TEST_F(Report, DiskFullIsReported) {
  // On Linux every write to this device fails for lack of space, which gives a full disk without
  // filling one.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  WriteWorkFile({MakeGroup("01", "R", 1), MakeEntry("05", "A", "X", DataType::kAlphanumeric, 1)});
  int32_t n = -1;
  OffsetWalk walk;
  EXPECT_EQ(Write("C:\\DEV\\FULL", n, walk, true), dos::kErrDiskFull);
  // The count is 0 although the work file holds two entries.
  EXPECT_EQ(n, 0);
}

}  // namespace

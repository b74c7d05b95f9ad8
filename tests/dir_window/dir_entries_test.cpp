// Directory entries: matching, alignment, display lines and the listing of
// real directory trees.
#include "dir_window/dir_entries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dir_window/wildcard.h"
#include "platform/dos_files.h"
#include "support/tempdir.h"

namespace {

// Checks directory entries from single names up to whole listings. The small helpers build records
// with chosen attributes, dates and sizes, so matching, alignment and display lines can be tested
// without touching the disk. ListDirectory runs the full path: it builds the array for a mask,
// sorts it, then copies names and formatted lines into a Listing. Its masks have no path, so the
// tests that use it depend on the current directory, which TempDir manages.
DirEntryRecord MakeDirEntry(const std::string& name, uint8_t attr, uint32_t size = 0, uint16_t date = 0, uint16_t time = 0) {
  // The record wants time before date, while the parameters come as date, then time. Both are
  // 16-bit, so the compiler would accept a swap.
  return DirEntryRecord{attr, time, date, size, name};
}

// The year counts from 1980 in the top seven bits, then four bits of month and five of day:
// 1996-03-07 gives 8192 + 96 + 7 = 8295.
uint16_t PackDate(int y, int m, int d) { return static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d); }
// The low five bits, which hold the seconds in DOS times, stay zero. 14:05 gives 28672 + 160 =
// 28832.
uint16_t PackDateTime(int h, int m) { return static_cast<uint16_t>((h << 11) | (m << 5)); }

std::string FormatLine(const DirEntryRecord& r) {
  std::string out;
  FormatDirEntryLine(r, out);
  return out;
}

struct Listing {
  int16_t count = 0;
  int16_t left_out = 0;
  std::vector<std::string> names;  // name fields in listing order
  std::vector<std::string> lines;
};

Listing ListDirectory(const std::string& mask) {
  DirEntryList array;
  Listing l;
  BuildDirEntryArray(array, l.count, mask, l.left_out);
  // Sorting comes before the copy, so the tests can address entries by fixed positions.
  SortDirEntries(array);
  // Entries are numbered from 1 to count, whereas the vectors in Listing start at 0.
  for (int i = 1; i <= l.count; ++i) {
    l.names.push_back(array[i].name);
    l.lines.push_back(FormatLine(array[i]));
  }
  return l;
}

// Both parent names are 13 characters wide, like other name fields. A space sorts before a dot, so
// the search's own entry comes ahead of the synthetic one.
const std::string kSyntheticParent = "..           ";
const std::string kSearchParent = "        ..   ";

}  // namespace

// The last check passes an explicit length of 10, since a plain literal would end at the first
// zero byte and never test the padding.
TEST(WildMatch, MasksAgainstNames) {
  struct Case {
    const char* name;
    const char* file_mask;
    bool matches;
  };
  // Letter case is ignored. "*.*" accepts a name without an extension, but "*" alone rejects
  // PAY.COB because it does not reach past the dot.
  const Case cases[] = {
      {"PAY.COB", "*.COB", true},    {"PAY.COB", "P?Y.COB", true}, {"PAY.COB", "*.*", true},
      {"PAY.COB", "*.CBL", false},   {"PAY.COB", "PAY", false},    {"PAYROLL", "*.*", true},
      {"PAYROLL", "*", true},        {"PAYROLL", "PAY*", true},    {"PAYROLL", "*L", true},
      {"pay.cob", "*.cob", true},    {"PAY.COB", "pay.c*", true},  {"PAY.COB", "*", false},
      {"PAY.COB", "PAY.COBOL", false},
      // The mask must use the whole name unless a "*" ends it.
      {"PAY.COB", "PAY.CO", false},  {"PAY.COB", "*.C?", false},  {"PAY.COB", "*.C*", true},
      {"PAY", "PAY.COB", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchWildcard(c.name, c.file_mask), c.matches) << c.name << " against " << c.file_mask;
  // Zero bytes left at the end of a name field do not count.
  EXPECT_TRUE(MatchWildcard(std::string("PAY.COB\0\0\0", 10), "*.COB"));
}

TEST(DirectoryEntries, Alignment) {
  struct Case {
    const char* in;
    const char* out;
  };
  // The base name is padded to eight characters so that the dots line up, and the whole field to
  // 13. ".." has nothing before its first dot, so eight spaces come first.
  const Case cases[] = {{"PAY.COB", "PAY     .COB "}, {"PAYROLL", "PAYROLL      "}, {"..", "        ..   "},
                        {"A.B", "A       .B   "},    {"CUSTOM~1.CPY", "CUSTOM~1.CPY "}};
  for (const Case& c : cases) {
    DirEntryRecord j = MakeDirEntry(c.in, 32);
    AlignDirEntryName(j);
    EXPECT_EQ(j.name, c.out) << c.in;
  }
}

// The columns are fixed: name at 0, size at 14, date at 25 and time at 34, for 40 characters in
// all. The substr calls here and in the listing test rely on these positions.
TEST(DirectoryEntries, DisplayLines) {
  // Name, blank, size or <DIR>, blank, date, blank, time.
  EXPECT_EQ(FormatLine(MakeDirEntry("PAY     .COB ", 32, 1234567, PackDate(1996, 3, 7), PackDateTime(14, 5))),
            "PAY     .COB   1,234,567 03-07-96 02:05p");
  EXPECT_EQ(FormatLine(MakeDirEntry("LATE    .TXT ", 32, 0, PackDate(2005, 12, 31), PackDateTime(0, 30))),
            "LATE    .TXT           0 12-31-05 12:30a");
  EXPECT_EQ(FormatLine(MakeDirEntry("NOON         ", 1, 7, PackDate(1980, 1, 1), PackDateTime(12, 0))).substr(24),
            " 01-01-80 12:00p");
  EXPECT_EQ(FormatLine(MakeDirEntry("src          ", 16, 0, PackDate(2001, 2, 3), PackDateTime(23, 59))),
            "src                <DIR> 02-03-01 11:59p");
  // A directory with further attribute bits is shown like a file.
  EXPECT_EQ(FormatLine(MakeDirEntry("HIDDEN~1     ", 18, 0, PackDate(2001, 2, 3), PackDateTime(1, 0))).substr(14, 10),
            "         0");

  // For this exact name the words "Parent Dir" fill the 15 characters of date and time.
  EXPECT_EQ(FormatLine(MakeDirEntry("..           ", 16)), "..                 <DIR>   Parent Dir   ");
}

TEST(DirectoryEntries, SizesBeyondThePicture) {
  struct Case {
    uint32_t size;
    const char* shown;
  };
  // 99,999,999 just fills the ten-character column. Larger sizes use decimal units and are cut,
  // not rounded: 123456789 shows 123.4 MB. The largest 32-bit value is shown as more than 4.2 GB.
  const Case cases[] = {{99999999u, "99,999,999"}, {100000000u, "  100.0 MB"}, {123456789u, "  123.4 MB"},
                        {999999999u, "  999.9 MB"}, {1000000000u, "    1.0 GB"}, {4294967294u, "    4.2 GB"},
                        {4294967295u, "   >4.2 GB"}};
  for (const Case& c : cases)
    EXPECT_EQ(FormatLine(MakeDirEntry("BIG     .DAT ", 32, c.size, PackDate(2000, 1, 1))).substr(14, 10), c.shown) << c.size;
}

TEST(DirectoryEntries, ListingOfASubdirectory) {
  test_support::TempDir dir;
  dir.WriteFile("PAY.COB", "x");
  dir.WriteFile("payroll", "xy");
  dir.WriteFile("CUSTOMER.CBL", "z");
  dir.WriteFile(".secret", "hidden");
  dir.WriteFile("customer-record.cpy", "long name");
  std::filesystem::create_directory(dir.Path() / "SRC");
  std::filesystem::create_directory(dir.Path() / "MY.DIR");
  std::filesystem::create_directory(dir.Path() / "Zeta");
  // A pipe is neither a file nor a directory. It must be missing from the listing without being
  // counted in left_out.
  ASSERT_EQ(mkfifo((dir.Path() / "PIPE").c_str(), 0600), 0);

  Listing all = ListDirectory("*.*");
  // Files appear in upper case and directories in lower case, so byte order puts all the files
  // first. Names that do not fit 8.3 get a short form, such as CUSTOM~1.CPY for
  // customer-record.cpy.
  const std::vector<std::string> expected = {
      kSearchParent,    kSyntheticParent, "CUSTOMER.CBL ", "CUSTOM~1.CPY ", "PAY     .COB ",
      "PAYROLL      ", "SECRET~1     ", "my      .dir ", "src          ", "zeta         "};
  EXPECT_EQ(all.names, expected);
  EXPECT_EQ(all.left_out, 0);
  EXPECT_EQ(all.lines[1], "..                 <DIR>   Parent Dir   ");
  EXPECT_EQ(all.lines[0].substr(0, 24), "        ..         <DIR>");
  // Unlike the synthetic entry, the search's own parent entry does not show the words in place of
  // its date.
  EXPECT_NE(all.lines[0].substr(25, 8), "  Parent");
  EXPECT_EQ(all.lines[8].substr(0, 24), "src                <DIR>");
  EXPECT_EQ(all.lines[5].substr(14, 10), "         2");
  EXPECT_EQ(all.lines[6].substr(14, 10), "         6");  // the hidden file

  // Plain directories stay whatever the mask; the search's own parent entry
  // and the files go by the mask.
  Listing cob = ListDirectory("*.cob");
  // Only PAY.COB passes the mask among the files; CUSTOMER.CBL and the extensionless PAYROLL drop
  // out.
  const std::vector<std::string> cobexpected = {kSyntheticParent, "PAY     .COB ", "my      .dir ", "src          ",
                                                "zeta         "};
  EXPECT_EQ(cob.names, cobexpected);
}

TEST(DirectoryEntries, RootHasNoParentEntry) {
  test_support::TempDir dir;  // puts the current directory back afterwards
  // A failed change must stop the test here, as the listing would then come from a subdirectory,
  // which does have parent entries.
  ASSERT_EQ(dos::ChangeDirectory("C:\\"), 0);
  ASSERT_EQ(dos::CurrentDirectory(), "C:\\");
  Listing root = ListDirectory("*.*");
  // An empty listing would let the loop below pass without checking anything.
  EXPECT_GT(root.count, 0);
  for (const std::string& name : root.names) {
    EXPECT_NE(name, kSyntheticParent);
    EXPECT_NE(name, kSearchParent);
  }
}

TEST(DirectoryEntries, ListingHoldsEveryEntryOfABigDirectory) {
  test_support::TempDir dir;
  // 2 parent entries and 520 files: all 522 kept.
  for (int i = 0; i < 520; ++i) {
    char name[16];
    // Names are created from F0519 down to F0000, so creation order cannot pass for sorted order.
    std::snprintf(name, sizeof name, "F%04d.TXT", 519 - i);
    dir.WriteFile(name, "");
  }
  Listing l = ListDirectory("*.*");
  ASSERT_EQ(l.count, 522);
  EXPECT_EQ(l.left_out, 0);
  // The strict comparison also rules out an entry listed twice.
  for (std::size_t i = 1; i < l.names.size(); ++i) EXPECT_LT(l.names[i - 1], l.names[i]);
}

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

DTATYPE RECORD(const std::string& name, uint8_t attr, uint32_t size = 0, uint16_t date = 0, uint16_t time = 0) {
  DTATYPE r{};
  r[DTA::ATTRIBUTE] = attr;
  r[DTA::TIME] = static_cast<uint8_t>(time & 0xFF);
  r[DTA::TIME + 1] = static_cast<uint8_t>(time >> 8);
  r[DTA::DATE] = static_cast<uint8_t>(date & 0xFF);
  r[DTA::DATE + 1] = static_cast<uint8_t>(date >> 8);
  for (int i = 0; i < 4; ++i) r[DTA::SIZE + i] = static_cast<uint8_t>(size >> (8 * i));
  for (std::size_t i = 0; i < name.size() && i < DTA::NAMELENGTH; ++i) r[DTA::NAME + i] = static_cast<uint8_t>(name[i]);
  return r;
}

uint16_t PACKDATE(int y, int m, int d) { return static_cast<uint16_t>(((y - 1980) << 9) | (m << 5) | d); }
uint16_t PACKTIME(int h, int m) { return static_cast<uint16_t>((h << 11) | (m << 5)); }

std::string LINE(const DTATYPE& r) {
  std::string out;
  DTATYPETODISPLAYTYPE(r, out);
  return out;
}

struct LISTING {
  int16_t COUNT = 0;
  int16_t LEFTOUT = 0;
  std::vector<std::string> NAMES;  // name fields in listing order
  std::vector<std::string> LINES;
};

LISTING LIST(const std::string& mask) {
  static DTAARRAYTYPE array;
  LISTING l;
  BUILDDIRECTORYARRAY(array, l.COUNT, mask, l.LEFTOUT);
  SORTDTAARRAY(array, l.COUNT);
  for (int i = 1; i <= l.COUNT; ++i) {
    l.NAMES.push_back(DTANAME(array[i]));
    l.LINES.push_back(LINE(array[i]));
  }
  return l;
}

const std::string SYNTHETICPARENT = "..           ";
const std::string SEARCHPARENT = "        ..   ";

}  // namespace

TEST(WildMatch, MasksAgainstNames) {
  struct CASE {
    const char* NAME;
    const char* MASK;
    bool MATCH;
  };
  const CASE cases[] = {
      {"PAY.COB", "*.COB", true},    {"PAY.COB", "P?Y.COB", true}, {"PAY.COB", "*.*", true},
      {"PAY.COB", "*.CBL", false},   {"PAY.COB", "PAY", false},    {"PAYROLL", "*.*", true},
      {"PAYROLL", "*", true},        {"PAYROLL", "PAY*", true},    {"PAYROLL", "*L", true},
      {"pay.cob", "*.cob", true},    {"PAY.COB", "pay.c*", true},  {"PAY.COB", "*", false},
      {"PAY.COB", "PAY.COBOL", false},
      // The mask must use the whole name unless a "*" ends it.
      {"PAY.COB", "PAY.CO", false},  {"PAY.COB", "*.C?", false},  {"PAY.COB", "*.C*", true},
      {"PAY", "PAY.COB", false},
  };
  for (const CASE& c : cases)
    EXPECT_EQ(WILDMATCHFILE(c.NAME, c.MASK), c.MATCH ? -1 : 0) << c.NAME << " against " << c.MASK;
  // Zero bytes left at the end of a name field do not count.
  EXPECT_EQ(WILDMATCHFILE(std::string("PAY.COB\0\0\0", 10), "*.COB"), -1);
}

TEST(DirectoryEntries, CleanupAndAlignment) {
  DTATYPE r = RECORD("AB", 32);
  const char stale[] = "LONGER.TXT";  // left over from an earlier, longer name
  for (std::size_t i = 3; i < 10; ++i) r[DTA::NAME + i] = static_cast<uint8_t>(stale[i]);
  CLEANUPDTAFILENAME(r);
  EXPECT_EQ(DTANAME(r), std::string("AB\0\0\0\0\0\0\0\0\0\0\0", 13));

  struct CASE {
    const char* IN;
    const char* OUT;
  };
  const CASE cases[] = {{"PAY.COB", "PAY     .COB "}, {"PAYROLL", "PAYROLL      "}, {"..", "        ..   "},
                        {"A.B", "A       .B   "},    {"CUSTOM~1.CPY", "CUSTOM~1.CPY "}};
  for (const CASE& c : cases) {
    DTATYPE j = RECORD(c.IN, 32);
    JUSTIFYDTAFILENAME(j);
    EXPECT_EQ(DTANAME(j), c.OUT) << c.IN;
  }
}

TEST(DirectoryEntries, DisplayLines) {
  // Name, blank, size or <DIR>, blank, date, blank, time.
  EXPECT_EQ(LINE(RECORD("PAY     .COB ", 32, 1234567, PACKDATE(1996, 3, 7), PACKTIME(14, 5))),
            "PAY     .COB   1,234,567 03-07-96 02:05p");
  EXPECT_EQ(LINE(RECORD("LATE    .TXT ", 32, 0, PACKDATE(2005, 12, 31), PACKTIME(0, 30))),
            "LATE    .TXT           0 12-31-05 12:30a");
  EXPECT_EQ(LINE(RECORD("NOON         ", 1, 7, PACKDATE(1980, 1, 1), PACKTIME(12, 0))).substr(24),
            " 01-01-80 12:00p");
  EXPECT_EQ(LINE(RECORD("src          ", 16, 0, PACKDATE(2001, 2, 3), PACKTIME(23, 59))),
            "src                <DIR> 02-03-01 11:59p");
  // A directory with further attribute bits is shown like a file.
  EXPECT_EQ(LINE(RECORD("HIDDEN~1     ", 18, 0, PACKDATE(2001, 2, 3), PACKTIME(1, 0))).substr(14, 10),
            "         0");

  DTATYPE parent;
  parent.fill(' ');
  parent[DTA::ATTRIBUTE] = 16;
  for (int i = 0; i < 2; ++i) parent[DTA::NAME + i] = '.';
  EXPECT_EQ(LINE(parent), "..                 <DIR>   Parent Dir   ");
}

TEST(DirectoryEntries, SizesBeyondThePicture) {
  struct CASE {
    uint32_t SIZE;
    const char* SHOWN;
  };
  const CASE cases[] = {{99999999u, "99,999,999"}, {100000000u, "  100.0 MB"}, {123456789u, "  123.4 MB"},
                        {999999999u, "  999.9 MB"}, {1000000000u, "    1.0 GB"}, {4294967294u, "    4.2 GB"},
                        {4294967295u, "   >4.2 GB"}};
  for (const CASE& c : cases)
    EXPECT_EQ(LINE(RECORD("BIG     .DAT ", 32, c.SIZE, PACKDATE(2000, 1, 1))).substr(14, 10), c.SHOWN) << c.SIZE;
}

TEST(DirectoryEntries, ListingOfASubdirectory) {
  TESTSUPPORT::TEMPDIR dir;
  dir.WRITEFILE("PAY.COB", "x");
  dir.WRITEFILE("payroll", "xy");
  dir.WRITEFILE("CUSTOMER.CBL", "z");
  dir.WRITEFILE(".secret", "hidden");
  dir.WRITEFILE("customer-record.cpy", "long name");
  std::filesystem::create_directory(dir.PATH() / "SRC");
  std::filesystem::create_directory(dir.PATH() / "MY.DIR");
  std::filesystem::create_directory(dir.PATH() / "Zeta");
  ASSERT_EQ(mkfifo((dir.PATH() / "PIPE").c_str(), 0600), 0);

  LISTING all = LIST("*.*");
  const std::vector<std::string> expected = {
      SEARCHPARENT,    SYNTHETICPARENT, "CUSTOMER.CBL ", "CUSTOM~1.CPY ", "PAY     .COB ",
      "PAYROLL      ", "SECRET~1     ", "my      .dir ", "src          ", "zeta         "};
  EXPECT_EQ(all.NAMES, expected);
  EXPECT_EQ(all.LEFTOUT, 0);
  EXPECT_EQ(all.LINES[1], "..                 <DIR>   Parent Dir   ");
  EXPECT_EQ(all.LINES[0].substr(0, 24), "        ..         <DIR>");
  EXPECT_NE(all.LINES[0].substr(25, 8), "  Parent");
  EXPECT_EQ(all.LINES[8].substr(0, 24), "src                <DIR>");
  EXPECT_EQ(all.LINES[5].substr(14, 10), "         2");
  EXPECT_EQ(all.LINES[6].substr(14, 10), "         6");  // the hidden file

  // Plain directories stay whatever the mask; the search's own parent entry
  // and the files go by the mask.
  LISTING cob = LIST("*.cob");
  const std::vector<std::string> cobexpected = {SYNTHETICPARENT, "PAY     .COB ", "my      .dir ", "src          ",
                                                "zeta         "};
  EXPECT_EQ(cob.NAMES, cobexpected);
}

TEST(DirectoryEntries, RootHasNoParentEntry) {
  TESTSUPPORT::TEMPDIR dir;  // puts the current directory back afterwards
  ASSERT_EQ(DOSFS::CHANGEDIRECTORY("C:\\"), 0);
  ASSERT_EQ(DOSFS::CURRENTDIRECTORY(), "C:\\");
  LISTING root = LIST("*.*");
  EXPECT_GT(root.COUNT, 0);
  for (const std::string& name : root.NAMES) {
    EXPECT_NE(name, SYNTHETICPARENT);
    EXPECT_NE(name, SEARCHPARENT);
  }
}

TEST(DirectoryEntries, ListingStopsAtTheArraysEnd) {
  TESTSUPPORT::TEMPDIR dir;
  // 2 parent entries and 520 files: 522 taken, 512 kept.
  for (int i = 0; i < 520; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.TXT", 519 - i);
    dir.WRITEFILE(name, "");
  }
  LISTING l = LIST("*.*");
  ASSERT_EQ(l.COUNT, 512);
  EXPECT_EQ(l.LEFTOUT, 10);
  for (std::size_t i = 1; i < l.NAMES.size(); ++i) EXPECT_LT(l.NAMES[i - 1], l.NAMES[i]);
}

// File name validation and the ordinary-file lookup.
#include "ui/file_name_check.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "cobol/data_entry.h"
#include "platform/dos_files.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

class IsValidFileName : public ::testing::Test {
 protected:
  void SetUp() override {
    DIR.WRITEFILE("pay.cob", "x");
    DIR.WRITEFILE(".hidden", "h");
    DIR.WRITEFILE("customer-record.cpy", "c");
    DIR.WRITEFILE("SUBDIR/IN.COB", "i");
    fs::create_directory(DIR.PATH() / "EMPTY");
    fs::create_directory(DIR.PATH() / ".hdir");
    mkfifo((DIR.PATH() / "PIPE").c_str(), 0600);
  }
  std::string DOSFORM(const fs::path& p) const {
    std::string s = "C:" + p.string();
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
  }
  TESTSUPPORT::TEMPDIR DIR;
};

TEST_F(IsValidFileName, Cases) {
  struct CASE {
    std::string NAME;
    int16_t WANT;
  } cases[] = {
      {"", FALSE},
      {"   ", FALSE},
      {"A:", FALSE},
      {"SUBDIR\\", FALSE},
      {"C:\\\\SUBDIR\\PAY.COB", FALSE},
      {"pay.cob", TRUE},        // exists
      {"NEW.COB", TRUE},        // does not exist yet
      {"PAYROLL1", TRUE},
      {"PAY.", TRUE},
      {"PAYROLL12.COB", FALSE},
      {"PAY.COBOL", FALSE},
      {".COB", FALSE},
      {"PAY.C.B", FALSE},
      {"PAY COB", FALSE},
      {"PAY*.COB", FALSE},
      {"PAY?.COB", FALSE},
      {"A+B.COB", FALSE},
      {"A`B.COB", FALSE},
      {"PAY\x84.COB", FALSE},   // a lower-case accented letter upper-cases out of the set
      {"!#$%&'()-@^_{}~", FALSE},  // the whole set, but too long
      {"{~}-@^_!.#$%", TRUE},
      {"C:PAY.COB", TRUE},
      {"\\PAY.COB", TRUE},
      {"C:\\KARTONEW.COB", TRUE},
      {"A:PAY.COB", FALSE},     // invalid drive in the existence test
      {"A:\\PAY.COB", FALSE},
      {"NODIR\\PAY.COB", FALSE},
      {"subdir\\pay.cob", TRUE},
      {"SUBDIR\\IN.COB", TRUE},
      {"SUBDIR", FALSE},        // a directory
      {".\\PAY.COB", FALSE},    // the search never delivers "."
      {"SUB*\\PAY.COB", FALSE}, // wildcards in the directory part
      {"PAY.COB\\X.COB", FALSE},  // a file is no directory
      {"HDIR~1\\X.COB", FALSE},   // a hidden directory is not a plain one
      {"HIDDEN~1", TRUE},       // hidden and system entries are not seen
      {"PIPE", TRUE},
      {"  pay.cob", TRUE},
      {"SUBDIR\\   ", TRUE},    // the existence test decides: SUBDIR holds a file
      {"EMPTY\\   ", FALSE},    // only directories (..) are found
  };
  for (const CASE& c : cases) EXPECT_EQ(ISVALIDFILENAME(c.NAME), c.WANT) << '"' << c.NAME << '"';

  EXPECT_EQ(ISVALIDFILENAME(DOSFORM(DIR.PATH() / "subdir" / "pay.cob")), TRUE);
  EXPECT_EQ(ISVALIDFILENAME(DOSFORM(DIR.PATH() / "nodir" / "pay.cob")), FALSE);
}

TEST_F(IsValidFileName, ParentDirectoryPartDependsOnWhereWeAre) {
  ASSERT_EQ(DOSFS::CHANGEDIRECTORY("SUBDIR"), 0);
  EXPECT_EQ(ISVALIDFILENAME("..\\PAY.COB"), TRUE);
  ASSERT_EQ(DOSFS::CHANGEDIRECTORY("C:\\"), 0);
  EXPECT_EQ(ISVALIDFILENAME("..\\PAY.COB"), FALSE);
}

TEST_F(IsValidFileName, OrdinaryFileLookup) {
  struct CASE {
    std::string NAME;
    bool WANT;
  } cases[] = {
      {"PAY.COB", true},   {"pay.cob  ", true}, {"P*.*", true},     {"customer-record.cpy", true},
      {"CUSTOM~1.CPY", true}, {"SUBDIR\\", true}, {"C:", true},     {"SUBDIR", false},
      {"EMPTY\\", false},  {"HIDDEN~1", false}, {"PIPE", false},    {"NONE.COB", false},
      {"NODIR\\X.COB", false}, {"A:X.COB", false}, {"", false},
  };
  for (const CASE& c : cases) EXPECT_EQ(FINDORDINARYFILE(c.NAME), c.WANT) << '"' << c.NAME << '"';
}

}  // namespace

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

class FileNameCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    temp_dir_.WriteFile("pay.cob", "x");
    temp_dir_.WriteFile(".hidden", "h");
    temp_dir_.WriteFile("customer-record.cpy", "c");
    temp_dir_.WriteFile("SUBDIR/IN.COB", "i");
    fs::create_directory(temp_dir_.Path() / "EMPTY");
    fs::create_directory(temp_dir_.Path() / ".hdir");
    mkfifo((temp_dir_.Path() / "PIPE").c_str(), 0600);
  }
  std::string ToDosPath(const fs::path& p) const {
    std::string s = "C:" + p.string();
    std::replace(s.begin(), s.end(), '/', '\\');
    return s;
  }
  test_support::TempDir temp_dir_;
};

TEST_F(FileNameCheck, Cases) {
  struct Case {
    std::string name;
    bool want;
  } cases[] = {
      {"", false},
      {"   ", false},
      {"A:", false},
      {"SUBDIR\\", false},
      {"C:\\\\SUBDIR\\PAY.COB", false},
      {"pay.cob", true},        // exists
      {"NEW.COB", true},        // does not exist yet
      {"PAYROLL1", true},
      {"PAY.", true},
      {"PAYROLL12.COB", false},
      {"PAY.COBOL", false},
      {".COB", false},
      {"PAY.C.B", false},
      {"PAY COB", false},
      {"PAY*.COB", false},
      {"PAY?.COB", false},
      {"A+B.COB", false},
      {"A`B.COB", false},
      {"PAY\x84.COB", false},   // a lower-case accented letter upper-cases out of the set
      {"!#$%&'()-@^_{}~", false},  // the whole set, but too long
      {"{~}-@^_!.#$%", true},
      {"C:PAY.COB", true},
      {"\\PAY.COB", true},
      {"C:\\KARTONEW.COB", true},
      {"A:PAY.COB", false},     // invalid drive in the existence test
      {"A:\\PAY.COB", false},
      {"NODIR\\PAY.COB", false},
      {"subdir\\pay.cob", true},
      {"SUBDIR\\IN.COB", true},
      {"SUBDIR", false},        // a directory
      {".\\PAY.COB", false},    // the search never delivers "."
      {"SUB*\\PAY.COB", false}, // wildcards in the directory part
      {"PAY.COB\\X.COB", false},  // a file is no directory
      {"HDIR~1\\X.COB", false},   // a hidden directory is not a plain one
      {"HIDDEN~1", true},       // hidden and system entries are not seen
      {"PIPE", true},
      {"  pay.cob", true},
      {"SUBDIR\\   ", true},    // the existence test decides: SUBDIR holds a file
      {"EMPTY\\   ", false},    // only directories (..) are found
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.want) << '"' << c.name << '"';

  EXPECT_TRUE(IsValidFileName(ToDosPath(temp_dir_.Path() / "subdir" / "pay.cob")));
  EXPECT_FALSE(IsValidFileName(ToDosPath(temp_dir_.Path() / "nodir" / "pay.cob")));
}

TEST_F(FileNameCheck, ParentDirectoryPartDependsOnWhereWeAre) {
  ASSERT_EQ(dos::ChangeDirectory("SUBDIR"), 0);
  EXPECT_TRUE(IsValidFileName("..\\PAY.COB"));
  ASSERT_EQ(dos::ChangeDirectory("C:\\"), 0);
  EXPECT_FALSE(IsValidFileName("..\\PAY.COB"));
}

TEST_F(FileNameCheck, OrdinaryFileLookup) {
  struct Case {
    std::string name;
    bool want;
  } cases[] = {
      {"PAY.COB", true},   {"pay.cob  ", true}, {"P*.*", true},     {"customer-record.cpy", true},
      {"CUSTOM~1.CPY", true}, {"SUBDIR\\", true}, {"C:", true},     {"SUBDIR", false},
      {"EMPTY\\", false},  {"HIDDEN~1", false}, {"PIPE", false},    {"NONE.COB", false},
      {"NODIR\\X.COB", false}, {"A:X.COB", false}, {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasOrdinaryFile(c.name), c.want) << '"' << c.name << '"';
}

}  // namespace

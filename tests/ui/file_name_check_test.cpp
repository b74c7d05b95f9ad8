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
    int16_t want;
  } cases[] = {
      {"", kFalse},
      {"   ", kFalse},
      {"A:", kFalse},
      {"SUBDIR\\", kFalse},
      {"C:\\\\SUBDIR\\PAY.COB", kFalse},
      {"pay.cob", kTrue},        // exists
      {"NEW.COB", kTrue},        // does not exist yet
      {"PAYROLL1", kTrue},
      {"PAY.", kTrue},
      {"PAYROLL12.COB", kFalse},
      {"PAY.COBOL", kFalse},
      {".COB", kFalse},
      {"PAY.C.B", kFalse},
      {"PAY COB", kFalse},
      {"PAY*.COB", kFalse},
      {"PAY?.COB", kFalse},
      {"A+B.COB", kFalse},
      {"A`B.COB", kFalse},
      {"PAY\x84.COB", kFalse},   // a lower-case accented letter upper-cases out of the set
      {"!#$%&'()-@^_{}~", kFalse},  // the whole set, but too long
      {"{~}-@^_!.#$%", kTrue},
      {"C:PAY.COB", kTrue},
      {"\\PAY.COB", kTrue},
      {"C:\\KARTONEW.COB", kTrue},
      {"A:PAY.COB", kFalse},     // invalid drive in the existence test
      {"A:\\PAY.COB", kFalse},
      {"NODIR\\PAY.COB", kFalse},
      {"subdir\\pay.cob", kTrue},
      {"SUBDIR\\IN.COB", kTrue},
      {"SUBDIR", kFalse},        // a directory
      {".\\PAY.COB", kFalse},    // the search never delivers "."
      {"SUB*\\PAY.COB", kFalse}, // wildcards in the directory part
      {"PAY.COB\\X.COB", kFalse},  // a file is no directory
      {"HDIR~1\\X.COB", kFalse},   // a hidden directory is not a plain one
      {"HIDDEN~1", kTrue},       // hidden and system entries are not seen
      {"PIPE", kTrue},
      {"  pay.cob", kTrue},
      {"SUBDIR\\   ", kTrue},    // the existence test decides: SUBDIR holds a file
      {"EMPTY\\   ", kFalse},    // only directories (..) are found
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidFileName(c.name), c.want) << '"' << c.name << '"';

  EXPECT_EQ(IsValidFileName(ToDosPath(temp_dir_.Path() / "subdir" / "pay.cob")), kTrue);
  EXPECT_EQ(IsValidFileName(ToDosPath(temp_dir_.Path() / "nodir" / "pay.cob")), kFalse);
}

TEST_F(FileNameCheck, ParentDirectoryPartDependsOnWhereWeAre) {
  ASSERT_EQ(dos::ChangeDirectory("SUBDIR"), 0);
  EXPECT_EQ(IsValidFileName("..\\PAY.COB"), kTrue);
  ASSERT_EQ(dos::ChangeDirectory("C:\\"), 0);
  EXPECT_EQ(IsValidFileName("..\\PAY.COB"), kFalse);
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

// The work file and the record image it stores.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "layout/group_sizes.h"
#include "layout/layout_fixture.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"
#include "support/tempdir.h"

namespace {

const std::string kWorkFileName = "KARTO@@.WRK";

// Another run, in a process of its own, tries to create the work file;
// true when it could.
bool CanOtherRunOpen() {
  const pid_t pid = fork();
  if (pid == 0) {
    WorkFile other;
    _exit(other.Create(kWorkFileName, kDataEntrySize) == 0 ? 0 : 1);
  }
  int wstatus = 0;
  if (pid < 0 || waitpid(pid, &wstatus, 0) != pid) return false;
  return WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 0;
}

class WorkfileTest : public ::testing::Test {
 protected:
  void TearDown() override { work_.Release(); }
  WorkFile& Open() {
    EXPECT_EQ(work_.Create(kWorkFileName, kDataEntrySize), 0);
    return work_;
  }
  test_support::TempDir dir_;
  WorkFile work_;
};

TEST_F(WorkfileTest, OpenReplacesAnOldFileWithAnEmptyOne) {
  dir_.WriteFile(kWorkFileName, std::string(3 * kDataEntrySize, 'x'));
  WorkFile& h = Open();
  EXPECT_EQ(h.Close(), 0);
  EXPECT_EQ(dir_.ReadFile(kWorkFileName), "");
}

TEST_F(WorkfileTest, ReadWriteExtendAndDelete) {
  WorkFile& h = Open();
  std::string a(kDataEntrySize, 'a'), b(kDataEntrySize, 'b');
  EXPECT_EQ(h.Write(1, a), 0);
  EXPECT_EQ(h.Write(2, b), 0);
  // Record numbers are not limited to 16 bits.
  EXPECT_EQ(h.Write(40000, b), 0);
  a.assign(kDataEntrySize, 'A');
  EXPECT_EQ(h.Write(1, a), 0);

  std::string got = "stale";
  EXPECT_EQ(h.Read(1, got), 0);
  EXPECT_EQ(got, a);
  EXPECT_EQ(h.Read(40000, got), 0);
  EXPECT_EQ(got, b);
  // Beyond the end the record stays blank.
  got = "stale";
  h.Read(40001, got);
  EXPECT_EQ(got, std::string(kDataEntrySize, ' '));

  EXPECT_EQ(h.Close(), 0);
  EXPECT_EQ(dir_.ReadFile(kWorkFileName).size(), 40000 * kDataEntrySize);
  EXPECT_EQ(WorkFile::Delete(kWorkFileName), 0);
  EXPECT_FALSE(dos::FileExists(kWorkFileName));
  // A failure is an error number.
  EXPECT_NE(WorkFile::Delete(kWorkFileName), 0);
  EXPECT_NE(h.Read(1, got), 0);
}

// While one run holds the work file another cannot open it, and its failed
// attempt leaves the file alone.
TEST_F(WorkfileTest, SecondRunCannotTakeAHeldFile) {
  WorkFile& h = Open();
  std::string a(kDataEntrySize, 'a');
  ASSERT_EQ(h.Write(1, a), 0);
  EXPECT_FALSE(CanOtherRunOpen()) << "the second open succeeded";
  std::string got;
  EXPECT_EQ(h.Read(1, got), 0);
  EXPECT_EQ(got, a);
}

// The on-disk image of a data-name record, and a group record rewritten in
// place once its group is closed.
TEST_F(WorkfileTest, RecordBytesAndGroupRewrite) {
  WorkFile& h = Open();
  GroupSizes group;
  std::vector<DataEntry> recs = {layout_test::MakeRecord({"01", "REC", DataType::kGroupItem}),
                                    layout_test::MakeRecord({"05", "AMOUNT", DataType::kNumeric, 7, 12, "", "S9(5)V99", 7})};
  for (int32_t n = 1; n <= 2; ++n) {
    group.Add(recs[n - 1], n, BinaryStorage::kByte, h);
    std::string dn = EntryToString(recs[n - 1]);
    ASSERT_EQ(h.Write(n, dn), 0);
  }
  std::string before;
  h.Read(1, before);
  EXPECT_EQ(StringToEntry(before).size, 0);

  group.CloseAll(h);
  ASSERT_EQ(h.Close(), 0);

  const std::string file = dir_.ReadFile(kWorkFileName);
  ASSERT_EQ(file.size(), 2 * kDataEntrySize);
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(file[at]); };
  // Record 1: the group, rewritten with 84 = 12 x 7 as its size.
  EXPECT_EQ(file.substr(0, 5), "01REC");
  EXPECT_EQ(byte(entry_offsets::kDataType), DataTypeCode(DataType::kGroupItem));
  EXPECT_EQ(byte(entry_offsets::kSize), 84);
  EXPECT_EQ(byte(entry_offsets::kSize + 1) | byte(entry_offsets::kSize + 2) | byte(entry_offsets::kSize + 3), 0);
  // Record 2: the elementary item as written.
  const std::size_t r2 = kDataEntrySize;
  EXPECT_EQ(file.substr(r2 + entry_offsets::kLevel, 2), "05");
  EXPECT_EQ(file.substr(r2 + entry_offsets::kPicture, 15), "S9(5)V99       ");
  EXPECT_EQ(byte(r2 + entry_offsets::kOccurs), 0x0C);
  EXPECT_EQ(byte(r2 + entry_offsets::kOccurs + 1), 0x00);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(byte(r2 + entry_offsets::kOffset + i), 0);
}

}  // namespace

// The lock outlives the close: while the report reads the closed file back by
// name another run still cannot take it; once deleted, the name is free.
TEST_F(WorkfileTest, ClosedFileStaysHeldUntilDeleted) {
  WorkFile& h = Open();
  std::string a(kDataEntrySize, 'a');
  ASSERT_EQ(h.Write(1, a), 0);
  ASSERT_EQ(h.Close(), 0);
  EXPECT_FALSE(CanOtherRunOpen());

  dos::RecordFile again;
  ASSERT_EQ(again.Open(kWorkFileName, kDataEntrySize, false), 0);
  std::string got;
  ASSERT_EQ(again.Read(1, got), 0);
  EXPECT_EQ(got, a);
  again.Close();
  EXPECT_FALSE(CanOtherRunOpen());

  EXPECT_EQ(WorkFile::Delete(kWorkFileName), 0);
  EXPECT_TRUE(CanOtherRunOpen());
}

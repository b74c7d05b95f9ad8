#include "layout/layout_fixture.h"

#include <gtest/gtest.h>

#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"

namespace layout_test {

DataEntry MakeRecord(const Entry& e) {
  DataEntry d = StringToEntry(std::string(kDataEntrySize, ' '));
  SetField(d.level, e.level);
  SetField(d.data_name, e.name);
  SetField(d.picture, e.picture);
  SetField(d.redefines, e.redefines);
  d.redefines_flag = e.redefines.empty() ? kByteFalse : kByteTrue;
  d.data_type = e.data_type;
  d.digits = e.digits;
  d.size = e.size;
  d.occurs = e.occurs;
  d.is_signed = d.sign_separate = d.sign_leading = 0;
  d.offset = 0;
  d.binary_storage = 0;
  return d;
}

std::vector<DataEntry> Analyse(const std::vector<Entry>& entries, int16_t& restart, int16_t binary_storage) {
  const std::string name = "KARTO@@.WRK";
  std::string w(kDataEntrySize, ' ');
  int16_t handle = 0, status = 0;
  AccessWorkFile(work_file::kOpen, name, w, 0, handle, status);
  EXPECT_EQ(status, 0);
  GroupTable group{};
  int32_t norecords = 0;
  for (const Entry& e : entries) {
    DataEntry d = MakeRecord(e);
    ++norecords;
    CloseAndOpenGroups(d, group, norecords, handle);
    AddEntryToGroups(d, group, binary_storage, status);
    std::string dn = EntryToString(d);
    AccessWorkFile(work_file::kWrite, "", dn, norecords, handle, status);
    EXPECT_EQ(status, 0);
  }
  DataEntry closing = MakeRecord({"01", ""});
  CloseAndOpenGroups(closing, group, norecords, handle);
  AddEntryToGroups(closing, group, binary_storage, status);
  for (const GroupTableEntry& g : group) EXPECT_EQ(g.active, 0);
  std::string none;
  AccessWorkFile(work_file::kClose, "", none, 0, handle, status);
  EXPECT_EQ(status, 0);

  // The report writer opens the closed file by name.
  dos::RecordFile f;
  EXPECT_EQ(f.Open(name, kDataEntrySize, false), 0);
  EXPECT_EQ(f.RecordCount(), norecords);
  std::vector<DataEntry> out;
  for (long n = 1; n <= f.RecordCount(); ++n) {
    std::string rec;
    EXPECT_EQ(f.Read(n, rec), 0);
    DataEntry d = StringToEntry(rec);
    EXPECT_EQ(d.offset, 0) << "offsets are never stored in the work file";
    PlaceEntryOffset(d, restart);
    out.push_back(d);
  }
  f.Close();
  AccessWorkFile(work_file::kDelete, name, none, 0, handle, status);
  return out;
}

std::string NameOf(const DataEntry& d) {
  std::string s = FieldText(d.data_name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace LAYOUTTEST

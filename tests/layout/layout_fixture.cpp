#include "layout/layout_fixture.h"

#include <gtest/gtest.h>

#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"

namespace layout_test {

DATANAMETYPE MAKERECORD(const ENTRY& e) {
  DATANAMETYPE d = STRINGTODATANAME(std::string(kDataEntrySize, ' '));
  SETFIELD(d.level, e.level);
  SETFIELD(d.data_name, e.name);
  SETFIELD(d.picture, e.picture);
  SETFIELD(d.redefines, e.redefines);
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

std::vector<DATANAMETYPE> ANALYSE(const std::vector<ENTRY>& entries, int16_t& restart, int16_t binary_storage) {
  const std::string name = "KARTO@@.WRK";
  std::string w(kDataEntrySize, ' ');
  int16_t handle = 0, status = 0;
  WORKFILESUB(work_file::kOpen, name, w, 0, handle, status);
  EXPECT_EQ(status, 0);
  GROUPTABLE group{};
  int32_t norecords = 0;
  for (const ENTRY& e : entries) {
    DATANAMETYPE d = MAKERECORD(e);
    ++norecords;
    PROCESSGROUPSTARTEND(d, group, norecords, handle);
    UPDATEGROUPARRAY(d, group, binary_storage, status);
    std::string dn = DATANAMETOSTRING(d);
    WORKFILESUB(work_file::kWrite, "", dn, norecords, handle, status);
    EXPECT_EQ(status, 0);
  }
  DATANAMETYPE closing = MAKERECORD({"01", ""});
  PROCESSGROUPSTARTEND(closing, group, norecords, handle);
  UPDATEGROUPARRAY(closing, group, binary_storage, status);
  for (const GROUPTYPE& g : group) EXPECT_EQ(g.active, 0);
  std::string none;
  WORKFILESUB(work_file::kClose, "", none, 0, handle, status);
  EXPECT_EQ(status, 0);

  // The report writer opens the closed file by name.
  dos::RECORDFILE f;
  EXPECT_EQ(f.OPEN(name, kDataEntrySize, false), 0);
  EXPECT_EQ(f.RECORDCOUNT(), norecords);
  std::vector<DATANAMETYPE> out;
  for (long n = 1; n <= f.RECORDCOUNT(); ++n) {
    std::string rec;
    EXPECT_EQ(f.READ(n, rec), 0);
    DATANAMETYPE d = STRINGTODATANAME(rec);
    EXPECT_EQ(d.offset, 0) << "offsets are never stored in the work file";
    UPDATERECORDOFFSET(d, restart);
    out.push_back(d);
  }
  f.CLOSE();
  WORKFILESUB(work_file::kDelete, name, none, 0, handle, status);
  return out;
}

std::string NAMEOF(const DATANAMETYPE& d) {
  std::string s = FIELDTEXT(d.data_name);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace LAYOUTTEST

#include "layout/layout_fixture.h"

#include <gtest/gtest.h>

#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"

namespace LAYOUTTEST {

DATANAMETYPE MAKERECORD(const ENTRY& e) {
  DATANAMETYPE d = STRINGTODATANAME(std::string(DATANAMESIZE, ' '));
  SETFIELD(d.LEVEL, e.LEVEL);
  SETFIELD(d.DATANAME, e.NAME);
  SETFIELD(d.PICTURE, e.PICTURE);
  SETFIELD(d.REDEFINES, e.REDEFINES);
  d.REDEFINEFLAG = e.REDEFINES.empty() ? BYTEFALSE : BYTETRUE;
  d.DATATYPE = e.TYPE;
  d.DIGITS = e.DIGITS;
  d.SIZE = e.SIZE;
  d.OCCURS = e.OCCURS;
  d.ISSIGNED = d.SIGNSEPARATE = d.SIGNLEADING = 0;
  d.OFFSET = 0;
  d.COMPSTORAGE = 0;
  return d;
}

std::vector<DATANAMETYPE> ANALYSE(const std::vector<ENTRY>& entries, int16_t& RESTART, int16_t COMPSTORAGE) {
  const std::string name = "KARTO@@.WRK";
  std::string w(DATANAMESIZE, ' ');
  int16_t handle = 0, status = 0;
  WORKFILESUB(WORKFILE::OPEN, name, w, 0, handle, status);
  EXPECT_EQ(status, 0);
  GROUPTABLE group{};
  int32_t norecords = 0;
  for (const ENTRY& e : entries) {
    DATANAMETYPE d = MAKERECORD(e);
    ++norecords;
    PROCESSGROUPSTARTEND(d, group, norecords, handle);
    UPDATEGROUPARRAY(d, group, COMPSTORAGE, status);
    std::string dn = DATANAMETOSTRING(d);
    WORKFILESUB(WORKFILE::WRITE, "", dn, norecords, handle, status);
    EXPECT_EQ(status, 0);
  }
  DATANAMETYPE closing = MAKERECORD({"01", ""});
  PROCESSGROUPSTARTEND(closing, group, norecords, handle);
  UPDATEGROUPARRAY(closing, group, COMPSTORAGE, status);
  for (const GROUPTYPE& g : group) EXPECT_EQ(g.ACTIVE, 0);
  std::string none;
  WORKFILESUB(WORKFILE::CLOSE, "", none, 0, handle, status);
  EXPECT_EQ(status, 0);

  // The report writer opens the closed file by name.
  DOSFS::RECORDFILE f;
  EXPECT_EQ(f.OPEN(name, DATANAMESIZE, false), 0);
  EXPECT_EQ(f.RECORDCOUNT(), norecords);
  std::vector<DATANAMETYPE> out;
  for (long n = 1; n <= f.RECORDCOUNT(); ++n) {
    std::string rec;
    EXPECT_EQ(f.READ(n, rec), 0);
    DATANAMETYPE d = STRINGTODATANAME(rec);
    EXPECT_EQ(d.OFFSET, 0) << "offsets are never stored in the work file";
    UPDATERECORDOFFSET(d, RESTART);
    out.push_back(d);
  }
  f.CLOSE();
  WORKFILESUB(WORKFILE::DELETE, name, none, 0, handle, status);
  return out;
}

std::string NAMEOF(const DATANAMETYPE& d) {
  std::string s = FIELDTEXT(d.DATANAME);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace LAYOUTTEST

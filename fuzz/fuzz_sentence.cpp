// One sentence through the entry parser, the PICTURE and USAGE analysis and
// the group table, inside a level-01 record, with the work file on disk.
//
// Checked: an accepted entry has a level the parser admits, a data name
// unless it is a 66 or 88 entry, a REDEFINES flag that matches its operand, a
// known data type and a size of zero or more; its record survives the 97-byte
// encoding; the enclosing record's size is the entry's OCCURS x SIZE (nothing
// for a REDEFINES entry or a level-77 item), and a group entry's own record is written back with
// its members' total, which is zero.
#include <cstdint>
#include <string>

#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/picture.h"
#include "cobol/source_line.h"
#include "fuzz_support.h"
#include "layout/group_sizes.h"
#include "layout/work_file.h"

namespace {

const std::string WORKNAME = "KARTO@@.WRK";

bool SAMERECORD(const DATANAMETYPE& a, const DATANAMETYPE& b) {
  return a.LEVEL == b.LEVEL && a.DATANAME == b.DATANAME && a.PICTURE == b.PICTURE && a.DATATYPE == b.DATATYPE &&
         a.DIGITS == b.DIGITS && a.REDEFINES == b.REDEFINES && a.REDEFINEFLAG == b.REDEFINEFLAG &&
         a.SIZE == b.SIZE && a.OCCURS == b.OCCURS && a.ISSIGNED == b.ISSIGNED && a.SIGNSEPARATE == b.SIGNSEPARATE &&
         a.SIGNLEADING == b.SIGNLEADING && a.OFFSET == b.OFFSET && a.COMPSTORAGE == b.COMPSTORAGE;
}

struct STEPS {
  GROUPTABLE GROUP{};
  int32_t NORECORDS = 0;
  int16_t HANDLE = 0;
  int16_t STATUS = 0;
  int16_t CSTORE = COMPSTORAGEBYTE;
  void RUN(DATANAMETYPE& R, bool write) {
    UPDATEDIGITSANDSIGN(R, STATUS);
    UPDATEDATASIZE(R, CSTORE, STATUS);
    if (write) ++NORECORDS;
    PROCESSGROUPSTARTEND(R, GROUP, NORECORDS, HANDLE);
    UPDATEGROUPARRAY(R, GROUP, CSTORE, STATUS);
    if (write) {
      std::string DN = DATANAMETOSTRING(R);
      WORKFILESUB(WORKFILE::WRITE, "", DN, NORECORDS, HANDLE, STATUS);
      FUZZCHECK(STATUS == 0, "work file write failed: %d", STATUS);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FUZZ::MAKESCRATCHDIR();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ::INSCRATCH scratch;
  if (size < 1) return 0;
  RESETQUOTESTATE();
  RESETGROUPSTATE();
  CLOSEALLWORKFILES();
  // First byte: storage rule and literal delimiter; the rest is the sentence.
  STEPS S;
  S.CSTORE = (data[0] & 1) ? COMPSTORAGEWORD : COMPSTORAGEBYTE;
  QUOTECHARACTER = (data[0] & 2) ? "'" : "\"";
  std::string SENTENCE(reinterpret_cast<const char*>(data + 1), size - 1);

  DATANAMETYPE R;
  INITIALIZEDATANAME(R);
  int16_t STATUS = -1;
  BREAKUPSOURCELINE(SENTENCE, R, STATUS);
  if (STATUS != OK) {
    FUZZCHECK(STATUS == BADLEVEL || STATUS == BADDATANAME || STATUS == NULLLINE || STATUS == OCCURSWITHOUTNUMBER ||
                  STATUS == OCCURSTOOLARGE || STATUS == BADREDEFINESNAME || STATUS == MISSINGPICTURECLAUSE ||
                  STATUS == LOGICALEOF,
              "unknown status %d", STATUS);
    return 0;
  }
  std::string LEVEL = FIELDTEXT(R.LEVEL);
  bool special = LEVEL == "66" || LEVEL == "88";
  FUZZCHECK(special || LEVEL == "77" || (LEVEL >= "00" && LEVEL <= "49"), "level [%s] accepted", LEVEL.c_str());
  std::string NAME = FIELDTEXT(R.DATANAME);
  FUZZCHECK(special || NAME.find_first_not_of(' ') != std::string::npos, "blank data name accepted");
  bool hasredefines = FIELDTEXT(R.REDEFINES).find_first_not_of(' ') != std::string::npos;
  FUZZCHECK(R.REDEFINEFLAG == (hasredefines ? BYTETRUE : BYTEFALSE), "REDEFINEFLAG %d", R.REDEFINEFLAG);
  FUZZCHECK(R.OCCURS >= 0, "OCCURS %d", R.OCCURS);

  std::string W(DATANAMESIZE, ' ');
  WORKFILESUB(WORKFILE::OPEN, WORKNAME, W, 0, S.HANDLE, S.STATUS);
  FUZZCHECK(S.STATUS == 0, "work file not created: %d", S.STATUS);
  DATANAMETYPE REC;
  INITIALIZEDATANAME(REC);
  SETFIELD(REC.LEVEL, "01");
  SETFIELD(REC.DATANAME, "REC");
  REC.DATATYPE = GROUPITEM;
  S.RUN(REC, true);
  S.RUN(R, true);
  FUZZCHECK(R.SIZE >= 0, "size %d for [%s]", R.SIZE, SENTENCE.c_str());
  FUZZCHECK((R.DATATYPE >= ALPHANUMERIC && R.DATATYPE <= GROUPITEM) || R.DATATYPE == PACKEDD,
            "data type %d after the group step", R.DATATYPE);
  if (special) FUZZCHECK(R.SIZE == 0, "a %s entry with size %d", LEVEL.c_str(), R.SIZE);
  FUZZCHECK(SAMERECORD(DECODEDATANAME(ENCODEDATANAME(R)), R), "record changed by the 97-byte image");

  DATANAMETYPE CLOSING;
  INITIALIZEDATANAME(CLOSING);
  SETFIELD(CLOSING.LEVEL, "01");
  S.RUN(CLOSING, false);
  FUZZCHECK(S.GROUP[1].ACTIVE == 0, "the closing record left level 01 open");

  std::string back;
  WORKFILESUB(WORKFILE::READ, "", back, 1, S.HANDLE, S.STATUS);
  FUZZCHECK(S.STATUS == 0, "work file read failed: %d", S.STATUS);
  DATANAMETYPE RECBACK = STRINGTODATANAME(back);
  int lv = (LEVEL[0] >= '0' && LEVEL[0] <= '9' && LEVEL[1] >= '0' && LEVEL[1] <= '9')
               ? (LEVEL[0] - '0') * 10 + (LEVEL[1] - '0')
               : -1;
  long long storage = static_cast<long long>(R.OCCURS) * R.SIZE;
  // A group with SIGN SEPARATE counts its own sign byte into itself as well,
  // so its storage is not OCCURS x SIZE of the entry as read.
  const bool signedgroup = R.DATATYPE == GROUPITEM && R.SIGNSEPARATE != 0;
  if (lv >= 2 && lv != 66 && lv != 88 && storage <= 32767 && !signedgroup) {
    // A level-77 item stands alone: it closes the record and adds nothing.
    long long expect = (R.REDEFINEFLAG || lv == 77) ? 0 : storage;
    FUZZCHECK(RECBACK.SIZE == expect, "record size %d for an entry of %lld bytes [%s]", RECBACK.SIZE, storage,
              SENTENCE.c_str());
  }
  WORKFILESUB(WORKFILE::READ, "", back, 2, S.HANDLE, S.STATUS);
  DATANAMETYPE ITEMBACK = STRINGTODATANAME(back);
  // (A SIGN SEPARATE clause gives a group a byte of its own in the size step.)
  if (R.DATATYPE == GROUPITEM && lv >= 2 && lv <= 49 && R.OCCURS > 0 && R.SIGNSEPARATE == 0)
    FUZZCHECK(ITEMBACK.SIZE == 0, "empty group written back with size %d", ITEMBACK.SIZE);
  WORKFILESUB(WORKFILE::CLOSE, "", back, 0, S.HANDLE, S.STATUS);
  WORKFILESUB(WORKFILE::DELETE, WORKNAME, back, 0, S.HANDLE, S.STATUS);
  return 0;
}

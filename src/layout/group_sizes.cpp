// Group table: opens and closes groups, passes group USAGE down to numeric
// members and accumulates the storage of every open group.
#include "layout/group_sizes.h"

#include <string>

#include "cobol/picture.h"
#include "layout/saturating_math.h"
#include "layout/work_file.h"

namespace {

// Level of the previous entry seen by PROCESSGROUPSTARTEND, for the whole run.
int16_t LASTLEVEL = 0;
bool BEENHERE = false;

// Elementary type a NUMERIC member takes under a group with this USAGE, or 0.
int16_t MEMBERTYPEFOR(int16_t groupType) {
  switch (groupType) {
    case GROUPCOMP: return COMP;
    case GROUPCOMP1: return COMP1;
    case GROUPCOMP2: return COMP2;
    case GROUPCOMP3: return COMP3;
    case GROUPCOMP4: return COMP4;
    case GROUPCOMP5: return COMP5;
    case GROUPCOMPX: return COMPX;
    case GROUPPACKEDD: return PACKEDD;
    default: return 0;
  }
}

// Writes the final size of one occurrence into the group's record and frees
// the table entry.
void CLOSEGROUP(GROUPTYPE& g, int16_t& HANDLE) {
  std::string rec;
  int16_t status = 0;
  // A failed read or write leaves the record as it is; nothing acts on it.
  WORKFILESUB(WORKFILE::READ, "", rec, g.RECORDNO, HANDLE, status);
  DATANAMETYPE d = STRINGTODATANAME(rec);
  // A table that occurs zero times has no storage.
  d.SIZE = g.GROUPOCCURS == 0 ? 0 : LAYOUTMATH::CLAMP32(g.CURRENTSIZE / g.GROUPOCCURS);
  rec = DATANAMETOSTRING(d);
  WORKFILESUB(WORKFILE::WRITE, "", rec, g.RECORDNO, HANDLE, status);
  g.RECORDNO = 0;
  g.ACTIVE = 0;
  g.CURRENTSIZE = 0;
  g.GROUPOCCURS = 1;
  g.GROUPREDEFINES = 0;
  g.GROUPDATATYPE = 0;
}

}  // namespace

void PROCESSGROUPSTARTEND(DATANAMETYPE& DATANAME, GROUPTABLE& GROUP, int32_t& RECNUM, int16_t& HANDLE) {
  if (!BEENHERE) {
    BEENHERE = true;
    LASTLEVEL = 49;
  }
  const int16_t THISLEVEL = LAYOUTMATH::LEVELNUMBER(DATANAME);
  // A level-77 item is a record of its own: it ends every open group as a
  // level-01 entry does.
  const int16_t CLOSEFROM = THISLEVEL == 77 ? 1 : THISLEVEL;
  if (LASTLEVEL >= CLOSEFROM) {
    for (int i = 49; i >= CLOSEFROM; --i)
      if (GROUP[i].ACTIVE) CLOSEGROUP(GROUP[i], HANDLE);
  }
  if (LAYOUTMATH::ISGROUPCODE(DATANAME.DATATYPE) && THISLEVEL <= 49) {
    GROUPTYPE& g = GROUP[THISLEVEL];
    g.ACTIVE = BYTETRUE;
    g.RECORDNO = RECNUM;
    g.GROUPOCCURS = DATANAME.OCCURS;
    g.GROUPDATATYPE = DATANAME.DATATYPE;
    g.GROUPREDEFINES = DATANAME.REDEFINEFLAG != 0 ? TRUE : FALSE;
  }
  LASTLEVEL = THISLEVEL;
}

void UPDATEGROUPARRAY(DATANAMETYPE& DATANAME, GROUPTABLE& GROUP, int16_t& COMPSTORAGE, int16_t& STATUS) {
  (void)STATUS;
  const int16_t DLEVEL = LAYOUTMATH::LEVELNUMBER(DATANAME);

  // Only the nearest open group below the entry decides its USAGE.
  if (DATANAME.DATATYPE == NUMERIC && DLEVEL >= 1 && DLEVEL <= 49) {
    int i = DLEVEL;
    do {
      --i;
      if (GROUP[i].ACTIVE) {
        const int16_t t = MEMBERTYPEFOR(GROUP[i].GROUPDATATYPE);
        if (t != 0) {
          DATANAME.DATATYPE = t;
          int16_t localStatus = 0;
          UPDATEDATASIZE(DATANAME, COMPSTORAGE, localStatus);
        }
        break;
      }
    } while (i > 1);
  }

  // Every group is a plain group from here on; its USAGE lives on in the table.
  if (LAYOUTMATH::ISGROUPCODE(DATANAME.DATATYPE)) DATANAME.DATATYPE = GROUPITEM;

  // A level-77 item belongs to no group.
  if (DLEVEL == 77) return;

  // Each open group holds the storage of all its occurrences: the entry's
  // storage times the occurs of every open group from that one inwards.
  // An entry that redefines another, or that takes no storage of its own,
  // adds nothing to any group.
  const int64_t storage = LAYOUTMATH::STORAGE(DATANAME);
  if (DATANAME.REDEFINEFLAG != 0 || storage == 0) return;
  int64_t SCALEFACTOR = 1;
  for (int i = 49; i >= 1; --i) {
    GROUPTYPE& g = GROUP[i];
    if (g.ACTIVE && DATANAME.REDEFINEFLAG == 0) {
      const int64_t scaled = LAYOUTMATH::MUL(LAYOUTMATH::MUL(storage, g.GROUPOCCURS), SCALEFACTOR);
      g.CURRENTSIZE = LAYOUTMATH::ADD(g.CURRENTSIZE, scaled);
      SCALEFACTOR = LAYOUTMATH::MUL(g.GROUPOCCURS, SCALEFACTOR);
    }
    // A redefining group measures its own members only.
    if (g.GROUPREDEFINES != 0) break;
  }
}

void RESETGROUPSTATE() {
  LASTLEVEL = 0;
  BEENHERE = false;
}

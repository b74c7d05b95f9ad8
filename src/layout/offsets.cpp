// Offsets of the items within their records, computed while the work file
// is read back in record order.
#include "layout/offsets.h"

#include <array>
#include <string>

#include "layout/saturating_math.h"

namespace {

using LAYOUTMATH::ADD;
using LAYOUTMATH::MUL;

// Run-wide state of the walk.
bool BEENHERE = false;
// Bytes used so far at each level inside the enclosing group (levels 2-49).
std::array<int64_t, 50> BYTESUSED{};
// OCCURS of the group most recently seen at each level (levels 2-49).
std::array<int64_t, 50> LEVELOCCURS{};
// Level of the previous entry, condition names and RENAMES not counted.
int16_t PRIORLEVEL = 99;
// The previous entry at a level 02-49, with its offset.
DATANAMETYPE LASTDATANAME{};

bool ISGROUP(const DATANAMETYPE& d) { return d.DATATYPE == GROUPITEM; }
bool HASREDEFINES(const DATANAMETYPE& d) { return d.REDEFINEFLAG != 0; }

int64_t USEDTHROUGH(int level) {
  int64_t sum = 0;
  for (int k = 2; k <= level; ++k) sum = ADD(sum, BYTESUSED[k]);
  return sum;
}

void CLEARDEEPERTHAN(int level) {
  for (int k = level + 1; k <= 49; ++k) {
    BYTESUSED[k] = 0;
    LEVELOCCURS[k] = 1;
  }
}

void NEWRECORD(DATANAMETYPE& d, int16_t DLEVEL) {
  d.OFFSET = 0;
  CLEARDEEPERTHAN(1);
  LASTDATANAME.OFFSET = 0;
  LASTDATANAME.SIZE = 0;
  PRIORLEVEL = DLEVEL;
}

// The entry ends one or more groups: the storage of the group just left,
// all occurrences of it and of the groups nested in it, is folded into
// this level.
void BACKUP(DATANAMETYPE& d, int DLEVEL) {
  int64_t SUBORDINATEBYTES = 0;
  if (!HASREDEFINES(d)) {
    int64_t GSCALE = LEVELOCCURS[DLEVEL];
    for (int k = DLEVEL + 1; k <= 49; ++k) {
      SUBORDINATEBYTES = ADD(SUBORDINATEBYTES, MUL(BYTESUSED[k], GSCALE));
      GSCALE = MUL(LEVELOCCURS[k], GSCALE);
    }
  }
  int64_t offset = USEDTHROUGH(DLEVEL);
  // A redefining entry starts where the group it redefines started.
  if (!HASREDEFINES(d)) {
    offset = ADD(offset, SUBORDINATEBYTES);
    BYTESUSED[DLEVEL] = ADD(BYTESUSED[DLEVEL], SUBORDINATEBYTES);
  }
  d.OFFSET = LAYOUTMATH::CLAMP32(offset);
  if (!ISGROUP(d)) BYTESUSED[DLEVEL] = ADD(BYTESUSED[DLEVEL], LAYOUTMATH::STORAGE(d));
  CLEARDEEPERTHAN(DLEVEL);
  if (ISGROUP(d)) LEVELOCCURS[DLEVEL] = d.OCCURS;
}

void SIBLING(DATANAMETYPE& d, int DLEVEL) {
  // A redefining entry steps back over the area it shares with the entry
  // before it.
  if (HASREDEFINES(d)) BYTESUSED[DLEVEL] = ADD(BYTESUSED[DLEVEL], -LAYOUTMATH::STORAGE(d));
  d.OFFSET = LAYOUTMATH::CLAMP32(USEDTHROUGH(DLEVEL));
  if (!ISGROUP(d))
    BYTESUSED[DLEVEL] = ADD(BYTESUSED[DLEVEL], LAYOUTMATH::STORAGE(d));
  else
    LEVELOCCURS[DLEVEL] = d.OCCURS;
}

void DOWN(DATANAMETYPE& d, int DLEVEL) {
  d.OFFSET = LASTDATANAME.OFFSET;
  if (!ISGROUP(d))
    BYTESUSED[DLEVEL] = LAYOUTMATH::STORAGE(d);
  else
    LEVELOCCURS[DLEVEL] = d.OCCURS;
}

}  // namespace

void UPDATERECORDOFFSET(DATANAMETYPE& DATANAME, int16_t& SECONDFILE) {
  if (!BEENHERE) {
    BEENHERE = true;
    PRIORLEVEL = 99;
  }
  if (SECONDFILE != 0) {
    BYTESUSED.fill(0);
    LEVELOCCURS.fill(0);
    SECONDFILE = FALSE;
    PRIORLEVEL = 99;
    LASTDATANAME = STRINGTODATANAME(std::string(DATANAMESIZE, ' '));
  }
  const int16_t DLEVEL = LAYOUTMATH::LEVELNUMBER(DATANAME);

  if (DLEVEL == 88) {
    // A condition name sits on the item it follows.
    DATANAME.OFFSET = LASTDATANAME.OFFSET;
    return;
  }
  if (DLEVEL == 66) return;
  if (DLEVEL == 1 || DLEVEL == 77) {
    NEWRECORD(DATANAME, DLEVEL);
    return;
  }
  // No level the parser accepts falls here; such an entry is left as read
  // and does not disturb the walk.
  if (DLEVEL > 49) return;

  if (PRIORLEVEL > DLEVEL)
    BACKUP(DATANAME, DLEVEL);
  else if (PRIORLEVEL == DLEVEL)
    SIBLING(DATANAME, DLEVEL);
  else
    DOWN(DATANAME, DLEVEL);
  PRIORLEVEL = DLEVEL;
  LASTDATANAME = DATANAME;
}

void RESETOFFSETSTATE() {
  BEENHERE = false;
  BYTESUSED.fill(0);
  LEVELOCCURS.fill(0);
  PRIORLEVEL = 99;
  LASTDATANAME = DATANAMETYPE{};
}

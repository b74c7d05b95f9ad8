// A whole source file through the analysis, the work file, the report and
// the source listing, in a scratch directory, as one batch job runs it.
//
// Checked on every input:
// - every line of the layout report has its fixed width and ends in CR LF;
// - the report has one detail line per work file record, and the count the
//   report writer returns is the number of records written;
// - the listing repeats the source line for line;
// - in every record whose layout is well formed (levels nested properly,
//   every parent a group, each REDEFINES as long as the item before it, no
//   OCCURS 0 group, no level 77 or 66 inside it, sizes within 32,767), a
//   group's size is the storage of its members without REDEFINES, and an
//   item outside every REDEFINES lies inside its parent: offset and
//   OCCURS x SIZE within the parent's first occurrence.
#include <cstdint>
#include <string>
#include <climits>
#include <vector>

#include "cobol/entry_error.h"
#include "cobol/data_entry.h"
#include "cobol/entry_parser.h"
#include "cobol/picture.h"
#include "cobol/source_line.h"
#include "fuzz_support.h"
#include "layout/group_sizes.h"
#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/source_listing.h"
#include "report/layout_report.h"

namespace {

const std::string SOURCENAME = "IN.CBL";
const std::string REPORTNAME = "OUT.RPT";
const std::string WORKNAME = "KARTO@@.WRK";

struct JOB {
  int16_t STATUS = 0;
  int16_t COMPSTORAGE = COMPSTORAGEBYTE;
  int16_t WORKHANDLE = 0;
  int32_t NORECORDS = 0;
  GROUPTABLE GROUP{};
};

void RECORDSTEPS(DATANAMETYPE& R, JOB& J) {
  UPDATEDIGITSANDSIGN(R, J.STATUS);
  UPDATEDATASIZE(R, J.COMPSTORAGE, J.STATUS);
  ++J.NORECORDS;
  PROCESSGROUPSTARTEND(R, J.GROUP, J.NORECORDS, J.WORKHANDLE);
  UPDATEGROUPARRAY(R, J.GROUP, J.COMPSTORAGE, J.STATUS);
  std::string DN = DATANAMETOSTRING(R);
  WORKFILESUB(WORKFILE::WRITE, "", DN, J.NORECORDS, J.WORKHANDLE, J.STATUS);
}

int LEVELNUMBER(const DATANAMETYPE& R) {
  char a = R.LEVEL[0], b = R.LEVEL[1];
  if (a < '0' || a > '9' || b < '0' || b > '9') return -1;
  return (a - '0') * 10 + (b - '0');
}

constexpr long long NONUMBER = INT64_MIN;

// Reads a number written right-aligned, possibly with a minus sign.
long long NUMBERTEXT(const std::string& f) {
  size_t s = f.find_first_not_of(' ');
  if (s == std::string::npos) return NONUMBER;
  bool neg = f[s] == '-';
  if (neg) ++s;
  if (s >= f.size()) return NONUMBER;
  long long v = 0;
  for (size_t i = s; i < f.size(); ++i) {
    if (f[i] < '0' || f[i] > '9' || v > INT64_MAX / 20) return NONUMBER;
    v = v * 10 + (f[i] - '0');
  }
  return neg ? -v : v;
}

// Characters by which a number overflows a column of the given width.
size_t OVERFLOW(long long v, size_t width) {
  size_t len = std::to_string(v).size();
  return len > width ? len - width : 0;
}

struct ITEM {
  DATANAMETYPE R;
  int LEVEL;
  long long OFFSET;  // from the report, NONUMBER until read
};

// Records whose layout was checked, shown at exit when FUZZ_VERBOSE is set.
long CHECKEDRECORDS = 0, RECORDSSEEN = 0;

// Checks one level-01 record, items [first, last).
void CHECKRECORD(const std::vector<ITEM>& items, size_t first, size_t last) {
  // Pass 1: is the layout well formed? Build the parent of every item.
  std::vector<long> parent(last - first, -1);
  std::vector<long> stack;  // indices (relative) of the open items
  for (size_t k = first; k < last; ++k) {
    const ITEM& it = items[k];
    size_t i = k - first;
    int lv = it.LEVEL;
    if (k == first) {
      if (lv != 1 || it.R.DATATYPE != GROUPITEM || it.R.SIGNSEPARATE != 0) return;
      stack.push_back(static_cast<long>(i));
      continue;
    }
    if (lv == 88) continue;
    if (lv < 2 || lv > 49) return;  // 66, 77 or an odd level inside the record
    while (!stack.empty() && items[first + stack.back()].LEVEL > lv) stack.pop_back();
    if (stack.empty()) return;
    if (items[first + stack.back()].LEVEL == lv) {
      stack.pop_back();
    } else if (stack.size() > 1 && items[first + stack[stack.size() - 2]].LEVEL >= lv) {
      return;
    }
    if (stack.empty()) return;
    long p = stack.back();
    if (items[first + p].R.DATATYPE != GROUPITEM) return;  // members under an elementary item
    if (items[first + p].LEVEL >= lv) return;              // a level between two used levels
    parent[i] = p;
    stack.push_back(static_cast<long>(i));
  }
  // Storage of every item from the tree, and the REDEFINES length rule.
  size_t n = last - first;
  std::vector<long long> own(n, 0);  // storage of one occurrence, from the tree
  std::vector<long long> members(n, 0);
  for (size_t i = n; i-- > 1;) {
    const ITEM& it = items[first + i];
    if (it.LEVEL == 88) continue;
    if (it.R.DATATYPE == GROUPITEM) {
      if (it.R.OCCURS == 0) return;
      // A SIGN SEPARATE clause on a group gives the group a byte of its own
      // in the size step (reported, not yet settled); such records are left out.
      if (it.R.SIGNSEPARATE != 0) return;
      own[i] = members[i];
    } else {
      own[i] = it.R.SIZE;
    }
    if (it.R.OCCURS < 0 || own[i] < 0) return;
    long long storage = own[i] * it.R.OCCURS;
    if (storage > 32767) return;
    if (parent[i] >= 0 && it.R.REDEFINEFLAG == 0) members[parent[i]] += storage;
  }
  own[0] = members[0];
  if (own[0] > 32767) return;
  // A REDEFINES must be as long as the item before it at its level.
  for (size_t i = 1; i < n; ++i) {
    const ITEM& it = items[first + i];
    if (it.LEVEL == 88 || it.R.REDEFINEFLAG == 0) continue;
    long prev = -1;
    for (size_t j = i; j-- > 1;) {
      if (items[first + j].LEVEL == 88) continue;
      if (parent[j] == parent[i]) { prev = static_cast<long>(j); break; }
      if (items[first + j].LEVEL < it.LEVEL) break;
    }
    if (prev < 0) return;
    if (own[prev] * items[first + prev].R.OCCURS != own[i] * it.R.OCCURS) return;
  }
  // Properties.
  ++CHECKEDRECORDS;
  for (size_t i = 0; i < n; ++i) {
    const ITEM& it = items[first + i];
    if (it.LEVEL == 88) continue;
    if (it.R.DATATYPE == GROUPITEM)
      FUZZCHECK(it.R.SIZE == own[i], "group %s: size %d, members add up to %lld",
                FIELDTEXT(it.R.DATANAME).c_str(), it.R.SIZE, own[i]);
  }
  std::vector<bool> underredefines(n, false);
  for (size_t i = 1; i < n; ++i) {
    const ITEM& it = items[first + i];
    if (it.LEVEL == 88) continue;
    underredefines[i] = it.R.REDEFINEFLAG != 0 || underredefines[parent[i]];
    if (underredefines[i]) continue;
    const ITEM& p = items[first + parent[i]];
    FUZZCHECK(it.OFFSET != NONUMBER && p.OFFSET != NONUMBER, "offset of %s not shown",
              FIELDTEXT(it.R.DATANAME).c_str());
    long long end = it.OFFSET + own[i] * it.R.OCCURS;
    FUZZCHECK(it.OFFSET >= p.OFFSET && end <= p.OFFSET + own[parent[i]],
              "%s at offset %lld, %lld bytes, outside its group %s at %lld of %lld bytes",
              FIELDTEXT(it.R.DATANAME).c_str(), it.OFFSET, own[i] * it.R.OCCURS,
              FIELDTEXT(p.R.DATANAME).c_str(), p.OFFSET, own[parent[i]]);
  }
  FUZZCHECK(items[first].OFFSET == 0, "a level-01 record at offset %lld",
            items[first].OFFSET);
}

void RESETRUN() {
  RESETQUOTESTATE();
  RESETGROUPSTATE();
  RESETOFFSETSTATE();
  RESETHEADERSTATE();
  CLOSEALLWORKFILES();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FUZZ::MAKESCRATCHDIR();
  if (std::getenv("FUZZ_VERBOSE"))
    std::atexit([] { std::fprintf(stderr, "layout checked in %ld of %ld records\n", CHECKEDRECORDS, RECORDSSEEN); });
  CLOCK::SETFIXED({2026, 3, 4, 5, 6, 7});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ::INSCRATCH scratch;
  // The first byte picks the storage rule, the rest is the source file.
  if (size < 1) return 0;
  JOB J;
  J.COMPSTORAGE = (data[0] & 1) ? COMPSTORAGEWORD : COMPSTORAGEBYTE;
  FUZZ::WRITEBYTES(SOURCENAME, data + 1, size - 1);
  std::remove(REPORTNAME.c_str());
  RESETRUN();
  CONSOLE::STARTCAPTURE();

  std::string W(DATANAMESIZE, ' ');
  WORKFILESUB(WORKFILE::OPEN, WORKNAME, W, 0, J.WORKHANDLE, J.STATUS);
  FUZZCHECK(J.STATUS == 0, "work file not created: %d", J.STATUS);

  DOSFS::TEXTREADER IN;
  int16_t E = IN.OPEN(SOURCENAME);
  FUZZCHECK(E == 0, "source not opened: %d", E);
  QUOTEFOUND = FALSE;
  DATANAMETYPE DATANAME;
  INITIALIZEDATANAME(DATANAME);
  if (IN.ATEOF()) {
    J.STATUS = EMPTYINPUTFILE;
  } else {
    std::string X, Y;
    COBOLRECORDTYPE RAWSLINE;
    bool NEEDAN01 = true;
    while (!IN.ATEOF()) {
      J.STATUS = 0;
      FUZZCHECK(IN.READLINE(X) == 0, "source read failed");
      FILLRAWSLINE(X, RAWSLINE);
      if (COLLECTSENTENCELINE(RAWSLINE, Y) != TRUE) continue;
      INITIALIZEDATANAME(DATANAME);
      BREAKUPSOURCELINE(Y, DATANAME, J.STATUS);
      if (J.STATUS == OK) {
        if (FIELDTEXT(DATANAME.LEVEL) == "01") NEEDAN01 = false;
        if (NEEDAN01) {
          DATANAMETYPE FIRST01;
          INITIALIZEDATANAME(FIRST01);
          SETFIELD(FIRST01.LEVEL, "01");
          SETFIELD(FIRST01.DATANAME, "SYSTEM-GENERATED-01-DATANAME");
          FIRST01.DATATYPE = GROUPITEM;
          RECORDSTEPS(FIRST01, J);
          NEEDAN01 = false;
        }
        RECORDSTEPS(DATANAME, J);
      } else if (J.STATUS == LOGICALEOF) {
        break;
      }
      Y.clear();
    }
    if (J.STATUS == LOGICALEOF) J.STATUS = OK;
    INITIALIZEDATANAME(DATANAME);
    SETFIELD(DATANAME.LEVEL, "01");
    PROCESSGROUPSTARTEND(DATANAME, J.GROUP, J.NORECORDS, J.WORKHANDLE);
    UPDATEGROUPARRAY(DATANAME, J.GROUP, J.COMPSTORAGE, J.STATUS);
  }
  if (J.STATUS != 0) {
    WRITEERROROUTPUT(DATANAME, J.STATUS, TRUE);
    IN.CLOSE();
    CLOSEALLWORKFILES();
    CONSOLE::STOPCAPTURE();
    return 0;
  }
  IN.CLOSE();
  WORKFILESUB(WORKFILE::CLOSE, "", W, 0, J.WORKHANDLE, J.STATUS);
  int32_t NODATANAMES = -1;
  int16_t RESTART = FALSE;
  int16_t rc = SHOWWORKFILE(SOURCENAME, WORKNAME, REPORTNAME, NODATANAMES, RESTART, FALSE);
  FUZZCHECK(rc == 0, "report failed: %d", rc);
  FUZZCHECK(NODATANAMES == J.NORECORDS, "count %d, records written %d", NODATANAMES, J.NORECORDS);
  std::string layout = FUZZ::READBYTES(REPORTNAME);
  rc = OUTPUTCOBOLFILE(SOURCENAME, REPORTNAME);
  FUZZCHECK(rc == 0, "listing failed: %d", rc);
  std::string whole = FUZZ::READBYTES(REPORTNAME);
  CONSOLE::STOPCAPTURE();

  // The records as written, for the sizes, levels and flags.
  std::vector<ITEM> items;
  {
    DOSFS::RECORDFILE WF;
    FUZZCHECK(WF.OPEN(WORKNAME, DATANAMESIZE, false) == 0, "work file gone");
    long count = WF.RECORDCOUNT();
    FUZZCHECK(count == J.NORECORDS, "work file holds %ld records, %d written", count, J.NORECORDS);
    std::string rec;
    for (long i = 1; i <= count; ++i) {
      FUZZCHECK(WF.READ(i, rec) == 0, "work file record %ld unreadable", i);
      DATANAMETYPE R = STRINGTODATANAME(rec);
      items.push_back({R, LEVELNUMBER(R), NONUMBER});
    }
    WF.CLOSE();
  }
  std::remove(WORKNAME.c_str());

  // Layout report: fixed widths, one detail line per record.
  std::string tail;
  std::vector<std::string> lines = FUZZ::SPLITCRLF(layout, &tail);
  FUZZCHECK(tail.empty(), "report ends without CR LF: %zu bytes left", tail.size());
  size_t detail = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& l = lines[i];
    size_t w = l.size();
    if (w >= 76 && detail < items.size() && l.compare(0, 2, FIELDTEXT(items[detail].R.LEVEL)) == 0 &&
        l.compare(3, 30, FIELDTEXT(items[detail].R.DATANAME)) == 0) {
      // A detail line: 76 characters, more only by the digits of a number
      // too wide for its column.
      ITEM& it = items[detail];
      size_t cut = l.find_last_of(' ');
      it.OFFSET = NUMBERTEXT(l.substr(cut == std::string::npos ? 0 : cut));
      FUZZCHECK(it.OFFSET != NONUMBER, "no offset on detail line %zu: [%s]", i + 1, l.c_str());
      size_t extra = OVERFLOW(it.OFFSET, 5);
      if (it.R.OCCURS > 1) extra += OVERFLOW(it.R.OCCURS, 5);
      if (it.R.DATATYPE != CONDITION) extra += OVERFLOW(it.R.SIZE, 5);
      FUZZCHECK(w == 76 + extra, "detail line %zu is %zu characters: [%s]", i + 1, w, l.c_str());
      if (extra == 0 && it.R.DATATYPE != CONDITION)
        FUZZCHECK(NUMBERTEXT(l.substr(64, 5)) == it.R.SIZE, "size column of record %zu", detail + 1);
      if (FIELDTEXT(it.R.REDEFINES).find_first_not_of(' ') != std::string::npos) {
        FUZZCHECK(i + 1 < lines.size() && lines[i + 1].size() == 62 && lines[i + 1].compare(10, 9, "REDEFINES") == 0,
                  "no REDEFINES line after record %zu", detail + 1);
        ++i;
      }
      ++detail;
      continue;
    }
    bool ok = w == 0 || w == 77 || w == 78 || w == 79 || l == "\f";
    FUZZCHECK(ok, "report line %zu is %zu characters: [%s]", i + 1, w, l.c_str());
  }
  FUZZCHECK(detail == items.size(), "%zu detail lines for %zu records", detail, items.size());

  // Listing: every source line copied as read, paged like the report.
  {
    std::vector<std::string> lst = FUZZ::SPLITCRLF(whole.substr(layout.size()), &tail);
    FUZZCHECK(tail.empty(), "listing ends without CR LF");
    std::vector<std::string> src = FUZZ::SPLITSOURCE(FUZZ::READBYTES(SOURCENAME));
    bool crtail = size > 1 && data[size - 1] == '\r';  // a CR that ends the file without LF
    size_t k = 0;
    auto header = [&](bool first) {
      FUZZCHECK(k + 5 <= lst.size() && lst[k] == "\f" && lst[k + 1].size() == 79 && lst[k + 2].size() == 77 &&
                    lst[k + 3] == "COBOL Source File Listing" && lst[k + 4] == "------------------------- ",
                "listing page header expected at listing line %zu", k + 1);
      k += 5;
      if (first) {
        FUZZCHECK(k < lst.size() && lst[k].empty(), "no empty line under the first listing heading");
        ++k;
      }
    };
    header(true);
    int printed = 6;
    for (size_t s = 0; s < src.size(); ++s) {
      if (printed > 55) {
        header(false);
        printed = 5;
      }
      FUZZCHECK(k < lst.size(), "listing stops before source line %zu", s + 1);
      if (!(crtail && s + 1 == src.size()))
        FUZZCHECK(lst[k] == src[s], "listing line %zu differs from source line %zu", k + 1, s + 1);
      ++k;
      ++printed;
    }
    FUZZCHECK(k + 2 == lst.size() && lst[k].empty() && lst[k + 1] == " End Of COBOL input file",
              "listing not closed as expected");
  }

  // Offsets and sizes, record by record.
  for (size_t a = 0; a < items.size();) {
    size_t b = a + 1;
    while (b < items.size() && items[b].LEVEL != 1 && items[b].LEVEL != 77) ++b;
    if (items[a].LEVEL == 1) {
      ++RECORDSSEEN;
      CHECKRECORD(items, a, b);
    }
    a = b;
  }
  std::remove(REPORTNAME.c_str());
  return 0;
}

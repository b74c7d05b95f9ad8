// Layout report: one detail line per entry of the work file, in source order.
#include "report/layout_report.h"

#include <string_view>

#include "layout/offsets.h"
#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/columns.h"

namespace {

constexpr int16_t LINESPERPAGE = 55;
constexpr const char* PRINTHEADER = "Level and Dataname                         Picture Type  Occurs Size    Offset";
constexpr const char* DASHLINE = "------------------                         ------- ----  ------ -----   ------";

template <std::size_t N>
bool ISBLANK(const std::array<char, N>& field) {
  for (char c : field)
    if (c != ' ') return false;
  return true;
}

template <std::size_t N>
std::size_t TRIMMEDLENGTH(const std::array<char, N>& field) {
  std::size_t n = N;
  while (n > 0 && field[n - 1] == ' ') --n;
  return n;
}

// The detail line of one entry (76 characters unless a number needs more).
void BUILDDETAILLINE(const DATANAMETYPE& R, const DATATYPELITERALS& DTLIT, std::string& OUTLINE) {
  OUTLINE.clear();
  OUTLINE.append(R.LEVEL.data(), R.LEVEL.size());
  OUTLINE += ' ';
  OUTLINE.append(R.DATANAME.data(), R.DATANAME.size());
  OUTLINE.append(2, ' ');
  if (R.DATATYPE == GROUPITEM) {
    REPORTFMT::PUTTEXT(OUTLINE, "Group", 15);
    OUTLINE.append(2 + 2, ' ');
  } else if (R.DATATYPE == CONDITION) {
    REPORTFMT::PUTTEXT(OUTLINE, "  Condition", 15);
    OUTLINE.append(2 + 2, ' ');
  } else {
    const std::size_t len = TRIMMEDLENGTH(R.PICTURE);
    OUTLINE.append(R.PICTURE.size() - len, ' ');
    OUTLINE.append(R.PICTURE.data(), len);
    OUTLINE.append(2, ' ');
    std::string_view type;
    if (R.SIGNSEPARATE != 0)
      type = R.SIGNLEADING != 0 ? "SL" : "ST";
    else if (R.DATATYPE >= 0 && R.DATATYPE <= MAXDATATYPES)
      type = DTLIT[static_cast<std::size_t>(R.DATATYPE)];
    REPORTFMT::PUTTEXT(OUTLINE, type, 2);
  }
  OUTLINE.append(3, ' ');
  if (R.OCCURS > 1)
    REPORTFMT::PUTNUMBER(OUTLINE, R.OCCURS, 5);
  else
    OUTLINE.append(5, ' ');
  OUTLINE.append(2, ' ');
  if (R.DATATYPE != CONDITION)
    REPORTFMT::PUTNUMBER(OUTLINE, R.SIZE, 5);
  else
    OUTLINE.append(5, ' ');
  OUTLINE.append(2, ' ');
  REPORTFMT::PUTNUMBER(OUTLINE, R.OFFSET, 5);
}

// The line under an entry that redefines another (62 characters).
void BUILDREDEFINESLINE(const DATANAMETYPE& R, std::string& OUTLINE2) {
  OUTLINE2.assign(10, ' ');
  OUTLINE2 += "REDEFINES   ";
  OUTLINE2.append(R.REDEFINES.data(), R.REDEFINES.size());
  OUTLINE2.append(1 + 5 + 4, ' ');
}

struct PAGEWRITER {
  DOSFS::TEXTWRITER& OUT;
  const std::string& COBOLFILE;
  int16_t LINESPRINTED = LINESPERPAGE + 1;  // the first entry starts a page

  // A new page with the column heading when the current one is full.
  int16_t STARTPAGEIFFULL() {
    if (LINESPRINTED <= LINESPERPAGE) return 0;
    if (int16_t e = PRINTREPORTHEADER(COBOLFILE, OUT, LINESPRINTED)) return e;
    if (int16_t e = OUT.WRITELINE("")) return e;
    if (int16_t e = OUT.WRITELINE(PRINTHEADER)) return e;
    if (int16_t e = OUT.WRITELINE(DASHLINE)) return e;
    LINESPRINTED += 3;
    return 0;
  }
  int16_t LINE(const std::string& text) {
    ++LINESPRINTED;
    return OUT.WRITELINE(text);
  }
};

}  // namespace

void LOADDATATYPELITERALS(DATATYPELITERALS& DTLIT) {
  for (auto& s : DTLIT) s.clear();
  DTLIT[ALPHANUMERIC] = "AN";
  DTLIT[NUMERIC] = "N ";
  DTLIT[EDITEDNUMERIC] = "NE";
  DTLIT[COMP] = "C ";
  DTLIT[COMP1] = "C1";
  DTLIT[COMP2] = "C2";
  DTLIT[COMP3] = "C3";
  DTLIT[COMP4] = "C4";
  DTLIT[COMP5] = "C5";
  DTLIT[COMPX] = "CX";
  DTLIT[CONDITION] = "88";
  DTLIT[GROUPITEM] = "  ";
  DTLIT[PACKEDD] = "PD";
}

namespace {
std::string FAILEDFILE;
}

int16_t REPORTFMT::FAILURE(const std::string& file, int16_t err) {
  FAILEDFILE = file;
  return err;
}

const std::string& REPORTFAILEDFILE() { return FAILEDFILE; }

int16_t SHOWWORKFILE(const std::string& COBOLFILE, const std::string& INFILENAME, const std::string& OUTFILENAME,
                     int32_t& NODATANAMES, int16_t& RESTART, const int16_t& APPENDIT) {
  REPORTFMT::FAILURE("", 0);
  NODATANAMES = 0;
  DATATYPELITERALS DTLIT;
  LOADDATATYPELITERALS(DTLIT);

  DOSFS::RECORDFILE work;
  if (int16_t e = work.OPEN(INFILENAME, DATANAMESIZE, false)) return REPORTFMT::FAILURE(INFILENAME, e);
  const long N = work.RECORDCOUNT();

  DOSFS::TEXTWRITER out;
  if (int16_t e = out.OPEN(OUTFILENAME, APPENDIT != 0)) return REPORTFMT::FAILURE(OUTFILENAME, e);

  PAGEWRITER page{out, COBOLFILE};
  std::string image, OUTLINE, OUTLINE2;
  OUTLINE.reserve(96);
  OUTLINE2.reserve(62);
  for (long I = 1; I <= N; ++I) {
    if (int16_t e = work.READ(I, image)) return REPORTFMT::FAILURE(INFILENAME, e);
    DATANAMETYPE R = STRINGTODATANAME(image);
    UPDATERECORDOFFSET(R, RESTART);

    if (int16_t e = page.STARTPAGEIFFULL()) return REPORTFMT::FAILURE(OUTFILENAME, e);
    const bool newrecord = (R.LEVEL[0] == '0' && R.LEVEL[1] == '1') || (R.LEVEL[0] == '7' && R.LEVEL[1] == '7');
    if (newrecord) {
      if (int16_t e = page.LINE("")) return REPORTFMT::FAILURE(OUTFILENAME, e);
    }
    BUILDDETAILLINE(R, DTLIT, OUTLINE);
    if (int16_t e = page.LINE(OUTLINE)) return REPORTFMT::FAILURE(OUTFILENAME, e);
    if (!ISBLANK(R.REDEFINES)) {
      BUILDREDEFINESLINE(R, OUTLINE2);
      if (int16_t e = page.LINE(OUTLINE2)) return REPORTFMT::FAILURE(OUTFILENAME, e);
    }
  }
  // A source without entries still gets a page with the column heading,
  // so the report never looks like the output of a failed run.
  if (N == 0) {
    if (int16_t e = page.STARTPAGEIFFULL()) return REPORTFMT::FAILURE(OUTFILENAME, e);
  }

  work.CLOSE();
  if (int16_t e = out.CLOSE()) return REPORTFMT::FAILURE(OUTFILENAME, e);
  NODATANAMES = static_cast<int32_t>(N);
  return 0;
}

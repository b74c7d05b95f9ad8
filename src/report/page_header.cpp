// Page headers shared by the layout report and the source listing.
#include "report/page_header.h"

#include <cstdio>

#include "common/notices.h"
#include "report/columns.h"

namespace {

constexpr const char* HTITLE = "Bex Studios' KARTO Analyzer v 1.50";
constexpr const char* HPAGELIT = "Page";
constexpr const char* HSOURCEFILELIT = "COBOL Source File";
constexpr std::size_t HCOPYRIGHTWIDTH = 27;

// The run keeps one page numbering and the date and time of its first page.
struct HEADERSTATE {
  bool FIRSTCALL = true;
  // A page counter wider than 16 bits: a long run never wraps to negative
  // page numbers.
  int32_t PAGENO = 1;
  // Header line 1 up to (not including) the page number, and the
  // notice that ends header line 2.
  std::string H1;
  std::string H2NOTICE;
};

HEADERSTATE STATE;

void SETUPHEADER() {
  const CLOCK::DATETIME now = CLOCK::NOW();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d", now.MONTH, now.DAY, now.YEAR, now.HOUR, now.MINUTE);
  std::string h1;
  h1.reserve(80);
  REPORTFMT::PUTTEXT(h1, stamp, 16);  // HDATE, FILL1, HTIME
  h1.append(6, ' ');
  REPORTFMT::PUTTEXT(h1, HTITLE, 38);
  h1.append(10, ' ');
  h1 += HPAGELIT;
  h1 += ' ';
  STATE.H1 = std::move(h1);

  const std::string_view notice = NOTICE::HEADERNOTICE;
  STATE.H2NOTICE.assign(notice.size() < HCOPYRIGHTWIDTH ? HCOPYRIGHTWIDTH - notice.size() : 0, ' ');
  STATE.H2NOTICE.append(notice.substr(0, HCOPYRIGHTWIDTH));
  STATE.PAGENO = 1;
  STATE.FIRSTCALL = false;
}

}  // namespace

int16_t PRINTREPORTHEADER(const std::string& COBOLFILE, DOSFS::TEXTWRITER& REPORT, int16_t& LINESPRINTED) {
  if (STATE.FIRSTCALL) SETUPHEADER();

  if (STATE.PAGENO > 1) {
    if (int16_t e = REPORT.WRITELINE("\f")) return e;
  }
  std::string h1 = STATE.H1;
  REPORTFMT::PUTNUMBER(h1, STATE.PAGENO, 4);
  std::string h2;
  h2.reserve(77);
  REPORTFMT::PUTTEXT(h2, HSOURCEFILELIT, 17);
  h2 += ' ';
  REPORTFMT::PUTTEXT(h2, COBOLFILE, 31);
  h2 += ' ';
  h2 += STATE.H2NOTICE;
  if (int16_t e = REPORT.WRITELINE(h1)) return e;
  if (int16_t e = REPORT.WRITELINE(h2)) return e;

  LINESPRINTED = 2;
  ++STATE.PAGENO;
  return 0;
}

void RESETHEADERSTATE() { STATE = HEADERSTATE{}; }

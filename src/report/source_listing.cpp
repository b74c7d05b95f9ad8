// Source listing: every physical line of the source, paged like the report.
#include "report/source_listing.h"

#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/columns.h"

namespace {

constexpr int16_t LINESPERPAGE = 55;
constexpr const char* LISTINGTITLE = "COBOL Source File Listing";
constexpr const char* LISTINGDASHES = "------------------------- ";

}  // namespace

int16_t OUTPUTCOBOLFILE(const std::string& COBOLFILE, const std::string& REPORTFILE) {
  REPORTFMT::FAILURE("", 0);
  DOSFS::TEXTREADER source;
  if (int16_t e = source.OPEN(COBOLFILE)) return REPORTFMT::FAILURE(COBOLFILE, e);
  // The report has just been written: the listing always goes after it.
  DOSFS::TEXTWRITER out;
  if (int16_t e = out.OPEN(REPORTFILE, true)) return REPORTFMT::FAILURE(REPORTFILE, e);

  int16_t LINESPRINTED = 0;
  int16_t e = PRINTREPORTHEADER(COBOLFILE, out, LINESPRINTED);
  if (!e) e = out.WRITELINE(LISTINGTITLE);
  if (!e) e = out.WRITELINE(LISTINGDASHES);
  if (!e) e = out.WRITELINE("");
  if (e) return REPORTFMT::FAILURE(REPORTFILE, e);
  LINESPRINTED += 4;

  std::string X;
  while (!source.ATEOF()) {
    if ((e = source.READLINE(X))) return REPORTFMT::FAILURE(COBOLFILE, e);
    if (LINESPRINTED > LINESPERPAGE) {
      e = PRINTREPORTHEADER(COBOLFILE, out, LINESPRINTED);
      if (!e) e = out.WRITELINE(LISTINGTITLE);
      if (!e) e = out.WRITELINE(LISTINGDASHES);
      if (e) return REPORTFMT::FAILURE(REPORTFILE, e);
      LINESPRINTED += 3;
    }
    if ((e = out.WRITELINE(X))) return REPORTFMT::FAILURE(REPORTFILE, e);
    ++LINESPRINTED;
  }
  // The closing lines are not counted and never start a page.
  e = out.WRITELINE("");
  if (!e) e = out.WRITELINE(" End Of COBOL input file");
  source.CLOSE();
  const int16_t c = out.CLOSE();
  if (!e) e = c;
  if (e) return REPORTFMT::FAILURE(REPORTFILE, e);
  return 0;
}

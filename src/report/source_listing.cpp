// Source listing: every physical line of the source, paged like the report.
#include "report/source_listing.h"

#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/columns.h"

namespace {

constexpr int16_t kLinesPerPage = 55;
constexpr const char* kListingTitle = "COBOL Source File Listing";
constexpr const char* kListingDashes = "------------------------- ";

}  // namespace

int16_t OUTPUTCOBOLFILE(const std::string& source_file_name, const std::string& report_file_name) {
  columns::FAILURE("", 0);
  dos::TEXTREADER source;
  if (int16_t e = source.OPEN(source_file_name)) return columns::FAILURE(source_file_name, e);
  // The report has just been written: the listing always goes after it.
  dos::TEXTWRITER out;
  if (int16_t e = out.OPEN(report_file_name, true)) return columns::FAILURE(report_file_name, e);

  int16_t lines_printed = 0;
  int16_t e = PRINTREPORTHEADER(source_file_name, out, lines_printed);
  if (!e) e = out.WRITELINE(kListingTitle);
  if (!e) e = out.WRITELINE(kListingDashes);
  if (!e) e = out.WRITELINE("");
  if (e) return columns::FAILURE(report_file_name, e);
  lines_printed += 4;

  std::string line;
  while (!source.ATEOF()) {
    if ((e = source.READLINE(line))) return columns::FAILURE(source_file_name, e);
    if (lines_printed > kLinesPerPage) {
      e = PRINTREPORTHEADER(source_file_name, out, lines_printed);
      if (!e) e = out.WRITELINE(kListingTitle);
      if (!e) e = out.WRITELINE(kListingDashes);
      if (e) return columns::FAILURE(report_file_name, e);
      lines_printed += 3;
    }
    if ((e = out.WRITELINE(line))) return columns::FAILURE(report_file_name, e);
    ++lines_printed;
  }
  // The closing lines are not counted and never start a page.
  e = out.WRITELINE("");
  if (!e) e = out.WRITELINE(" End Of COBOL input file");
  source.CLOSE();
  const int16_t c = out.CLOSE();
  if (!e) e = c;
  if (e) return columns::FAILURE(report_file_name, e);
  return 0;
}

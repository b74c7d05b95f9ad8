// Page headers shared by the layout report and the source listing.
#include "report/page_header.h"

#include <cstdio>

#include "common/notices.h"
#include "report/columns.h"

namespace {

constexpr const char* kTitle = "Bex Studios' KARTO Analyzer v 1.50";
constexpr const char* kPageLabel = "Page";
constexpr const char* kSourceFileLabel = "COBOL Source File";
constexpr std::size_t kCopyrightWidth = 27;

// The run keeps one page numbering and the date and time of its first page.
struct HeaderState {
  bool first_call = true;
  // A page counter wider than 16 bits: a long run never wraps to negative
  // page numbers.
  int32_t page_number = 1;
  // Header line 1 up to (not including) the page number, and the
  // notice that ends header line 2.
  std::string line1_start;
  std::string line2_notice;
};

HeaderState state;

void PrepareHeaderLines() {
  const wall_clock::DateTime now = wall_clock::Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d", now.month, now.day, now.year, now.hour, now.minute);
  std::string h1;
  h1.reserve(80);
  columns::PutText(h1, stamp, 16);  // HDATE, FILL1, HTIME
  h1.append(6, ' ');
  columns::PutText(h1, kTitle, 38);
  h1.append(10, ' ');
  h1 += kPageLabel;
  h1 += ' ';
  state.line1_start = std::move(h1);

  const std::string_view notice = notice::kHeaderNotice;
  state.line2_notice.assign(notice.size() < kCopyrightWidth ? kCopyrightWidth - notice.size() : 0, ' ');
  state.line2_notice.append(notice.substr(0, kCopyrightWidth));
  state.page_number = 1;
  state.first_call = false;
}

}  // namespace

int16_t WritePageHeader(const std::string& source_file_name, dos::TextWriter& report, int16_t& lines_printed) {
  if (state.first_call) PrepareHeaderLines();

  if (state.page_number > 1) {
    if (int16_t e = report.WriteLine("\f")) return e;
  }
  std::string h1 = state.line1_start;
  columns::PutNumber(h1, state.page_number, 4);
  std::string h2;
  h2.reserve(77);
  columns::PutText(h2, kSourceFileLabel, 17);
  h2 += ' ';
  columns::PutText(h2, source_file_name, 31);
  h2 += ' ';
  h2 += state.line2_notice;
  if (int16_t e = report.WriteLine(h1)) return e;
  if (int16_t e = report.WriteLine(h2)) return e;

  lines_printed = 2;
  ++state.page_number;
  return 0;
}

void ResetHeaderState() { state = HeaderState{}; }

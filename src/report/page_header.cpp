// Page headers shared by the layout report and the source listing.
#include "report/page_header.h"

#include <cstdio>

#include "common/notices.h"
#include "report/columns.h"

namespace {

// Builds the two header lines that open each page and numbers the pages. The fixed parts are
// prepared on the first Write and then reused, so every page of one PageHeader carries the same
// date and time while the numbering runs on across sources.
constexpr const char* kPageLabel = "Page";
constexpr const char* kSourceFileLabel = "COBOL Source File";
constexpr std::size_t kCopyrightWidth = 27;

}  // namespace

void PageHeader::PrepareLines() {
  const wall_clock::DateTime now = wall_clock::Now();
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d-%02d-%04d %02d:%02d", now.month, now.day, now.year, now.hour, now.minute);
  std::string h1;
  h1.reserve(80);
  columns::PutText(h1, stamp, 16);  // date, a blank and the time
  h1.append(6, ' ');
  columns::PutText(h1, notice::kReportTitle, 38);
  h1.append(10, ' ');
  h1 += kPageLabel;
  h1 += ' ';
  line1_start_ = std::move(h1);

  const std::string_view notice = notice::kHeaderNotice;
  // Right-aligns the notice in 27 positions: one of 20 characters gets 7 blanks in front, a longer
  // one is cut.
  line2_notice_.assign(notice.size() < kCopyrightWidth ? kCopyrightWidth - notice.size() : 0, ' ');
  line2_notice_.append(notice.substr(0, kCopyrightWidth));
  page_number_ = 1;
  prepared_ = true;
}

int16_t PageHeader::Write(const std::string& source_file_name, ReportSink& report, int16_t& lines_printed) {
  if (!prepared_) PrepareLines();

  if (page_number_ > 1) {
    if (int16_t e = report.WriteLine("\f")) return e;
  }
  columns::LineBuffer line;
  line.Append(line1_start_);
  line.PutNumber(page_number_, 4);
  if (int16_t e = report.WriteLine(line.View())) return e;
  line.Clear();
  line.PutText(kSourceFileLabel, 17);
  line.AppendBlanks(1);
  line.PutText(source_file_name, 31);
  line.AppendBlanks(1);
  line.Append(line2_notice_);
  if (int16_t e = report.WriteLine(line.View())) return e;

  // The form-feed line is left out of this count. The page number advances only after both header
  // lines were written.
  lines_printed = 2;
  ++page_number_;
  return 0;
}

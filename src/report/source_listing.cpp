// Source listing: every physical line of the source, paged like the report.
#include "report/source_listing.h"

#include <string_view>

namespace {

constexpr int16_t kLinesPerPage = 55;
constexpr const char* kListingTitle = "COBOL Source File Listing";
constexpr const char* kListingDashes = "------------------------- ";
// A long line is copied in pieces of this size, so memory stays bounded.
constexpr std::size_t kListingPieceSize = 64 * 1024;

}  // namespace

ReportOutcome WriteSourceListing(dos::TextReader& source, const std::string& source_file_name, ReportSink& out,
                                 PageHeader& header, const std::string& shown_name) {
  const std::string report_file;
  const std::string& shown = shown_name.empty() ? source_file_name : shown_name;
  if (int16_t e = source.Rewind()) return ReportOutcome::Failure(source_file_name, e);

  int16_t lines_printed = 0;
  int16_t e = header.Write(shown, out, lines_printed);
  if (!e) e = out.WriteLine(kListingTitle);
  if (!e) e = out.WriteLine(kListingDashes);
  if (!e) e = out.WriteLine("");
  if (e) return ReportOutcome::Failure(report_file, e);
  lines_printed += 4;

  // Each piece is a view into the reader, written out before the next read.
  std::string_view piece;
  while (!source.IsAtEnd()) {
    bool line_ended = false;
    if ((e = source.ReadPieceView(piece, kListingPieceSize, line_ended))) return ReportOutcome::Failure(source_file_name, e);
    if (lines_printed > kLinesPerPage) {
      e = header.Write(shown, out, lines_printed);
      if (!e) e = out.WriteLine(kListingTitle);
      if (!e) e = out.WriteLine(kListingDashes);
      if (e) return ReportOutcome::Failure(report_file, e);
      lines_printed += 3;
    }
    while (!line_ended) {
      if ((e = out.Write(piece))) return ReportOutcome::Failure(report_file, e);
      if ((e = source.ReadPieceView(piece, kListingPieceSize, line_ended))) return ReportOutcome::Failure(source_file_name, e);
    }
    if ((e = out.WriteLine(piece))) return ReportOutcome::Failure(report_file, e);
    ++lines_printed;
  }
  // The closing lines are not counted and never start a page.
  e = out.WriteLine("");
  if (!e) e = out.WriteLine(" End Of COBOL input file");
  if (e) return ReportOutcome::Failure(report_file, e);
  return ReportOutcome{};
}

ReportOutcome WriteSourceListing(dos::TextReader& source, const std::string& source_file_name,
                                 const std::string& report_file_name, PageHeader& header, const std::string& shown_name) {
  // The report has just been written: the listing always goes after it.
  return WriteReportFile(report_file_name, true, [&](ReportSink& out) {
    return WriteSourceListing(source, source_file_name, out, header, shown_name);
  });
}

ReportOutcome WriteSourceListing(const std::string& source_file_name, const std::string& report_file_name, PageHeader& header,
                                 const std::string& shown_name) {
  dos::TextReader source;
  if (int16_t e = source.Open(source_file_name)) return ReportOutcome::Failure(source_file_name, e);
  return WriteSourceListing(source, source_file_name, report_file_name, header, shown_name);
}

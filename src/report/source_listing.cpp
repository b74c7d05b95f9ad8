// Source listing: every physical line of the source, paged like the report.
#include "report/source_listing.h"

#include "platform/dos_files.h"
#include "report/page_header.h"
#include "report/columns.h"

namespace {

constexpr int16_t kLinesPerPage = 55;
constexpr const char* kListingTitle = "COBOL Source File Listing";
constexpr const char* kListingDashes = "------------------------- ";
// A long line is copied in pieces of this size, so memory stays bounded.
constexpr std::size_t kListingPieceSize = 64 * 1024;

}  // namespace

int16_t WriteSourceListing(const std::string& source_file_name, const std::string& report_file_name) {
  columns::NoteFailedFile("", 0);
  dos::TextReader source;
  if (int16_t e = source.Open(source_file_name)) return columns::NoteFailedFile(source_file_name, e);
  return WriteSourceListing(source, source_file_name, report_file_name);
}

int16_t WriteSourceListing(dos::TextReader& source, const std::string& source_file_name,
                           const std::string& report_file_name) {
  columns::NoteFailedFile("", 0);
  if (int16_t e = source.Rewind()) return columns::NoteFailedFile(source_file_name, e);
  // The report has just been written: the listing always goes after it.
  dos::TextWriter out;
  if (int16_t e = out.Open(report_file_name, true)) return columns::NoteFailedFile(report_file_name, e);

  int16_t lines_printed = 0;
  int16_t e = WritePageHeader(source_file_name, out, lines_printed);
  if (!e) e = out.WriteLine(kListingTitle);
  if (!e) e = out.WriteLine(kListingDashes);
  if (!e) e = out.WriteLine("");
  if (e) return columns::NoteFailedFile(report_file_name, e);
  lines_printed += 4;

  std::string piece;
  while (!source.IsAtEnd()) {
    bool line_ended = false;
    if ((e = source.ReadPiece(piece, kListingPieceSize, line_ended))) return columns::NoteFailedFile(source_file_name, e);
    if (lines_printed > kLinesPerPage) {
      e = WritePageHeader(source_file_name, out, lines_printed);
      if (!e) e = out.WriteLine(kListingTitle);
      if (!e) e = out.WriteLine(kListingDashes);
      if (e) return columns::NoteFailedFile(report_file_name, e);
      lines_printed += 3;
    }
    while (!line_ended && !e) {
      e = out.Write(piece);
      if (!e) e = source.ReadPiece(piece, kListingPieceSize, line_ended);
      if (e) return columns::NoteFailedFile(out.Error() ? report_file_name : source_file_name, e);
    }
    if ((e = out.WriteLine(piece))) return columns::NoteFailedFile(report_file_name, e);
    ++lines_printed;
  }
  // The closing lines are not counted and never start a page.
  e = out.WriteLine("");
  if (!e) e = out.WriteLine(" End Of COBOL input file");
  const int16_t c = out.Close();
  if (!e) e = c;
  if (e) return columns::NoteFailedFile(report_file_name, e);
  return 0;
}

// Page headers shared by the report and the source listing.
#pragma once

#include <cstdint>
#include <string>

#include "report/report_sink.h"

// The page numbering of a run and the date and time of its first page. Every
// report and listing of the run starts its pages through one PageHeader, so
// their page numbers follow on from each other.
class PageHeader {
 public:
  // Starts a page: a form-feed line from the second page on, then the two
  // header lines. lines_printed becomes 2. Returns 0 or an error number.
  int16_t Write(const std::string& source_file_name, ReportSink& report, int16_t& lines_printed);

 private:
  void PrepareLines();

  bool prepared_ = false;
  // Wider than 16 bits: a long run never wraps to negative page numbers.
  int32_t page_number_ = 1;
  // Header line 1 up to (not including) the page number, and the notice
  // that ends header line 2.
  std::string line1_start_;
  std::string line2_notice_;
};

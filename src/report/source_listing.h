// The source listing appended after the report.
#pragma once

#include <string>

#include "platform/dos_files.h"
#include "report/layout_report.h"
#include "report/page_header.h"
#include "report/report_sink.h"

// Copies the open source from its first line (it is read again from the
// start) to out, paged with header. The page headers show shown_name, or the
// source file name when it is empty. A failed write to out is reported with
// an empty file name: the caller knows what out is.
ReportOutcome WriteSourceListing(dos::TextReader& source, const std::string& source_file_name, ReportSink& out,
                                 PageHeader& header, const std::string& shown_name = "");
// The same, appended to the report file report_file_name.
ReportOutcome WriteSourceListing(dos::TextReader& source, const std::string& source_file_name,
                                 const std::string& report_file_name, PageHeader& header,
                                 const std::string& shown_name = "");
// The same for a source opened here by its name.
ReportOutcome WriteSourceListing(const std::string& source_file_name, const std::string& report_file_name, PageHeader& header,
                                 const std::string& shown_name = "");

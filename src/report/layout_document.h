// The layout as data: one JSON document or one CSV table for all the
// sources of a run, written source by source.
#pragma once

#include <cstdint>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "cobol/entry_details.h"
#include "common/binary_storage.h"
#include "layout/record_layout.h"
#include "report/details_queue.h"
#include "report/layout_report.h"
#include "report/report_sink.h"

enum class DocumentFormat { kJson, kCsv };

// Writes the document in pieces: Begin; per source BeginSource, AddEntry for
// each record in source order (placed at its offset), EndSource; End. The
// calls that write return 0 or the error number of a failed write.
class LayoutDocument {
 public:
  LayoutDocument(DocumentFormat format, ReportSink& out);
  ~LayoutDocument();
  LayoutDocument(const LayoutDocument&) = delete;
  LayoutDocument& operator=(const LayoutDocument&) = delete;
  int16_t Begin();
  void BeginSource(const std::string& name, BinaryStorage binary_storage);
  int16_t AddEntry(const DataEntry& entry, const EntryDetails& details);
  int16_t EndSource();
  int16_t End();

 private:
  DocumentFormat format_;
  ReportSink& out_;
  bool first_source_ = true;
  std::unique_ptr<class SourceWriter> source_;
};

// Reads the closed work file back, whose records carry their offsets, and
// adds the source to the document, each record with the next details of
// the queue. A failed write has an empty file name: the caller knows the
// document's; a failure of the queue names its scratch file.
ReportOutcome AddWorkFileToDocument(LayoutDocument& document, const std::string& work_file_name, DetailsQueue& details,
                                    const std::string& source_name, BinaryStorage binary_storage);

// The same, with the source's records going to BUILDER as values instead
// of into a document. A failure names the work file or the scratch file.
ReportOutcome AddWorkFileToLayout(RecordLayoutBuilder& builder, const std::string& work_file_name, DetailsQueue& details);

// Text read as code page 437, as UTF-8.
std::string Cp437ToUtf8(const std::string& text);

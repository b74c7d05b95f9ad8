// The layout as data: one JSON document or one CSV table for all the
// sources of a run, written source by source.
#pragma once

#include <cstdint>
#include <string_view>
#include <memory>
#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "layout/offsets.h"
#include "report/layout_report.h"
#include "report/report_sink.h"

// What an entry's text says beyond the 97-byte record. The texts are views:
// into the entry's text while it is read, into a DetailsStore afterwards.
struct EntryDetails {
  std::string_view line;     // where the entry starts: "12", "MEMBER.CPY:3"; empty for a generated record
  std::string_view picture;  // the PICTURE string as written, empty without one
  std::string_view usage;    // the USAGE as written; empty without one
  bool has_occurs = false;
  int32_t occurs_min = 0;
  int32_t occurs_max = 0;
  std::string_view depending_on;
  bool sync = false;
  // The VALUE texts of a condition name, as written, each followed by a
  // line end (no entry's text holds one).
  std::string_view values;
};

// The details of every record of a job, in record order, kept compact: a
// large copybook has hundreds of thousands of entries.
class DetailsStore {
 public:
  // Copies the texts of DETAILS.
  void Add(const EntryDetails& details);
  // The details of the nth record (from 0); a record without any are empty.
  EntryDetails Get(std::size_t n) const;
  std::size_t Size() const { return packed_.size(); }
  void Clear();

 private:
  struct Packed {
    uint32_t text;  // where its texts start in texts_
    uint16_t line_length, picture_length, usage_length, depending_length;
    uint32_t values_length;
    int32_t occurs_min, occurs_max;
    bool has_occurs, sync;
  };
  std::vector<Packed> packed_;
  std::string texts_;
};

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
  void BeginSource(const std::string& name, bool word_storage);
  int16_t AddEntry(const DataEntry& entry, const EntryDetails& details);
  int16_t EndSource();
  int16_t End();

 private:
  DocumentFormat format_;
  ReportSink& out_;
  bool first_source_ = true;
  std::unique_ptr<class SourceWriter> source_;
};

// Reads the closed work file back, places each record with walk and adds the
// source to the document, the nth record with the nth details. A failed
// write has an empty file name: the caller knows the document's.
ReportOutcome AddWorkFileToDocument(LayoutDocument& document, const std::string& work_file_name, OffsetWalk& walk,
                                    const DetailsStore& details, const std::string& source_name,
                                    bool word_storage);

// Text read as code page 437, as UTF-8.
std::string Cp437ToUtf8(const std::string& text);

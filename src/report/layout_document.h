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
#include "platform/scratch_file.h"
#include "report/layout_report.h"
#include "report/report_sink.h"

// The details of every record of a job, in record order. Memory stays
// bounded: past a budget, with a scratch file named, the details go to that
// file in order and are read back from it in order. Used by one thread at a
// time.
class DetailsStore {
 public:
  // The default budget: details of some tens of thousands of entries.
  static constexpr std::size_t kMemoryBytes = std::size_t{1} << 20;
  explicit DetailsStore(std::size_t memory_bytes = kMemoryBytes);
  ~DetailsStore();
  DetailsStore(const DetailsStore&) = delete;
  DetailsStore& operator=(const DetailsStore&) = delete;
  // Where details beyond the budget go (made when first needed, removed by
  // Clear); without a name every detail stays in memory.
  void SetScratchFile(const std::string& dos_name);
  const std::string& ScratchFileName() const { return scratch_name_; }
  // Copies the texts of DETAILS.
  void Add(const EntryDetails& details);
  // The encoding of one record: DETAILS appended to OUT; the size of the
  // record at the start of TEXT (0 when TEXT does not hold a whole one);
  // the details of a whole record, as views into it.
  static void AppendRecord(std::string& out, const EntryDetails& details);
  static std::size_t RecordSize(std::string_view text);
  static EntryDetails DecodeRecord(std::string_view record);
  // The details of the nth record (from 0); a record without any are empty.
  // Records are read in order: each call gives a later record than the one
  // before, or the first after an Add; an earlier one starts reading over
  // from the first. The texts stay valid until the next Get, Add or Clear.
  EntryDetails Get(std::size_t n);
  std::size_t Size() const { return count_; }
  // The error number of the first failure to write or read the scratch
  // file, or 0. After a failure the details are incomplete: the ones still
  // to come are empty.
  int16_t Error() const { return error_; }
  // Forgets every record and the error, and removes the scratch file.
  void Clear();

 private:
  // The fixed part of a record; its texts follow it in the same order.
  struct Header {
    uint16_t line_length, picture_length, usage_length, depending_length;
    uint32_t values_length;
    int32_t occurs_min, occurs_max;
    uint8_t has_occurs, sync, unused[2];
  };
  // The size of the record whose header starts at record.
  static std::size_t RecordLength(const char* record);
  void Spill();
  void StartReading();
  // Makes the next SIZE bytes of the records read readable at read_at_.
  bool Readable(std::size_t size);
  void Fail(int16_t error);

  std::size_t memory_bytes_;
  std::string scratch_name_;
  dos::ScratchFile scratch_;
  bool spilled_ = false;
  std::size_t count_ = 0;
  int16_t error_ = 0;
  // Records not yet in the scratch file: all of them while nothing spilled.
  std::string pending_;
  // Reading: the next record to read and where it starts, in pending_ or in
  // window_, the part of the scratch file read last.
  bool reading_ = false;
  std::size_t next_ = 0;
  std::size_t read_at_ = 0;
  std::string window_;
  std::size_t window_end_ = 0;
  bool file_ended_ = false;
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
// adds the source to the document, the nth record with the nth details. A
// failed write has an empty file name: the caller knows the document's; a
// failure of the store names its scratch file.
ReportOutcome AddWorkFileToDocument(LayoutDocument& document, const std::string& work_file_name, DetailsStore& details,
                                    const std::string& source_name, BinaryStorage binary_storage);

// The same, with the source's records going to BUILDER as values instead
// of into a document. A failure names the work file or the scratch file.
ReportOutcome AddWorkFileToLayout(RecordLayoutBuilder& builder, const std::string& work_file_name, DetailsStore& details);

// Text read as code page 437, as UTF-8.
std::string Cp437ToUtf8(const std::string& text);

// The reading side of a job's analysis: the source's sentences, parsed and
// sized, handed to the job in source order. Reading and parsing run on
// worker threads while the job lays out the entries before them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "cobol/clause_texts.h"
#include "cobol/copy_expander.h"
#include "cobol/data_entry.h"
#include "cobol/entry_details.h"
#include "cobol/entry_parser.h"
#include "cobol/source_line.h"
#include "common/binary_storage.h"
#include "common/status.h"

namespace dos {
class TextReader;
}

// One thing the source says, in its order: a data description entry, a
// COPY member that was not found, or a fixed-format line left out because
// its column 7 holds no indicator.
struct SourceItem {
  enum class Kind : uint8_t { kEntry, kMissingMember, kDroppedLine };
  Kind kind = Kind::kEntry;
  // kEntry: the sentence as the parser left it. Otherwise the warning.
  std::string text;
  // kEntry: the entry, parsed and sized, and the status of its parse.
  DataEntry entry{};
  Status status = Status::kOk;
  // The literal delimiter in force once the sentence was complete.
  QuoteState quote;
  // Whether a line read so far held text in columns 1-6, and whether the
  // source read so far looks like free format.
  bool text_in_sequence_area = false;
  bool looks_free = false;
  // A run that collects details: where the sentence starts and what its
  // clauses say, and the same encoded as a record of the details queue
  // (AppendDetailsRecord), the form in which they go on with the entry's
  // record. The views of details point into text, clause_texts and
  // line_text; details_record into a buffer of the analysis, which holds
  // the records of a batch of items one after the other.
  EntryDetails details;
  ClauseTexts clause_texts;
  std::string line_text;
  std::string_view details_record;
};

class SourceAnalysis {
 public:
  // quote is the delimiter the source starts with. With collect_details the
  // items carry their details. worker_threads 0 reads and parses on the
  // calling thread; more puts the reading on one thread and the parsing on
  // the others.
  SourceAnalysis(const cobol_source::SourceOptions& options, BinaryStorage binary_storage, QuoteState quote,
                 bool collect_details, unsigned worker_threads);
  ~SourceAnalysis();
  SourceAnalysis(const SourceAnalysis&) = delete;
  SourceAnalysis& operator=(const SourceAnalysis&) = delete;

  // Called for each item in source order, on the calling thread; returns
  // false to stop (nothing after that item is handed on).
  using ItemSink = std::function<bool(SourceItem&)>;
  // Reads the source (named source_name, as the user gave it) and the
  // members it copies. Returns why the reading stopped, when it stopped
  // before the sink did; kNone when the sink stopped it or the source ended.
  cobol_source::ExpandFailure Run(const std::string& source_name, dos::TextReader& source, const ItemSink& sink);

  // After Run: whether a line that took part held text in columns 1-6.
  bool HasTextInSequenceArea() const { return text_in_sequence_area_; }
  // After Run: the line that tells how the source may have to be read, for
  // a job that stops or leaves lines out (incomplete) or finds no entry;
  // empty when there is nothing to tell.
  std::string FormatHint(bool incomplete, bool no_entries) const;
  // After Run: the delimiter in force at the last item handed on (or, when
  // the source ended, at its end).
  const QuoteState& Quote() const { return quote_; }
  // After a Run that the sink did not stop: the last line of the source
  // completed the last item, an entry (no line came after it).
  bool LastLineEndedEntry() const { return last_line_ended_entry_; }

  // The worker threads a job uses on this machine.
  static unsigned DefaultWorkerThreads();

 private:
  cobol_source::ExpandFailure RunHere(const std::string& source_name, dos::TextReader& source, const ItemSink& sink);
  // False when the machine gave no threads: nothing has been read then.
  bool RunOnThreads(const std::string& source_name, dos::TextReader& source, const ItemSink& sink,
                    cobol_source::ExpandFailure& why);
  void Parse(SourceItem& item, EntryParser& parser) const;

  cobol_source::SourceOptions options_;
  BinaryStorage binary_storage_;
  QuoteState quote_;
  bool collect_details_;
  unsigned worker_threads_;
  bool text_in_sequence_area_ = false;
  bool looks_free_ = false;
  bool last_line_ended_entry_ = false;
};

// The reading side of a job's analysis: one thread reads the source into
// sentences, others parse them, and the job takes them back in order.
#include "app/source_analysis.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "cobol/entry_parser.h"
#include "layout/entry_pipeline.h"
#include "platform/worker_thread.h"
#include "report/details_queue.h"

namespace {

// Items travel in batches: few enough hand-overs to cost nothing, and few
// enough batches in flight that the memory stays the same for any source.
constexpr std::size_t kBatchItems = 256;
constexpr std::size_t kBatchCount = 8;
// Parsing takes longer than reading, so it gets two threads; a third
// shortened no run of the benchmark.
constexpr unsigned kMaxParsers = 2;


// Where the reader puts each item: Acquire gives the item to fill (null to
// stop), Commit hands it on (false to stop).
class ItemSlots {
 public:
  virtual SourceItem* Acquire() = 0;
  virtual bool Commit() = 0;

 protected:
  ~ItemSlots() = default;
};

// What the reader knows once the source has been read.
struct ReadResult {
  cobol_source::ExpandFailure why;
  QuoteState quote;
  bool text_in_sequence_area = false;
  bool looks_free = false;
  bool last_line_ended_entry = false;
};

// The warning for a fixed-format line left out for its column 7.
std::string DroppedLineWarning(const cobol_source::SourceOrigin& origin, char column7) {
  std::string text = "Line " + std::to_string(origin.line);
  if (origin.in_member) text += " of " + origin.file;
  text += " left out: column 7 holds ";
  if (column7 == '\t') {
    text += "a tab";
  } else if (static_cast<unsigned char>(column7) > ' ' && static_cast<unsigned char>(column7) < 127) {
    text += '\'';
    text += column7;
    text += '\'';
  } else {
    text += "character " + std::to_string(static_cast<unsigned char>(column7));
  }
  return text + ", not an indicator";
}

// The details of the entries among the COUNT items encoded one after the
// other into BUFFER, each entry's record a view into it: the job reads
// them in order from one piece of memory.
void EncodeDetails(SourceItem* items, std::size_t count, std::string& buffer) {
  buffer.clear();
  for (std::size_t i = 0; i < count; ++i)
    if (items[i].kind == SourceItem::Kind::kEntry) AppendDetailsRecord(buffer, items[i].details);
  std::string_view rest = buffer;
  for (std::size_t i = 0; i < count; ++i) {
    SourceItem& item = items[i];
    item.details_record = {};
    if (item.kind != SourceItem::Kind::kEntry) continue;
    item.details_record = rest.substr(0, DetailsRecordSize(rest));
    rest.remove_prefix(item.details_record.size());
  }
}

// Reads the source and the members it copies into items: a sentence of
// the lines that take part, or the warning for a member not found.
ReadResult ReadItems(const cobol_source::SourceOptions& options, QuoteState quote, bool collect_details,
                     const std::string& source_name, dos::TextReader& source, ItemSlots& slots) {
  cobol_source::CopyExpander expander(options);
  std::string sentence;
  uint32_t start_file = 0;
  int32_t start_line = 0;
  bool last_line_ended_entry = false;
  ReadResult result;
  result.why = expander.Expand(source_name, source, [&](const cobol_source::ExpandedLine& line) {
    last_line_ended_entry = false;
    const bool missing = line.kind == cobol_source::ExpandedLine::Kind::kMissingMember;
    // Free-format lines and directives carry a blank or an asterisk here.
    if (missing || !cobol_source::IsFixedIndicator(line.indicator)) {
      SourceItem* item = slots.Acquire();
      if (item == nullptr) return false;
      item->kind = missing ? SourceItem::Kind::kMissingMember : SourceItem::Kind::kDroppedLine;
      item->text = missing ? line.text : DroppedLineWarning(expander.Origin(line), line.indicator);
      item->quote = quote;
      item->text_in_sequence_area = expander.HasTextInSequenceArea();
      item->looks_free = expander.LooksLikeFreeFormat();
      return slots.Commit();
    }
    if (sentence.empty()) {
      start_file = line.file_index;
      start_line = line.line;
    }
    if (!CollectProgramLine(line.indicator, line.text, sentence, quote)) return true;
    SourceItem* item = slots.Acquire();
    if (item == nullptr) return false;
    item->kind = SourceItem::Kind::kEntry;
    // The strings change hands, so their room is used again.
    item->text.swap(sentence);
    sentence.clear();
    item->quote = quote;
    item->text_in_sequence_area = expander.HasTextInSequenceArea();
    item->looks_free = expander.LooksLikeFreeFormat();
    if (collect_details) {
      const cobol_source::SourceOrigin origin = expander.Origin(start_file, start_line);
      item->line_text.clear();
      if (origin.in_member) {
        item->line_text += origin.file;
        item->line_text += ':';
      }
      char digits[16];
      item->line_text.append(digits, std::to_chars(digits, digits + sizeof digits, origin.line).ptr);
    }
    last_line_ended_entry = true;
    return slots.Commit();
  });
  result.quote = quote;
  result.text_in_sequence_area = expander.HasTextInSequenceArea();
  result.looks_free = expander.LooksLikeFreeFormat();
  result.last_line_ended_entry = last_line_ended_entry;
  return result;
}

}  // namespace

// Where the reader, the parsers and the job hand batches of items to each
// other. A batch goes from the free ones to the reader, which fills it, to a
// parser, then to the job in the order the reader filled them, and back.
namespace {

class Exchange {
 public:
  struct Batch {
    std::vector<SourceItem> items;
    // With details collected: the encoded details of the entries.
    std::string details;
    std::size_t count = 0;
    uint64_t sequence = 0;
    bool last = false;  // the reader's final batch
  };

  Exchange() {
    batches_.resize(kBatchCount);
    for (Batch& b : batches_) free_.push_back(&b);
    parsed_.assign(kBatchCount, nullptr);
  }

  // The reader: an empty batch, or null once the job has stopped.
  Batch* TakeFree() {
    std::unique_lock lock(mutex_);
    // The reader is ahead of the job: it sleeps until half the batches are
    // free again, not for each one.
    if (free_.empty()) free_changed_.wait(lock, [&] { return stopped_ || free_.size() >= kBatchCount / 2; });
    if (stopped_) return nullptr;
    Batch* b = free_.back();
    free_.pop_back();
    b->count = 0;
    b->last = false;
    b->sequence = next_sequence_++;
    return b;
  }
  void Filled(Batch* b) {
    {
      std::lock_guard lock(mutex_);
      to_parse_.push_back(b);
    }
    filled_changed_.notify_one();
  }
  // A parser: a filled batch, or null when there is none left to parse.
  Batch* TakeFilled() {
    std::unique_lock lock(mutex_);
    filled_changed_.wait(lock, [&] { return stopped_ || !to_parse_.empty() || reading_done_; });
    if (stopped_ || to_parse_.empty()) return nullptr;
    Batch* b = to_parse_.front();
    to_parse_.erase(to_parse_.begin());
    return b;
  }
  void Parsed(Batch* b) {
    bool awaited;
    {
      std::lock_guard lock(mutex_);
      parsed_[b->sequence % kBatchCount] = b;
      awaited = b->sequence == awaited_sequence_;
    }
    // The job waits for one batch only: the others do not wake it.
    if (awaited) parsed_changed_.notify_one();
  }
  // The job: the batch that comes next in source order, or null when a
  // worker failed.
  Batch* TakeParsed(uint64_t sequence) {
    std::unique_lock lock(mutex_);
    Batch*& slot = parsed_[sequence % kBatchCount];
    awaited_sequence_ = sequence;
    parsed_changed_.wait(lock, [&] { return failure_ != nullptr || (slot != nullptr && slot->sequence == sequence); });
    if (failure_ != nullptr) return nullptr;
    Batch* b = slot;
    slot = nullptr;
    return b;
  }
  void Release(Batch* b) {
    bool wake;
    {
      std::lock_guard lock(mutex_);
      free_.push_back(b);
      wake = free_.size() >= kBatchCount / 2;
    }
    if (wake) free_changed_.notify_one();
  }
  // The reader's last batch (null when the job stopped it): the parsers
  // end once it has been taken.
  void ReadingDone(Batch* last) {
    {
      std::lock_guard lock(mutex_);
      if (last != nullptr) {
        last->last = true;
        to_parse_.push_back(last);
      }
      reading_done_ = true;
    }
    filled_changed_.notify_all();
  }
  // Every thread gives up at its next step.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopped_ = true;
    }
    stop_requested_.store(true, std::memory_order_relaxed);
    NotifyAll();
  }
  // A worker met an exception (out of memory): the job sees it once the
  // workers are gone.
  void Fail(std::exception_ptr e) {
    {
      std::lock_guard lock(mutex_);
      if (failure_ == nullptr) failure_ = e;
      stopped_ = true;
    }
    stop_requested_.store(true, std::memory_order_relaxed);
    NotifyAll();
  }
  bool StopRequested() const { return stop_requested_.load(std::memory_order_relaxed); }

  // Read once the workers have ended.
  std::exception_ptr Failure() const { return failure_; }

 private:
  void NotifyAll() {
    free_changed_.notify_all();
    filled_changed_.notify_all();
    parsed_changed_.notify_all();
  }

  std::mutex mutex_;
  // One for each kind of waiter: the reader, the parsers, the job.
  std::condition_variable free_changed_;
  std::condition_variable filled_changed_;
  std::condition_variable parsed_changed_;
  uint64_t awaited_sequence_ = 0;
  std::vector<Batch> batches_;
  std::vector<Batch*> free_;
  std::vector<Batch*> to_parse_;
  // By sequence number: at most kBatchCount batches exist, so the batches
  // in flight never share a slot.
  std::vector<Batch*> parsed_;
  uint64_t next_sequence_ = 0;
  bool stopped_ = false;
  bool reading_done_ = false;
  std::atomic<bool> stop_requested_{false};
  std::exception_ptr failure_;
};

}  // namespace

SourceAnalysis::SourceAnalysis(const cobol_source::SourceOptions& options, BinaryStorage binary_storage,
                               QuoteState quote, bool collect_details, unsigned worker_threads)
    : options_(options),
      binary_storage_(binary_storage),
      quote_(quote),
      collect_details_(collect_details),
      worker_threads_(worker_threads) {}

SourceAnalysis::~SourceAnalysis() = default;

std::string SourceAnalysis::FormatHint(bool incomplete, bool no_entries) const {
  if (looks_free_ && (incomplete || no_entries))
    return "The source looks like free format, or sits a column to the left: read it with --free, "
           "or start it with a line holding >>SOURCE FORMAT IS FREE from column 8";
  if (no_entries && text_in_sequence_area_)
    return "No data entries found, but columns 1-6 hold text: is the source in free format (--free)?";
  return "";
}

unsigned SourceAnalysis::DefaultWorkerThreads() {
  // The job's own thread lays out the entries; with fewer than three
  // processors the hand-overs would cost more than they give.
  const unsigned processors = worker::ProcessorCount();
  return processors < 3 ? 0 : std::min(processors - 1, 1 + kMaxParsers);
}

void SourceAnalysis::Parse(SourceItem& item, EntryParser& parser) const {
  if (item.kind != SourceItem::Kind::kEntry) return;
  InitializeEntry(item.entry);
  if (collect_details_) {
    // The parser reads the clauses' texts as it reads the entry.
    item.details = EntryDetails{};
    item.details.line = item.line_text;
    item.status = parser.Parse(item.text, item.entry, item.quote.character, item.details, item.clause_texts);
  } else {
    item.status = parser.Parse(item.text, item.entry, item.quote.character);
  }
  if (item.status == Status::kOk) EntryPipeline::SizeEntry(item.entry, binary_storage_);
}

cobol_source::ExpandFailure SourceAnalysis::Run(const std::string& source_name, dos::TextReader& source,
                                                const ItemSink& sink) {
  cobol_source::ExpandFailure why;
  if (worker_threads_ >= 2 && RunOnThreads(source_name, source, sink, why)) return why;
  return RunHere(source_name, source, sink);
}

cobol_source::ExpandFailure SourceAnalysis::RunHere(const std::string& source_name, dos::TextReader& source,
                                                    const ItemSink& sink) {
  // One item, parsed and handed on as soon as it is read.
  class HereSlots final : public ItemSlots {
   public:
    HereSlots(const SourceAnalysis& analysis, const ItemSink& sink, bool collect_details)
        : analysis_(analysis), sink_(sink), collect_details_(collect_details) {}
    SourceItem* Acquire() override { return &item_; }
    bool Commit() override {
      analysis_.Parse(item_, parser_);
      if (collect_details_) EncodeDetails(&item_, 1, details_);
      stopped_ = !sink_(item_);
      return !stopped_;
    }
    const SourceItem& Item() const { return item_; }
    bool Stopped() const { return stopped_; }

   private:
    const SourceAnalysis& analysis_;
    const ItemSink& sink_;
    const bool collect_details_;
    EntryParser parser_;
    SourceItem item_;
    std::string details_;
    bool stopped_ = false;
  };
  HereSlots slots(*this, sink, collect_details_);
  const ReadResult result = ReadItems(options_, quote_, collect_details_, source_name, source, slots);
  if (slots.Stopped()) {
    quote_ = slots.Item().quote;
    text_in_sequence_area_ = slots.Item().text_in_sequence_area;
    looks_free_ = slots.Item().looks_free;
    last_line_ended_entry_ = false;
    return {};
  }
  quote_ = result.quote;
  text_in_sequence_area_ = result.text_in_sequence_area;
  looks_free_ = result.looks_free;
  last_line_ended_entry_ = result.last_line_ended_entry;
  return result.why;
}

namespace {

// The batches the reader fills, one after the other.
class BatchSlots final : public ItemSlots {
 public:
  using Batch = Exchange::Batch;
  explicit BatchSlots(Exchange& exchange) : exchange_(exchange) {}
  SourceItem* Acquire() override {
    if (batch_ == nullptr && (batch_ = exchange_.TakeFree()) == nullptr) return nullptr;
    if (exchange_.StopRequested()) return nullptr;
    if (batch_->items.size() <= batch_->count) batch_->items.emplace_back();
    return &batch_->items[batch_->count];
  }
  bool Commit() override {
    if (++batch_->count == kBatchItems) {
      exchange_.Filled(batch_);
      batch_ = nullptr;
    }
    return true;
  }
  // The batch in hand, or a new one: the reader's last. Null once the
  // job has stopped.
  Batch* LastBatch() {
    if (batch_ == nullptr) batch_ = exchange_.TakeFree();
    Batch* b = batch_;
    batch_ = nullptr;
    return b;
  }

 private:
  Exchange& exchange_;
  Batch* batch_ = nullptr;
};

// Whatever ends a threaded run, the workers stop and are waited for before
// the exchange they use goes away.
struct StopAndWait {
  Exchange& exchange;
  std::vector<worker::Thread>& parsers;
  worker::Thread& reader;
  ~StopAndWait() {
    exchange.Stop();
    reader.Join();
    for (worker::Thread& t : parsers) t.Join();
  }
};

// A parsing thread: parses the filled batches as they come, the details
// encoded here, so that the job's thread only passes them on.
template <typename ParseItem>
void ParseBatches(Exchange& exchange, const ParseItem& parse, bool collect_details) {
  try {
    EntryParser parser;
    while (Exchange::Batch* b = exchange.TakeFilled()) {
      for (std::size_t i = 0; i < b->count; ++i) parse(b->items[i], parser);
      if (collect_details) EncodeDetails(b->items.data(), b->count, b->details);
      exchange.Parsed(b);
    }
  } catch (...) {
    exchange.Fail(std::current_exception());
  }
}

// How handing the parsed batches on ended: the sink stopped it, and the
// state of the item the item sink stopped at (copied before its batch went
// back to the reader).
struct HandedOn {
  bool stopped = false;
  bool item_stopped = false;
  QuoteState quote;
  bool text_in_sequence_area = false;
  bool looks_free = false;
};

// The job's thread: hands the parsed batches to the sink in source order.
HandedOn HandOnBatches(Exchange& exchange, const SourceAnalysis::ItemSink& sink) {
  HandedOn end;
  for (uint64_t sequence = 0; !end.stopped; ++sequence) {
    Exchange::Batch* b = exchange.TakeParsed(sequence);
    if (b == nullptr) break;  // a worker failed
    for (std::size_t i = 0; i < b->count && !end.stopped; ++i) {
      if (!sink(b->items[i])) {
        end.stopped = end.item_stopped = true;
        end.quote = b->items[i].quote;
        end.text_in_sequence_area = b->items[i].text_in_sequence_area;
        end.looks_free = b->items[i].looks_free;
      }
    }
    const bool last = b->last;
    exchange.Release(b);
    if (last) break;
  }
  return end;
}

}  // namespace

bool SourceAnalysis::RunOnThreads(const std::string& source_name, dos::TextReader& source, const ItemSink& sink,
                                  cobol_source::ExpandFailure& why) {
  Exchange exchange;
  ReadResult result;

  const unsigned parser_count = std::min(worker_threads_ - 1, kMaxParsers);
  std::vector<worker::Thread> parsers(parser_count);
  worker::Thread reader;
  StopAndWait stop_and_wait{exchange, parsers, reader};

  unsigned started = 0;
  const auto parse = [this](SourceItem& item, EntryParser& parser) { Parse(item, parser); };
  for (worker::Thread& t : parsers)
    if (t.Start([&exchange, parse, this] { ParseBatches(exchange, parse, collect_details_); })) ++started;
  if (started == 0) return false;
  const bool reading = reader.Start([&] {
    try {
      BatchSlots slots(exchange);
      result = ReadItems(options_, quote_, collect_details_, source_name, source, slots);
      exchange.ReadingDone(slots.LastBatch());
    } catch (...) {
      exchange.Fail(std::current_exception());
    }
  });
  if (!reading) return false;

  const HandedOn end = HandOnBatches(exchange, sink);
  exchange.Stop();
  reader.Join();
  for (worker::Thread& t : parsers) t.Join();
  if (exchange.Failure() != nullptr) std::rethrow_exception(exchange.Failure());
  if (end.item_stopped) {
    quote_ = end.quote;
    text_in_sequence_area_ = end.text_in_sequence_area;
    looks_free_ = end.looks_free;
  }
  if (end.stopped) {
    last_line_ended_entry_ = false;
    why = {};
    return true;
  }
  quote_ = result.quote;
  text_in_sequence_area_ = result.text_in_sequence_area;
  looks_free_ = result.looks_free;
  last_line_ended_entry_ = result.last_line_ended_entry;
  why = result.why;
  return true;
}

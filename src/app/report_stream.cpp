// The layout report on a worker thread: records and notes pass to it in
// batches, and it writes them as the report would read them back.
#include "app/report_stream.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <utility>
#include <vector>

#include "layout/offsets.h"
#include "platform/worker_thread.h"
#include "report/report_sink.h"

namespace {

constexpr std::size_t kBatchItems = 256;
constexpr std::size_t kBatchCount = 8;

struct StreamItem {
  enum class Kind : uint8_t { kRecord, kNote, kEndOfRecords };
  Kind kind = Kind::kRecord;
  std::string text;  // the record image, or the note
};

struct Batch {
  std::vector<StreamItem> items;
  std::size_t count = 0;
  bool last = false;
};

ReportOutcome Failed(const std::string& file, int16_t err) {
  ReportOutcome outcome;
  outcome.error = err;
  outcome.failed_file = file;
  return outcome;
}

}  // namespace

// Batches go from the job to the worker and back; the job fills one at a
// time, the worker writes them in the order they came.
class ReportStream::Channel {
 public:
  Channel() {
    batches_.resize(kBatchCount);
    for (Batch& b : batches_) free_.push_back(&b);
  }

  // The job: the item to fill next.
  StreamItem& Next() {
    if (filling_ == nullptr) {
      std::unique_lock lock(mutex_);
      free_changed_.wait(lock, [&] { return !free_.empty() || worker_gone_; });
      // A worker that has gone takes nothing more: what follows is dropped.
      if (free_.empty()) {
        filling_ = &spare_;
      } else {
        filling_ = free_.back();
        free_.pop_back();
      }
      filling_->count = 0;
      filling_->last = false;
    }
    if (filling_->items.size() <= filling_->count) filling_->items.emplace_back();
    return filling_->items[filling_->count];
  }
  void Filled() {
    if (++filling_->count == kBatchItems) Hand(false);
  }
  // Hands the batch in filling over; the last one ends the worker's loop.
  void Hand(bool last) {
    if (filling_ == nullptr) {
      if (!last) return;
      Next();
    }
    filling_->last = last;
    {
      std::lock_guard lock(mutex_);
      if (filling_ != &spare_) full_.push_back(filling_);
    }
    filling_ = nullptr;
    full_changed_.notify_one();
  }
  void Abandon() {
    {
      std::lock_guard lock(mutex_);
      abandoned_ = true;
    }
    full_changed_.notify_one();
  }

  // The worker: the next batch, or null once the job has abandoned the
  // report.
  Batch* Take() {
    std::unique_lock lock(mutex_);
    full_changed_.wait(lock, [&] { return abandoned_ || !full_.empty(); });
    if (abandoned_) return nullptr;
    Batch* b = full_.front();
    full_.erase(full_.begin());
    return b;
  }
  // The worker has ended, for whatever reason.
  void WorkerGone() {
    {
      std::lock_guard lock(mutex_);
      worker_gone_ = true;
    }
    free_changed_.notify_one();
  }
  void Release(Batch* b) {
    {
      std::lock_guard lock(mutex_);
      free_.push_back(b);
    }
    free_changed_.notify_one();
  }

  FileSink sink;
  worker::Thread thread;
  ReportOutcome outcome;
  std::exception_ptr failure;

 private:
  std::mutex mutex_;
  // The job waits for free batches, the worker for full ones.
  std::condition_variable free_changed_;
  std::condition_variable full_changed_;
  std::vector<Batch> batches_;
  std::vector<Batch*> free_;
  std::vector<Batch*> full_;
  Batch* filling_ = nullptr;
  Batch spare_;
  bool abandoned_ = false;
  bool worker_gone_ = false;
};

ReportStream::ReportStream(std::string source_file_name, std::string report_file_name, bool append,
                           PageHeader& header)
    : channel_(std::make_unique<Channel>()),
      source_file_name_(std::move(source_file_name)),
      report_file_name_(std::move(report_file_name)),
      append_(append),
      header_(header) {}

ReportStream::~ReportStream() { Abandon(); }

bool ReportStream::Start() {
  Channel& c = *channel_;
  // A report that cannot be opened is left to the usual path, which meets
  // the same error once the analysis is done.
  if (c.sink.Open(report_file_name_, append_) != 0) {
    c.sink.Close();
    return false;
  }
  started_ = c.thread.Start([this, &c] {
    try {
      OffsetWalk walk = OffsetWalk::FromRecords();
      LayoutReportWriter writer(source_file_name_, c.sink, header_, walk);
      int16_t error = 0;
      int32_t records = 0;
      // After a failed write the batches are still taken, so the job never
      // waits for room, but nothing more is written.
      while (Batch* b = c.Take()) {
        for (std::size_t i = 0; i < b->count && error == 0; ++i) {
          const StreamItem& item = b->items[i];
          switch (item.kind) {
            case StreamItem::Kind::kRecord:
              ++records;
              error = writer.AddRecord(item.text);
              break;
            case StreamItem::Kind::kNote: error = writer.AddNote(item.text); break;
            case StreamItem::Kind::kEndOfRecords: error = writer.EndRecords(); break;
          }
        }
        const bool last = b->last;
        c.Release(b);
        if (last) break;
      }
      ReportOutcome outcome = error != 0 ? Failed(report_file_name_, error) : ReportOutcome{};
      outcome.entry_count = records;
      const int16_t closed = c.sink.Close();
      if (outcome.error == 0 && closed != 0) outcome = Failed(report_file_name_, closed);
      c.outcome = outcome;
    } catch (...) {
      c.failure = std::current_exception();
    }
    c.WorkerGone();
  });
  if (!started_) c.sink.Close();
  return started_;
}

void ReportStream::AddRecord(const std::string& image) {
  StreamItem& item = channel_->Next();
  item.kind = StreamItem::Kind::kRecord;
  item.text.assign(image);
  channel_->Filled();
}

void ReportStream::AddNote(const std::string& text) {
  StreamItem& item = channel_->Next();
  item.kind = StreamItem::Kind::kNote;
  item.text.assign(text);
  channel_->Filled();
}

void ReportStream::EndRecords() {
  StreamItem& item = channel_->Next();
  item.kind = StreamItem::Kind::kEndOfRecords;
  channel_->Filled();
}

ReportOutcome ReportStream::Finish() {
  Channel& c = *channel_;
  c.Hand(true);
  c.thread.Join();
  started_ = false;
  if (c.failure != nullptr) std::rethrow_exception(c.failure);
  return c.outcome;
}

void ReportStream::Abandon() {
  if (!started_) return;
  channel_->Abandon();
  channel_->thread.Join();
  started_ = false;
}

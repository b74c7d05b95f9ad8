// The batches between the job and a writing worker.
#include "app/record_channel.h"

// Passes items from the job's thread to one worker through a fixed set of batches, which circulate
// by pointer between a free list and a queue of full ones. The job fills its current batch without
// the lock, which guards the lists and flags. The worker empties the queue in order and gives each
// batch back. The batch vector must not be resized later, since both lists point into it.
RecordChannel::RecordChannel() {
  batches_.resize(kBatchCount);
  for (StreamBatch& b : batches_) free_.push_back(&b);
}

StreamBatch& RecordChannel::Filling() {
  if (filling_ == nullptr) {
    std::unique_lock lock(mutex_);
    free_changed_.wait(lock, [&] { return !free_.empty() || worker_gone_; });
    if (free_.empty()) {
      // With the worker gone no batch comes back, so the spare takes the items and Hand never
      // queues it.
      filling_ = &spare_;
    } else {
      filling_ = free_.back();
      free_.pop_back();
    }
    filling_->count = 0;
    filling_->texts.clear();
    filling_->last = false;
  }
  return *filling_;
}

void RecordChannel::Add(StreamItem::Kind kind, std::string_view text, std::string_view more) {
  StreamBatch& b = Filling();
  if (b.items.size() <= b.count) b.items.emplace_back();
  StreamItem& item = b.items[b.count];
  item.kind = kind;
  // An offset stays valid when the append moves the string. With 100 bytes present, a text of 97
  // and 30 more give offset 100, size 127.
  item.offset = b.texts.size();
  b.texts.append(text);
  b.texts.append(more);
  item.size = b.texts.size() - item.offset;
  if (++b.count == kBatchItems) Hand(false);
}

void RecordChannel::Hand(bool last) {
  if (filling_ == nullptr) {
    if (!last) return;
    // The end mark travels in a batch, so an empty one is fetched to carry it.
    Filling();
  }
  filling_->last = last;
  bool wake;
  {
    std::lock_guard lock(mutex_);
    if (filling_ != &spare_) full_.push_back(filling_);
    last_handed_ = last_handed_ || last;
    wake = last_handed_ || full_.size() >= kWakeBatches;
  }
  filling_ = nullptr;
  if (wake) full_changed_.notify_one();
}

bool RecordChannel::StartWorker(std::function<ReportOutcome()> work) {
  started_ = thread_.Start([this, work = std::move(work)] {
    try {
      outcome_ = work();
    } catch (...) {
      failure_ = std::current_exception();
    }
    // Reached after a throw too; otherwise the job could wait forever for a free batch.
    WorkerGone();
  });
  return started_;
}

ReportOutcome RecordChannel::Finish() {
  Hand(true);
  thread_.Join();
  started_ = false;
  if (failure_ != nullptr) std::rethrow_exception(failure_);
  return outcome_;
}

void RecordChannel::Stop() {
  if (!started_) return;
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
  }
  full_changed_.notify_one();
  thread_.Join();
  started_ = false;
}

StreamBatch* RecordChannel::Take() {
  std::unique_lock lock(mutex_);
  // A batch at hand is taken at once; otherwise the worker sleeps until
  // there are several.
  if (full_.empty())
    full_changed_.wait(lock, [&] { return abandoned_ || last_handed_ || full_.size() >= kWakeBatches; });
  if (abandoned_ || full_.empty()) return nullptr;
  StreamBatch* b = full_.front();
  full_.erase(full_.begin());
  return b;
}

void RecordChannel::WorkerGone() {
  {
    std::lock_guard lock(mutex_);
    worker_gone_ = true;
  }
  free_changed_.notify_one();
}

void RecordChannel::Release(StreamBatch* batch) {
  {
    std::lock_guard lock(mutex_);
    free_.push_back(batch);
  }
  free_changed_.notify_one();
}

int16_t RecordChannel::WriteItems(const std::function<int16_t(StreamItem::Kind, std::string_view)>& write) {
  int16_t error = 0;
  while (StreamBatch* b = Take()) {
    const std::string_view texts = b->texts;
    for (std::size_t i = 0; i < b->count && error == 0; ++i)
      error = write(b->items[i].kind, texts.substr(b->items[i].offset, b->items[i].size));
    // Read before Release, after which the job may refill the batch and reset the flag.
    const bool last = b->last;
    Release(b);
    if (last) break;
  }
  return error;
}

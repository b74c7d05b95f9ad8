// The finished entries of a job on their way to a worker thread that writes
// them out while the analysis goes on, each record of the work file with its
// details: items pass in batches, a few batches circulate, and the worker
// takes them in the order they were filled.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/worker_thread.h"
#include "report/layout_report.h"

struct StreamItem {
  enum class Kind : uint8_t { kRecord, kNote, kEndOfRecords };
  Kind kind = Kind::kRecord;
  // Where the item's text stands among its batch's texts: the record image,
  // or the note. A document's record image is followed by the record's
  // details, encoded as the details queue keeps them (AppendDetailsRecord),
  // so the writer finds both together.
  std::size_t offset = 0;
  std::size_t size = 0;
};

struct StreamBatch {
  std::vector<StreamItem> items;
  // The texts of the items one after the other: the job writes them in
  // order into one piece of memory, and the writer reads them so.
  std::string texts;
  std::size_t count = 0;
  bool last = false;
};

class RecordChannel {
 public:
  static constexpr std::size_t kBatchItems = 256;
  static constexpr std::size_t kBatchCount = 8;
  // A worker with nothing to do sleeps until this many batches are full (or
  // the last one is): waking it for each batch costs more than writing it.
  static constexpr std::size_t kWakeBatches = kBatchCount / 2;

  RecordChannel();
  ~RecordChannel() { Stop(); }
  RecordChannel(const RecordChannel&) = delete;
  RecordChannel& operator=(const RecordChannel&) = delete;

  // Runs work on the worker thread; its outcome, or what it throws, is
  // Finish's. False when no thread could be started.
  bool StartWorker(std::function<ReportOutcome()> work);
  // The job: an item of that kind, its text that text followed by more.
  // When the worker has gone, what follows is dropped.
  void Add(StreamItem::Kind kind, std::string_view text, std::string_view more = {});
  // Every item has been added: waits for the worker and gives its outcome.
  ReportOutcome Finish();
  // The worker takes nothing more and ends; nothing when none runs.
  void Stop();

  // The worker's loop: each item of each batch to write, until the last
  // batch or until the job abandons the stream. After a failed write the
  // batches are still taken, so the job never waits for room, but nothing
  // more is written. Returns 0 or the error of the failed write.
  int16_t WriteItems(const std::function<int16_t(StreamItem::Kind, std::string_view)>& write);

 private:
  // The batch being filled, taken from the free ones when there is none.
  StreamBatch& Filling();
  // The worker: the next batch, or null once the job has abandoned it.
  // Each batch taken goes back with Release.
  StreamBatch* Take();
  void Release(StreamBatch* batch);
  // The worker has ended, for whatever reason.
  void WorkerGone();
  // Hands the batch being filled over; the last one ends the worker's loop.
  void Hand(bool last);

  worker::Thread thread_;
  bool started_ = false;
  ReportOutcome outcome_;
  std::exception_ptr failure_;
  std::mutex mutex_;
  // The job waits for free batches, the worker for full ones.
  std::condition_variable free_changed_;
  std::condition_variable full_changed_;
  std::vector<StreamBatch> batches_;
  std::vector<StreamBatch*> free_;
  std::vector<StreamBatch*> full_;
  StreamBatch* filling_ = nullptr;
  StreamBatch spare_;
  bool abandoned_ = false;
  bool worker_gone_ = false;
  // The job has handed over its last batch.
  bool last_handed_ = false;
};

// Work on numbered chunks spread over worker threads, with the results
// handed back in chunk order on the calling thread: how a fixed-length
// file is decoded by several threads into one output in record order.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/worker_thread.h"

// RESULT is what one chunk's work leaves: a buffer of output and counts.
// Results are reused: a delivered result goes back to the workers, so the
// memory in use stays at most in_flight results whatever the chunk count.
template <typename Result>
class OrderedChunks {
 public:
  using Work = std::function<void(int64_t chunk, Result& result)>;
  // Returns false to stop: no later chunk is delivered.
  using Deliver = std::function<bool(int64_t chunk, Result& result)>;

  // Runs work for chunks 0 .. chunk_count-1 on up to `threads` threads and
  // delivers each result in order. With one thread, or when no thread can
  // be started, everything runs on the calling thread. Returns false when
  // deliver stopped the run.
  static bool Run(int64_t chunk_count, int threads, const Work& work, const Deliver& deliver) {
    if (threads <= 1 || chunk_count <= 1) return RunHere(chunk_count, work, deliver);
    // A few chunks beyond one per thread keep every thread busy while the
    // oldest waits to be delivered.
    OrderedChunks runner(chunk_count, threads + 4);
    return runner.RunThreads(threads, work, deliver);
  }

 private:
  struct Slot {
    int64_t chunk = -1;
    bool done = false;
    Result result;
  };

  OrderedChunks(int64_t chunk_count, int in_flight) : chunk_count_(chunk_count) {
    for (int i = 0; i < in_flight; ++i) slots_.push_back(std::make_unique<Slot>());
  }

  static bool RunHere(int64_t chunk_count, const Work& work, const Deliver& deliver) {
    Result result;
    for (int64_t chunk = 0; chunk < chunk_count; ++chunk) {
      work(chunk, result);
      if (!deliver(chunk, result)) return false;
    }
    return true;
  }

  bool RunThreads(int threads, const Work& work, const Deliver& deliver) {
    std::vector<std::unique_ptr<worker::Thread>> pool;
    for (int i = 0; i < threads; ++i) {
      auto thread = std::make_unique<worker::Thread>();
      if (!thread->Start([this, &work] { WorkLoop(work); })) break;
      pool.push_back(std::move(thread));
    }
    if (pool.empty()) return RunHere(chunk_count_, work, deliver);
    const bool completed = DeliverLoop(deliver);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    slot_free_.notify_all();
    pool.clear();  // joins
    return completed;
  }

  // The slot of a chunk: chunk modulo the slot count, so the chunks in
  // flight are always the next slots_.size() to deliver.
  Slot& SlotOf(int64_t chunk) { return *slots_[static_cast<std::size_t>(chunk % static_cast<int64_t>(slots_.size()))]; }

  void WorkLoop(const Work& work) {
    for (;;) {
      int64_t chunk = 0;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        // A chunk may start once its slot has been delivered.
        slot_free_.wait(lock, [this] {
          return stopping_ || next_to_start_ >= chunk_count_ ||
                 next_to_start_ < next_to_deliver_ + static_cast<int64_t>(slots_.size());
        });
        if (stopping_ || next_to_start_ >= chunk_count_) return;
        chunk = next_to_start_++;
        Slot& slot = SlotOf(chunk);
        slot.chunk = chunk;
        slot.done = false;
      }
      Slot& slot = SlotOf(chunk);
      work(chunk, slot.result);
      bool awaited = false;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot.done = true;
        awaited = chunk == next_to_deliver_;
      }
      // Only the chunk the delivering thread waits for wakes it.
      if (awaited) slot_done_.notify_one();
    }
  }

  bool DeliverLoop(const Deliver& deliver) {
    for (int64_t chunk = 0; chunk < chunk_count_; ++chunk) {
      Slot& slot = SlotOf(chunk);
      {
        std::unique_lock<std::mutex> lock(mutex_);
        slot_done_.wait(lock, [&] { return slot.chunk == chunk && slot.done; });
      }
      const bool go_on = deliver(chunk, slot.result);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        next_to_deliver_ = chunk + 1;
        if (!go_on) stopping_ = true;
      }
      // The slot is free: one waiting worker can take the next chunk for it
      // (all of them when the run stops).
      if (go_on)
        slot_free_.notify_one();
      else
        slot_free_.notify_all();
      if (!go_on) return false;
    }
    return true;
  }

  const int64_t chunk_count_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::mutex mutex_;
  // Workers wait for a free slot, the delivering thread for its chunk.
  std::condition_variable slot_free_;
  std::condition_variable slot_done_;
  int64_t next_to_start_ = 0;
  int64_t next_to_deliver_ = 0;
  bool stopping_ = false;
};

// Work on numbered chunks spread over worker threads, with the results
// handed over in chunk order: how a fixed-length file is decoded by several
// threads into one output in record order.
#pragma once

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "platform/worker_thread.h"

// RESULT is what one chunk's work leaves: buffers of output and counts.
//
// Each thread owns a few results and only ever fills its own, so the
// memory a thread writes stays in its core's cache from chunk to chunk
// rather than going round every core. There is no delivering thread: a
// thread that finishes a chunk delivers it, and every later chunk already
// done, when the chunk before it has been delivered; otherwise the thread
// that delivers that one goes on with it. A thread waits only when all of
// its results are done and not yet delivered, behind one slow chunk.
template <typename Result>
class OrderedChunks {
 public:
  // THREAD is the worker's number, 0 .. threads-1: where the caller keeps
  // what a thread reuses from chunk to chunk (a decoder, a reader).
  using Work = std::function<void(int64_t chunk, int thread, Result& result)>;
  // Called for one chunk at a time, in chunk order, on any of the threads.
  // Returns false to stop: no later chunk is delivered.
  using Deliver = std::function<bool(int64_t chunk, Result& result)>;

  // The fewest results a thread owns: one being filled, one done and
  // waiting for its turn.
  static constexpr int kFewestResults = 2;

  // Runs work for chunks 0 .. chunk_count-1 on up to `threads` threads (the
  // calling thread is thread 0) and delivers each result in order. Each
  // thread owns RESULTS results (at least kFewestResults): the more, the
  // further the others go on while one thread is held up (a chunk that
  // takes long, a thread the host leaves waiting). With one thread, or
  // when no thread can be started, everything runs on the calling thread.
  // Returns false when deliver stopped the run.
  static bool Run(int64_t chunk_count, int threads, int results, const Work& work, const Deliver& deliver) {
    if (threads < 1) threads = 1;
    if (chunk_count <= 1) threads = 1;
    OrderedChunks runner(chunk_count, threads, std::max(results, kFewestResults), work, deliver);
    return runner.RunThreads(threads);
  }

 private:
  // A result, on a cache line of its own.
  struct alignas(64) Slot {
    std::atomic<bool> free{true};  // delivered (or never filled): its owner may fill it
    Result result;
  };

  OrderedChunks(int64_t chunk_count, int threads, int results, const Work& work, const Deliver& deliver)
      : chunk_count_(chunk_count),
        results_(results),
        slot_count_(static_cast<std::size_t>(threads) * static_cast<std::size_t>(results)),
        work_(work),
        deliver_(deliver),
        slots_(new Slot[slot_count_]),
        done_(new std::atomic<Slot*>[slot_count_]) {
    for (std::size_t i = 0; i < slot_count_; ++i) done_[i].store(nullptr, std::memory_order_relaxed);
  }

  bool RunThreads(int threads) {
    std::vector<std::unique_ptr<worker::Thread>> pool;
    for (int i = 1; i < threads; ++i) {
      auto thread = std::make_unique<worker::Thread>();
      if (!thread->Start([this, i] { WorkLoop(i); })) break;
      pool.push_back(std::move(thread));
    }
    WorkLoop(0);
    pool.clear();  // joins
    return !stopped_.load();
  }

  // Chunks [next_to_deliver_, next_to_claim_) are in flight, each in one
  // slot, and no more than there are slots: the slot of a done chunk is
  // found at its number modulo the slot count.
  std::atomic<Slot*>& DoneEntry(int64_t chunk) {
    return done_[static_cast<std::size_t>(chunk % static_cast<int64_t>(slot_count_))];
  }

  void WorkLoop(int thread) {
    Slot* mine = &slots_[static_cast<std::size_t>(thread) * static_cast<std::size_t>(results_)];
    for (;;) {
      Slot* slot = FreeSlot(mine);
      if (slot == nullptr) return;
      const int64_t chunk = next_to_claim_.fetch_add(1);
      if (chunk >= chunk_count_) return;
      slot->free.store(false, std::memory_order_relaxed);
      work_(chunk, thread, slot->result);
      DoneEntry(chunk).store(slot, std::memory_order_release);
      DeliverDone();
    }
  }

  // One of the thread's slots that is free, waiting for one if need be;
  // null when the run is over (stopped, or every chunk claimed). The first
  // free one: while the deliveries keep up, a thread goes round its first
  // two or three, whose memory is still in its cache.
  Slot* FreeSlot(Slot* mine) {
    for (;;) {
      if (stopped_.load() || next_to_claim_.load() >= chunk_count_) return nullptr;
      for (int i = 0; i < results_; ++i)
        if (mine[i].free.load(std::memory_order_acquire)) return &mine[i];
      std::unique_lock<std::mutex> lock(wait_mutex_);
      ++sleepers_;
      delivered_.wait(lock, [&] {
        if (stopped_.load()) return true;
        for (int i = 0; i < results_; ++i)
          if (mine[i].free.load(std::memory_order_acquire)) return true;
        return false;
      });
      --sleepers_;
    }
  }

  // Delivers the chunks done, in order, for as long as the next one is
  // done. Only one thread delivers at a time; a thread that finds another
  // delivering leaves its chunk to it, and the other looks again once it
  // has let go, so that no done chunk is left waiting.
  void DeliverDone() {
    for (;;) {
      if (!deliver_mutex_.try_lock()) return;
      DeliverInOrder();
      deliver_mutex_.unlock();
      WakeSleepers();
      const int64_t next = next_to_deliver_.load();
      if (stopped_.load() || next >= chunk_count_ || DoneEntry(next).load(std::memory_order_acquire) == nullptr)
        return;
    }
  }

  // Under deliver_mutex_.
  void DeliverInOrder() {
    for (;;) {
      const int64_t next = next_to_deliver_.load();
      if (stopped_.load() || next >= chunk_count_) return;
      std::atomic<Slot*>& entry = DoneEntry(next);
      Slot* slot = entry.load(std::memory_order_acquire);
      if (slot == nullptr) return;
      // The entry is emptied before the slot is free: chunk next + slot
      // count, the next to use this entry, needs a free slot to start.
      entry.store(nullptr, std::memory_order_relaxed);
      const bool go_on = deliver_(next, slot->result);
      if (!go_on) stopped_.store(true);
      slot->free.store(true, std::memory_order_release);
      next_to_deliver_.store(next + 1);
      if (!go_on) return;
    }
  }

  void WakeSleepers() {
    // A sleeper looks at its slots under the lock: it has either seen the
    // slots freed before this or is asleep by now and woken.
    std::lock_guard<std::mutex> lock(wait_mutex_);
    if (sleepers_ > 0) delivered_.notify_all();
  }

  const int64_t chunk_count_;
  const int results_;  // per thread
  const std::size_t slot_count_;
  const Work& work_;
  const Deliver& deliver_;
  std::unique_ptr<Slot[]> slots_;
  std::unique_ptr<std::atomic<Slot*>[]> done_;  // by chunk modulo slot_count_: the slot of a done chunk
  alignas(64) std::atomic<int64_t> next_to_claim_{0};
  alignas(64) std::atomic<int64_t> next_to_deliver_{0};
  std::atomic<bool> stopped_{false};
  std::mutex deliver_mutex_;
  alignas(64) std::mutex wait_mutex_;
  std::condition_variable delivered_;
  int sleepers_ = 0;  // under wait_mutex_
};

// Threads that take a share of a job's work while the main thread goes on,
// with every signal left to the main thread.
#pragma once

#include <functional>
#include <thread>

namespace worker {

// The number of threads the process can run at once (at least 1): the
// processors it may run on, which taskset or a container may limit.
unsigned ProcessorCount();

// One worker thread. Signals are blocked on it, so an interrupt always
// reaches the main thread, whose handler removes the job's files.
class Thread {
 public:
  Thread() = default;
  ~Thread() { Join(); }
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Runs work on a new thread; false when the system gives no thread, and
  // work has then not run.
  bool Start(std::function<void()> work);
  // Waits for the work to end (nothing to wait for when none was started).
  void Join();

 private:
  std::thread thread_;
};

}  // namespace worker

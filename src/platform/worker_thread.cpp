// Worker threads with the program's signals blocked on them.
#include "platform/worker_thread.h"

#include <pthread.h>
#include <sched.h>
#include <signal.h>

#include <system_error>
#include <utility>

namespace worker {

unsigned ProcessorCount() {
  // The processors this process may run on (taskset, a container's CPU
  // set), not every processor the machine has.
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
    const int n = CPU_COUNT(&allowed);
    if (n > 0) return static_cast<unsigned>(n);
  }
  const unsigned n = std::thread::hardware_concurrency();
  return n == 0 ? 1 : n;
}

bool Thread::Start(std::function<void()> work) {
  Join();
  // A new thread starts with the mask of the thread that makes it: every
  // signal is blocked for the moment of its start, then the main thread's
  // own mask comes back.
  sigset_t all, previous;
  sigfillset(&all);
  const bool masked = pthread_sigmask(SIG_SETMASK, &all, &previous) == 0;
  bool started = true;
  try {
    thread_ = std::thread(std::move(work));
  } catch (const std::system_error&) {
    started = false;
  }
  if (masked) pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return started;
}

void Thread::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace worker

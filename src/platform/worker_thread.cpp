// Worker threads with the program's signals blocked on them.
#include "platform/worker_thread.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <utility>

namespace worker {

unsigned ProcessorCount() {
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

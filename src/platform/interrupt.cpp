// Removal of the running job's work file, the run's scratch files and its
// directory when a signal ends the program.
#include "platform/interrupt.h"

#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/dos_files.h"

namespace interrupt {
namespace {

// A host path, kept in a fixed buffer so that a signal handler can use it
// without allocating; in use only while its flag is set.
struct PathSlot {
  char path[4096];
  volatile std::sig_atomic_t in_use;
};

PathSlot work_file;
constexpr int kScratchSlots = 4;
PathSlot scratch_files[kScratchSlots];
PathSlot run_directory;
bool handlers_installed = false;

// Threads between the making of a file and its naming for removal, and
// whether a handler has begun removing the files. A thread counts itself in
// before it looks at the flag, and the handler sets the flag before it
// looks at the count, so one of the two always sees the other.
std::atomic<int> files_being_made{0};
std::atomic<bool> removal_begun{false};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free);

// How long a handler waits for the threads making a file: long enough for
// an open and a copy into a slot, short enough that a stuck file system
// does not keep the program from ending.
constexpr int kWaitSteps = 2000;
constexpr long kWaitStepNanoseconds = 1000000;

extern "C" void OnInterrupt(int sig) {
  RemoveFileNow();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

void InstallHandlers() {
  if (handlers_installed) return;
  handlers_installed = true;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction current;
    if (sigaction(sig, nullptr, &current) != 0) continue;
    // A handler of the terminal backend stays; it removes the files too.
    if (current.sa_handler == SIG_DFL) std::signal(sig, OnInterrupt);
  }
}

// Fills SLOT with a host path; false when it does not fit.
bool Fill(PathSlot& slot, const std::string& host) {
  slot.in_use = 0;
  if (host.empty() || host.size() >= sizeof slot.path) return false;
  std::memcpy(slot.path, host.c_str(), host.size() + 1);
  slot.in_use = 1;
  InstallHandlers();
  return true;
}

void SetFromDosName(PathSlot& slot, const std::string& dosname) {
  slot.in_use = 0;
  if (dosname.empty()) return;
  int16_t err = 0;
  const std::string host = dos::HostPath(dosname, err);
  if (err == 0) Fill(slot, host);
}

}  // namespace

SignalsHeld::SignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, sig);
  pthread_sigmask(SIG_BLOCK, &ending, &before_);
  files_being_made.fetch_add(1);
}

SignalsHeld::~SignalsHeld() {
  files_being_made.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

bool SignalsHeld::Refused() const { return removal_begun.load(); }

void SetFileToRemove(const std::string& dosname) { SetFromDosName(work_file, dosname); }

int AddScratchFile(const std::string& host_path) {
  for (int i = 0; i < kScratchSlots; ++i)
    if (!scratch_files[i].in_use) return Fill(scratch_files[i], host_path) ? i : -1;
  return -1;
}

void DropScratchFile(int slot) {
  if (slot >= 0 && slot < kScratchSlots) scratch_files[slot].in_use = 0;
}

void SetDirectoryToRemove(const std::string& dosname) { SetFromDosName(run_directory, dosname); }

void RemoveFileNow() {
  removal_begun.store(true);
  for (int step = 0; step < kWaitSteps && files_being_made.load() > 0; ++step) {
    const timespec pause{0, kWaitStepNanoseconds};
    nanosleep(&pause, nullptr);
  }
  if (work_file.in_use) {
    work_file.in_use = 0;
    ::unlink(work_file.path);
  }
  for (PathSlot& slot : scratch_files) {
    if (slot.in_use) {
      slot.in_use = 0;
      ::unlink(slot.path);
    }
  }
  if (run_directory.in_use) {
    run_directory.in_use = 0;
    ::rmdir(run_directory.path);
  }
}

}  // namespace interrupt

// Removal of the running job's work file when a signal ends the program.
#include "platform/interrupt.h"

#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/dos_files.h"

namespace interrupt {
namespace {

// The host path, kept in a fixed buffer so that a signal handler can use
// it without allocating; empty when no file is to be removed.
char file_to_remove[4096];
volatile std::sig_atomic_t has_file = 0;
bool handlers_installed = false;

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
    // A handler of the terminal backend stays; it removes the file too.
    if (current.sa_handler == SIG_DFL) std::signal(sig, OnInterrupt);
  }
}

}  // namespace

void SetFileToRemove(const std::string& dosname) {
  has_file = 0;
  if (dosname.empty()) return;
  int16_t err = 0;
  const std::string host = dos::HostPath(dosname, err);
  if (err != 0 || host.empty() || host.size() >= sizeof file_to_remove) return;
  std::memcpy(file_to_remove, host.c_str(), host.size() + 1);
  has_file = 1;
  InstallHandlers();
}

void RemoveFileNow() {
  if (has_file) {
    has_file = 0;
    ::unlink(file_to_remove);
  }
}

}  // namespace interrupt

// The files that an interrupt (Ctrl-C, SIGTERM, SIGHUP) removes before the
// program ends: the work file of the running job, the run's scratch files
// and the run's own directory.
#pragma once

#include <csignal>
#include <string>

namespace interrupt {

// While one exists, SIGINT, SIGTERM and SIGHUP wait on this thread, and a
// handler running on another thread waits for it to end before it removes
// the files: a file made and then named for removal under it is never left
// behind by a signal that came between the two. Once a handler has begun,
// Refused() is true and no file may be made.
class SignalsHeld {
 public:
  SignalsHeld();
  ~SignalsHeld();
  SignalsHeld(const SignalsHeld&) = delete;
  SignalsHeld& operator=(const SignalsHeld&) = delete;

  bool Refused() const;

 private:
  sigset_t before_;
};

// Names the file to remove when SIGINT, SIGTERM or SIGHUP ends the program;
// an empty name removes none. The first call installs handlers for those
// signals where none are installed (the terminal backend has its own, which
// remove the file as well).
void SetFileToRemove(const std::string& dosname);

// A scratch file (a host path) that such a signal removes as well, until
// DropScratchFile is given the slot returned; -1 when every slot is taken
// (the file is then left to its owner).
int AddScratchFile(const std::string& host_path);
void DropScratchFile(int slot);

// The run's own directory, removed after the files above; it is expected to
// hold no others. An empty name removes none.
void SetDirectoryToRemove(const std::string& dosname);

// Removes the named files and the directory now, after waiting (two
// seconds at most) for the threads that are making a file under
// SignalsHeld; no file is made after it. Safe inside a signal handler.
void RemoveFileNow();

}  // namespace interrupt

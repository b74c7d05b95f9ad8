// The file that an interrupt (Ctrl-C, SIGTERM, SIGHUP) removes before the
// program ends: the work file of the running job.
#pragma once

#include <string>

namespace interrupt {

// Names the file to remove when SIGINT, SIGTERM or SIGHUP ends the program;
// an empty name removes none. The first call installs handlers for those
// signals where none are installed (the terminal backend has its own, which
// remove the file as well).
void SetFileToRemove(const std::string& dosname);

// Removes the named file now. Safe inside a signal handler.
void RemoveFileNow();

}  // namespace interrupt

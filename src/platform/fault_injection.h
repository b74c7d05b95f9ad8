// Fault injection for tests: a chosen host file operation fails with a
// chosen error number.
//
// Every file-system call of the platform layer is counted by kind. A test
// installs a fault, or a run of the real binary is given one in the
// environment variable KARTO_FAULT, as "kind:N:ERRNO" (for example
// "write:3:ENOSPC" or "read:1:5"): the Nth call of that kind fails once with
// that error, every other call is made as usual; "kind:N:ERRNO:SUFFIX" counts
// only calls on files whose host path ends with SUFFIX ("read:1:EIO:.WRK").
// An interrupted or refused-for-now error (EINTR, EAGAIN) is retried like
// one from the host. KARTO_FAULT_COUNTS names a
// file that receives, when the program ends, one line "kind count" per kind,
// so a test can sweep N over every call a run makes. Without either
// variable nothing is counted or written. This is a test hook only.
#pragma once

#include <cstdint>
#include <string>

namespace fault {

// The kinds of host file operations.
enum class Op : int {
  kOpen,      // open
  kRead,      // read, pread
  kWrite,     // write, pwrite
  kSeek,      // lseek
  kClose,     // close
  kDelete,    // unlink
  kRename,    // rename
  kTruncate,  // ftruncate
  kLock,      // flock
  kStat,      // stat, lstat, fstat, access
  kDirectory, // opendir, readdir, getcwd
  kCount
};

// The kind's name as KARTO_FAULT spells it ("open", "read", ...).
const char* OpName(Op op);

struct Fault {
  Op op = Op::kOpen;
  long nth = 0;  // the call of that kind that fails, from 1; 0 for none
  int error = 0; // the host error number it fails with
  // Writes only: instead of failing the Nth call, let so many bytes through
  // (from the moment the fault is installed) and fail every write after
  // them, as a disk that fills up does. -1 when not used.
  long byte_budget = -1;
  // When not empty, only calls on files whose host path ends with this text
  // are counted and failed.
  std::string path_suffix;
};

// Installs a fault for the calls from now on (the counts start again).
void Install(const Fault& f);
// Removes it.
void Clear();

}  // namespace fault

// DOS file services on the host file system.
//
// The program speaks DOS names: an optional drive letter, backslash-separated
// directories, 8.3 names in any letter case, trailing blanks ignored. Drive C:
// is the host's root directory; a name without a drive is relative to the
// current directory. Each component is matched against the host directory
// without regard to case; a host name that is not a valid 8.3 name is reached
// through a stable short alias (CUSTOM~1.CPY), and may also be spelled out
// in full. A component that matches nothing keeps its spelling, so a new
// file is created with the name exactly as the program holds it (not
// upper-cased). A trailing period is dropped ("PAY." is PAY); "." and ".."
// are the directory itself and its parent. A "/" is not a separator but a
// character no name may hold, like the wildcards, ":" after the drive and
// control characters (kErrBadFileName).
//
// Aliases: a host name that is already an 8.3 name is shown upper-cased;
// any other gets the first six letters of its base (upper-cased, blanks and
// periods dropped, other characters outside the 8.3 set made "_"), "~N" and
// the first three of its last extension. The numbers follow the sorted host
// names, so they stay the same while the directory does.
//
// Entry types: a directory has attribute 16, a regular file 32 (+1 when the
// user may not write it); a leading period adds 2 (hidden). Anything else
// (device, pipe, socket) is a system entry (4) and is never opened as a
// text source. Symbolic links are followed; dangling ones are not listed.
//
// Two runs in one directory are kept apart by an exclusive lock that a
// record file holds while it is open; a locked file is neither truncated
// nor deleted by another process (kErrAccessDenied).
//
// Every operation reports failure as a file error number (0 = success).
//
// Objects of the file classes keep no state that another object shares
// unguarded: separate readers, writers and record files may be used from
// separate threads at once.
//
// This header holds the services on names (paths, the current directory,
// deletion, attributes) and brings in the others, one header each: error
// numbers (file_errors.h), the directory search (dir_search.h), text files
// (text_files.h), staged output (staged_output.h), record files
// (record_file.h), and beside them standard output (console.h) and the
// clock (wall_clock.h).
#pragma once

#include <cstdint>
#include <string>

#include "platform/console.h"
#include "platform/dir_search.h"
#include "platform/file_errors.h"
#include "platform/record_file.h"
#include "platform/staged_output.h"
#include "platform/text_files.h"
#include "platform/wall_clock.h"

namespace dos {

// Directory entry attribute bits.
constexpr uint8_t kAttrReadOnly = 1;
constexpr uint8_t kAttrHidden = 2;
constexpr uint8_t kAttrSystem = 4;
constexpr uint8_t kAttrVolume = 8;
constexpr uint8_t kAttrDirectory = 16;
constexpr uint8_t kAttrArchive = 32;

// The host path a DOS name stands for. err receives the error number when
// the name cannot be mapped (invalid drive, bad name); the path is then empty.
std::string HostPath(const std::string& dosname, int16_t& err);

// The current directory in DOS form: "C:\HOME\PAT", "C:\" at the root.
std::string CurrentDirectory();
int16_t ChangeDirectory(const std::string& dosname);

// Deletes an ordinary file. A directory, a read-only file or a file another
// process holds locked is refused with kErrAccessDenied.
int16_t DeleteFile(const std::string& dosname);
// Gives up every lock kept by RecordFile::CloseKeepingLock.
void ReleaseKeptLocks();
// true when an ordinary file (not a directory or device) of that name exists.
bool FileExists(const std::string& dosname);
// true when both names reach the same existing file (same device and inode),
// through any spelling, alias or link.
bool IsSameFile(const std::string& a, const std::string& b);

// Attribute of the entry a name (no wildcards) denotes.
int16_t GetAttribute(const std::string& dosname, uint8_t& attr);

}  // namespace dos

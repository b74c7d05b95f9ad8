// File name checks for the names the user types or passes on the command line.
#pragma once

#include <cstdint>
#include <string>

// true when file_name can serve as the input or output file name: an 8.3
// name, optionally after a drive and an existing directory, that does not
// name a directory. Shows nothing.
bool IsValidFileName(const std::string& file_name);

// true when an ordinary file (normal, read-only or archive; not hidden,
// system or a directory) matches name. A name ending in ":" or "\" is that
// directory with "*.*". Any file-system failure counts as not found.
bool HasOrdinaryFile(const std::string& name);

// true when name (trailing blanks aside, no wildcards) is an ordinary file
// that can be opened for reading: what the input of a job must be.
bool IsReadableFile(const std::string& name);

// File name checks for the names the user types or passes on the command line.
#pragma once

#include <cstdint>
#include <string>

// -1 (TRUE) when INNAME can serve as the input or output file name: an 8.3
// name, optionally after a drive and an existing directory, that does not
// name a directory; 0 (FALSE) otherwise. Shows nothing.
int16_t IsValidFileName(const std::string& file_name);

// true when an ordinary file (normal, read-only or archive; not hidden,
// system or a directory) matches name. A name ending in ":" or "\" is that
// directory with "*.*". Any file-system failure counts as not found.
bool HasOrdinaryFile(const std::string& name);

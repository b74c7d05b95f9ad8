// File-name matching against a listing mask.
#pragma once

#include <cstdint>
#include <string>

// true when filename matches the mask wildcard. Both
// are compared in upper case; zero bytes at the end of the name are ignored.
// "*.*" matches every name; "?" stands for any one character; "*" takes the
// name's characters up to its period (or up to its last character).
bool MatchWildcard(std::string filename, std::string wildcard);

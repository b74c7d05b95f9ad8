// File-name matching against a listing mask.
#pragma once

#include <cstdint>
#include <string>

// TRUE (-1) when FILENAME matches the mask WILDCARD, else FALSE (0). Both
// are compared in upper case; zero bytes at the end of the name are ignored.
// "*.*" matches every name; "?" stands for any one character; "*" takes the
// name's characters up to its period (or up to its last character).
int16_t MatchWildcard(std::string filename, std::string wildcard);

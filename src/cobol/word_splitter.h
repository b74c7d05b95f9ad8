// Word splitter for the command tail and for data description entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Splits a text at runs of semicolons, tabs and blanks. words comes back
// holding the words at indices 1..n (index 0 is unused and empty); an
// empty text, or one of separators only, yields one empty word.
void SplitWords(const std::string& command_line, std::vector<std::string>& words);

// The same split, the words pointing into the text (which must outlive
// them): for callers that only look at the words.
void SplitWords(std::string_view command_line, std::vector<std::string_view>& words);

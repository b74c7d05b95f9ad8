// Splitting a text into words at runs of blanks, tabs and semicolons.
#include "cobol/word_splitter.h"

#include <cstdint>

#include "cobol/blank_scan.h"

namespace {
// Blanks, tabs and semicolons; below 0x3C only, so one test of a bit mask
// tells them.
constexpr uint64_t kSeparatorMask = (uint64_t{1} << ' ') | (uint64_t{1} << '\t') | (uint64_t{1} << ';');
bool IsSeparator(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 64 && ((kSeparatorMask >> u) & 1) != 0;
}

// The first index from i on that holds no separator; n when there is none.
// Runs of separators are mostly blanks (indentation, the blanks after column
// 72 of one line and before the text of the next), passed eight at a time.
std::size_t SkipSeparators(std::string_view text, std::size_t i) {
  for (;;) {
    i = blank_scan::SkipBlanks(text, i);
    if (i == text.size() || !IsSeparator(text[i])) return i;
    ++i;
  }
}

// The index after the word that starts at i. Words are short: a plain loop.
std::size_t WordEnd(std::string_view text, std::size_t i) {
  while (i < text.size() && !IsSeparator(text[i])) ++i;
  return i;
}

// Calls on_word(number, word) for each word, in order, numbered from 1;
// returns the count.
template <class Fn>
std::size_t ForEachWord(std::string_view text, Fn&& on_word) {
  std::size_t count = 0;
  for (std::size_t i = SkipSeparators(text, 0); i < text.size(); i = SkipSeparators(text, i)) {
    const std::size_t end = WordEnd(text, i);
    on_word(++count, text.substr(i, end - i));
    i = end;
  }
  return count;
}
}  // namespace

void SplitWords(const std::string& command_line, std::vector<std::string>& words) {
  // Index 0 is unused: the words are numbered from 1. The strings already in
  // the list are reused.
  if (words.size() < 2) words.resize(2);
  words[0].clear();
  std::size_t count = ForEachWord(command_line, [&](std::size_t k, std::string_view w) {
    if (k >= words.size()) words.emplace_back();
    words[k].assign(w);
  });
  if (count == 0) words[++count].clear();
  words.resize(count + 1);
}

void SplitWords(std::string_view command_line, std::vector<std::string_view>& words) {
  // Index 0 is unused; the views are plain values, so the list is refilled
  // from its start and keeps its capacity from one text to the next.
  words.clear();
  words.emplace_back();
  ForEachWord(command_line, [&](std::size_t, std::string_view w) { words.push_back(w); });
  if (words.size() == 1) words.emplace_back();
}

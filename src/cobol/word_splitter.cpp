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

// The high bit of each of eight bytes that is a separator.
uint64_t Separators(uint64_t eight) {
  return blank_scan::BytesEqual(eight, ' ') | blank_scan::BytesEqual(eight, '\t') | blank_scan::BytesEqual(eight, ';');
}

// The first index from i on whose character is (with is_separator true) or
// is not (false) a separator; n when there is none.
std::size_t FindFrom(std::string_view text, std::size_t i, bool is_separator) {
  const std::size_t n = text.size();
  for (; i + 8 <= n; i += 8) {
    uint64_t marks = Separators(blank_scan::LoadEight(text.data() + i));
    if (!is_separator) marks = ~marks & blank_scan::kHighBits;
    if (marks != 0) return i + blank_scan::FirstMarked(marks);
  }
  while (i < n && IsSeparator(text[i]) != is_separator) ++i;
  return i;
}

// Calls on_word(number, word) for each word, in order, numbered from 1;
// returns the count.
template <class Fn>
std::size_t ForEachWord(std::string_view text, Fn&& on_word) {
  std::size_t count = 0;
  std::size_t i = 0;
  const std::size_t n = text.size();
  for (;;) {
    i = FindFrom(text, i, false);
    if (i == n) break;
    const std::size_t j = FindFrom(text, i, true);
    on_word(++count, text.substr(i, j - i));
    i = j;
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
  words.resize(2);
  words[0] = words[1] = std::string_view();
  std::size_t count = ForEachWord(command_line, [&](std::size_t k, std::string_view w) {
    if (k >= words.size()) words.emplace_back();
    words[k] = w;
  });
  if (count == 0) count = 1;
  words.resize(count + 1);
}

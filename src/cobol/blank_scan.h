// Scans over program text that step over runs of blanks eight bytes at a
// time: fixed-format lines are mostly indentation and trailing blanks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace blank_scan {

constexpr uint64_t kEightBlanks = 0x2020202020202020ULL;

inline uint64_t LoadEight(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// True when one of the eight bytes of v is zero.
inline bool HasZeroByte(uint64_t v) {
  return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0;
}

// True when one of the eight bytes of v equals c.
inline bool HasByte(uint64_t v, char c) {
  return HasZeroByte(v ^ (0x0101010101010101ULL * static_cast<unsigned char>(c)));
}

// The index of the first character from `from` on that is not a blank, or
// text.size() when there is none.
inline std::size_t SkipBlanks(std::string_view text, std::size_t from) {
  const std::size_t n = text.size();
  while (from + 8 <= n && LoadEight(text.data() + from) == kEightBlanks) from += 8;
  while (from < n && text[from] == ' ') ++from;
  return from;
}

// The length of text without its trailing blanks.
inline std::size_t LengthWithoutTrailingBlanks(std::string_view text) {
  std::size_t n = text.size();
  while (n >= 8 && LoadEight(text.data() + n - 8) == kEightBlanks) n -= 8;
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

}  // namespace blank_scan

// Scans over program text eight bytes at a time: fixed-format lines are
// mostly indentation and trailing blanks, and most words are longer than
// the one byte a plain loop looks at per step.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace blank_scan {

constexpr uint64_t kEightBlanks = 0x2020202020202020ULL;
constexpr uint64_t kHighBits = 0x8080808080808080ULL;

// Eight bytes of text with the first in the lowest byte.
inline uint64_t LoadEight(const char* p) {
  uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

// The high bit of every byte of v that is zero, and of no other byte.
inline uint64_t ZeroBytes(uint64_t v) {
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  return ~(((v & kLow7) + kLow7) | v | kLow7);
}

// The high bit of every byte of v that equals c.
inline uint64_t BytesEqual(uint64_t v, char c) {
  return ZeroBytes(v ^ (0x0101010101010101ULL * static_cast<unsigned char>(c)));
}

// The index within the eight bytes of the first byte that a mask of high
// bits marks (the mask is not zero).
inline std::size_t FirstMarked(uint64_t mask) { return static_cast<std::size_t>(std::countr_zero(mask)) / 8; }
inline std::size_t LastMarked(uint64_t mask) { return 7 - static_cast<std::size_t>(std::countl_zero(mask)) / 8; }

// The index of the first character from `from` on that is not a blank, or
// text.size() when there is none.
inline std::size_t SkipBlanks(std::string_view text, std::size_t from) {
  const std::size_t n = text.size();
  for (; from + 8 <= n; from += 8) {
    const uint64_t other = ~BytesEqual(LoadEight(text.data() + from), ' ') & kHighBits;
    if (other != 0) return from + FirstMarked(other);
  }
  while (from < n && text[from] == ' ') ++from;
  return from;
}

// The length of text without its trailing blanks.
inline std::size_t LengthWithoutTrailingBlanks(std::string_view text) {
  std::size_t n = text.size();
  for (; n >= 8; n -= 8) {
    const uint64_t other = ~BytesEqual(LoadEight(text.data() + n - 8), ' ') & kHighBits;
    if (other != 0) return n - 8 + LastMarked(other) + 1;
  }
  while (n > 0 && text[n - 1] == ' ') --n;
  return n;
}

}  // namespace blank_scan

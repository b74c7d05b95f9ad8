// Exact decimal text of a number given as its digits, its sign and the
// places of its picture: the one writer every number decoder ends in.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

namespace decimal_text {

// The most digits a number decoder collects; a longer field is not read.
inline constexpr int kMaxDigits = 80;

// Append for a scale beyond kMaxDigits, appending piece by piece.
inline void AppendWideScale(bool negative, const char* d, int significant, int scale, std::string& out) {
  if (significant == 0) {
    out.append(scale > 0 ? "0." : "0");
    if (scale > 0) out.append(static_cast<size_t>(scale), '0');
    return;
  }
  if (negative) out.push_back('-');
  if (scale < 0) {
    out.append(d, static_cast<size_t>(significant));
    out.append(static_cast<size_t>(-scale), '0');
    return;
  }
  out.append("0.");
  out.append(static_cast<size_t>(scale - significant), '0');
  out.append(d, static_cast<size_t>(significant));
}

// The characters of 00 to 99, and the powers of ten that fit in 64 bits.
inline constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";
inline constexpr int kPow10Count = 20;
inline constexpr uint64_t kPow10[kPow10Count] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000, 100000000000,
    1000000000000, 10000000000000, 100000000000000, 1000000000000000, 10000000000000000, 100000000000000000,
    1000000000000000000, 10000000000000000000u};

// How many decimal digits V (at least 1) has.
inline int DigitCount(uint64_t v) {
  // From the count of bits (1233 / 4096 is about log10(2)), one too few
  // below the next power of ten.
  int t = (64 - std::countl_zero(v)) * 1233 >> 12;
  return t + (v >= kPow10[t] ? 1 : 0);
}

// The decimal digits of V at P, most significant first, two at a time
// from a table; returns the end (at most 20 digits).
inline char* WriteUnsigned(uint64_t v, char* p) {
  if (v < 10) {
    *p = static_cast<char>('0' + v);
    return p + 1;
  }
  char* end = p + DigitCount(v);
  char* q = end;
  // Beyond 4 digits the last 4 are cut off first, so that the two halves'
  // pairs are worked out side by side rather than one after the other.
  while (v >= 10000) {
    uint64_t rest = v / 10000;
    auto low = static_cast<uint32_t>(v - rest * 10000);
    std::memcpy(q - 2, kDigitPairs + 2 * (low % 100), 2);
    std::memcpy(q - 4, kDigitPairs + 2 * (low / 100), 2);
    q -= 4;
    v = rest;
  }
  if (v >= 100) {
    std::memcpy(q - 2, kDigitPairs + 2 * (v % 100), 2);
    q -= 2;
    v /= 100;
  }
  if (v >= 10) {
    std::memcpy(q - 2, kDigitPairs + 2 * v, 2);
  } else {
    q[-1] = static_cast<char>('0' + v);
  }
  return end;
}

// The room Write needs: a sign, "0.", the zeros of the scale and the digits.
inline constexpr int kMaxText = 2 * kMaxDigits + 4;

// The last WIDTH digits of V written backwards from END, zeros in front
// where V has fewer; V is left with the digits before them.
inline void TakeDigits(uint64_t& v, int width, char* end) {
  for (; width >= 2; width -= 2, v /= 100) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
  }
  if (width > 0) {
    end[-1] = static_cast<char>('0' + v % 10);
    v /= 10;
  }
}

// The value V times 10 to the -SCALE (|SCALE| at most kMaxDigits), NEGATIVE
// for below zero, written at P (room for kMaxText bytes) as Write writes
// it; returns the end. The count of digits fixes where each goes: the
// places are written from the end back to the point, then the whole part.
inline char* WriteScaled(bool negative, uint64_t v, int scale, char* p) {
  if (v == 0) {
    // Zero keeps the places of its scale: "0", "0.00".
    *p++ = '0';
    if (scale <= 0) return p;
    *p++ = '.';
    for (int i = 0; i < scale; ++i) p[i] = '0';
    return p + scale;
  }
  *p = '-';
  p += negative ? 1 : 0;
  if (scale <= 0) {
    p = WriteUnsigned(v, p);
    if (scale == 0) return p;  // the common case, without a call to memset
    std::memset(p, '0', static_cast<size_t>(-scale));
    return p - scale;
  }
  int whole = std::max(DigitCount(v) - scale, 0);
  char* point = p + std::max(whole, 1);
  *point = '.';
  char* end = point + 1 + scale;
  TakeDigits(v, scale, end);
  if (whole == 0) *p = '0';  // a value below 1
  else TakeDigits(v, whole, point);
  return end;
}

// Writes the text Append appends at P (room for kMaxText bytes) and
// returns its end, for COUNT digits whose first significant one is at
// FIRST (COUNT for zero); COPY(q, a, b) writes the digits a to b-1 at q
// and returns the end. |SCALE| is at most kMaxDigits. The text is a JSON
// number as it stands. Inline where it is used: in the loop of a flat
// record the call per zoned field cost more than the larger loop.
template <class CopyRun>
[[gnu::always_inline]] inline char* WriteRuns(bool negative, int count, int first, int scale, CopyRun copy, char* p) {
  if (first == count) {
    // Zero keeps the places of its scale: "0", "0.00".
    *p++ = '0';
    if (scale > 0) *p++ = '.';
    for (int i = 0; i < scale; ++i) *p++ = '0';
    return p;
  }
  if (negative) *p++ = '-';
  int point = count - scale;  // digits before the point
  if (scale <= 0) {
    p = copy(p, first, count);
    for (int i = 0; i < -scale; ++i) *p++ = '0';
  } else if (point > first) {
    p = copy(p, first, point);
    *p++ = '.';
    p = copy(p, point, count);
  } else {
    *p++ = '0';
    *p++ = '.';
    for (int i = point; i < first; ++i) *p++ = '0';
    p = copy(p, first, count);
  }
  return p;
}

// The same for the COUNT digits given by DIGIT(i) ('0'-'9', most
// significant first), read one at a time where they are (a decoder's
// bytes, or a buffer just written).
template <class DigitAt>
inline char* WriteWith(bool negative, int count, int scale, DigitAt digit, char* p) {
  int first = 0;
  while (first < count && digit(first) == '0') ++first;
  auto copy = [&digit](char* q, int a, int b) {
    for (int i = a; i < b; ++i) *q++ = digit(i);
    return q;
  };
  return WriteRuns(negative, count, first, scale, copy, p);
}

inline char* Write(bool negative, const char* digits, int count, int scale, char* p) {
  return WriteWith(negative, count, scale, [digits](int i) { return digits[i]; }, p);
}

// Appends the value of DIGITS (COUNT characters '0'-'9', most significant
// first) with SCALE places: positive, the last SCALE digits are the
// fraction and all of them are written ("-12.50", "0.005"); negative, the
// value is the digits times 10 to the -SCALE ("12300"). Leading zeros are
// dropped and a zero is never negative ("0", "0.00"). COUNT is at most
// kMaxDigits.
inline void Append(bool negative, const char* digits, int count, int scale, std::string& out) {
  if (scale > kMaxDigits || -scale > kMaxDigits) {
    int first = 0;
    while (first < count && digits[first] == '0') ++first;
    AppendWideScale(negative, digits + first, count - first, scale, out);
    return;
  }
  // The text is put together on the stack and appended once.
  char text[kMaxText];
  char* end = Write(negative, digits, count, scale, text);
  out.append(text, static_cast<size_t>(end - text));
}

}  // namespace decimal_text

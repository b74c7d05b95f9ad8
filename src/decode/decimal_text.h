// Exact decimal text of a number given as its digits, its sign and the
// places of its picture: the one writer every number decoder ends in.
#pragma once

#include <string>

namespace decimal_text {

// The most digits a number decoder collects; a longer field is not read.
inline constexpr int kMaxDigits = 80;

// Appends the value of DIGITS (COUNT characters '0'-'9', most significant
// first) with SCALE places: positive, the last SCALE digits are the
// fraction and all of them are written ("-12.50", "0.005"); negative, the
// value is the digits times 10 to the -SCALE ("12300"). Leading zeros are
// dropped and a zero is never negative ("0", "0.00"). COUNT is at most
// kMaxDigits.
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

inline void Append(bool negative, const char* digits, int count, int scale, std::string& out) {
  int first = 0;
  while (first < count && digits[first] == '0') ++first;
  int significant = count - first;
  // The text is put together on the stack and appended once; the longest
  // is a sign, "0.", the zeros of the scale and the digits.
  char text[2 * kMaxDigits + 4];
  if (scale > kMaxDigits || -scale > kMaxDigits) {
    AppendWideScale(negative, digits + first, significant, scale, out);
    return;
  }
  char* p = text;
  if (significant > 0 && negative) *p++ = '-';
  const char* d = digits + first;
  if (scale <= 0) {
    if (significant == 0) {
      out.push_back('0');
      return;
    }
    for (int i = 0; i < significant; ++i) *p++ = d[i];
    for (int i = 0; i < -scale; ++i) *p++ = '0';
  } else if (int whole = significant - scale; whole > 0) {  // digits before the point
    for (int i = 0; i < whole; ++i) *p++ = d[i];
    *p++ = '.';
    for (int i = whole; i < significant; ++i) *p++ = d[i];
  } else {
    *p++ = '0';
    *p++ = '.';
    for (int i = 0; i < -whole; ++i) *p++ = '0';
    for (int i = 0; i < significant; ++i) *p++ = d[i];
  }
  out.append(text, static_cast<size_t>(p - text));
}

}  // namespace decimal_text

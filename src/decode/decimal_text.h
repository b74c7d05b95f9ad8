// Exact decimal text of a number given as its digits, its sign and the
// places of its picture: the one writer every number decoder ends in.
#pragma once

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

// The room Write needs: a sign, "0.", the zeros of the scale and the digits.
inline constexpr int kMaxText = 2 * kMaxDigits + 4;

// Writes the text Append appends at P (room for kMaxText bytes) and
// returns its end; |SCALE| is at most kMaxDigits. The text is a JSON
// number as it stands.
inline char* Write(bool negative, const char* digits, int count, int scale, char* p) {
  int first = 0;
  while (first < count && digits[first] == '0') ++first;
  int significant = count - first;
  const char* d = digits + first;
  if (significant == 0) {
    // Zero keeps the places of its scale: "0", "0.00".
    *p++ = '0';
    if (scale > 0) {
      *p++ = '.';
      for (int i = 0; i < scale; ++i) *p++ = '0';
    }
    return p;
  }
  if (negative) *p++ = '-';
  if (scale <= 0) {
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
  return p;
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

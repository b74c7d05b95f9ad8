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
// dropped and a zero is never negative ("0", "0.00").
inline void Append(bool negative, const char* digits, int count, int scale, std::string& out) {
  int first = 0;
  while (first < count && digits[first] == '0') ++first;
  int significant = count - first;
  if (significant > 0 && negative) out.push_back('-');
  if (scale <= 0) {
    if (significant == 0) {
      out.push_back('0');
      return;
    }
    out.append(digits + first, static_cast<size_t>(significant));
    out.append(static_cast<size_t>(-scale), '0');
    return;
  }
  int whole = significant - scale;  // digits before the point
  if (whole > 0) {
    out.append(digits + first, static_cast<size_t>(whole));
    out.push_back('.');
    out.append(digits + first + whole, static_cast<size_t>(scale));
    return;
  }
  out.append("0.", 2);
  out.append(static_cast<size_t>(-whole), '0');
  out.append(digits + first, static_cast<size_t>(significant));
}

}  // namespace decimal_text

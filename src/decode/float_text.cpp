// Floating-point items as the shortest decimal text that reads back to the
// same value. IEEE values go through std::to_chars. An IBM value is held
// exactly: a short one (24-bit fraction) in a double, a long one (56-bit,
// more than a double holds) in the 64-bit significand of x86's long
// double; its text is the fewest
// significant digits whose nearest IBM value of the same length is the
// value itself, checked against the IBM neighbours' spacing (a hex
// fraction has 0 to 3 bits fewer than its length, so a float's or a
// double's shortest text is sometimes longer than needed and, for the
// long form, sometimes not enough).
#include "decode/float_text.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "decode/number_fields.h"

namespace {

static_assert(std::numeric_limits<long double>::digits >= 64, "IBM long values need a 64-bit significand");

using number_fields::Invalid;
using number_fields::kValue;

// An IBM value, its magnitude exact in T (double for the short form,
// long double for the long), with the spacing of the IBM values just
// above and just below it.
template <typename T>
struct IbmValue {
  T magnitude;
  T up, down;
  // The middle of the values that read back to this one (not the value
  // itself when down is the smaller spacing): the nearest text of a few
  // digits to it lies among them whenever any text of as many digits does.
  T center;
};

// FRACTION of BITS bits (24 or 56) times 16 to the EXPONENT - 64.
template <typename T>
IbmValue<T> MakeIbmValue(uint64_t fraction, int exponent, int bits) {
  // Normalised (leading hex digit not 0) where the exponent allows: the
  // finest spacing the format has near the value.
  uint64_t lowest_normal = uint64_t{1} << (bits - 4);
  while (fraction < lowest_normal && exponent > 0) {
    fraction <<= 4;
    --exponent;
  }
  int unit = 4 * (exponent - 64) - bits;
  IbmValue<T> v{std::ldexp(static_cast<T>(fraction), unit), std::ldexp(T{1}, unit), 0, 0};
  // Below the smallest normalised fraction the next value has one more
  // leading hex zero, so it lies 16 times closer.
  v.down = fraction == lowest_normal && exponent > 0 ? v.up / 16 : v.up;
  v.center = v.magnitude + (v.up - v.down) / 4;  // exact: at most 6 bits below the fraction
  return v;
}

// The center rounded to DIGITS significant digits, "d.ddde+XX", when
// the IBM value nearest that text is the value itself; 0 when it is not.
// The midpoints to the neighbours are exact in T (the fraction and two
// to five more bits), and the text read back lies strictly between them
// only if the text itself does; a text that reads back onto a midpoint
// counts as not near.
template <typename T>
size_t RoundTrips(const IbmValue<T>& v, int digits, char* buf, size_t size) {
  auto r = std::to_chars(buf, buf + size, v.center, std::chars_format::scientific, digits - 1);
  T back = 0;
  std::from_chars(buf, r.ptr, back, std::chars_format::scientific);
  bool near = back > v.magnitude - v.down / 2 && back < v.magnitude + v.up / 2;
  return near ? static_cast<size_t>(r.ptr - buf) : 0;
}

// "d.ddde+XX" written as a JSON number: plain for exponents from -7 to 20,
// else "d.ddde+XX" without trailing zeros.
void AppendScientificAsNumber(const char* text, size_t length, std::string& out) {
  const char* e = static_cast<const char*>(std::memchr(text, 'e', length));
  int exponent = 0;
  std::from_chars(e + (e[1] == '+' ? 2 : 1), text + length, exponent);
  char digits[32];
  int n = 0;
  for (const char* p = text; p < e; ++p) {
    if (*p != '.') digits[n++] = *p;
  }
  while (n > 1 && digits[n - 1] == '0') --n;
  if (exponent < -7 || exponent > 20) {
    out.push_back(digits[0]);
    if (n > 1) {
      out.push_back('.');
      out.append(digits + 1, static_cast<size_t>(n - 1));
    }
    out.append(e, static_cast<size_t>(text + length - e));
    return;
  }
  if (exponent < 0) {
    out.append("0.");
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out.append(digits, static_cast<size_t>(n));
    return;
  }
  int whole = exponent + 1;
  if (n <= whole) {
    out.append(digits, static_cast<size_t>(n));
    out.append(static_cast<size_t>(whole - n), '0');
    return;
  }
  out.append(digits, static_cast<size_t>(whole));
  out.push_back('.');
  out.append(digits + whole, static_cast<size_t>(n - whole));
}

// The shortest text that reads back to VALUE as a T.
template <typename T>
void AppendShortest(T value, std::string& out) {
  if (value < 0) {
    out.push_back('-');
    value = -value;
  }
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  AppendScientificAsNumber(buf, static_cast<size_t>(r.ptr - buf), out);
}

FieldResult DecodeIeee(int length, uint64_t word, std::string& out) {
  if (length == 4) {
    auto f = std::bit_cast<float>(static_cast<uint32_t>(word));
    if (!std::isfinite(f)) return Invalid("an IEEE infinity or NaN");
    if (f == 0) f = 0;  // no "-0"
    AppendShortest(f, out);
  } else {
    auto d = std::bit_cast<double>(word);
    if (!std::isfinite(d)) return Invalid("an IEEE infinity or NaN");
    if (d == 0) d = 0;
    AppendShortest(d, out);
  }
  return kValue;
}

// The significant digits of the shortest text of the double nearest V:
// where the search for the shortest IBM text starts.
template <typename T>
int DoubleDigits(T v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(v), std::chars_format::scientific);
  int n = 0;
  for (const char* p = buf; p < r.ptr && *p != 'e'; ++p) n += *p >= '0' && *p <= '9';
  return n;
}

// The shortest text of V. Fewer digits never round-trip when more do not,
// so the search walks from the double's length down while the text still
// reads back, or up until it does; 17 digits always set a double apart
// and 21 a long double.
template <typename T>
void AppendShortestIbm(const IbmValue<T>& v, std::string& out) {
  const int most = sizeof(T) == sizeof(double) ? 17 : 21;
  char buf[64], best[64];
  size_t best_n = 0;
  int n = DoubleDigits(v.magnitude);
  if (n > most) n = most;
  if (size_t len = RoundTrips(v, n, buf, sizeof buf); len != 0) {
    do {
      std::memcpy(best, buf, len);
      best_n = len;
      --n;
    } while (n >= 1 && (len = RoundTrips(v, n, buf, sizeof buf)) != 0);
  } else {
    for (++n; n <= most && best_n == 0; ++n) {
      best_n = RoundTrips(v, n, best, sizeof best);
    }
  }
  if (best_n == 0) {
    AppendShortest(v.magnitude, out);  // T's own shortest text reads back exactly
    return;
  }
  AppendScientificAsNumber(best, best_n, out);
}

// An IBM value of LENGTH bytes (4: 24-bit fraction, 8: 56-bit).
void AppendIbm(uint64_t word, int length, std::string& out) {
  int bits = length == 4 ? 24 : 56;
  uint64_t fraction = word & ((uint64_t{1} << bits) - 1);
  if (fraction == 0) {
    out.push_back('0');
    return;
  }
  int top = length * 8 - 1;  // the sign bit
  int exponent = static_cast<int>((word >> (top - 7)) & 0x7F);
  if ((word >> top) != 0) out.push_back('-');
  if (length == 4) {
    AppendShortestIbm(MakeIbmValue<double>(fraction, exponent, bits), out);
  } else {
    AppendShortestIbm(MakeIbmValue<long double>(fraction, exponent, bits), out);
  }
}

}  // namespace

FieldResult DecodeFloatField(const FieldFormat& format, const uint8_t* bytes, std::string& out) {
  if (format.length != 4 && format.length != 8) return Invalid("a floating-point item of other than 4 or 8 bytes");
  ByteOrder order = format.float_format == FloatFormat::kIeeeLittle ? ByteOrder::kLittle : ByteOrder::kBig;
  uint64_t word = number_fields::ReadUnsigned64(bytes, format.length, order);
  if (format.float_format != FloatFormat::kIbmHex) return DecodeIeee(format.length, word, out);
  AppendIbm(word, format.length, out);
  return kValue;
}

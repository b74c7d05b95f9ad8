// The number decoders of zoned, packed, binary and pointer items, inline
// for the decoder's loop over the fields of a record: each reads and checks
// the field's bytes, then writes the digits where they were found with the
// item's scale, straight into the output. DecodeField (field_decoders.cpp)
// ends in the same readers.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "decode/code_page.h"
#include "decode/decimal_text.h"
#include "decode/field_decoders.h"

namespace number_fields {

inline FieldResult Invalid(const char* reason) { return {FieldOutcome::kInvalid, reason, -1, 0}; }
inline FieldResult InvalidAt(const char* reason, const uint8_t* bytes, int at) {
  return {FieldOutcome::kInvalid, reason, at, bytes[at]};
}
inline constexpr FieldResult kValue{};
// A reader's way out for a field without a value: RESULT says why.
inline bool Fail(FieldResult& result, const FieldResult& why) {
  result = why;
  return false;
}
inline constexpr FieldResult kEmptyResult{FieldOutcome::kEmpty, nullptr, -1, 0};

// A number's field that holds no value: every byte a space, or every byte
// LOW-VALUES.
inline bool IsBlank(const uint8_t* bytes, int length, uint8_t space) {
  uint8_t first = bytes[0];
  if (first != space && first != 0) return false;
  for (int i = 1; i < length; ++i) {
    if (bytes[i] != first) return false;
  }
  return true;
}

// The digits of a number as its decoder reads them, before they are
// written with the item's scale.
struct NumberDigits {
  enum class Source : uint8_t { kText, kZoned, kPacked };
  Source source = Source::kText;
  const char* text = nullptr;      // kText: the digits as characters
  const uint8_t* bytes = nullptr;  // kZoned: the digit bytes; kPacked: the field
  uint8_t zero = '0';              // kZoned: the byte of the digit 0
  int sign_at = -1;                // kZoned: the digit the sign byte carries, and its value
  char sign_digit = '0';
  int count = 0;
  bool negative = false;
  char buf[48];  // binary: the digits, written by decimal_text::WriteUnsigned
};

// Calls F with the digits of NUMBER as a function from a position (0 for
// the most significant) to its character, read where the decoder found them.
template <class F>
inline auto WithDigits(const NumberDigits& number, F f) {
  switch (number.source) {
    case NumberDigits::Source::kZoned:
      return f([&number](int i) {
        return i == number.sign_at ? number.sign_digit : static_cast<char>('0' + (number.bytes[i] - number.zero));
      });
    case NumberDigits::Source::kPacked:
      return f([&number](int i) {
        uint8_t b = number.bytes[i >> 1];
        return static_cast<char>('0' + ((i & 1) != 0 ? (b & 0x0F) : (b >> 4)));
      });
    case NumberDigits::Source::kText:
      break;
  }
  return f([&number](int i) { return number.text[i]; });
}

// ---- Zoned decimal ----

// What the byte that carries the sign of a zoned number stands for.
// Entries: the digit in the low 4 bits, kNeg for a negative sign, kBad for
// a byte that is no signed digit.
inline constexpr uint8_t kNeg = 0x10, kBad = 0xFF;

constexpr std::array<uint8_t, 256> EbcdicSignedDigits() {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int zone = b >> 4, digit = b & 0x0F;
    if (digit > 9 || zone < 0xA) {
      t[b] = kBad;
    } else {
      t[b] = static_cast<uint8_t>(digit | (zone == 0xB || zone == 0xD ? kNeg : 0));
    }
  }
  return t;
}

// Plain digits; 0x70-0x79 for a negative digit; the overpunch letters an
// EBCDIC-to-ASCII transfer leaves: '{' 'A'-'I' positive, '}' 'J'-'R'
// negative.
constexpr std::array<uint8_t, 256> AsciiSignedDigits() {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = kBad;
  for (int d = 0; d < 10; ++d) {
    t['0' + d] = static_cast<uint8_t>(d);
    t[0x70 + d] = static_cast<uint8_t>(d | kNeg);
  }
  t['{'] = 0;
  t['}'] = kNeg;
  for (int d = 1; d < 10; ++d) {
    t['A' + d - 1] = static_cast<uint8_t>(d);
    t['J' + d - 1] = static_cast<uint8_t>(d | kNeg);
  }
  return t;
}

inline constexpr std::array<uint8_t, 256> kEbcdicSignedDigits = EbcdicSignedDigits();
inline constexpr std::array<uint8_t, 256> kAsciiSignedDigits = AsciiSignedDigits();

inline bool ReadZoned(const FieldFormat& format, const uint8_t* bytes, const CodePage& page, NumberDigits& number,
                      FieldResult& result) {
  if (format.length < 1) return Fail(result, Invalid("a zoned number of no bytes"));
  if (IsBlank(bytes, format.length, page.Space())) return Fail(result, kEmptyResult);
  const uint8_t* digits = bytes;
  int count = format.length;
  bool separate = format.sign == SignPosition::kLeadingSeparate || format.sign == SignPosition::kTrailingSeparate;
  bool leading = format.sign == SignPosition::kLeading || format.sign == SignPosition::kLeadingSeparate;
  bool negative = false;
  if (separate) {
    if (count < 2) return Fail(result, Invalid("a zoned number with a separate sign and no digits"));
    int at = leading ? 0 : count - 1;
    if (bytes[at] == page.Minus()) {
      negative = true;
    } else if (bytes[at] != page.Plus()) {
      return Fail(result, InvalidAt("the separate sign is neither + nor -", bytes, at));
    }
    digits += leading ? 1 : 0;
    --count;
  }
  if (count > decimal_text::kMaxDigits) return Fail(result, Invalid("a zoned number of more digits than are read"));
  // The byte that carries the sign when it is not separate: the first
  // with SIGN LEADING, else the last (also for unsigned items, whose
  // sign is read as stored). The bytes before it are checked first, as
  // a reader going left to right finds the first bad one.
  bool sign_leads = !separate && leading, sign_trails = !separate && !leading;
  int offset = static_cast<int>(digits - bytes);
  const std::array<uint8_t, 256>& signed_digits = page.IsEbcdic() ? kEbcdicSignedDigits : kAsciiSignedDigits;
  auto read_sign = [&](int i) {
    uint8_t v = signed_digits[digits[i]];
    if (v == kBad) return false;
    negative = (v & kNeg) != 0;
    number.sign_at = i;
    number.sign_digit = static_cast<char>('0' + (v & 0x0F));
    return true;
  };
  if (sign_leads && !read_sign(0))
    return Fail(result, InvalidAt("the sign position holds no signed digit", bytes, offset));
  uint8_t zero = page.Digit(0);
  for (int i = sign_leads ? 1 : 0, end = sign_trails ? count - 1 : count; i < end; ++i) {
    if (static_cast<uint8_t>(digits[i] - zero) > 9) return Fail(result, InvalidAt("not a digit", bytes, offset + i));
  }
  if (sign_trails && !read_sign(count - 1)) {
    return Fail(result, InvalidAt("the sign position holds no signed digit", bytes, offset + count - 1));
  }
  number.source = NumberDigits::Source::kZoned;
  number.bytes = digits;
  number.zero = zero;
  number.count = count;
  number.negative = negative;
  return true;
}

// ---- Packed decimal ----

// Whether each byte is two decimal digits (no nibble above 9).
constexpr std::array<bool, 256> PackedDigits() {
  std::array<bool, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = b >> 4 <= 9 && (b & 0x0F) <= 9;
  return t;
}
inline constexpr std::array<bool, 256> kPackedDigits = PackedDigits();

// The two digit characters of each byte of decimal digits.
constexpr std::array<std::array<char, 2>, 256> PackedPairs() {
  std::array<std::array<char, 2>, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = {static_cast<char>('0' + (b >> 4)), static_cast<char>('0' + (b & 0x0F))};
  return t;
}
inline constexpr std::array<std::array<char, 2>, 256> kPackedPairs = PackedPairs();

// Checks a packed item's bytes: true with NEGATIVE set for a value, false
// with RESULT saying why for none.
inline bool CheckPacked(const FieldFormat& format, const uint8_t* bytes, const CodePage& page, bool& negative,
                        FieldResult& result) {
  if (format.length < 1) return Fail(result, Invalid("a packed number of no bytes"));
  if (format.length * 2 - 1 > decimal_text::kMaxDigits)
    return Fail(result, Invalid("a packed number of more digits than are read"));
  if (IsBlank(bytes, format.length, page.Space())) return Fail(result, kEmptyResult);
  int last = format.length - 1;
  for (int i = 0; i < last; ++i) {
    if (!kPackedDigits[bytes[i]]) return Fail(result, InvalidAt("a digit nibble above 9", bytes, i));
  }
  uint8_t b = bytes[last];
  if (b >> 4 > 9) return Fail(result, InvalidAt("a digit nibble above 9", bytes, last));
  uint8_t sign = b & 0x0F;
  if (sign < 0xA) return Fail(result, InvalidAt("the sign nibble is a digit", bytes, last));
  // C, A, E and F positive (F: unsigned), D and B negative; an unsigned
  // item's sign is read as stored.
  negative = sign == 0xB || sign == 0xD;
  return true;
}

inline bool ReadPacked(const FieldFormat& format, const uint8_t* bytes, const CodePage& page, NumberDigits& number,
                       FieldResult& result) {
  if (!CheckPacked(format, bytes, page, number.negative, result)) return false;
  number.source = NumberDigits::Source::kPacked;
  number.bytes = bytes;
  number.count = 2 * format.length - 1;
  return true;
}

// ---- Binary and pointer ----

// The common widths in one load.
template <class Word>
inline uint64_t LoadWord(const uint8_t* bytes, ByteOrder order) {
  Word w;
  std::memcpy(&w, bytes, sizeof w);
  bool swap = (order == ByteOrder::kBig) == (std::endian::native == std::endian::little);
  if (swap) {
    if constexpr (sizeof w == 2) w = __builtin_bswap16(w);
    if constexpr (sizeof w == 4) w = __builtin_bswap32(w);
    if constexpr (sizeof w == 8) w = __builtin_bswap64(w);
  }
  return w;
}

inline uint64_t ReadUnsigned64(const uint8_t* bytes, int length, ByteOrder order) {
  switch (length) {
    case 1:
      return bytes[0];
    case 2:
      return LoadWord<uint16_t>(bytes, order);
    case 4:
      return LoadWord<uint32_t>(bytes, order);
    case 8:
      return LoadWord<uint64_t>(bytes, order);
    default:
      break;
  }
  uint64_t v = 0;
  if (order == ByteOrder::kBig) {
    for (int i = 0; i < length; ++i) v = (v << 8) | bytes[i];
  } else {
    for (int i = length - 1; i >= 0; --i) v = (v << 8) | bytes[i];
  }
  return v;
}

// The magnitude of an item of up to 8 bytes; NEGATIVE set for a signed one below zero.
inline uint64_t BinaryMagnitude(const FieldFormat& format, const uint8_t* bytes, bool is_signed, bool& negative) {
  uint64_t v = ReadUnsigned64(bytes, format.length, format.byte_order);
  int bits = format.length * 8;
  negative = is_signed && ((v >> (bits - 1)) & 1) != 0;
  if (negative) {
    // The magnitude of the two's complement value, in the field's width.
    uint64_t mask = bits == 64 ? ~uint64_t{0} : ((uint64_t{1} << bits) - 1);
    v = ((~v) + 1) & mask;
    if (v == 0) v = uint64_t{1} << 63;  // the most negative 8-byte value
  }
  return v;
}

inline void ReadBinary64(const FieldFormat& format, const uint8_t* bytes, bool is_signed, NumberDigits& number) {
  bool negative = false;
  uint64_t v = BinaryMagnitude(format, bytes, is_signed, negative);
  number.text = number.buf;
  number.count = static_cast<int>(decimal_text::WriteUnsigned(v, number.buf) - number.buf);
  number.negative = negative;
}

// Binary items of 9 to 16 bytes (field_decoders.cpp).
void ReadBinaryWide(const FieldFormat& format, const uint8_t* bytes, bool is_signed, NumberDigits& number);

inline bool ReadBinary(const FieldFormat& format, const uint8_t* bytes, bool is_signed, NumberDigits& number,
                       FieldResult& result) {
  if (format.length < 1 || format.length > 16) return Fail(result, Invalid("a binary number of other than 1 to 16 bytes"));
  if (format.length <= 8) ReadBinary64(format, bytes, is_signed, number);
  else ReadBinaryWide(format, bytes, is_signed, number);
  return true;
}

// The digits of a zoned, packed, binary or pointer item.
inline bool ReadNumber(const FieldFormat& format, const uint8_t* bytes, const CodePage& page, NumberDigits& number,
                       FieldResult& result) {
  switch (format.kind) {
    case FieldKind::kZoned:
      return ReadZoned(format, bytes, page, number, result);
    case FieldKind::kPacked:
      return ReadPacked(format, bytes, page, number, result);
    case FieldKind::kBinary:
      return ReadBinary(format, bytes, format.is_signed, number, result);
    default:
      return ReadBinary(format, bytes, false, number, result);  // kPointer
  }
}

// ---- Zoned decimal without a digit buffer ----

inline constexpr uint64_t kOnes = 0x0101010101010101u;

inline uint64_t LoadWord8(const uint8_t* bytes) {
  uint64_t w;
  std::memcpy(&w, bytes, 8);
  return w;
}

// Whether all 8 bytes of W are digits of the zone ZONE (kOnes times the
// byte of 0, whose low nibble is 0): the zone in each high nibble, 0-9 in
// each low one (adding 6 to a low nibble above 9 carries into its high one).
inline bool AllDigits(uint64_t w, uint64_t zone) {
  constexpr uint64_t kHigh = 0xF0F0F0F0F0F0F0F0u, kLow = 0x0F0F0F0F0F0F0F0Fu;
  return (w & kHigh) == zone && (((w & kLow) + 6 * kOnes) & kHigh) == 0;
}

// Whether the N bytes are digits of that zone, 8 at a time (the last word
// overlapping the one before it).
inline bool DigitRun(const uint8_t* bytes, int n, uint64_t zone) {
  if (n < 8) {
    auto zero = static_cast<uint8_t>(zone);
    for (int i = 0; i < n; ++i) {
      if (static_cast<uint8_t>(bytes[i] - zero) > 9) return false;
    }
    return true;
  }
  for (int i = 0; i + 8 <= n; i += 8) {
    if (!AllDigits(LoadWord8(bytes + i), zone)) return false;
  }
  return n % 8 == 0 || AllDigits(LoadWord8(bytes + n - 8), zone);
}

// How many of the N bytes of the run are the digit 0 before the first that is not.
inline int ZeroRun(const uint8_t* bytes, int n, uint64_t zone) {
  int i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    for (; i + 8 <= n; i += 8) {
      uint64_t other = LoadWord8(bytes + i) ^ zone;
      if (other != 0) return i + std::countr_zero(other) / 8;
    }
  }
  while (i < n && bytes[i] == static_cast<uint8_t>(zone)) ++i;
  return i;
}

// The N digit bytes as characters at P (room for N + 8), BIAS (kOnes times
// the byte of 0 less '0') taken from each; returns the end. Every byte but
// the run's last is a digit: a borrow from the last is lost beyond it.
inline char* CopyDigits(const uint8_t* bytes, int n, uint64_t bias, char* p) {
  if (n < 8) {
    auto b = static_cast<uint8_t>(bias);
    for (int i = 0; i < n; ++i) p[i] = static_cast<char>(bytes[i] - b);
    return p + n;
  }
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w = LoadWord8(bytes + i) - bias;
    std::memcpy(p + i, &w, 8);
  }
  if (i < n) {
    uint64_t w = LoadWord8(bytes + n - 8) - bias;
    std::memcpy(p + n - 8, &w, 8);
  }
  return p + n;
}

// A zoned item with its sign in the last byte (or unsigned), in a page
// whose digits are one zone with 0-9 in the low nibble: its value written
// at P (room for decimal_text::kMaxText) straight from its bytes, P moved
// past it. False, with nothing written, for a field the general reader is
// to look at: blank, a byte that is not a digit, a sign byte it does not
// know, more digits than are read.
// Inline in the decoder's loop over a flat record, as WritePacked.
[[gnu::always_inline]] inline bool WriteZonedFast(const FieldFormat& format, const uint8_t* bytes, const CodePage& page,
                                                  char*& p) {
  int count = format.length;
  if (count < 1 || count > decimal_text::kMaxDigits) return false;
  uint8_t zero = page.Digit(0);
  uint64_t zone = kOnes * zero;
  int body = count - 1;
  if (!DigitRun(bytes, body, zone)) return false;
  uint8_t v = (page.IsEbcdic() ? kEbcdicSignedDigits : kAsciiSignedDigits)[bytes[body]];
  if (v == kBad) return false;
  char last = static_cast<char>('0' + (v & 0x0F));
  int first = ZeroRun(bytes, body, zone);
  if (first == body && last == '0') first = count;
  uint64_t bias = kOnes * static_cast<uint8_t>(zero - '0');
  // The digits come from the field's bytes; the last one, the sign byte's,
  // is put right after its run is copied.
  auto copy = [&](char* q, int a, int b) {
    q = CopyDigits(bytes + a, b - a, bias, q);
    if (b == count) q[-1] = last;
    return q;
  };
  p = decimal_text::WriteRuns((v & kNeg) != 0, count, first, format.scale, copy, p);
  return true;
}

// The digits A to B-1 of a packed number (two a byte, the first in the
// high nibble) at P, whole bytes two digits at a time; returns the end.
inline char* CopyPackedDigits(const uint8_t* bytes, int a, int b, char* p) {
  int i = a;
  if ((i & 1) != 0 && i < b) {
    *p++ = static_cast<char>('0' + (bytes[i >> 1] & 0x0F));
    ++i;
  }
  for (; i + 1 < b; i += 2, p += 2) std::memcpy(p, kPackedPairs[bytes[i >> 1]].data(), 2);
  if (i < b) *p++ = static_cast<char>('0' + (bytes[i >> 1] >> 4));
  return p;
}

// Each byte of two decimal digits as its value 0-99; kBadPair (a bit no
// value has) where a nibble is above 9.
inline constexpr uint8_t kBadPair = 0x80;
constexpr std::array<uint8_t, 256> PackedValues() {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = kPackedDigits[b] ? static_cast<uint8_t>(10 * (b >> 4) + (b & 0x0F)) : kBadPair;
  return t;
}
inline constexpr std::array<uint8_t, 256> kPackedValues = PackedValues();

// The most bytes of a packed item whose value fits in 64 bits (19 digits).
inline constexpr int kPackedWordBytes = 10;

// A packed item of 1 to kPackedWordBytes bytes: its value worked out as an
// integer, two digits a byte, and written with the item's scale at P, P
// moved past it. False, with nothing written, for bytes that are no
// packed number (a blank field among them: its last byte has no sign).
inline bool WritePackedWord(const FieldFormat& format, const uint8_t* bytes, char*& p) {
  int last = format.length - 1;
  uint64_t v = 0;
  uint8_t bad = 0;
  for (int i = 0; i < last; ++i) {
    uint8_t pair = kPackedValues[bytes[i]];
    bad |= pair;
    v = v * 100 + pair;  // meaningless once a bad byte is in, and then not used
  }
  uint8_t b = bytes[last], sign = b & 0x0F;
  if ((bad & kBadPair) != 0 || b >> 4 > 9 || sign < 0xA) return false;
  // C, A, E and F positive (F: unsigned), D and B negative; an unsigned
  // item's sign is read as stored.
  p = decimal_text::WriteScaled(sign == 0xB || sign == 0xD, v * 10 + (b >> 4), format.scale, p);
  return true;
}

// A packed item's value at P (room for decimal_text::kMaxText), P moved
// past it. False, with nothing written, for a field without a value.
// Inline in the decoder's loop over a flat record: a call per field costs
// more there than the larger loop.
[[gnu::always_inline]] inline bool WritePacked(const FieldFormat& format, const uint8_t* bytes, const CodePage& page,
                                               char*& p) {
  if (format.length >= 1 && format.length <= kPackedWordBytes) return WritePackedWord(format, bytes, p);
  bool negative = false;
  FieldResult unused;  // the reason is DecodeField's to give
  if (!CheckPacked(format, bytes, page, negative, unused)) return false;
  int count = 2 * format.length - 1;
  // Whole zero bytes first, then digit by digit.
  int last = format.length - 1, zero_bytes = 0;
  while (zero_bytes < last && bytes[zero_bytes] == 0) ++zero_bytes;
  int first = 2 * zero_bytes;
  auto digit = [bytes](int i) { return (i & 1) != 0 ? (bytes[i >> 1] & 0x0F) : (bytes[i >> 1] >> 4); };
  while (first < count && digit(first) == 0) ++first;
  auto copy = [bytes](char* q, int a, int b) { return CopyPackedDigits(bytes, a, b, q); };
  p = decimal_text::WriteRuns(negative, count, first, format.scale, copy, p);
  return true;
}

}  // namespace number_fields

// The value DecodeField would append for a zoned, packed, binary or
// pointer item of WritesNumberDirectly, written at P (room for
// decimal_text::kMaxText bytes), P moved past it; a JSON number as it
// stands. False, with nothing written, when the field has no value (empty
// or invalid) or is one this writer leaves to DecodeField (binary of more
// than 8 bytes): the caller then asks DecodeField, which tells why.
inline bool WriteNumber(const FieldFormat& format, const uint8_t* bytes, const CodePage& page, char*& p) {
  using number_fields::NumberDigits;
  switch (format.kind) {
    case FieldKind::kZoned: {
      bool sign_last = format.sign == SignPosition::kNone || format.sign == SignPosition::kTrailing;
      if (sign_last && page.ZonedDigits()) return number_fields::WriteZonedFast(format, bytes, page, p);
      NumberDigits number;
      FieldResult unused;  // the reason is DecodeField's to give
      if (!number_fields::ReadZoned(format, bytes, page, number, unused)) return false;
      p = number_fields::WithDigits(number, [&](auto digit) {
        return decimal_text::WriteWith(number.negative, number.count, format.scale, digit, p);
      });
      return true;
    }
    case FieldKind::kPacked:
      return number_fields::WritePacked(format, bytes, page, p);
    default: {  // binary and pointer
      if (format.length < 1 || format.length > 8) return false;
      bool pointer = format.kind == FieldKind::kPointer;
      bool negative = false;
      uint64_t v = number_fields::BinaryMagnitude(format, bytes, !pointer && format.is_signed, negative);
      if (pointer || format.scale == 0) {
        // An integer: its digits straight into the output.
        *p = '-';
        p = decimal_text::WriteUnsigned(v, p + (negative ? 1 : 0));
        return true;
      }
      p = decimal_text::WriteScaled(negative, v, format.scale, p);
      return true;
    }
  }
}

// Field decoders for text, national, zoned, packed, binary and pointer
// items; floating-point and numeric-edited items have files of their own.
// Every decoder is table lookups over the field's bytes into a digit
// buffer on the stack, then one append to the caller's string.
#include "decode/field_decoders.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstring>

#include "decode/decimal_text.h"
#include "decode/edited_number.h"
#include "decode/float_text.h"

namespace {

FieldResult Invalid(const char* reason) { return {FieldOutcome::kInvalid, reason, -1, 0}; }
FieldResult InvalidAt(const char* reason, const uint8_t* bytes, int at) {
  return {FieldOutcome::kInvalid, reason, at, bytes[at]};
}
constexpr FieldResult kValue{};
constexpr FieldResult kEmptyResult{FieldOutcome::kEmpty, nullptr, -1, 0};

// A number's field that holds no value: every byte a space, or every byte
// LOW-VALUES.
bool IsBlank(const uint8_t* bytes, int length, uint8_t space) {
  uint8_t first = bytes[0];
  if (first != space && first != 0) return false;
  for (int i = 1; i < length; ++i) {
    if (bytes[i] != first) return false;
  }
  return true;
}

// ---- Text and national ----

FieldResult DecodeText(const FieldSpec& spec, const uint8_t* bytes, const CodePage& page, std::string& out) {
  int n = spec.length;
  if (!spec.keep_spaces) {
    uint8_t space = page.Space();
    while (n > 0 && bytes[n - 1] == space) --n;
  }
  page.AppendUtf8(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n)), out);
  return kValue;
}

void AppendCodePoint(char32_t c, std::string& out) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    char s[2] = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    out.append(s, 2);
  } else if (c < 0x10000) {
    char s[3] = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                 static_cast<char>(0x80 | (c & 0x3F))};
    out.append(s, 3);
  } else {
    char s[4] = {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
                 static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    out.append(s, 4);
  }
}

// UTF-16 big-endian; trailing national spaces (U+0020) trimmed unless kept.
FieldResult DecodeNational(const FieldSpec& spec, const uint8_t* bytes, std::string& out) {
  if (spec.length % 2 != 0) return Invalid("a national item has an odd number of bytes");
  int n = spec.length;
  if (!spec.keep_spaces) {
    while (n >= 2 && bytes[n - 2] == 0 && bytes[n - 1] == 0x20) n -= 2;
  }
  size_t start = out.size();
  for (int i = 0; i < n; i += 2) {
    char32_t unit = (char32_t{bytes[i]} << 8) | bytes[i + 1];
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out.resize(start);
      return InvalidAt("a low surrogate without a high one before it", bytes, i);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      char32_t low = i + 3 < n ? ((char32_t{bytes[i + 2]} << 8) | bytes[i + 3]) : 0;
      if (low < 0xDC00 || low > 0xDFFF) {
        out.resize(start);
        return InvalidAt("a high surrogate without a low one after it", bytes, i);
      }
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    AppendCodePoint(unit, out);
  }
  return kValue;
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
  char buf[48];                    // binary: the digits, written by std::to_chars
};

// Calls F with the digits of NUMBER as a function from a position (0 for
// the most significant) to its character, read where the decoder found them.
template <class F>
auto WithDigits(const NumberDigits& number, F f) {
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
constexpr uint8_t kNeg = 0x10, kBad = 0xFF;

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

constexpr std::array<uint8_t, 256> kEbcdicSignedDigits = EbcdicSignedDigits();
constexpr std::array<uint8_t, 256> kAsciiSignedDigits = AsciiSignedDigits();

FieldResult ReadZoned(const FieldSpec& spec, const uint8_t* bytes, const CodePage& page, NumberDigits& number) {
  if (spec.length < 1) return Invalid("a zoned number of no bytes");
  if (IsBlank(bytes, spec.length, page.Space())) return kEmptyResult;
  const uint8_t* digits = bytes;
  int count = spec.length;
  bool separate = spec.sign == SignPosition::kLeadingSeparate || spec.sign == SignPosition::kTrailingSeparate;
  bool leading = spec.sign == SignPosition::kLeading || spec.sign == SignPosition::kLeadingSeparate;
  bool negative = false;
  if (separate) {
    if (count < 2) return Invalid("a zoned number with a separate sign and no digits");
    int at = leading ? 0 : count - 1;
    if (bytes[at] == page.Minus()) {
      negative = true;
    } else if (bytes[at] != page.Plus()) {
      return InvalidAt("the separate sign is neither + nor -", bytes, at);
    }
    digits += leading ? 1 : 0;
    --count;
  }
  if (count > decimal_text::kMaxDigits) return Invalid("a zoned number of more digits than are read");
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
  if (sign_leads && !read_sign(0)) return InvalidAt("the sign position holds no signed digit", bytes, offset);
  uint8_t zero = page.Digit(0);
  for (int i = sign_leads ? 1 : 0, end = sign_trails ? count - 1 : count; i < end; ++i) {
    if (static_cast<uint8_t>(digits[i] - zero) > 9) return InvalidAt("not a digit", bytes, offset + i);
  }
  if (sign_trails && !read_sign(count - 1)) {
    return InvalidAt("the sign position holds no signed digit", bytes, offset + count - 1);
  }
  number.source = NumberDigits::Source::kZoned;
  number.bytes = digits;
  number.zero = zero;
  number.count = count;
  number.negative = negative;
  return kValue;
}

// ---- Packed decimal ----

// Whether each byte is two decimal digits (no nibble above 9).
constexpr std::array<bool, 256> PackedDigits() {
  std::array<bool, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = b >> 4 <= 9 && (b & 0x0F) <= 9;
  return t;
}
constexpr std::array<bool, 256> kPackedDigits = PackedDigits();


FieldResult ReadPacked(const FieldSpec& spec, const uint8_t* bytes, const CodePage& page, NumberDigits& number) {
  if (spec.length < 1) return Invalid("a packed number of no bytes");
  if (spec.length * 2 - 1 > decimal_text::kMaxDigits) return Invalid("a packed number of more digits than are read");
  if (IsBlank(bytes, spec.length, page.Space())) return kEmptyResult;
  int last = spec.length - 1;
  for (int i = 0; i < last; ++i) {
    if (!kPackedDigits[bytes[i]]) return InvalidAt("a digit nibble above 9", bytes, i);
  }
  uint8_t b = bytes[last];
  if (b >> 4 > 9) return InvalidAt("a digit nibble above 9", bytes, last);
  uint8_t sign = b & 0x0F;
  if (sign < 0xA) return InvalidAt("the sign nibble is a digit", bytes, last);
  // C, A, E and F positive (F: unsigned), D and B negative; an unsigned
  // item's sign is read as stored.
  number.source = NumberDigits::Source::kPacked;
  number.bytes = bytes;
  number.count = 2 * spec.length - 1;
  number.negative = sign == 0xB || sign == 0xD;
  return kValue;
}

// ---- Binary and pointer ----

__extension__ typedef unsigned __int128 Uint128;

Uint128 ReadUnsigned(const uint8_t* bytes, int length, ByteOrder order) {
  Uint128 v = 0;
  if (order == ByteOrder::kBig) {
    for (int i = 0; i < length; ++i) v = (v << 8) | bytes[i];
  } else {
    for (int i = length - 1; i >= 0; --i) v = (v << 8) | bytes[i];
  }
  return v;
}

// The digits of V into the end of BUF; returns where they begin.
char* WriteDigits(Uint128 v, char* end) {
  char* p = end;
  while (v > UINT64_MAX) {
    *--p = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  char tmp[20];
  auto r = std::to_chars(tmp, tmp + sizeof tmp, static_cast<uint64_t>(v));
  size_t n = static_cast<size_t>(r.ptr - tmp);
  p -= n;
  for (size_t i = 0; i < n; ++i) p[i] = tmp[i];
  return p;
}

// The common widths in one load.
template <class Word>
uint64_t LoadWord(const uint8_t* bytes, ByteOrder order) {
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

uint64_t ReadUnsigned64(const uint8_t* bytes, int length, ByteOrder order) {
  switch (length) {
    case 1: return bytes[0];
    case 2: return LoadWord<uint16_t>(bytes, order);
    case 4: return LoadWord<uint32_t>(bytes, order);
    case 8: return LoadWord<uint64_t>(bytes, order);
    default: break;
  }
  uint64_t v = 0;
  if (order == ByteOrder::kBig) {
    for (int i = 0; i < length; ++i) v = (v << 8) | bytes[i];
  } else {
    for (int i = length - 1; i >= 0; --i) v = (v << 8) | bytes[i];
  }
  return v;
}

// Up to 8 bytes: 64-bit arithmetic and one std::to_chars.
FieldResult ReadBinary64(const FieldSpec& spec, const uint8_t* bytes, bool is_signed, NumberDigits& number) {
  uint64_t v = ReadUnsigned64(bytes, spec.length, spec.byte_order);
  int bits = spec.length * 8;
  bool negative = is_signed && ((v >> (bits - 1)) & 1) != 0;
  if (negative) {
    // The magnitude of the two's complement value, in the field's width.
    uint64_t mask = bits == 64 ? ~uint64_t{0} : ((uint64_t{1} << bits) - 1);
    v = ((~v) + 1) & mask;
    if (v == 0) v = uint64_t{1} << 63;  // the most negative 8-byte value
  }
  auto r = std::to_chars(number.buf, number.buf + sizeof number.buf, v);
  number.text = number.buf;
  number.count = static_cast<int>(r.ptr - number.buf);
  number.negative = negative;
  return kValue;
}

FieldResult ReadBinary(const FieldSpec& spec, const uint8_t* bytes, bool is_signed, NumberDigits& number) {
  if (spec.length < 1 || spec.length > 16) return Invalid("a binary number of other than 1 to 16 bytes");
  if (spec.length <= 8) return ReadBinary64(spec, bytes, is_signed, number);
  Uint128 v = ReadUnsigned(bytes, spec.length, spec.byte_order);
  int bits = spec.length * 8;
  bool negative = false;
  if (is_signed && ((v >> (bits - 1)) & 1) != 0) {
    negative = true;
    Uint128 mask = bits == 128 ? ~Uint128{0} : ((Uint128{1} << bits) - 1);
    v = ((~v) + 1) & mask;
    if (v == 0) v = Uint128{1} << 127;  // the most negative 16-byte value
  }
  char* end = number.buf + sizeof number.buf;
  number.text = WriteDigits(v, end);
  number.count = static_cast<int>(end - number.text);
  number.negative = negative;
  return kValue;
}

// The digits of a zoned, packed, binary or pointer item.
FieldResult ReadNumber(const FieldSpec& spec, const uint8_t* bytes, const CodePage& page, NumberDigits& number) {
  switch (spec.kind) {
    case FieldKind::kZoned: return ReadZoned(spec, bytes, page, number);
    case FieldKind::kPacked: return ReadPacked(spec, bytes, page, number);
    case FieldKind::kBinary: return ReadBinary(spec, bytes, spec.is_signed, number);
    default: return ReadBinary(spec, bytes, false, number);  // kPointer
  }
}

}  // namespace

FieldResult DecodeField(const FieldSpec& spec, const uint8_t* bytes, const CodePage& page, std::string& out) {
  switch (spec.kind) {
    case FieldKind::kText:
      return DecodeText(spec, bytes, page, out);
    case FieldKind::kNational:
      return DecodeNational(spec, bytes, out);
    case FieldKind::kZoned:
    case FieldKind::kPacked:
    case FieldKind::kBinary:
    case FieldKind::kPointer: {
      NumberDigits number;
      FieldResult result = ReadNumber(spec, bytes, page, number);
      int scale = spec.kind == FieldKind::kPointer ? 0 : spec.scale;
      if (result.outcome != FieldOutcome::kValue) return result;
      char digits[decimal_text::kMaxDigits];
      WithDigits(number, [&](auto digit) {
        for (int i = 0; i < number.count; ++i) digits[i] = digit(i);
        return 0;
      });
      decimal_text::Append(number.negative, digits, number.count, scale, out);
      return result;
    }
    case FieldKind::kFloat:
      return DecodeFloatField(spec, bytes, out);
    case FieldKind::kEdited:
      return DecodeEditedField(spec, bytes, page, out);
  }
  return Invalid("an unknown kind of field");
}

FieldResult DecodeNumberTo(const FieldSpec& spec, const uint8_t* bytes, const CodePage& page, char*& p) {
  NumberDigits number;
  FieldResult result = ReadNumber(spec, bytes, page, number);
  int scale = spec.kind == FieldKind::kPointer ? 0 : spec.scale;
  if (result.outcome != FieldOutcome::kValue) return result;
  p = WithDigits(number, [&](auto digit) { return decimal_text::WriteWith(number.negative, number.count, scale, digit, p); });
  return result;
}

void AppendReason(const FieldResult& result, std::string& out) {
  out.append(result.reason != nullptr ? result.reason : "invalid");
  if (result.at < 0) return;
  constexpr char kHex[] = "0123456789ABCDEF";
  char pos[12];
  auto r = std::to_chars(pos, pos + sizeof pos, result.at + 1);
  out.append(": byte ");
  out.append(pos, static_cast<size_t>(r.ptr - pos));
  out.append(" is X'");
  out.push_back(kHex[result.byte >> 4]);
  out.push_back(kHex[result.byte & 0x0F]);
  out.push_back('\'');
}

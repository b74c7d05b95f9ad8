// Field decoders for text, national, zoned, packed, binary and pointer
// items; floating-point and numeric-edited items have files of their own.
// The number readers are those of number_fields.h (which the record
// decoder calls to write straight into its output); here their digits go
// through one buffer on the stack and one append to the caller's string.
#include "decode/field_decoders.h"

#include <charconv>

#include "decode/decimal_text.h"
#include "decode/number_fields.h"
#include "decode/edited_number.h"
#include "decode/float_text.h"

namespace {

using number_fields::Invalid;
using number_fields::InvalidAt;
using number_fields::kValue;
using number_fields::NumberDigits;
using number_fields::ReadNumber;
using number_fields::WithDigits;

// ---- Text and national ----

FieldResult DecodeText(const FieldFormat& format, const uint8_t* bytes, const CodePage& page, std::string& out) {
  // Trailing spaces are dropped as raw bytes, in the page's own space code, before conversion. A
  // field of nothing but spaces appends nothing and still counts as a value.
  int n = format.length;
  if (!format.keep_spaces) {
    uint8_t space = page.Space();
    while (n > 0 && bytes[n - 1] == space) --n;
  }
  page.AppendUtf8(std::string_view(reinterpret_cast<const char*>(bytes), static_cast<size_t>(n)), out);
  return kValue;
}

// Appends one code point as UTF-8. Surrogates are not checked here, so DecodeNational has to join
// each pair first. U+20AC takes the three-byte branch and becomes E2 82 AC.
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
FieldResult DecodeNational(const FieldFormat& format, const uint8_t* bytes, std::string& out) {
  // The loop below reads two bytes per step, so an odd length would take it past the field.
  if (format.length % 2 != 0) return Invalid("a national item has an odd number of bytes");
  int n = format.length;
  if (!format.keep_spaces) {
    while (n >= 2 && bytes[n - 2] == 0 && bytes[n - 1] == 0x20) n -= 2;
  }
  // OUT may already hold the caller's text; on a bad surrogate it is cut back to this length, so
  // no half-decoded field stays behind.
  size_t start = out.size();
  for (int i = 0; i < n; i += 2) {
    char32_t unit = (char32_t{bytes[i]} << 8) | bytes[i + 1];
    if (unit >= 0xDC00 && unit <= 0xDFFF) {
      out.resize(start);
      return InvalidAt("a low surrogate without a high one before it", bytes, i);
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      // A high surrogate in the last unit has no partner to read; the 0 used instead fails the
      // range check that follows.
      char32_t low = i + 3 < n ? ((char32_t{bytes[i + 2]} << 8) | bytes[i + 3]) : 0;
      if (low < 0xDC00 || low > 0xDFFF) {
        out.resize(start);
        return InvalidAt("a high surrogate without a low one after it", bytes, i);
      }
      // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600. The
      // extra step of i then skips the low half.
      unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    AppendCodePoint(unit, out);
  }
  return kValue;
}

__extension__ typedef unsigned __int128 Uint128;

// Bytes are taken from the most significant down, whichever end that is: 01 02 is 258 big-endian
// and 513 little-endian. More than 16 bytes would push the top ones out of the result.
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
  // Digits are written backwards from END. Values above 64 bits shed their low digits one at a
  // time until the rest fits to_chars, whose 20 characters hold the largest uint64_t. Zero still
  // yields one digit. The largest 16-byte value needs 39 characters before END.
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


}  // namespace

namespace number_fields {

void ReadBinaryWide(const FieldFormat& format, const uint8_t* bytes, bool is_signed, NumberDigits& number) {
  Uint128 v = ReadUnsigned(bytes, format.length, format.byte_order);
  // A set top bit means a negative two's complement number, which is turned into its magnitude
  // within the field's width: signed FF FE becomes 2 with the negative flag. The mask for 16 bytes
  // is written separately because shifting a 128-bit value by 128 is undefined.
  int bits = format.length * 8;
  bool negative = false;
  if (is_signed && ((v >> (bits - 1)) & 1) != 0) {
    negative = true;
    Uint128 mask = bits == 128 ? ~Uint128{0} : ((Uint128{1} << bits) - 1);
    v = ((~v) + 1) & mask;
    if (v == 0) v = Uint128{1} << 127;  // the most negative 16-byte value
  }
  // The digits sit at the end of number.buf and number.text points into it, so a plain copy of
  // NUMBER would still refer to the original's buffer.
  char* end = number.buf + sizeof number.buf;
  number.text = WriteDigits(v, end);
  number.count = static_cast<int>(end - number.text);
  number.negative = negative;
}

}  // namespace number_fields


FieldResult DecodeField(const FieldFormat& format, const uint8_t* bytes, const CodePage& page, std::string& out) {
  switch (format.kind) {
    case FieldKind::kText:
      return DecodeText(format, bytes, page, out);
    case FieldKind::kNational:
      return DecodeNational(format, bytes, out);
    case FieldKind::kZoned:
    case FieldKind::kPacked:
    case FieldKind::kBinary:
    case FieldKind::kPointer: {
      NumberDigits number;
      FieldResult result;
      // A failed read returns before anything is appended, so OUT keeps what it had.
      if (!ReadNumber(format, bytes, page, number, result)) return result;
      int scale = format.kind == FieldKind::kPointer ? 0 : format.scale;
      // number.count must not exceed kMaxDigits, the size of this buffer.
      char digits[decimal_text::kMaxDigits];
      WithDigits(number, [&](auto digit) {
        for (int i = 0; i < number.count; ++i) digits[i] = digit(i);
        return 0;
      });
      decimal_text::Append(number.negative, digits, number.count, scale, out);
      return result;
    }
    case FieldKind::kFloat:
      return DecodeFloatField(format, bytes, out);
    case FieldKind::kEdited:
      return DecodeEditedField(format, bytes, page, out);
  }
  // With no default in the switch, compilers can warn when a new kind lacks a case; only a value
  // outside the listed kinds gets here.
  return Invalid("an unknown kind of field");
}


void AppendReason(const FieldResult& result, std::string& out) {
  out.append(result.reason != nullptr ? result.reason : "invalid");
  // A negative position means the reason concerns no particular byte, so the text ends here.
  if (result.at < 0) return;
  constexpr char kHex[] = "0123456789ABCDEF";
  char pos[12];
  // Positions are stored from 0 and shown from 1: at 2 with byte 0x4B reads ": byte 3 is X'4B'".
  auto r = std::to_chars(pos, pos + sizeof pos, result.at + 1);
  out.append(": byte ");
  out.append(pos, static_cast<size_t>(r.ptr - pos));
  out.append(" is X'");
  out.push_back(kHex[result.byte >> 4]);
  out.push_back(kHex[result.byte & 0x0F]);
  out.push_back('\'');
}

// A stand-in for the code pages and field decoders, for the plan and writer
// tests until the real ones are in this branch: ASCII text, ASCII zoned
// (negative last digit 0x70-0x79), packed and binary. Remove this file when
// src/decode/code_page.cpp and field_decoders.cpp arrive.
#include <string>

#include "decode/code_page.h"
#include "decode/field_decoders.h"

// Turns the bytes of a field into text and sets up the one code page it knows. CodePage::Make
// leaves the page untouched and sets the error for a name other than "ascii". DecodeField checks
// the bytes and collects plain digits and a sign, then AppendScaled places the decimal point. Text
// takes a shorter path and is copied straight to the output.
bool CodePage::Make(std::string_view name, CodePage& page, std::string& error) {
  if (name != "ascii") {
    error = "unknown code page " + std::string(name);
    return false;
  }
  page.name_ = "ascii";
  page.family_ = CodePageFamily::kAscii;
  for (int d = 0; d < 10; ++d) page.digit_[d] = static_cast<uint8_t>('0' + d);
  for (int b = 0; b < 256; ++b) {
    // Bytes from 128 up have no ASCII character: they map to 0 here and to the replacement
    // character U+FFFD in the Unicode table.
    page.ascii_[b] = b < 128 ? static_cast<char>(b) : 0;
    page.unicode_[b] = b < 128 ? static_cast<char32_t>(b) : 0xFFFD;
  }
  return true;
}

std::vector<std::string> CodePage::Names() { return {"ascii"}; }

void CodePage::AppendUtf8(std::string_view bytes, std::string& out) const { out += bytes; }

namespace {

// A negative scale appends zeros, so "12" with scale -2 gives 1200. A positive one pads on the
// left until a digit stands before the point, so "5" with scale 2 becomes "005" and then 0.05.
void AppendScaled(std::string digits, int scale, bool negative, std::string& out) {
  if (scale < 0) {
    digits.append(static_cast<size_t>(-scale), '0');
    scale = 0;
  }
  while (static_cast<int>(digits.size()) <= scale) digits.insert(digits.begin(), '0');
  std::string whole = digits.substr(0, digits.size() - scale);
  while (whole.size() > 1 && whole[0] == '0') whole.erase(0, 1);
  std::string text = whole;
  if (scale > 0) text += "." + digits.substr(digits.size() - scale);
  // Zero is written without a sign: negative "000" with scale 2 gives 0.00.
  bool zero = text.find_first_not_of("0.") == std::string::npos;
  if (negative && !zero) out += '-';
  out += text;
}

// A length of zero gives false, so a field without bytes is not taken for an empty one.
bool AllOf(const uint8_t* b, int32_t n, uint8_t v) {
  for (int32_t i = 0; i < n; ++i) if (b[i] != v) return false;
  return n > 0;
}

}  // namespace

// Output is appended only after the whole field has passed its checks, so an empty or invalid
// result leaves out unchanged.
FieldResult DecodeField(const FieldSpec& spec, const uint8_t* b, const CodePage&, std::string& out) {
  const int32_t n = spec.length;
  // This must come before the digit checks: packed 00 00 would otherwise be rejected for its sign
  // nibble 0, and zoned spaces as non-digits.
  if (spec.kind != FieldKind::kText && spec.kind != FieldKind::kNational && (AllOf(b, n, ' ') || AllOf(b, n, 0))) {
    return {FieldOutcome::kEmpty, nullptr};
  }
  std::string digits;
  bool negative = false;
  switch (spec.kind) {
    case FieldKind::kText:
    case FieldKind::kNational: {
      int32_t end = n;
      if (!spec.keep_spaces) while (end > 0 && b[end - 1] == ' ') --end;
      out.append(reinterpret_cast<const char*>(b), end);
      return {};
    }
    case FieldKind::kZoned:
      for (int32_t i = 0; i < n; ++i) {
        uint8_t c = b[i];
        // The sign shares the last byte: "12s" ends in 0x73, which becomes the digit 3 and makes
        // the value -123. In an unsigned field the same byte is invalid.
        if (i == n - 1 && spec.is_signed && c >= 0x70 && c <= 0x79) { negative = true; c = c - 0x70 + '0'; }
        if (c < '0' || c > '9') return {FieldOutcome::kInvalid, "a byte that is not a digit"};
        digits += static_cast<char>(c);
      }
      break;
    case FieldKind::kPacked:
      for (int32_t i = 0; i < n; ++i) {
        // The low nibble of the last byte is the sign, so 0x12 0x3D gives the digits 123 and a
        // minus. D and B are negative; A, C, E and F are positive.
        int hi = b[i] >> 4, lo = b[i] & 15;
        if (hi > 9) return {FieldOutcome::kInvalid, "a digit nibble above 9"};
        digits += static_cast<char>('0' + hi);
        if (i < n - 1) {
          if (lo > 9) return {FieldOutcome::kInvalid, "a digit nibble above 9"};
          digits += static_cast<char>('0' + lo);
        } else if (lo == 0xD || lo == 0xB) {
          negative = true;
        } else if (lo < 0xA) {
          return {FieldOutcome::kInvalid, "a sign nibble that is a digit"};
        }
      }
      break;
    case FieldKind::kBinary:
    case FieldKind::kPointer: {
      uint64_t v = 0;
      for (int32_t i = 0; i < n; ++i) {
        uint8_t c = spec.byte_order == ByteOrder::kBig ? b[i] : b[n - 1 - i];
        v = (v << 8) | c;
      }
      // Copies the sign bit into the unused high bytes: FF FE in two bytes becomes -2. Eight bytes
      // already fill v, and a shift by 64 would be undefined.
      if (spec.is_signed && n < 8 && (v >> (8 * n - 1)) & 1) v |= ~uint64_t{0} << (8 * n);
      // Negating as unsigned also works for the lowest 64-bit value, whose magnitude does not fit
      // in int64_t.
      if (spec.is_signed && static_cast<int64_t>(v) < 0) { negative = true; v = 0 - v; }
      digits = std::to_string(v);
      break;
    }
    default:
      return {FieldOutcome::kInvalid, "not decoded by the stand-in"};
  }
  AppendScaled(digits, spec.scale, negative, out);
  return {};
}

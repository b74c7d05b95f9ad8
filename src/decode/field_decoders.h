// Field decoders: the bytes of one elementary item to its value as exact
// text, or the reason they are not a value. Decimal values never pass
// through a binary floating-point number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decode/code_page.h"
#include "decode/decimal_text.h"

enum class FieldKind : uint8_t {
  kText,         // alphanumeric, alphabetic, alphanumeric-edited, groups read as text
  kNational,     // UTF-16 big-endian
  kZoned,        // numeric DISPLAY, sign per sign_position
  kPacked,       // COMP-3, PACKED-DECIMAL
  kBinary,       // COMP, BINARY, COMP-4, COMP-5, COMP-X, BINARY-LONG...: two's complement (unsigned without S)
  kFloat,        // COMP-1 (4 bytes) and COMP-2 (8 bytes)
  kEdited,       // numeric-edited: the number read back from the edited text
  kPointer,      // POINTER, PROGRAM-POINTER, INDEX...: unsigned binary in the machine order
};

enum class SignPosition : uint8_t { kNone, kTrailing, kLeading, kTrailingSeparate, kLeadingSeparate };
enum class ByteOrder : uint8_t { kBig, kLittle };
enum class FloatFormat : uint8_t { kIbmHex, kIeeeBig, kIeeeLittle };

// One elementary field as the decoder needs it.
struct FieldFormat {
  FieldKind kind = FieldKind::kText;
  int32_t length = 0;      // bytes
  int16_t digits = 0;      // digit positions of the picture (9s and Ps)
  // Decimal places: positive for positions after V, negative for P
  // scaling to the left (PIC 9(3)PP: -2 — the value is the digits times
  // 100); P to the right of the point counts as places (PIC VPP9: 3).
  int16_t scale = 0;
  bool is_signed = false;
  SignPosition sign = SignPosition::kNone;
  ByteOrder byte_order = ByteOrder::kBig;        // binary and pointer
  FloatFormat float_format = FloatFormat::kIbmHex;
  bool keep_spaces = false;                      // text: keep trailing spaces
  bool decimal_point_is_comma = false;           // edited
  std::string_view picture;                      // edited: the picture as written
};

enum class FieldOutcome : uint8_t {
  kValue,   // out holds the value: exact decimal text for numbers ("-12.50", "0", "123"), UTF-8 for text
  kEmpty,   // a zoned, packed or edited number that is all spaces or all LOW-VALUES: null, not an error
            // (binary, float and pointer items have a value for every bit pattern: zero bytes are 0)
  kInvalid, // reason says why ("bad sign nibble D in byte 3", ...)
};

struct FieldResult {
  FieldOutcome outcome = FieldOutcome::kValue;
  const char* reason = nullptr;  // a static text when kInvalid
  // When kInvalid because of one byte: its position in the field (0 for the
  // first) and its value; -1 when the reason is about the field as a whole.
  int32_t at = -1;
  uint8_t byte = 0;
};

// Decodes BYTES (exactly format.length of them) and appends the value to OUT
// (text without quotes or escapes: the writer escapes it). On kEmpty and
// kInvalid OUT is left as it was.
// - The sign of an unsigned zoned or packed item is read as stored: a
//   negative zone or nibble gives a negative value, as binary data gives
//   the value stored whatever the picture.
// - Numbers keep the places of their scale ("12.50", "0.00"); floats are
//   the shortest text that reads back to the same value in the item's own
//   format, plain for exponents -7 to 20, else "1.5e+25".
// - Binary items of 1 to 16 bytes; zoned and packed items of up to 80
//   digits (decimal_text::kMaxDigits); national text is trimmed of
//   trailing U+0020 like text of trailing spaces, unless keep_spaces.
FieldResult DecodeField(const FieldFormat& format, const uint8_t* bytes, const CodePage& page, std::string& out);

// Zoned, packed, binary and pointer items whose scale is within
// decimal_text::kMaxDigits: DecodeNumberTo writes their value straight
// into an output (number_fields.h).
inline bool WritesNumberDirectly(const FieldFormat& format) {
  bool number = format.kind == FieldKind::kZoned || format.kind == FieldKind::kPacked ||
                format.kind == FieldKind::kBinary || format.kind == FieldKind::kPointer;
  return number && format.scale <= decimal_text::kMaxDigits && format.scale >= -decimal_text::kMaxDigits;
}

// The reason of an invalid result with the byte that caused it, appended
// to OUT: "not a digit: byte 3 is X'4B'" (bytes counted from 1).
void AppendReason(const FieldResult& result, std::string& out);

// True when the field's value is a number (written unquoted in JSON).
inline bool IsNumericKind(FieldKind kind) { return kind != FieldKind::kText && kind != FieldKind::kNational; }

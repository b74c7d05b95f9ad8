// Numeric-edited items read back into numbers: the picture is expanded to
// one symbol per character of the field, then each character is checked
// against its symbol and its digit, sign or point collected.
#include "decode/edited_number.h"

#include <array>

#include "cobol/picture.h"
#include "decode/decimal_text.h"
#include "decode/number_fields.h"

namespace {

using number_fields::Invalid;
using number_fields::InvalidAt;

constexpr int kMaxSymbols = 256;
constexpr char kTooManyDigits[] = "more digits than are read";

// The picture with repeat counts written out, one symbol per character of
// the field; CR and DB become 'C' and 'D' (two characters each), V and P
// stay (no character). False when the picture is longer than is read or
// malformed.
bool ExpandPicture(std::string_view picture, std::array<char, kMaxSymbols>& symbols, int& count) {
  count = 0;
  for (size_t i = 0; i < picture.size(); ++i) {
    char s = PictureSymbol(picture[i]);
    if (s == 'C' || s == 'D') {  // CR, DB
      if (i + 1 == picture.size() || PictureSymbol(picture[i + 1]) != (s == 'C' ? 'R' : 'B')) return false;
      ++i;
    }
    int repeat = 1;
    if (i + 1 < picture.size() && picture[i + 1] == '(') {
      size_t close = picture.find(')', i + 2);
      if (close == std::string_view::npos) return false;
      repeat = 0;
      for (size_t k = i + 2; k < close; ++k) {
        if (picture[k] < '0' || picture[k] > '9' || repeat > kMaxSymbols) return false;
        repeat = repeat * 10 + (picture[k] - '0');
      }
      i = close;
    }
    if (count + repeat > kMaxSymbols) return false;
    for (int k = 0; k < repeat; ++k) symbols[count++] = s;
  }
  return true;
}

// What has been read from the field so far.
struct EditedReading {
  char digits[decimal_text::kMaxDigits];
  int count = 0;       // digits collected
  int places = 0;      // of them, after the point
  bool in_fraction = false;
  bool digit_seen = false;
  bool negative = false;
  bool floating_first[3] = {true, true, true};  // + - $: next is the string's first
};

bool AddDigit(EditedReading& r, char d) {
  if (r.count == decimal_text::kMaxDigits) return false;
  r.digits[r.count++] = d;
  if (r.in_fraction) ++r.places;
  return true;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One character C of the field under a digit-carrying symbol: Z, *, 9, or
// a floating + - $ after its first. FILL is what a suppressed position
// holds (space, or '*' under check protection).
const char* ReadDigitPosition(EditedReading& r, char c, char fill, bool suppressible) {
  if (IsDigit(c)) {
    r.digit_seen = true;
    return AddDigit(r, c) ? nullptr : kTooManyDigits;
  }
  if (!suppressible) return "not a digit";
  if (c != fill && c != ' ') return "neither a digit nor a suppressed position";
  if (r.digit_seen) return "a suppressed position after a digit";
  return AddDigit(r, '0') ? nullptr : kTooManyDigits;
}

// A sign or currency symbol (+ - $). In a floating string (two or more of
// the same) all but the first carry digits; the symbol itself stands
// where the number begins.
const char* ReadSignOrCurrency(EditedReading& r, char symbol, char c, bool floating) {
  int which = symbol == '+' ? 0 : symbol == '-' ? 1 : 2;
  bool first = r.floating_first[which];
  r.floating_first[which] = false;
  if (c == '-' && symbol != '$') {
    r.negative = true;
    return nullptr;
  }
  if (c == symbol || c == ' ') return nullptr;
  if (floating && !first && IsDigit(c)) return ReadDigitPosition(r, c, ' ', true);
  return symbol == '$' ? "not the currency sign" : "not a sign";
}

// One position of the picture; nullptr when C fits SYMBOL.
const char* ReadPosition(EditedReading& r, char symbol, char c, char point, char comma, const int* floating) {
  switch (symbol) {
    case '9':
      return ReadDigitPosition(r, c, ' ', false);
    case 'Z':
      return ReadDigitPosition(r, c, ' ', true);
    case '*':
      return ReadDigitPosition(r, c, '*', true);
    case '+':
      return ReadSignOrCurrency(r, symbol, c, floating[0] > 1);
    case '-':
      return ReadSignOrCurrency(r, symbol, c, floating[1] > 1);
    case '$':
      return ReadSignOrCurrency(r, symbol, c, floating[2] > 1);
    case 'B':
    case '0':
    case '/':
      if (c == (symbol == 'B' ? ' ' : symbol) || c == ' ' || c == '*') return nullptr;
      return "not the inserted character";
    default:
      break;
  }
  if (symbol == point) {
    r.in_fraction = true;
    return c == point || c == ' ' || c == '*' ? nullptr : "not the decimal point";
  }
  if (symbol == comma) {
    return c == comma || c == ' ' || c == '*' || c == '$' || c == '+' || c == '-' ? nullptr
                                                                                 : "not the inserted character";
  }
  return "a picture symbol that is not read";
}

// What the whole picture says about each position: the decimal point and
// the inserted comma as DECIMAL-POINT IS COMMA has them, and how many of
// each sign and currency symbol (+ - $) there are.
struct EditingMarks {
  char point, comma;
  int floating[3];
};

// The characters the picture fills, with the counts of + - $ in MARKS.
int PictureWidth(const std::array<char, kMaxSymbols>& symbols, int count, EditingMarks& marks) {
  int width = 0;
  for (int i = 0; i < count; ++i) {
    char s = symbols[i];
    marks.floating[0] += s == '+';
    marks.floating[1] += s == '-';
    marks.floating[2] += s == '$';
    width += s == 'V' || s == 'P' ? 0 : (s == 'C' || s == 'D') ? 2 : 1;
  }
  return width;
}

// One symbol of the picture at character AT of the field, which it moves
// past the characters the symbol fills; nullptr when they fit it.
const char* ReadSymbol(EditedReading& r, char s, const uint8_t* bytes, const CodePage& page, int& at,
                       const EditingMarks& marks) {
  if (s == 'V') {
    r.in_fraction = true;
    return nullptr;
  }
  if (s == 'P') {
    // Ps before any digit stand after an assumed point; later ones are
    // zeros of the integer part.
    if (r.count == 0) r.in_fraction = true;
    return AddDigit(r, '0') ? nullptr : kTooManyDigits;
  }
  if (s == 'C' || s == 'D') {
    char c1 = PictureSymbol(page.ToAscii(bytes[at])), c2 = PictureSymbol(page.ToAscii(bytes[at + 1]));
    if (c1 == s && c2 == (s == 'C' ? 'R' : 'B')) {
      r.negative = true;
    } else if (c1 != ' ' || c2 != ' ') {
      return s == 'C' ? "neither CR nor spaces" : "neither DB nor spaces";
    }
    at += 2;
    return nullptr;
  }
  const char* reason = ReadPosition(r, s, page.ToAscii(bytes[at]), marks.point, marks.comma, marks.floating);
  if (reason == nullptr) ++at;
  return reason;
}

}  // namespace

FieldResult DecodeEditedField(const FieldFormat& format, const uint8_t* bytes, const CodePage& page, std::string& out) {
  if (format.length < 1) return Invalid("an edited number of no bytes");
  bool blank = true;
  for (int i = 0; i < format.length && blank; ++i) blank = bytes[i] == page.Space() || bytes[i] == 0;
  if (blank) return number_fields::kEmptyResult;
  std::array<char, kMaxSymbols> symbols{};
  int count = 0;
  if (!ExpandPicture(format.picture, symbols, count)) return Invalid("an edited picture that is not read");
  EditingMarks marks{format.decimal_point_is_comma ? ',' : '.', format.decimal_point_is_comma ? '.' : ',', {0, 0, 0}};
  if (PictureWidth(symbols, count, marks) != format.length) return Invalid("the field's length is not its edited picture's");
  EditedReading r;
  int at = 0;  // the character of the field being read
  for (int i = 0; i < count; ++i) {
    const char* reason = ReadSymbol(r, symbols[i], bytes, page, at, marks);
    if (reason != nullptr) return reason == kTooManyDigits ? Invalid(reason) : InvalidAt(reason, bytes, at);
  }
  decimal_text::Append(r.negative, r.digits, r.count, r.places, out);
  return {};
}

// PICTURE and USAGE rules: digit count, sign and storage size of an item.
#include "cobol/picture.h"

#include <cmath>
#include <limits>

#include "cobol/blank_scan.h"
#include "common/binary_storage.h"

namespace {

constexpr int64_t kMaxPositions = std::numeric_limits<int32_t>::max();
constexpr int16_t kMaxDigits = std::numeric_limits<int16_t>::max();

// The repeat factor inside parentheses: the number the text starts with
// (leading blanks skipped, a fraction rounded to the nearest integer, ties to
// even), 0 when it starts with no number. Limited so that no count overflows.
int64_t ParseRepeatFactor(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  double value = 0;
  bool any = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    any = true;
    if (value < 1e15) value = value * 10 + (text[i] - '0');
  }
  if (i < text.size() && text[i] == '.') {
    double scale = 0.1;
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      any = true;
      value += scale * (text[i] - '0');
      scale /= 10;
    }
  }
  if (!any) return 0;
  const double rounded = std::nearbyint(value);
  return rounded > static_cast<double>(kMaxPositions) ? kMaxPositions : static_cast<int64_t>(rounded);
}

// The factor of the text between an opening parenthesis and the closing one;
// a further opening parenthesis in between is no part of the number's text.
int64_t RepeatFactor(std::string_view text) {
  if (text.find('(') == std::string_view::npos) return ParseRepeatFactor(text);
  std::string without_openings;
  for (const char c : text)
    if (c != '(') without_openings.push_back(c);
  return ParseRepeatFactor(without_openings);
}

// Character positions of a picture, counted wide and limited to what a 32-bit
// size can hold. Symbols count in either letter case; a scaling position P
// takes no storage and is no digit, repeated or not.
int64_t CountPicturePositions(std::string_view picture) {
  int64_t count = 0;
  bool in_parens = false;
  bool after_scaling = false;
  std::size_t factor_from = 0;  // where the text of the open repeat factor starts
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const char c = picture[i];
    const char symbol = PictureSymbol(c);
    if (c == '(') {
      if (!in_parens) factor_from = i + 1;
      in_parens = true;
    } else if (c == ')') {
      // A repeat factor replaces the position already counted for its symbol;
      // a parenthesis that closes none has an empty factor.
      const std::string_view factor = in_parens ? picture.substr(factor_from, i - factor_from) : std::string_view();
      if (!after_scaling) count += RepeatFactor(factor) - 1;
      in_parens = false;
    } else if (in_parens) {
      // part of the repeat factor
    } else if (symbol == 'P') {
      after_scaling = true;
    } else if (symbol != 'S' && symbol != 'V') {
      ++count;
      after_scaling = false;
    } else {
      after_scaling = false;
    }
    if (count > kMaxPositions) count = kMaxPositions;
  }
  return count;
}

std::string_view TrimBlanks(std::string_view text) {
  text = text.substr(0, blank_scan::LengthWithoutTrailingBlanks(text));
  return text.substr(blank_scan::SkipBlanks(text, 0));
}

// Positions of the entry's picture. The digit count holds at most kMaxDigits; beyond
// that the count comes from the picture itself, so a size is never cut.
int64_t CountItemPositions(const DataEntry& data_name) {
  if (data_name.digits < kMaxDigits) return data_name.digits;
  const int64_t whole = CountPicturePositions(TrimBlanks(PictureText(data_name)));
  return whole > kMaxDigits ? whole : data_name.digits;
}

// Two bytes a position, limited like every size.
int64_t TwoBytesEach(int64_t positions) { return positions > kMaxPositions / 2 ? kMaxPositions : positions * 2; }

}  // namespace

int16_t CountDigits(std::string_view picture) {
  const int64_t count = CountPicturePositions(picture);
  return count > kMaxDigits ? kMaxDigits : static_cast<int16_t>(count);
}

void ComputeDigitsAndSign(DataEntry& data_name) {
  const std::string_view picture = TrimBlanks(PictureText(data_name));
  data_name.digits = CountDigits(picture);
  data_name.is_signed = !picture.empty() && PictureSymbol(picture[0]) == 'S';
}

Status ComputeEntrySize(DataEntry& data_name, BinaryStorage binary_storage) {
  Status status = Status::kOk;
  int64_t size = 0;
  const char first_symbol = PictureSymbol(data_name.picture[0]);
  switch (data_name.data_type) {
    case DataType::kComp5:
    case DataType::kComp:
    case DataType::kComp4: {
      const bool comp5 = data_name.data_type == DataType::kComp5;
      // BINARY-CHAR, -SHORT, -LONG and -DOUBLE have their size in their name.
      if (comp5 && data_name.usage_size > 0) {
        size = data_name.usage_size;
        break;
      }
      // A COMP-5 X picture gives the byte count itself.
      if (comp5 && first_symbol == 'X')
        size = CountItemPositions(data_name);
      else
        size = BinaryByteCount(data_name.digits, data_name.is_signed);
      size = RoundBinarySize(size, binary_storage);
      break;
    }
    case DataType::kPointer:
      size = 8;
      break;
    case DataType::kIndex:
      size = 4;
      break;
    case DataType::kNational:
      size = TwoBytesEach(CountItemPositions(data_name));
      break;
    case DataType::kComp3:
    case DataType::kPackedDecimal:
      size = CountItemPositions(data_name) / 2 + 1;
      break;
    case DataType::kComp1:
      size = 4;
      break;
    case DataType::kComp2:
      size = 8;
      break;
    case DataType::kCompX:
      // Never rounded to words; a sign takes no byte of its own.
      if (first_symbol == 'X') {
        size = CountItemPositions(data_name);
      } else if (first_symbol == '9' || first_symbol == 'S') {
        size = BinaryByteCount(data_name.digits, false);
      } else {
        status = Status::kInvalidComp5Picture;
        size = 0;
      }
      break;
    default:
      size = CountItemPositions(data_name) + (data_name.sign_separate ? 1 : 0);
      break;
  }
  if (size < 0) size = 0;
  data_name.size = static_cast<int32_t>(size > kMaxPositions ? kMaxPositions : size);
  return status;
}

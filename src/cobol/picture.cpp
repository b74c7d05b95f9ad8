#include "cobol/picture.h"

#include <cmath>
#include <limits>

namespace {

constexpr int64_t MAXPOSITIONS = std::numeric_limits<int32_t>::max();
constexpr int16_t MAXDIGITS = std::numeric_limits<int16_t>::max();

// The repeat factor inside parentheses: the number the text starts with
// (leading blanks skipped, a fraction rounded to the nearest integer, ties to
// even), 0 when it starts with no number. Limited so that no count overflows.
int64_t REPEATVALUE(const std::string& text) {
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
  return rounded > static_cast<double>(MAXPOSITIONS) ? MAXPOSITIONS : static_cast<int64_t>(rounded);
}

// Character positions of a picture, counted wide and limited to what a 32-bit
// size can hold.
int64_t PICTUREPOSITIONS(const std::string& PICTURE) {
  int64_t COUNT = 0;
  bool INPAREN = false;
  std::string VALBUFFER;
  for (const char c : PICTURE) {
    if (c == '(') {
      INPAREN = true;
    } else if (c == ')') {
      // A repeat factor replaces the position already counted for its symbol.
      COUNT += REPEATVALUE(VALBUFFER) - 1;
      INPAREN = false;
      VALBUFFER.clear();
    } else if (INPAREN) {
      VALBUFFER.push_back(c);
    } else if (c != 'S' && c != 'V') {
      ++COUNT;
    }
    if (COUNT > MAXPOSITIONS) COUNT = MAXPOSITIONS;
  }
  return COUNT;
}

std::string TRIMBLANKS(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Positions of the record's picture. DIGITS holds at most MAXDIGITS; beyond
// that the count comes from the picture itself, so a size is never cut.
int64_t ITEMPOSITIONS(const DATANAMETYPE& DATANAME) {
  if (DATANAME.DIGITS < MAXDIGITS) return DATANAME.DIGITS;
  const int64_t whole = PICTUREPOSITIONS(TRIMBLANKS(PICTURETEXT(DATANAME)));
  return whole > MAXDIGITS ? whole : DATANAME.DIGITS;
}

// Smallest byte count whose range holds the largest value of that many
// decimal digits; 0 beyond 18 digits.
int32_t BINARYBYTES(int64_t digits, bool issigned) {
  if (digits <= 0 || digits > 18) return 0;
  if (digits <= 2) return 1;
  if (digits <= 4) return 2;
  if (digits <= 6) return 3;
  if (digits == 7) return issigned ? 4 : 3;
  if (digits <= 9) return 4;
  if (digits <= 11) return 5;
  if (digits == 12) return issigned ? 6 : 5;
  if (digits <= 14) return 6;
  if (digits <= 16) return 7;
  return 8;
}

}  // namespace

int16_t DIGITCOUNT(const std::string& PICTURE) {
  const int64_t count = PICTUREPOSITIONS(PICTURE);
  return count > MAXDIGITS ? MAXDIGITS : static_cast<int16_t>(count);
}

void UPDATEDIGITSANDSIGN(DATANAMETYPE& DATANAME, int16_t& STATUS) {
  (void)STATUS;
  const std::string picture = TRIMBLANKS(PICTURETEXT(DATANAME));
  DATANAME.DIGITS = DIGITCOUNT(picture);
  DATANAME.ISSIGNED = !picture.empty() && picture[0] == 'S' ? BYTETRUE : BYTEFALSE;
}

void UPDATEDATASIZE(DATANAMETYPE& DATANAME, int16_t& CSTORE, int16_t& STATUS) {
  int64_t WSIZE = 0;
  switch (DATANAME.DATATYPE) {
    case COMP:
    case COMP4:
    case COMP5:
      WSIZE = BINARYBYTES(DATANAME.DIGITS, DATANAME.ISSIGNED != BYTEFALSE);
      if (CSTORE == COMPSTORAGEWORD) WSIZE = WSIZE <= 2 ? 2 : WSIZE <= 4 ? 4 : 8;
      break;
    case COMP3:
    case PACKEDD:
      WSIZE = ITEMPOSITIONS(DATANAME) / 2 + 1;
      break;
    case COMP1:
      WSIZE = 4;
      break;
    case COMP2:
      WSIZE = 8;
      break;
    case COMPX:
      if (DATANAME.PICTURE[0] == 'X') {
        WSIZE = ITEMPOSITIONS(DATANAME);
      } else if (DATANAME.PICTURE[0] == '9') {
        WSIZE = BINARYBYTES(DATANAME.DIGITS, false);
      } else {
        STATUS = INVALIDCOMP5PICTURE;
        WSIZE = 0;
      }
      break;
    default:
      WSIZE = ITEMPOSITIONS(DATANAME) + (DATANAME.SIGNSEPARATE != BYTEFALSE ? 1 : 0);
      break;
  }
  if (WSIZE < 0) WSIZE = 0;
  DATANAME.SIZE = static_cast<int32_t>(WSIZE > MAXPOSITIONS ? MAXPOSITIONS : WSIZE);
}

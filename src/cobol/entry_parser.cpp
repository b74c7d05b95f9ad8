#include "cobol/entry_parser.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "cobol/source_line.h"
#include "cobol/word_splitter.h"

void INITIALIZEDATANAME(DATANAMETYPE& DATANAME) {
  DATANAME.LEVEL = {'0', '0'};
  DATANAME.DATANAME.fill(' ');
  DATANAME.PICTURE.fill(' ');
  DATANAME.DATATYPE = UNSETDATATYPE;  // the two blanks of an unparsed record
  DATANAME.DIGITS = 0;
  DATANAME.REDEFINES.fill(' ');
  DATANAME.REDEFINEFLAG = BYTEFALSE;
  DATANAME.SIZE = 0;
  DATANAME.OCCURS = 1;
  DATANAME.ISSIGNED = BYTEFALSE;
  DATANAME.SIGNSEPARATE = BYTEFALSE;
  DATANAME.SIGNLEADING = BYTEFALSE;
  DATANAME.OFFSET = 0;
  DATANAME.COMPSTORAGE = 0;
  DATANAME.WHOLEPICTURE.clear();
}

namespace {

using WORD = std::string_view;

bool ALLDIGITS(WORD word) {
  if (word.empty()) return false;
  for (const char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of an OCCURS operand when it is an unsigned integer that fits the
// 16-bit OCCURS field; -1 when it is not a number, -2 when the count is too
// large to be stored.
int32_t OCCURSVALUE(WORD word) {
  if (!ALLDIGITS(word)) return -1;
  int32_t value = 0;
  for (const char c : word) {
    value = value * 10 + (c - '0');
    if (value > 32767) return -2;
  }
  return value;
}

// A count too large for the record would give every later item a wrong
// offset, so it gets a status of its own that the driver does not let pass.
int16_t OCCURSFAILURE(int32_t value) { return value == -2 ? OCCURSTOOLARGE : OCCURSWITHOUTNUMBER; }

bool ALLBLANK(WORD word) {
  for (const char c : word)
    if (c != ' ') return false;
  return true;
}

template <std::size_t N>
void SETFIELDTO(std::array<char, N>& field, WORD value) {
  const std::size_t n = value.size() < N ? value.size() : N;
  if (n > 0) std::memcpy(field.data(), value.data(), n);  // an empty view may hold no pointer
  std::memset(field.data() + n, ' ', N - n);
}

// A comma before a blank separates like a blank: the comma that ends a word
// goes, and a word that was nothing but the comma goes with it.
void DROPSEPARATORCOMMAS(std::vector<WORD>& WORDS) {
  std::size_t out = 1;
  for (std::size_t i = 1; i < WORDS.size(); ++i) {
    WORD w = WORDS[i];
    if (!w.empty() && w.back() == ',') {
      w.remove_suffix(1);
      if (w.empty()) continue;
    }
    WORDS[out++] = w;
  }
  // A sentence of commas only still splits into one empty word.
  if (out == 1) WORDS[out++] = WORD();
  WORDS.resize(out);
}

bool ISNUMERICPICTURE(const std::string& picture) {
  for (const char c : picture) {
    if (c >= '0' && c <= '9') continue;
    if (c == '(' || c == ')' || c == 'S' || c == 'V' || c == ' ') continue;
    return false;
  }
  return true;
}

// The words a clause is known by. A word matches when its letters, upper-
// cased, are the keyword; the keywords hold no letters outside A-Z, and the
// case rule maps nothing else onto A-Z.
enum class CLAUSE { NONE, OCCURS, REDEFINES, PICTURE, SEPARATE, LEADING, USAGE };

struct KEYWORD {
  std::string_view TEXT;
  CLAUSE KIND;
  int16_t TYPE;  // the usage, for USAGE words
};

constexpr KEYWORD KEYWORDS[] = {
    {"OCCURS", CLAUSE::OCCURS, 0},
    {"REDEFINES", CLAUSE::REDEFINES, 0},
    {"PIC", CLAUSE::PICTURE, 0},
    {"PICTURE", CLAUSE::PICTURE, 0},
    {"SEPARATE", CLAUSE::SEPARATE, 0},
    {"LEADING", CLAUSE::LEADING, 0},
    {"COMP", CLAUSE::USAGE, COMP},
    {"COMPUTATIONAL", CLAUSE::USAGE, COMP},
    {"BINARY", CLAUSE::USAGE, COMP},
    {"COMP-1", CLAUSE::USAGE, COMP1},
    {"COMPUTATIONAL-1", CLAUSE::USAGE, COMP1},
    {"COMP-2", CLAUSE::USAGE, COMP2},
    {"COMPUTATIONAL-2", CLAUSE::USAGE, COMP2},
    {"COMP-3", CLAUSE::USAGE, COMP3},
    {"COMPUTATIONAL-3", CLAUSE::USAGE, COMP3},
    {"PACKED-DECIMAL", CLAUSE::USAGE, PACKEDD},
    {"COMP-4", CLAUSE::USAGE, COMP4},
    {"COMPUTATIONAL-4", CLAUSE::USAGE, COMP4},
    {"COMP-5", CLAUSE::USAGE, COMP5},
    {"COMPUTATIONAL-5", CLAUSE::USAGE, COMP5},
    {"COMP-X", CLAUSE::USAGE, COMPX},
    {"COMPUTATIONAL-X", CLAUSE::USAGE, COMPX},
};

bool SAMEWORD(WORD word, std::string_view keyword) {
  if (word.size() != keyword.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char k = keyword[i];
    const char c = word[i];
    if (c != k && !(k >= 'A' && k <= 'Z' && c == k + ('a' - 'A'))) return false;
  }
  return true;
}

const KEYWORD* FINDKEYWORD(WORD word) {
  // No keyword is shorter than 3 or longer than 15 characters, and each
  // starts with one of these letters.
  if (word.size() < 3 || word.size() > 15) return nullptr;
  switch (word[0]) {
    case 'B': case 'b': case 'C': case 'c': case 'L': case 'l':
    case 'O': case 'o': case 'P': case 'p': case 'R': case 'r': case 'S': case 's':
      break;
    default:
      return nullptr;
  }
  for (const KEYWORD& k : KEYWORDS)
    if (SAMEWORD(word, k.TEXT)) return &k;
  return nullptr;
}

}  // namespace

void BREAKUPSOURCELINE(std::string& SOURCEIN, DATANAMETYPE& DATANAME, int16_t& STATUS) {
  STATUS = OK;
  bool PICTUREFOUND = false;
  int32_t OCCUR = 1;
  if (SOURCEIN.empty()) {
    STATUS = NULLLINE;
    return;
  }
  std::size_t keep = SOURCEIN.size();
  while (keep > 0 && (SOURCEIN[keep - 1] == ' ' || SOURCEIN[keep - 1] == '\0')) --keep;
  SOURCEIN.resize(keep);
  if (!SOURCEIN.empty() && SOURCEIN.back() == '.') SOURCEIN.pop_back();
  // Most entries hold no literal at all.
  if (!QUOTECHARACTER.empty() && SOURCEIN.find(QUOTECHARACTER[0]) != std::string::npos)
    SOURCEIN = REMOVEQUOTEDSTRING(SOURCEIN, QUOTECHARACTER);

  // The words point into SOURCEIN, which stays as it is from here on.
  static thread_local std::vector<WORD> WORDS;
  PARSECOMMANDLINE(std::string_view(SOURCEIN), WORDS);
  DROPSEPARATORCOMMAS(WORDS);
  const std::size_t MAXELEMENTS = WORDS.size() - 1;

  if (MAXELEMENTS >= 2 && WORDS[1].starts_with("PROCEDURE") && WORDS[2].starts_with("DIVISION")) {
    STATUS = LOGICALEOF;
    return;
  }

  INITIALIZEDATANAME(DATANAME);
  int16_t WDATATYPE = ALPHANUMERIC;
  WORD WPICTURE;
  WORD WREDEFINE;

  // The level is the last two characters of "00" and word 1.
  const WORD LEVELWORD = WORDS[1];
  char WLEVEL[2];
  WLEVEL[1] = LEVELWORD.size() >= 1 ? LEVELWORD[LEVELWORD.size() - 1] : '0';
  WLEVEL[0] = LEVELWORD.size() >= 2 ? LEVELWORD[LEVELWORD.size() - 2] : '0';
  const WORD LEVEL(WLEVEL, 2);
  const WORD NAME = MAXELEMENTS >= 2 ? WORDS[2] : WORD();

  if (LEVEL == "66" || LEVEL == "88") {
    SETFIELDTO(DATANAME.LEVEL, LEVEL);
    SETFIELDTO(DATANAME.DATANAME, NAME);
    DATANAME.DATATYPE = LEVEL == "66" ? RENAMES : CONDITION;
    return;
  }
  // Compared as characters, so pairs such as 0A pass as well.
  if (!(LEVEL == "77" || (LEVEL >= "00" && LEVEL <= "49"))) {
    STATUS = BADLEVEL;
    return;
  }
  if (NAME.empty() || ALLBLANK(NAME)) {
    STATUS = BADDATANAME;
    return;
  }

  bool SIGNSEPARATE = false;
  bool SIGNLEADING = false;
  // An operand is taken as written, and is still looked at as a word of its
  // own on the next pass.
  for (std::size_t POINTER = 3; POINTER <= MAXELEMENTS; ++POINTER) {
    const KEYWORD* k = FINDKEYWORD(WORDS[POINTER]);
    if (!k) continue;
    const bool HASNEXT = POINTER + 1 <= MAXELEMENTS;
    switch (k->KIND) {
      case CLAUSE::OCCURS:
        if (!HASNEXT) {
          STATUS = OCCURSWITHOUTNUMBER;
          return;
        }
        OCCUR = OCCURSVALUE(WORDS[POINTER + 1]);
        if (OCCUR < 0) {
          STATUS = OCCURSFAILURE(OCCUR);
          return;
        }
        // A variable table takes the room of its largest size.
        if (POINTER + 3 <= MAXELEMENTS && SAMEWORD(WORDS[POINTER + 2], "TO") && ALLDIGITS(WORDS[POINTER + 3])) {
          OCCUR = OCCURSVALUE(WORDS[POINTER + 3]);
          if (OCCUR < 0) {
            STATUS = OCCURSFAILURE(OCCUR);
            return;
          }
        }
        break;
      case CLAUSE::REDEFINES:
        if (!HASNEXT) {
          STATUS = BADREDEFINESNAME;
          return;
        }
        WREDEFINE = WORDS[POINTER + 1];
        break;
      case CLAUSE::PICTURE:
        PICTUREFOUND = true;
        if (!HASNEXT) {
          STATUS = MISSINGPICTURECLAUSE;
          return;
        }
        if (WORDS[POINTER + 1] == "IS") {
          if (POINTER + 2 > MAXELEMENTS) {
            STATUS = MISSINGPICTURECLAUSE;
            return;
          }
          WPICTURE = WORDS[POINTER + 2];
        } else {
          WPICTURE = WORDS[POINTER + 1];
        }
        break;
      case CLAUSE::SEPARATE: SIGNSEPARATE = true; break;
      case CLAUSE::LEADING: SIGNLEADING = true; break;
      case CLAUSE::USAGE: WDATATYPE = k->TYPE; break;
      case CLAUSE::NONE: break;
    }
  }

  SETFIELDTO(DATANAME.LEVEL, LEVEL);
  SETFIELDTO(DATANAME.DATANAME, NAME);
  SETFIELDTO(DATANAME.PICTURE, WPICTURE);
  if (WPICTURE.size() > DATANAME.PICTURE.size()) DATANAME.WHOLEPICTURE.assign(WPICTURE);
  SETFIELDTO(DATANAME.REDEFINES, WREDEFINE);
  DATANAME.REDEFINEFLAG = ALLBLANK(WREDEFINE.substr(0, DATANAME.REDEFINES.size())) ? BYTEFALSE : BYTETRUE;
  DATANAME.DATATYPE = WDATATYPE;
  DATANAME.OCCURS = static_cast<int16_t>(OCCUR);
  DATANAME.SIGNSEPARATE = SIGNSEPARATE ? BYTETRUE : BYTEFALSE;
  DATANAME.SIGNLEADING = SIGNLEADING ? BYTETRUE : BYTEFALSE;

  if (!PICTUREFOUND) {
    switch (WDATATYPE) {
      // Floating-point items never have a picture: they stand alone.
      case COMP1:
      case COMP2:
        break;
      case COMP: DATANAME.DATATYPE = GROUPCOMP; break;
      case COMP3: DATANAME.DATATYPE = GROUPCOMP3; break;
      case PACKEDD: DATANAME.DATATYPE = GROUPPACKEDD; break;
      case COMP4: DATANAME.DATATYPE = GROUPCOMP4; break;
      case COMP5: DATANAME.DATATYPE = GROUPCOMP5; break;
      case COMPX: DATANAME.DATATYPE = GROUPCOMPX; break;
      default: DATANAME.DATATYPE = GROUPITEM; break;
    }
  }

  if (DATANAME.DATATYPE == ALPHANUMERIC) {
    const std::string picture = PICTURETEXT(DATANAME);
    if (picture[0] == 'X') {
      // stays alphanumeric
    } else if (ISNUMERICPICTURE(picture)) {
      DATANAME.DATATYPE = NUMERIC;
    } else {
      DATANAME.DATATYPE = EDITEDNUMERIC;
    }
  }
}

#include "cobol/parser.h"

#include <vector>

#include "cobol/srcline.h"
#include "driver/parsecu.h"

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

bool ALLDIGITS(const std::string& word) {
  if (word.empty()) return false;
  for (const char c : word)
    if (c < '0' || c > '9') return false;
  return true;
}

// The value of an OCCURS operand when it is an unsigned integer that fits the
// 16-bit OCCURS field; -1 when it is not a number, -2 when the count is too
// large to be stored.
int32_t OCCURSVALUE(const std::string& word) {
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

bool ALLBLANK(const std::string& word) {
  for (const char c : word)
    if (c != ' ') return false;
  return true;
}

// A comma before a blank separates like a blank: the comma that ends a word
// goes, and a word that was nothing but the comma goes with it.
void DROPSEPARATORCOMMAS(std::vector<std::string>& WORDS) {
  std::size_t out = 1;
  for (std::size_t i = 1; i < WORDS.size(); ++i) {
    std::string& w = WORDS[i];
    if (!w.empty() && w.back() == ',') {
      w.pop_back();
      if (w.empty()) continue;
    }
    if (out != i) WORDS[out] = std::move(w);
    ++out;
  }
  // A sentence of commas only still splits into one empty word.
  if (out == 1) WORDS[out++].clear();
  WORDS.resize(out);
}

bool ISNUMERICPICTURE(const std::string& picture) {
  static const std::string NUMERICSYMBOLS = "()SV 0123456789";
  for (const char c : picture)
    if (NUMERICSYMBOLS.find(c) == std::string::npos) return false;
  return true;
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
  SOURCEIN = REMOVEQUOTEDSTRING(SOURCEIN, QUOTECHARACTER);

  std::vector<std::string> WORDS;
  PARSECOMMANDLINE(SOURCEIN, WORDS);
  DROPSEPARATORCOMMAS(WORDS);
  const std::size_t MAXELEMENTS = WORDS.size() - 1;

  if (MAXELEMENTS >= 2 && WORDS[1].compare(0, 9, "PROCEDURE") == 0 && WORDS[2].compare(0, 8, "DIVISION") == 0) {
    STATUS = LOGICALEOF;
    return;
  }

  INITIALIZEDATANAME(DATANAME);
  int16_t WDATATYPE = ALPHANUMERIC;
  std::string WPICTURE;
  std::string WREDEFINE(30, ' ');

  // The level is the last two characters of "00" and word 1.
  const std::string padded = "00" + WORDS[1];
  const std::string WLEVEL = padded.substr(padded.size() - 2);
  const std::string NAME = MAXELEMENTS >= 2 ? WORDS[2] : std::string();

  if (WLEVEL == "66" || WLEVEL == "88") {
    SETFIELD(DATANAME.LEVEL, WLEVEL);
    SETFIELD(DATANAME.DATANAME, NAME);
    DATANAME.DATATYPE = WLEVEL == "66" ? RENAMES : CONDITION;
    return;
  }
  // Compared as characters, so pairs such as 0A pass as well.
  if (!(WLEVEL == "77" || (WLEVEL >= "00" && WLEVEL <= "49"))) {
    STATUS = BADLEVEL;
    return;
  }
  if (NAME.empty() || ALLBLANK(NAME)) {
    STATUS = BADDATANAME;
    return;
  }

  bool SIGNSEPARATE = false;
  bool SIGNLEADING = false;
  // An operand is captured as written, then still compared as a word of its
  // own on the next pass.
  for (std::size_t POINTER = 3; POINTER <= MAXELEMENTS; ++POINTER) {
    std::string& word = WORDS[POINTER];
    word = UPCASE(word);
    const bool HASNEXT = POINTER + 1 <= MAXELEMENTS;
    if (word == "OCCURS") {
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
      if (POINTER + 3 <= MAXELEMENTS && UPCASE(WORDS[POINTER + 2]) == "TO" && ALLDIGITS(WORDS[POINTER + 3])) {
        OCCUR = OCCURSVALUE(WORDS[POINTER + 3]);
        if (OCCUR < 0) {
          STATUS = OCCURSFAILURE(OCCUR);
          return;
        }
      }
    } else if (word == "REDEFINES") {
      if (!HASNEXT) {
        STATUS = BADREDEFINESNAME;
        return;
      }
      WREDEFINE = WORDS[POINTER + 1];
    } else if (word == "PIC" || word == "PICTURE") {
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
    } else if (word == "SEPARATE") {
      SIGNSEPARATE = true;
    } else if (word == "LEADING") {
      SIGNLEADING = true;
    } else if (word == "COMP" || word == "COMPUTATIONAL" || word == "BINARY") {
      WDATATYPE = COMP;
    } else if (word == "COMP-1" || word == "COMPUTATIONAL-1") {
      WDATATYPE = COMP1;
    } else if (word == "COMP-2" || word == "COMPUTATIONAL-2") {
      WDATATYPE = COMP2;
    } else if (word == "COMP-3" || word == "COMPUTATIONAL-3") {
      WDATATYPE = COMP3;
    } else if (word == "PACKED-DECIMAL") {
      WDATATYPE = PACKEDD;
    } else if (word == "COMP-4" || word == "COMPUTATIONAL-4") {
      WDATATYPE = COMP4;
    } else if (word == "COMP-5" || word == "COMPUTATIONAL-5") {
      WDATATYPE = COMP5;
    } else if (word == "COMP-X" || word == "COMPUTATIONAL-X") {
      WDATATYPE = COMPX;
    }
  }

  SETFIELD(DATANAME.LEVEL, WLEVEL);
  SETFIELD(DATANAME.DATANAME, NAME);
  SETFIELD(DATANAME.PICTURE, WPICTURE);
  if (WPICTURE.size() > DATANAME.PICTURE.size()) DATANAME.WHOLEPICTURE = WPICTURE;
  SETFIELD(DATANAME.REDEFINES, WREDEFINE);
  DATANAME.REDEFINEFLAG = ALLBLANK(FIELDTEXT(DATANAME.REDEFINES)) ? BYTEFALSE : BYTETRUE;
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

// Shared record types and named constants of the analyser.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Flags held in 16-bit integers.
constexpr int16_t TRUE = -1;
constexpr int16_t FALSE = 0;
// Flags stored inside records.
constexpr uint8_t BYTETRUE = 255;
constexpr uint8_t BYTEFALSE = 0;

// Status codes: one 16-bit status passed from step to step of a job.
constexpr int16_t OK = 0;
constexpr int16_t BADLEVEL = 1;
constexpr int16_t BADDATANAME = 2;
constexpr int16_t BADPICTURE = 3;
constexpr int16_t NULLLINE = 4;
constexpr int16_t OCCURSWITHOUTNUMBER = 5;
constexpr int16_t BADREDEFINESNAME = 6;
constexpr int16_t MISSINGPICTURECLAUSE = 7;
constexpr int16_t NOMOREDATA = 8;
constexpr int16_t INVALIDCOMP5PICTURE = 9;
// An OCCURS count above 32767: the record's 16-bit field cannot hold it,
// so the layout of that record cannot be reported.
constexpr int16_t OCCURSTOOLARGE = 10;
constexpr int16_t NOCOBOLFILESELECTED = 20;
constexpr int16_t EMPTYINPUTFILE = 25;
constexpr int16_t LOGICALEOF = 30;
constexpr int16_t INPUTFILENOTFOUND = 35;

namespace RC {
constexpr int16_t BADCOMMANDLINE = 8;
}

// Data type codes.
constexpr int16_t ALPHANUMERIC = 1;
constexpr int16_t NUMERIC = 2;
constexpr int16_t EDITEDNUMERIC = 3;
constexpr int16_t COMP = 4;
constexpr int16_t COMP1 = 5;
constexpr int16_t COMP2 = 6;
constexpr int16_t COMP3 = 7;
constexpr int16_t COMP4 = 8;
constexpr int16_t COMP5 = 9;
constexpr int16_t COMPX = 10;
constexpr int16_t RENAMES = 11;
constexpr int16_t CONDITION = 12;
constexpr int16_t GROUPITEM = 13;
constexpr int16_t GROUPCOMP = 14;
constexpr int16_t GROUPCOMP1 = 15;
constexpr int16_t GROUPCOMP2 = 16;
constexpr int16_t GROUPCOMP3 = 17;
constexpr int16_t GROUPCOMP4 = 18;
constexpr int16_t GROUPCOMP5 = 19;
constexpr int16_t GROUPCOMPX = 20;
constexpr int16_t PACKEDD = 21;
constexpr int16_t GROUPPACKEDD = 22;
constexpr int16_t MAXDATATYPES = 25;

// Storage rule for USAGE BINARY and COMP items.
constexpr int16_t COMPSTORAGEBYTE = 101;
constexpr int16_t COMPSTORAGEWORD = 102;

// Two blank bytes read as a 16-bit integer: the type of a record no parse has set.
constexpr int16_t UNSETDATATYPE = 8224;

// One data description entry. In memory the fields are plain members;
// on disk (the work file) a record is exactly DATANAMESIZE bytes, written by
// ENCODEDATANAME and read by DECODEDATANAME, integers little-endian.
struct DATANAMETYPE {
  std::array<char, 2> LEVEL;
  std::array<char, 30> DATANAME;
  std::array<char, 15> PICTURE;
  int16_t DATATYPE;
  int16_t DIGITS;
  std::array<char, 30> REDEFINES;
  uint8_t REDEFINEFLAG;
  int32_t SIZE;
  int16_t OCCURS;
  uint8_t ISSIGNED;
  uint8_t SIGNSEPARATE;
  uint8_t SIGNLEADING;
  int32_t OFFSET;
  int16_t COMPSTORAGE;
  // In memory only, never part of the 97-byte image: the picture string as
  // written when it is longer than the PICTURE field, so that its positions,
  // sign and display type come from all of it. Empty otherwise.
  std::string WHOLEPICTURE;
};

// The picture to analyse: WHOLEPICTURE when it belongs to this record (its
// start is the PICTURE field), else the PICTURE field.
std::string PICTURETEXT(const DATANAMETYPE& rec);

// Byte offsets of the fields in the 97-byte image.
namespace DN {
constexpr std::size_t LEVEL = 0;
constexpr std::size_t DATANAME = 2;
constexpr std::size_t PICTURE = 32;
constexpr std::size_t DATATYPE = 47;
constexpr std::size_t DIGITS = 49;
constexpr std::size_t REDEFINES = 51;
constexpr std::size_t REDEFINEFLAG = 81;
constexpr std::size_t SIZE = 82;
constexpr std::size_t OCCURS = 86;
constexpr std::size_t ISSIGNED = 88;
constexpr std::size_t SIGNSEPARATE = 89;
constexpr std::size_t SIGNLEADING = 90;
constexpr std::size_t OFFSET = 91;
constexpr std::size_t COMPSTORAGE = 95;
constexpr std::size_t END = 97;
}  // namespace DN

constexpr std::size_t DATANAMESIZE = 97;
static_assert(DN::END == DATANAMESIZE, "a data-name record is 97 bytes");
static_assert(DN::DATANAME == DN::LEVEL + sizeof(DATANAMETYPE::LEVEL));
static_assert(DN::PICTURE == DN::DATANAME + sizeof(DATANAMETYPE::DATANAME));
static_assert(DN::DATATYPE == DN::PICTURE + sizeof(DATANAMETYPE::PICTURE));
static_assert(DN::DIGITS == DN::DATATYPE + sizeof(DATANAMETYPE::DATATYPE));
static_assert(DN::REDEFINES == DN::DIGITS + sizeof(DATANAMETYPE::DIGITS));
static_assert(DN::REDEFINEFLAG == DN::REDEFINES + sizeof(DATANAMETYPE::REDEFINES));
static_assert(DN::SIZE == DN::REDEFINEFLAG + sizeof(DATANAMETYPE::REDEFINEFLAG));
static_assert(DN::OCCURS == DN::SIZE + sizeof(DATANAMETYPE::SIZE));
static_assert(DN::ISSIGNED == DN::OCCURS + sizeof(DATANAMETYPE::OCCURS));
static_assert(DN::SIGNSEPARATE == DN::ISSIGNED + sizeof(DATANAMETYPE::ISSIGNED));
static_assert(DN::SIGNLEADING == DN::SIGNSEPARATE + sizeof(DATANAMETYPE::SIGNSEPARATE));
static_assert(DN::OFFSET == DN::SIGNLEADING + sizeof(DATANAMETYPE::SIGNLEADING));
static_assert(DN::COMPSTORAGE == DN::OFFSET + sizeof(DATANAMETYPE::OFFSET));
static_assert(DN::END == DN::COMPSTORAGE + sizeof(DATANAMETYPE::COMPSTORAGE));

using DATANAMEIMAGE = std::array<uint8_t, DATANAMESIZE>;

DATANAMEIMAGE ENCODEDATANAME(const DATANAMETYPE& rec);
DATANAMETYPE DECODEDATANAME(const DATANAMEIMAGE& image);
// The record as the 97-character string the work file routine carries.
std::string DATANAMETOSTRING(const DATANAMETYPE& rec);
// A string shorter than 97 characters is read as if padded with blanks.
DATANAMETYPE STRINGTODATANAME(const std::string& image);

// Fixed-width text fields: left-justified, blank-padded, cut on the right.
template <std::size_t N>
void SETFIELD(std::array<char, N>& field, const std::string& value) {
  for (std::size_t i = 0; i < N; ++i) field[i] = i < value.size() ? value[i] : ' ';
}
template <std::size_t N>
std::string FIELDTEXT(const std::array<char, N>& field) {
  return std::string(field.data(), N);
}

// Letter case, one rule everywhere text is compared or shown: a-z and A-Z
// plus the code page 437 pairs 132/142, 148/153, 129/154, 130/144, 164/165,
// 134/143 and 135/128.
char UPCASECHAR(char c);
char LOWCASECHAR(char c);
std::string UPCASE(const std::string& text);
std::string LOWCASE(const std::string& text);

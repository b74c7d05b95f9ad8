// Directory entries: gathering, cleaning, aligning, sorting and formatting
// the entries that the directory window lists.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/dos_files.h"

// One entry as the directory search delivers it (43 bytes): 21 reserved
// bytes, the attribute at 21, packed time at 22, packed date at 24, the
// 32-bit size at 26 and the 13-byte name field at 30.
using DTATYPE = DOSFS::DTARECORD;

namespace DTA {
constexpr std::size_t ATTRIBUTE = 21;
constexpr std::size_t TIME = 22;
constexpr std::size_t DATE = 24;
constexpr std::size_t SIZE = 26;
constexpr std::size_t NAME = 30;
constexpr std::size_t NAMELENGTH = 13;
// A listing holds entries 1 to MAXENTRIES; entry 0 is never used.
constexpr int16_t MAXENTRIES = 512;
constexpr std::size_t DISPLAYWIDTH = 40;
}  // namespace DTA

using DTAARRAYTYPE = std::array<DTATYPE, DTA::MAXENTRIES + 1>;

// The 13-byte name field as text, and set from text (cut or blank-padded).
std::string DTANAME(const DTATYPE& DTAIN);
void SETDTANAME(DTATYPE& DTAIN, const std::string& NAME);

// Fills entries 1 to FILECOUNT from the current directory: the parent entry
// ".." outside a root, plain directories whatever the mask, and the files
// (hidden ones included, system entries not) that match MASK. Directory
// names are lower-cased and every name is aligned. Entries beyond the array
// are not stored; LEFTOUT receives how many taken entries were left out.
void BUILDDIRECTORYARRAY(DTAARRAYTYPE& DTAARRAY, int16_t& FILECOUNT, const std::string& MASK, int16_t& LEFTOUT);
void BUILDDIRECTORYARRAY(DTAARRAYTYPE& DTAARRAY, int16_t& FILECOUNT, const std::string& MASK);

// Sorts entries 1 to FILECOUNT by their name fields, by character code.
void SORTDTAARRAY(DTAARRAYTYPE& DTAARRAY, const int16_t& FILECOUNT);

// The 40-character list line of an entry: name, size or <DIR>, MM-DD-YY and
// hh:mm with a or p.
void DTATYPETODISPLAYTYPE(const DTATYPE& DTAIN, std::string& DISPLAYOUT);

// Zeroes the name field after its first zero byte.
void CLEANUPDTAFILENAME(DTATYPE& DTAIN);
// Aligns the name: base in 8 columns, the period in column 9, extension,
// blank-padded to 13 ("PAY.COB" -> "PAY     .COB ").
void JUSTIFYDTAFILENAME(DTATYPE& DTAIN);

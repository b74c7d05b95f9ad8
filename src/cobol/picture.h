// PICTURE and USAGE rules: digit count, sign and storage size of an item.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "cobol/data_entry.h"
#include "common/binary_storage.h"

// A picture symbol in upper case. Only a-z change: the program's case rule
// maps no other character onto an ASCII letter, so symbols compare as they
// would after UpperCaseChar.
inline char PictureSymbol(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - ('a' - 'A')) : c; }

// Character positions of a picture, limited to what 16 bits hold.
int16_t CountDigits(std::string_view picture);
// Sets the digit count and the sign flag from the entry's picture.
void ComputeDigitsAndSign(DataEntry& data_name);
// Sets the entry's size from its type, digits and picture; returns
// kInvalidComp5Picture for a COMP-X picture that is neither X nor 9.
Status ComputeEntrySize(DataEntry& data_name, BinaryStorage binary_storage);

// The data type of an entry and the storage rule of binary items, with the
// code values that the work file holds.
#pragma once

#include <cstddef>
#include <cstdint>

// The values are stored in the work file and index the report's type names.
enum class DataType : int16_t {
  kAlphanumeric = 1,
  kNumeric = 2,
  kEditedNumeric = 3,
  kComp = 4,
  kComp1 = 5,
  kComp2 = 6,
  kComp3 = 7,
  kComp4 = 8,
  kComp5 = 9,
  kCompX = 10,
  kRenames = 11,
  kCondition = 12,
  kGroupItem = 13,
  // A group whose USAGE clause its numeric members take on; the group step
  // turns every one of them into kGroupItem.
  kGroupComp = 14,
  kGroupComp3 = 17,
  kGroupComp4 = 18,
  kGroupComp5 = 19,
  kGroupCompX = 20,
  kPackedDecimal = 21,
  kGroupPackedDecimal = 22,
  kPointer = 23,
  kIndex = 24,
  kNational = 25,
  // Two blank bytes read as a 16-bit integer: the type of a record no parse
  // has set.
  kUnset = 8224,
};

// Type codes run from 0 to this value; the report keeps one name per code.
constexpr int16_t kMaxDataTypeCode = 25;

constexpr int16_t DataTypeCode(DataType type) { return static_cast<int16_t>(type); }

// How USAGE BINARY and COMP items are stored: at their smallest byte count,
// in 2, 4 or 8 bytes, or in 1, 2, 4 or 8 bytes. The values are those the
// work file holds.
enum class BinaryStorage : int16_t {
  kUnset = 0,
  kByte = 101,
  kWord = 102,
  kOneTwoFourEight = 103,
};

// The rule as the command line and the JSON document name it.
constexpr const char* BinaryStorageName(BinaryStorage storage) {
  switch (storage) {
    case BinaryStorage::kWord: return "word";
    case BinaryStorage::kOneTwoFourEight: return "1-2-4-8";
    default: return "byte";
  }
}

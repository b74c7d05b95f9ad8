// The data type of an entry, with the code values that the work file holds.
#pragma once

#include <cstddef>
#include <cstdint>

// The storage rule of binary items lives in common/; included here for the
// callers that still take it from this header.
#include "common/binary_storage.h"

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

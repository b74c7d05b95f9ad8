// The storage rules of binary items (USAGE BINARY, COMP and the like): how
// many bytes a number of decimal digits takes, and how a rule rounds that.
#pragma once

#include <cstdint>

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

// Smallest byte count whose range holds the largest value of that many
// decimal digits; 0 beyond 18 digits.
constexpr int32_t BinaryByteCount(int64_t digits, bool issigned) {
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

// The byte count as the storage rule stores it: word storage rounds up to
// 2, 4 or 8 bytes, the 1-2-4-8 rule to 1, 2, 4 or 8; a count of 0 (no
// digits, or more than 18) becomes the rule's smallest size.
constexpr int64_t RoundBinarySize(int64_t size, BinaryStorage binary_storage) {
  switch (binary_storage) {
    case BinaryStorage::kWord:
      return size <= 2 ? 2 : size <= 4 ? 4 : 8;
    case BinaryStorage::kOneTwoFourEight:
      return size <= 1 ? 1 : size <= 2 ? 2 : size <= 4 ? 4 : 8;
    default:
      return size;
  }
}

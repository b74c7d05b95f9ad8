// Size and offset arithmetic shared by the group table and the offset walk.
//
// Sizes, offsets and scale factors are carried in 64 bits. Nested OCCURS can
// still multiply past that, so every step saturates at kSizeLimit instead of
// wrapping; a saturated value is then clamped when it goes into a 32-bit
// field of the data-name record.
#pragma once

#include <cstdint>
#include <limits>

#include "cobol/data_entry.h"

namespace saturating {

constexpr int64_t kSizeLimit = int64_t{1} << 62;

inline int64_t Saturate(int64_t v) {
  if (v > kSizeLimit) return kSizeLimit;
  if (v < -kSizeLimit) return -kSizeLimit;
  return v;
}

inline int64_t Multiply(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? -kSizeLimit : kSizeLimit;
  return Saturate(r);
}

inline int64_t Add(int64_t a, int64_t b) {
  int64_t r;
  if (__builtin_add_overflow(a, b, &r)) return a < 0 ? -kSizeLimit : kSizeLimit;
  return Saturate(r);
}

// The value as it can be stored in a 32-bit record field.
inline int32_t ClampToInt32(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Storage of all occurrences of an elementary entry.
inline int64_t TotalStorage(const DataEntry& d) { return Multiply(d.occurs, d.size); }

// The numeric value of the two level characters: leading blanks skipped,
// then the digits up to the first non-digit; 0 when there are none.
inline int16_t LevelNumber(const DataEntry& d) {
  std::size_t i = 0;
  while (i < d.level.size() && d.level[i] == ' ') ++i;
  int16_t v = 0;
  for (; i < d.level.size() && d.level[i] >= '0' && d.level[i] <= '9'; ++i)
    v = static_cast<int16_t>(v * 10 + (d.level[i] - '0'));
  return v;
}

inline bool IsGroupType(DataType t) {
  switch (t) {
    case DataType::kGroupItem:
    case DataType::kGroupComp:
    case DataType::kGroupComp3:
    case DataType::kGroupComp4:
    case DataType::kGroupComp5:
    case DataType::kGroupCompX:
    case DataType::kGroupPackedDecimal:
      return true;
    default:
      return false;
  }
}

}  // namespace saturating

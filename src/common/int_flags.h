// The 16-bit true and false values that some interfaces still pass as flags
// where a bool is meant.
#pragma once

#include <cstdint>

constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;

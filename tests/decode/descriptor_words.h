// A test encoder of its own for the decoder's and the viewer's tests:
// record descriptor words built byte by byte as the record formats describe
// them.
#pragma once

#include <cstdint>
#include <string>

#include "decode/record_reader.h"

// DATA after its descriptor: the length in two bytes in ORDER (then, or
// before them when little-endian, two zero bytes), counting the four
// descriptor bytes by RULE.
inline std::string Rdw(const std::string& data, DescriptorOrder order = DescriptorOrder::kBig,
                       DescriptorLength rule = DescriptorLength::kInclusive) {
  const int64_t n = static_cast<int64_t>(data.size()) + (rule == DescriptorLength::kInclusive ? 4 : 0);
  const char hi = static_cast<char>((n >> 8) & 0xFF), lo = static_cast<char>(n & 0xFF);
  return (order == DescriptorOrder::kLittle ? std::string{'\0', '\0', lo, hi} : std::string{hi, lo, '\0', '\0'}) +
         data;
}

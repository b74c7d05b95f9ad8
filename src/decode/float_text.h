// Floating-point items (COMP-1, COMP-2) as the shortest decimal text that
// reads back to the same value: IBM hexadecimal and IEEE 754 in either
// byte order.
#pragma once

#include <cstdint>
#include <string>

#include "decode/field_decoders.h"

// A 4- or 8-byte item in format.float_format. IEEE infinities and NaNs are
// invalid: a JSON number cannot hold them.
FieldResult DecodeFloatField(const FieldFormat& format, const uint8_t* bytes, std::string& out);

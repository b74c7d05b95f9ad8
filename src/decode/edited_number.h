// Numeric-edited items read back into numbers through their pictures.
#pragma once

#include <cstdint>
#include <string>

#include "decode/code_page.h"
#include "decode/field_decoders.h"

// The number that format.picture's editing made the field's text from.
FieldResult DecodeEditedField(const FieldFormat& format, const uint8_t* bytes, const CodePage& page, std::string& out);

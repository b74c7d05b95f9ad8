// PICTURE and USAGE: digit count, sign and storage size of an item.
#pragma once

#include <cstdint>
#include <string>

#include "cobol/data_entry.h"

int16_t CountDigits(const std::string& picture);
void ComputeDigitsAndSign(DataEntry& data_name, int16_t& status);
void ComputeEntrySize(DataEntry& data_name, int16_t& binary_storage, int16_t& status);

// PICTURE and USAGE: digit count, sign and storage size of an item.
#pragma once

#include <cstdint>
#include <string>

#include "cobol/data_entry.h"

int16_t DIGITCOUNT(const std::string& PICTURE);
void UPDATEDIGITSANDSIGN(DATANAMETYPE& DATANAME, int16_t& STATUS);
void UPDATEDATASIZE(DATANAMETYPE& DATANAME, int16_t& CSTORE, int16_t& STATUS);

// The message for a status left over at the end of a file.
#pragma once

#include <cstdint>

#include "cobol/kartoa.h"

void WRITEERROROUTPUT(const DATANAMETYPE& DATANAME, const int16_t& STATUS, const int16_t& BATCH);

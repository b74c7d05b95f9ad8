// The status codes that the steps of a job hand on. A job stopped by an
// entry exits with its status's number; the program's other exit codes are
// in common/exit_codes.h (included here for the callers that take them from
// this header).
#pragma once

#include <cstdint>

#include "common/exit_codes.h"

// The values are fixed: they are printed in messages and become exit codes.
enum class Status : int16_t {
  kOk = 0,
  kBadLevel = 1,
  kBadDataName = 2,
  kNullLine = 4,
  kOccursWithoutNumber = 5,
  kBadRedefinesName = 6,
  kMissingPictureClause = 7,
  kNoMoreData = 8,
  kInvalidComp5Picture = 9,
  // An OCCURS count above 32767: the record's 16-bit field cannot hold it,
  // so the layout of that record cannot be reported.
  kOccursTooLarge = 10,
  kNoCobolFileSelected = 20,
  kEmptyInputFile = 25,
  kLogicalEof = 30,
};

// The number of a status, as messages print it and exit codes carry it.
constexpr int16_t StatusCode(Status status) { return static_cast<int16_t>(status); }

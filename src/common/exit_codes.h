// The exit codes of karto, one named constant for each meaning.
//
// Besides the codes below, a run ends with one of two kinds of number that
// scripts have long relied on:
//  - a job stopped by an entry of its source exits with the number of that
//    entry's Status (common/status.h: 1 to 30);
//  - a file that cannot be opened, read or written gives its DOS error
//    number (53 file not found, 70 access denied, 76 path not found, ...).
// The numbers are kept as they have always been, so two of the codes below
// share theirs with a Status: 2 (kNoTerminal, also Status::kBadDataName)
// and 8 (kBadCommandLine, also Status::kNoMoreData). What the run printed
// tells them apart.
#pragma once

#include <cstdint>

namespace exit_code {

// The layout was written, complete.
constexpr int16_t kComplete = 0;
// Interactive mode was asked for without a terminal to run on.
constexpr int16_t kNoTerminal = 2;
// The command line cannot be run: a bad option, operand or command tail.
constexpr int16_t kBadCommandLine = 8;
// COPY members copy each other, or nest deeper than 16: the job stopped.
constexpr int16_t kCopyChain = 11;
// A REPLACING phrase or a REPLACE statement that cannot be read: the job
// stopped.
constexpr int16_t kBadReplacing = 12;
// The report was written, but some COPY members were not found.
constexpr int16_t kMissingCopyMembers = 13;
// The report was written, but fixed-format lines whose column 7 holds no
// indicator were left out of it.
constexpr int16_t kLinesDropped = 14;
// karto decode: some fields or records were bad, a variable file's
// descriptors could not be followed, or the file did not fit the layout
// and nothing was decoded. Every record was still accounted for.
constexpr int16_t kBadData = 15;

}  // namespace exit_code

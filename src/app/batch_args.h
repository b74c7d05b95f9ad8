// The command tail of batch mode: help, the five parameters and the job
// settings they give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct JobState;
struct TailRunState;

// The usage line of the help output.
inline constexpr const char* kUsageText =
    "Usage: KARTO sourcefile;outputfile;includesource(YN);append(YN);compstorage(BW)";

// "/H" or "/?": a word of the command tail, in upper case, that asks for help.
bool IsHelpWord(const std::string& upper_word);

// 0 when the words (indexed from 1) hold five usable parameters: an
// existing ordinary source file, a valid report name and the three options.
// Otherwise exit_code::kBadCommandLine, or, for a host failure while a name
// is looked up, that name in UNCHECKED_NAME and its file error number.
int16_t ValidateBatchParameters(const std::vector<std::string>& words, std::string& unchecked_name);

// Runs the command-line handling on the non-empty command tail of TAIL (its
// words go there too). Returns 0 when the job settings are filled and the
// run goes on in batch mode; otherwise the help text or the error line has
// been written and the result is the exit code (exit_code::kBadCommandLine).
int16_t HandleCommandLine(TailRunState& tail, JobState& job);

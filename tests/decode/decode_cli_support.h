// Helpers of the command-line tests of karto decode: running the command
// and other programs, reading its JSON Lines and CSV output back, and
// comparing records with tables of expected values.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/run_karto.h"

namespace decode_cli {

// The folder of the test data (copybooks, COBOL programs, the encoder).
std::string DataDir();

// karto decode ARGS... in the current directory.
run_karto::Result Decode(const std::vector<std::string>& args);

struct ShellResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};
// Runs a command through sh in the current directory.
ShellResult Shell(const std::string& command);
bool HaveProgram(const std::string& name);

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
std::vector<std::string> Lines(const std::string& text);

// One JSON value per leaf: "OD-ENTRY[1].OD-VAL" -> "n:-2". Strings are
// "s:" + text, numbers "n:" + the number exactly as written, then "null",
// "true", "false". Empty objects and arrays are left out. Keys of the
// _errors array keep their place ("_errors[0].offset").
using Flat = std::map<std::string, std::string>;

// The rows as maps from the header's names.
std::vector<std::map<std::string, std::string>> CsvRecords(const std::string& text, std::string& error);

// What a field must hold: kind "str", "num" (exact decimal text), "f32",
// "f64" (compared by value) or "null".
struct Expected {
  std::string kind;
  std::string text;
};
using ExpectedRecord = std::map<std::string, Expected>;

// Compares one JSON Lines record (as flattened) or one CSV row with the
// table; each difference is a failure naming where.
void ExpectJsonRecord(const Flat& actual, const ExpectedRecord& expected, const std::string& where);
void ExpectCsvRecord(const std::map<std::string, std::string>& actual, const ExpectedRecord& expected,
                     const std::string& where);

// The records of JSON Lines output, each flattened; failures for lines
// that are not JSON objects.
std::vector<Flat> JsonRecords(const std::string& out);

// The entries of the record's _errors, each serialised back to one text
// (for looking up path, offset and hex in it).
std::vector<std::string> ErrorEntries(const Flat& record);

// True when TEXT holds the number N as a number of its own, written
// plainly or with thousands separators ("300000", "300,000").
bool HasNumber(const std::string& text, long n);
// The line of TEXT that holds all these numbers, or "" when none does.
std::string LineWithNumbers(const std::string& text, const std::vector<long>& numbers);

}  // namespace decode_cli

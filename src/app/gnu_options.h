// The command line in the form Linux users expect: options and host paths.
#pragma once

#include <string>
#include <vector>

#include "cobol/free_format.h"
#include "common/binary_storage.h"

enum class OutputFormat { kReport, kJson, kCsv };

// The settings of a run given with options.
struct RunOptions {
  std::vector<std::string> sources;  // host paths, as given
  std::string output = "-";          // a host path, or "-" for standard output
  OutputFormat format = OutputFormat::kReport;
  bool listing = false;
  bool append = false;
  BinaryStorage binary_storage = BinaryStorage::kByte;
  bool quiet = false;
  // Where COPY members are looked for, in order, and the reference format
  // the sources start in.
  std::vector<std::string> copy_dirs;
  using SourceFormat = cobol_source::SourceFormat;
  SourceFormat source_format = SourceFormat::kFixed;
};

enum class OptionsOutcome { kRun, kHelp, kVersion, kBadUsage };

// True when the arguments are meant as options rather than the DOS command
// tail: the first starts with "-", or there are one or two and none holds a
// separator of the tail (semicolon, blank, tab) or is a help request of it.
bool IsOptionCommandLine(const std::vector<std::string>& args);

// Parses the arguments (without the program name). On kBadUsage, error
// says what is wrong, in one line.
OptionsOutcome ParseOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error);

// The text of --help, and of --version.
std::string UsageText();
std::string VersionText();

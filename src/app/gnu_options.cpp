// Options of the command line, parsed with getopt_long.
#include "app/gnu_options.h"

#include <getopt.h>

#include "app/batch_args.h"
#include "cobol/data_entry.h"

namespace {

// Turns the argument list into RunOptions by way of getopt_long, and tells the caller whether to
// run, show help or the version, or report bad usage. ParseOptions builds an argv from copies of
// the arguments and hands each option found to ApplyOption, which fills the settings or notes a
// request; the operands left over become the sources. IsOptionCommandLine comes before that and
// separates this form from the DOS command tail. The scan works through getopt's global variables,
// so two scans must not overlap.
constexpr int kFree = 256;
constexpr int kFixed = 257;
constexpr int kHelp = 258;
constexpr int kVersion = 259;

// An option with a short form returns its letter, so both spellings reach the same case in
// ApplyOption. The codes from 256 up belong to options without a letter and cannot collide with a
// character. The row of nulls ends the table for getopt_long.
constexpr struct option kLongOptions[] = {
    {"output", required_argument, nullptr, 'o'},
    {"format", required_argument, nullptr, 'f'},
    {"listing", no_argument, nullptr, 'l'},
    {"append", no_argument, nullptr, 'a'},
    {"binary", required_argument, nullptr, 'b'},
    {"copy-dir", required_argument, nullptr, 'I'},
    {"free", no_argument, nullptr, kFree},
    {"fixed", no_argument, nullptr, kFixed},
    {"quiet", no_argument, nullptr, 'q'},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {nullptr, 0, nullptr, 0},
};

// The option as the user wrote it, for a message.
std::string OptionName(int opt, const char* written) {
  std::string text = written != nullptr ? written : "";
  // The long spelling is tried first, so a missing argument to --output is reported as --output
  // and not as -o. Anything from the equals sign on is cut: --colour=red gives --colour.
  if (text.rfind("--", 0) == 0) return text.substr(0, text.find('='));
  if (opt > 0 && opt < 256) return std::string("-") + static_cast<char>(opt);
  return text;
}

// --format: false, with the error set, for an unknown format.
bool ReadFormat(const std::string& value, RunOptions& options, std::string& error) {
  // The match is exact and case-sensitive, so JSON in capitals is refused. A refused value leaves
  // options.format as it was.
  if (value == "report") {
    options.format = OutputFormat::kReport;
  } else if (value == "json") {
    options.format = OutputFormat::kJson;
  } else if (value == "csv") {
    options.format = OutputFormat::kCsv;
  } else {
    error = "unknown format '" + value + "' (report, json or csv)";
    return false;
  }
  return true;
}

// --binary: false, with the error set, for an unknown rule.
bool ReadBinaryStorage(const std::string& value, RunOptions& options, std::string& error) {
  if (value == "byte") {
    options.binary_storage = BinaryStorage::kByte;
  } else if (value == "word") {
    options.binary_storage = BinaryStorage::kWord;
  } else if (value == "1-2-4-8") {
    options.binary_storage = BinaryStorage::kOneTwoFourEight;
  } else {
    error = "unknown binary storage '" + value + "' (byte, word or 1-2-4-8)";
    return false;
  }
  return true;
}

// What --help and --version ask for; they win over everything else.
struct Requests {
  // These are only noted during the scan, which goes on to the end: --help followed by an unknown
  // option still returns kBadUsage.
  bool help = false;
  bool version = false;
};

enum class Applied { kOk, kBadArgument, kUnknown };

// One option of the scan, with its argument in arg; kBadArgument with the
// error set, kUnknown for an option that is not karto's.
Applied ApplyOption(int opt, const char* arg, RunOptions& options, Requests& requests, std::string& error) {
  switch (opt) {
    case 'o': options.output = arg; break;
    case 'f': return ReadFormat(arg, options, error) ? Applied::kOk : Applied::kBadArgument;
    case 'l': options.listing = true; break;
    case 'a': options.append = true; break;
    case 'b': return ReadBinaryStorage(arg, options, error) ? Applied::kOk : Applied::kBadArgument;
    // Directories add up in the order given, whereas a repeated -o, -f or -b replaces the earlier
    // value.
    case 'I': options.copy_dirs.push_back(arg); break;
    case kFree: options.source_format = RunOptions::SourceFormat::kFree; break;
    case kFixed: options.source_format = RunOptions::SourceFormat::kFixed; break;
    case 'q': options.quiet = true; break;
    case kHelp: requests.help = true; break;
    case kVersion: requests.version = true; break;
    default: return Applied::kUnknown;
  }
  return Applied::kOk;
}

}  // namespace

bool IsOptionCommandLine(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  // A leading dash decides at once, whatever the number of arguments or the characters in the
  // later ones.
  if (!args[0].empty() && args[0][0] == '-') return true;
  // Three or more words without a leading option are read as a command tail, which the caller
  // joins with blanks.
  if (args.size() > 2) return false;
  for (const std::string& a : args) {
    // For example, a.cbl;a.txt;Y is one argument but holds semicolons, so it goes to the tail;
    // a.cbl -l has no separator and is read as options.
    if (a.find_first_of("; \t") != std::string::npos) return false;
    if (IsHelpWord(UpperCase(a))) return false;
  }
  return true;
}

OptionsOutcome ParseOptions(const std::vector<std::string>& args, RunOptions& options, std::string& error) {
  std::vector<std::string> storage;
  // The pointers in argv lead into these strings, so storage must be complete before they are
  // taken and must not change while the scan runs.
  storage.reserve(args.size() + 1);
  // getopt starts at index 1 and skips the program name, which args does not contain.
  storage.push_back("karto");
  for (const std::string& a : args) storage.push_back(a);
  std::vector<char*> argv;
  for (std::string& s : storage) argv.push_back(s.data());
  // The closing null pointer follows the convention of main and is not counted in argc.
  argv.push_back(nullptr);
  const int argc = static_cast<int>(storage.size());

  Requests requests;
  // A fresh scan: getopt keeps its position between calls.
  optind = 0;
  // getopt prints nothing itself; the caller gets the text through error.
  opterr = 0;
  for (;;) {
    // The leading colon makes a missing argument come back as ':' instead of '?', so it gets a
    // message of its own. A colon after a letter means that the letter takes an argument.
    const int opt = getopt_long(argc, argv.data(), ":o:f:lab:I:q", kLongOptions, nullptr);
    // The scan also ends at a bare --, after which even a name with a leading dash is a source.
    if (opt == -1) break;
    if (opt == ':') {
      error = "option '" + OptionName(optopt, argv[optind - 1]) + "' needs an argument";
      return OptionsOutcome::kBadUsage;
    }
    const Applied applied = ApplyOption(opt, optarg, options, requests, error);
    // For kBadArgument the error text is already set by the function that read the value; only
    // kUnknown gets its text here.
    if (applied == Applied::kUnknown) error = "unknown option '" + OptionName(optopt, argv[optind - 1]) + "'";
    if (applied != Applied::kOk) return OptionsOutcome::kBadUsage;
  }
  // Help and version are answered before the checks below, so neither needs a source file. With
  // both given, help wins.
  if (requests.help) return OptionsOutcome::kHelp;
  if (requests.version) return OptionsOutcome::kVersion;
  // getopt moves the operands behind the options in argv.
  for (int i = optind; i < argc; ++i) options.sources.push_back(argv[static_cast<std::size_t>(i)]);
  if (options.sources.empty()) {
    error = "no source file given";
    return OptionsOutcome::kBadUsage;
  }
  // Checked after the scan, so the order of the options does not matter: -a -f json and -f json -a
  // are both refused.
  if (options.append && options.format != OutputFormat::kReport) {
    error = "--append is for the report format only";
    return OptionsOutcome::kBadUsage;
  }
  return OptionsOutcome::kRun;
}

// This text is written by hand, not built from kLongOptions, so a changed option or default must
// be changed here too.
std::string UsageText() {
  return "Usage: karto [OPTION]... SOURCE...\n"
         "       karto sourcefile;outputfile;includesource(YN);append(YN);compstorage(BW)\n"
         "Record layouts of COBOL programs and copybooks: every data item's type,\n"
         "size and offset, as a report, a JSON document or a CSV table.\n"
         "\n"
         "  -o, --output=FILE       write to FILE (default -, standard output)\n"
         "  -f, --format=FORMAT     report (default), json or csv\n"
         "  -l, --listing           list the source after the report\n"
         "  -a, --append            append the report to FILE instead of replacing it\n"
         "  -b, --binary=RULE       storage of COMP and BINARY items: byte (default),\n"
         "                          word (2, 4 or 8 bytes) or 1-2-4-8 (1, 2, 4 or 8)\n"
         "  -I, --copy-dir=DIR      look for COPY members in DIR (may be repeated)\n"
         "      --free, --fixed     source reference format\n"
         "  -q, --quiet             no banner and no count lines on standard error\n"
         "      --help              show this help and exit\n"
         "      --version           show the version and exit\n"
         "\n"
         "  karto decode [OPTION]... COPYBOOK DATAFILE...\n"
         "                          read record files through the layout into JSON\n"
         "                          Lines or CSV (see karto decode --help)\n"
         "  karto view [OPTION]... COPYBOOK DATAFILE\n"
         "                          show the records of a file on the terminal, item\n"
         "                          by item (see karto view --help)\n"
         "\n"
         "Without arguments karto runs interactively. Exit status: 0 when the layout\n"
         "was written, 8 for a bad command line, 13 when COPY members were missing,\n"
         "14 when lines were left out for their column 7, a file error number (53\n"
         "file not found, 70 access denied, 76 path not found, ...) when a file fails.\n";
}

std::string VersionText() { return "karto 1.50\n"; }

// The options of `karto decode`, read from a table of option names and the
// setting each one makes.
#include "app/decode_options.h"

#include <charconv>
#include <functional>
#include <string_view>

namespace {

using Setter = std::function<bool(DecodeOptions&, const std::string&, std::string&)>;

// A row of the option table. ReadOption finds the row by name, settles the value text and then
// calls set, which gets an empty value when takes_value is false.
struct OptionRule {
  const char* name;   // the long name, without "--"
  char short_name;    // 0 without one
  bool takes_value;
  // Writes straight into the options. On false the string holds a reason worded to follow the
  // option's name, since ReadOption puts "option '--name' " in front of it.
  Setter set;
};

// The number is written to value before it is compared with low, so a false result can still leave
// a changed value: "0" with low 1 stores 0 and fails. Text that does not start with a number, or
// overflows int64_t, leaves value as it was.
bool ParseCount(const std::string& text, int64_t low, int64_t& value) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character it cannot use, so ptr must have reached the end: "12x"
  // stops after 12 and is refused. Leading spaces and a plus sign are refused too.
  return ec == std::errc() && ptr == end && value >= low;
}

// A setter of a whole number of at least LOW.
Setter Number(int64_t DecodeOptions::*field, int64_t low) {
  // field and low are captured by copy because the setter lives on in the static table long after
  // this call has returned.
  return [field, low](DecodeOptions& o, const std::string& v, std::string& error) {
    if (ParseCount(v, low, o.*field)) return true;
    // The bound is named only when it is above zero: low 1 gives "needs a whole number of at least
    // 1".
    error = low > 0 ? "needs a whole number of at least " + std::to_string(low) : "needs a whole number";
    return false;
  };
}

// A flag can only be switched on. The value is ignored here because ReadOption has already refused
// one for a row that takes none.
Setter Flag(bool DecodeOptions::*field) {
  return [field](DecodeOptions& o, const std::string&, std::string&) {
    o.*field = true;
    return true;
  };
}

// A setter that picks one of NAMES, each with the value it sets.
template <typename T>
Setter Choice(T DecodeOptions::*field, std::vector<std::pair<std::string, T>> names) {
  // The closure keeps its own copy of names, as the vector passed in is a temporary of the table's
  // initializer. The match is exact, letter case included.
  return [field, names](DecodeOptions& o, const std::string& v, std::string& error) {
    std::string list;
    for (const auto& [name, value] : names) {
      if (v == name) {
        o.*field = value;
        return true;
      }
      // The list grows while the search goes on, so it is complete just when no name matched:
      // "big, little" for rdw-order.
      list += (list.empty() ? "" : ", ") + name;
    }
    error = "unknown value '" + v + "' (" + list + ")";
    return false;
  };
}

// Splits at the first dash, so "100-200" gives 100 and 200. "-5-10" has an empty start and fails,
// "5--3" has a negative end and fails, and "7-7" fails because the end must lie above the start.
bool SetByteRange(DecodeOptions& o, const std::string& v, std::string& error) {
  const std::size_t dash = v.find('-');
  // The dash test has to come first: without a dash, dash + 1 would wrap round to 0 and the whole
  // text would be read as the end.
  if (dash != std::string::npos && ParseCount(v.substr(0, dash), 0, o.range_start) &&
      ParseCount(v.substr(dash + 1), 0, o.range_end) && o.range_end > o.range_start) {
    o.has_byte_range = true;
    return true;
  }
  error = "needs START-END, two byte offsets with START below END";
  return false;
}

// Parses into a 64-bit local and checks the upper bound before narrowing to int, so o.jobs changes
// only on success. 0 is refused, which leaves the default of every core to be had just by omitting
// the option.
bool SetJobs(DecodeOptions& o, const std::string& v, std::string& error) {
  int64_t n = 0;
  if (ParseCount(v, 1, n) && n <= 256) {
    o.jobs = static_cast<int>(n);
    return true;
  }
  error = "needs a number of threads from 1 to 256";
  return false;
}

bool SetUnmatched(DecodeOptions& o, const std::string& v, std::string& error) {
  if (v == "skip" || v == "error") {
    // Both words store a value, so when the option is repeated the last one wins.
    o.skip_unmatched = v == "skip";
    return true;
  }
  error = "unknown value '" + v + "' (skip or error)";
  return false;
}

// The table is built on the first call and lives until the program ends, so the row pointers that
// FindLong and FindShort return stay valid.
const std::vector<OptionRule>& Rules() {
  using O = DecodeOptions;
  // The lookups take the first match, so long and short names must be unique. Repeating an option
  // overwrites its field, except for select and copy-dir, which append. The lower bounds of
  // max-errors, dump and count keep the -1 that marks them as not given from being typed in.
  static const std::vector<OptionRule> kRules = {
      {"output", 'o', true, [](O& o, const std::string& v, std::string&) { o.output = v; return true; }},
      {"record", 'r', true, [](O& o, const std::string& v, std::string&) { o.record = v; return true; }},
      {"select", 0, true, [](O& o, const std::string& v, std::string&) { o.selects.push_back(v); return true; }},
      {"unmatched", 0, true, SetUnmatched},
      {"recfm", 0, true,
       Choice(&O::recfm, std::vector<std::pair<std::string, DecodeRecfm>>{{"F", DecodeRecfm::kF},
                                                                          {"FB", DecodeRecfm::kFB},
                                                                          {"V", DecodeRecfm::kV},
                                                                          {"VB", DecodeRecfm::kVB},
                                                                          {"LINE", DecodeRecfm::kLine}})},
      {"lrecl", 0, true, Number(&O::lrecl, 1)},
      {"rdw-order", 0, true,
       Choice(&O::rdw_little, std::vector<std::pair<std::string, bool>>{{"big", false}, {"little", true}})},
      {"rdw-length", 0, true,
       Choice(&O::rdw_exclusive,
              std::vector<std::pair<std::string, bool>>{{"inclusive", false}, {"exclusive", true}})},
      {"header-bytes", 0, true, Number(&O::header_bytes, 0)},
      {"trailer-bytes", 0, true, Number(&O::trailer_bytes, 0)},
      {"record-prefix", 0, true, Number(&O::record_prefix, 0)},
      {"record-suffix", 0, true, Number(&O::record_suffix, 0)},
      {"encoding", 'e', true, [](O& o, const std::string& v, std::string&) { o.encoding = v; return true; }},
      {"comp5", 0, true,
       Choice(&O::comp5, std::vector<std::pair<std::string, Comp5Order>>{{"big", Comp5Order::kBig},
                                                                         {"little", Comp5Order::kLittle}})},
      {"float", 0, true,
       Choice(&O::float_format, std::vector<std::pair<std::string, FloatChoice>>{
                                    {"ibm", FloatChoice::kIbmHex},
                                    {"ieee-big", FloatChoice::kIeeeBig},
                                    {"ieee-little", FloatChoice::kIeeeLittle}})},
      {"keep-spaces", 0, false, Flag(&O::keep_spaces)},
      {"fillers", 0, false, Flag(&O::fillers)},
      {"decimal-comma", 0, false, Flag(&O::decimal_comma)},
      {"format", 'f', true,
       Choice(&O::format, std::vector<std::pair<std::string, DecodeOutput>>{{"jsonl", DecodeOutput::kJsonLines},
                                                                            {"csv", DecodeOutput::kCsv}})},
      {"schema", 0, true,
       Choice(&O::schema, std::vector<std::pair<std::string, DecodeSchema>>{{"duckdb", DecodeSchema::kDuckDb},
                                                                            {"json", DecodeSchema::kJson}})},
      {"max-errors", 0, true, Number(&O::max_errors, 1)},
      {"dump", 0, true, Number(&O::dump, 1)},
      {"jobs", 'j', true, SetJobs},
      {"skip", 0, true, Number(&O::skip, 0)},
      {"count", 0, true, Number(&O::count, 0)},
      {"byte-range", 0, true, SetByteRange},
      {"copy-dir", 'I', true, [](O& o, const std::string& v, std::string&) { o.copy_dirs.push_back(v); return true; }},
      {"free", 0, false,
       [](O& o, const std::string&, std::string&) { o.source_format = cobol_source::SourceFormat::kFree; return true; }},
      {"fixed", 0, false,
       [](O& o, const std::string&, std::string&) { o.source_format = cobol_source::SourceFormat::kFixed; return true; }},
      {"binary", 'b', true,
       Choice(&O::binary_storage, std::vector<std::pair<std::string, BinaryStorage>>{
                                      {"byte", BinaryStorage::kByte},
                                      {"word", BinaryStorage::kWord},
                                      {"1-2-4-8", BinaryStorage::kOneTwoFourEight}})},
      {"quiet", 'q', false, Flag(&O::quiet)},
      {"no-progress", 0, false, [](O& o, const std::string&, std::string&) { o.progress = false; return true; }},
  };
  return kRules;
}

// Only the full name matches, so "rec" does not find "record". Returns null when no row fits.
const OptionRule* FindLong(std::string_view name) {
  for (const OptionRule& rule : Rules())
    if (name == rule.name) return &rule;
  return nullptr;
}

// The test against 0 keeps a zero character from matching the first row that has no short name.
const OptionRule* FindShort(char c) {
  for (const OptionRule& rule : Rules())
    if (rule.short_name != 0 && rule.short_name == c) return &rule;
  return nullptr;
}

// Reads the option at args[at] (and its value, which may be the next
// argument); at ends on the last argument used.
DecodeParse ReadOption(const std::vector<std::string>& args, std::size_t& at, DecodeOptions& options,
                       std::string& error) {
  // Stays bound to the option itself even after at moves on to its value.
  const std::string& arg = args[at];
  const bool is_long = arg.rfind("--", 0) == 0;
  // Only a long option is split at "=". In "-o=x" the sign belongs to the value, which becomes
  // "=x".
  const std::size_t equals = is_long ? arg.find('=') : std::string::npos;
  // The option without its value, for lookup and messages: "--format=csv" gives "--format" and
  // "-fcsv" gives "-f".
  const std::string shown = is_long ? arg.substr(0, equals) : arg.substr(0, 2);
  // Help is not in the table and ends the parse at once, so arguments after it are not looked at.
  if (shown == "--help") return DecodeParse::kHelp;
  // arg[1] exists because ParseDecodeOptions passes on only arguments of two or more characters.
  const OptionRule* rule = is_long ? FindLong(std::string_view(shown).substr(2)) : FindShort(arg[1]);
  if (rule == nullptr) {
    error = "unknown option '" + shown + "'";
    return DecodeParse::kBadUsage;
  }
  std::string value;
  // The value is looked for after "=", then attached to a short option, then in the next argument.
  // "--output=" counts as given, with an empty value.
  if (rule->takes_value) {
    if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else if (!is_long && arg.size() > 2) {
      value = arg.substr(2);
    } else if (at + 1 < args.size()) {
      // Moves the caller's index too, so its loop does not read the value again as an operand. The
      // argument is taken whatever it starts with: "-o -q" sets the output to "-q".
      value = args[++at];
    } else {
      error = "option '" + shown + "' needs an argument";
      return DecodeParse::kBadUsage;
    }
  } else if (equals != std::string::npos || (!is_long && arg.size() > 2)) {
    // This also rules out bundled short flags: "-qx" is an error, not two options.
    error = "option '" + shown + "' takes no argument";
    return DecodeParse::kBadUsage;
  }
  std::string why;
  if (!rule->set(options, value, why)) {
    error = "option '" + shown + "' " + why;
    return DecodeParse::kBadUsage;
  }
  return DecodeParse::kRun;
}

}  // namespace

bool IsDecodeCommandLine(const std::vector<std::string>& args) { return !args.empty() && args[0] == "decode"; }

// Options and operands may come in any order. Settings are stored as they are read, so after
// kBadUsage or kHelp the options may be partly filled, and copybook and data_files are not yet
// set.
DecodeParse ParseDecodeOptions(const std::vector<std::string>& args, DecodeOptions& options, std::string& error) {
  std::vector<std::string> operands;
  bool options_end = false;
  for (std::size_t at = 0; at < args.size(); ++at) {
    const std::string& arg = args[at];
    // A lone "-" and an empty argument are operands, as is everything after "--".
    if (options_end || arg.size() < 2 || arg[0] != '-') {
      operands.push_back(arg);
      continue;
    }
    // Only the first "--" is dropped; a later one is caught by the test above and kept as an
    // operand.
    if (arg == "--") {
      options_end = true;
      continue;
    }
    const DecodeParse step = ReadOption(args, at, options, error);
    // kRun from a single option means go on; help or an error ends the whole parse.
    if (step != DecodeParse::kRun) return step;
  }
  if (operands.size() < 2) {
    error = operands.empty() ? "no copybook and no data file given" : "no data file given";
    return DecodeParse::kBadUsage;
  }
  // The first operand is the copybook and the rest are data files in the order given, at least one
  // after the check above.
  options.copybook = operands.front();
  options.data_files.assign(operands.begin() + 1, operands.end());
  return DecodeParse::kRun;
}

// This text is kept apart from the table in Rules and the defaults in DecodeOptions, so a change
// to a name, a choice or a default there has to be repeated here.
std::string DecodeUsageText() {
  return "Usage: karto decode [OPTION]... COPYBOOK DATAFILE...\n"
         "Reads record files through the layout of a COBOL copybook and writes\n"
         "every record as JSON Lines (default) or CSV.\n"
         "\n"
         "Records:\n"
         "  -r, --record=NAME         the 01 record to decode (default: the first)\n"
         "      --select=RECORD:FIELD=VALUE\n"
         "                            pick the layout of each record by a field's value\n"
         "                            (repeatable; RECORD:* is the fallback)\n"
         "      --unmatched=skip      leave out records that match no --select\n"
         "File:\n"
         "      --recfm=FORMAT        F (default), FB, V, VB or LINE\n"
         "      --lrecl=N             record length of F/FB files (default: the record's size)\n"
         "      --rdw-order=ORDER     big (default) or little\n"
         "      --rdw-length=RULE     inclusive (default) or exclusive\n"
         "      --header-bytes=N, --trailer-bytes=N\n"
         "                            bytes at the start and end of each file to pass over\n"
         "      --record-prefix=N, --record-suffix=N\n"
         "                            bytes before and after each record to pass over\n"
         "Values:\n"
         "  -e, --encoding=NAME       auto (default), ascii, latin1, utf8, cp437, cp037,\n"
         "                            cp273, cp277, cp278, cp280, cp284, cp285, cp297,\n"
         "                            cp500, cp871, cp875, cp1047, cp1140-cp1149\n"
         "      --comp5=ORDER         byte order of COMP-5 and COMP-X: big or little\n"
         "      --float=FORMAT        COMP-1/COMP-2: ibm, ieee-big or ieee-little\n"
         "      --keep-spaces         keep trailing spaces of text fields\n"
         "      --fillers             write FILLER items too\n"
         "      --decimal-comma       edited pictures use a decimal comma\n"
         "Output:\n"
         "  -o, --output=FILE         write to FILE (default -, standard output)\n"
         "  -f, --format=FORMAT       jsonl (default) or csv\n"
         "      --schema=KIND         write the schema instead of the data: duckdb or json\n"
         "      --dump=N              show record N as a field map\n"
         "      --max-errors=N        stop after N bad records\n"
         "  -j, --jobs=N              threads for F/FB files (default: every core)\n"
         "      --skip=N, --count=N   records to pass over, and at most how many to decode\n"
         "      --byte-range=START-END\n"
         "                            decode the F/FB records that begin in that range\n"
         "      --no-progress         no progress bar on a terminal\n"
         "  -q, --quiet               no summary on standard error\n"
         "The copybook is read as karto reads sources: -I DIR, --free, --fixed,\n"
         "-b byte|word|1-2-4-8.\n"
         "\n"
         "Exit status: 0 when every record decoded cleanly, 15 when some fields or\n"
         "records were bad, 8 for a bad command line, a file error number (53 file\n"
         "not found, 70 access denied, ...) when a file fails.\n";
}

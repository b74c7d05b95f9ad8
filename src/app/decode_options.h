// The command line of `karto decode`: the options that say how a data file
// is read through a copybook's layout and what is written of it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/binary_storage.h"
#include "cobol/free_format.h"
#include "decode/field_plan.h"

enum class DecodeOutput : uint8_t { kJsonLines, kCsv };
enum class DecodeSchema : uint8_t { kNone, kDuckDb, kJson };
enum class DecodeRecfm : uint8_t { kF, kFB, kV, kVB, kLine };

struct DecodeOptions {
  std::string copybook;                 // a host path
  std::vector<std::string> data_files;  // host paths, decoded in order
  std::string output = "-";             // a host path, or "-" for standard output
  // The layout: COPY directories, reference format, binary storage rule
  // (kUnset: word with an EBCDIC code page, else byte).
  std::vector<std::string> copy_dirs;
  cobol_source::SourceFormat source_format = cobol_source::SourceFormat::kFixed;
  BinaryStorage binary_storage = BinaryStorage::kUnset;
  // Records: the 01 to decode (empty: the first), the selection rules as
  // written ("RECORD:FIELD=VALUE", "RECORD:*").
  std::string record;
  std::vector<std::string> selects;
  bool skip_unmatched = false;
  // Framing.
  DecodeRecfm recfm = DecodeRecfm::kF;
  int64_t lrecl = 0;  // 0: the record's size
  bool rdw_little = false;
  bool rdw_exclusive = false;
  int64_t header_bytes = 0, trailer_bytes = 0, record_prefix = 0, record_suffix = 0;
  // Values.
  std::string encoding = "auto";
  Comp5Order comp5 = Comp5Order::kByCodePage;
  FloatChoice float_format = FloatChoice::kByCodePage;
  bool keep_spaces = false;
  bool fillers = false;
  bool decimal_comma = false;
  // Output.
  DecodeOutput format = DecodeOutput::kJsonLines;
  DecodeSchema schema = DecodeSchema::kNone;
  // Limits and ranges; -1 where not given.
  int64_t max_errors = -1;
  int64_t dump = -1;
  int jobs = 0;  // 0: every core
  int64_t skip = 0;
  int64_t count = -1;
  bool has_byte_range = false;
  int64_t range_start = 0, range_end = 0;
  bool quiet = false;
  bool progress = true;  // shown only when standard error is a terminal
};

enum class DecodeParse { kRun, kHelp, kBadUsage };

// True when the arguments ask for the decoder: the first is exactly "decode".
bool IsDecodeCommandLine(const std::vector<std::string>& args);

// Parses the arguments after "decode". On kBadUsage, error says what is
// wrong in one line.
DecodeParse ParseDecodeOptions(const std::vector<std::string>& args, DecodeOptions& options, std::string& error);

std::string DecodeUsageText();

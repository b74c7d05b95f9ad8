// The steps before the first record of a decoding run or a viewer session.
#include "app/decode_session.h"

#include <algorithm>

#include "common/letter_case.h"
#include "common/status.h"
#include "decode/diagnosis.h"
#include "platform/dos_files.h"

namespace {

RecordFormat FramingFormat(DecodeRecfm recfm) {
  switch (recfm) {
    case DecodeRecfm::kF: return RecordFormat::kFixed;
    case DecodeRecfm::kFB: return RecordFormat::kFixedBlocked;
    case DecodeRecfm::kV: return RecordFormat::kVariable;
    case DecodeRecfm::kVB: return RecordFormat::kVariableBlocked;
    case DecodeRecfm::kLine: return RecordFormat::kLine;
  }
  return RecordFormat::kFixed;
}
bool IsFixedRecfm(DecodeRecfm recfm) { return recfm == DecodeRecfm::kF || recfm == DecodeRecfm::kFB; }
}  // namespace

int DecodeSession::Prepare(const DecodeOptions& options) {
  options_ = options;
  for (const auto& step : {&DecodeSession::CheckOptions, &DecodeSession::OpenDataFiles,
                           &DecodeSession::ChooseCodePage, &DecodeSession::SetUpDecoder}) {
    if (const int rc = (this->*step)(); rc != 0) return rc;
  }
  // What "auto" chose, once the options are known to be good.
  if (!guess_line_.empty() && !options_.quiet) console::WriteErrorLine(guess_line_);
  return 0;
}

int DecodeSession::BadUsage(const std::string& what, const std::string& command) {
  console::WriteErrorLine("karto: " + command + ": " + what + "; try 'karto " + command + " --help'");
  return exit_code::kBadCommandLine;
}
int DecodeSession::FileError(const std::string& path, int16_t error) {
  console::WriteErrorLine("karto: " + path + ": " + dos::ErrorText(error));
  return error;
}
int DecodeSession::CheckOptions() {
  if (options_.has_byte_range && !IsFixedRecfm(options_.recfm))
    return BadUsage("--byte-range needs records of one fixed length (--recfm=F or FB)", command_);
  if (options_.encoding != "auto") {
    std::string error;
    if (!CodePage::Make(options_.encoding, page_, error)) return BadUsage("unknown encoding '" + options_.encoding + "'", command_);
  }
  return 0;
}
int DecodeSession::OpenDataFiles() {
  for (const std::string& path : options_.data_files) {
    auto file = std::make_unique<dos::DataFile>();
    if (const int16_t e = file->Open(path)) return FileError(path, e);
    files_.push_back(std::move(file));
  }
  return 0;
}
// The storage rule of binary items: -b, else word with an EBCDIC code page
// (the mainframe's 2, 4 and 8 bytes) and byte otherwise.
BinaryStorage DecodeSession::StorageRule() const {
  if (options_.binary_storage != BinaryStorage::kUnset) return options_.binary_storage;
  return page_.IsEbcdic() ? BinaryStorage::kWord : BinaryStorage::kByte;
}
// The copybook of the options, laid out under STORAGE.
LayoutRequest DecodeSession::CopybookRequest(BinaryStorage storage) const {
  LayoutRequest request;
  request.source = options_.copybook;
  request.copy_dirs = options_.copy_dirs;
  request.format = options_.source_format;
  request.binary_storage = storage;
  return request;
}
int DecodeSession::LoadLayouts(BinaryStorage storage) {
  layouts_ = LoadRecordLayouts(CopybookRequest(storage));
  if (!layouts_.messages.empty()) {
    std::string text = layouts_.messages;
    if (text.back() == '\n') text.pop_back();
    console::WriteErrorLine(text);
  }
  // A layout without its COPY members would shift every field after them.
  if (layouts_.exit_code != 0) return layouts_.exit_code;
  if (layouts_.records.empty()) return BadUsage(options_.copybook + " holds no level-01 record", command_);
  return 0;
}
int DecodeSession::ChooseCodePage() {
  if (options_.encoding == "auto") {
    // The bytes of the first file decide, laid out as ASCII would be.
    if (const int rc = LoadLayouts(options_.binary_storage == BinaryStorage::kUnset ? BinaryStorage::kByte
                                                                                  : options_.binary_storage))
      return rc;
    guessed_ = GuessEncoding();
    std::string error;
    CodePage::Make(guessed_, page_, error);
  }
  return LoadLayouts(StorageRule());
}
namespace {

// Numeric fields of a plan: the ones the sample checks count.
int64_t NumericFieldCount(const FieldPlan& plan) {
  int64_t count = 0;
  for (const PlanNode& node : plan.Nodes())
    if (node.kind == PlanNode::Kind::kField && (node.format.kind == FieldKind::kZoned || node.format.kind == FieldKind::kPacked))
      count += node.occurs_max;
  return count;
}

// The DISPLAY fields of a layout (text and zoned numbers alike, the first
// occurrence of each), where the bytes of a code page show.
std::vector<FieldBytes> DisplayFields(const RecordLayout& layout) {
  std::vector<FieldBytes> fields;
  for (const LayoutItem& item : layout.items) {
    if (!item.children.empty() && !item.IsCondition()) continue;
    if (item.type != DataType::kAlphanumeric && item.type != DataType::kNumeric) continue;
    if (item.size > 0) fields.push_back({item.offset, item.size});
  }
  return fields;
}

}  // namespace

// The framing the options give, but for the record length.
FramingOptions DecodeSession::BaseFraming() const {
  FramingOptions framing;
  framing.format = FramingFormat(options_.recfm);
  framing.descriptor_order = options_.rdw_little ? DescriptorOrder::kLittle : DescriptorOrder::kBig;
  framing.descriptor_length = options_.rdw_exclusive ? DescriptorLength::kExclusive : DescriptorLength::kInclusive;
  framing.header_bytes = options_.header_bytes;
  framing.trailer_bytes = options_.trailer_bytes;
  framing.record_prefix = options_.record_prefix;
  framing.record_suffix = options_.record_suffix;
  framing.pad_byte = page_.Space();
  return framing;
}

// The first records of the first file, framed as the options say with the
// first record's length: a sample for the checks before decoding.
std::vector<std::string> DecodeSession::SampleRecords(int64_t record_length) const {
  FramingOptions framing = BaseFraming();
  framing.record_length = IsFixedRecfm(options_.recfm) || options_.recfm == DecodeRecfm::kLine ? record_length : 0;
  std::vector<std::string> records;
  if (!CheckFraming(framing).empty()) return records;
  RecordReader reader(*files_.front(), framing);
  FramedRecord record;
  while (records.size() < kSampleRecordCount && reader.Next(record))
    records.emplace_back(reinterpret_cast<const char*>(record.data), static_cast<std::size_t>(record.length));
  return records;
}

// EBCDIC 037 or ASCII, from the DISPLAY bytes of the first records.
std::string DecodeSession::GuessEncoding() {
  const RecordLayout& layout = layouts_.records.front();
  std::vector<std::string> records = SampleRecords(std::max<int64_t>(1, layout.max_length));
  std::vector<FieldBytes> fields = DisplayFields(layout);
  if (records.empty()) {
    // No record can be framed as the options say: the first bytes of the
    // file, whatever they hold, still show its code page.
    records.push_back(FileStart());
    fields = {FieldBytes{0, static_cast<int64_t>(records.front().size())}};
  }
  const std::vector<std::string_view> views(records.begin(), records.end());
  const EncodingGuess guess = ::GuessEncoding(views, fields);
  guess_line_ = "karto: " + command_ + ": " + DescribeEncodingGuess(guess);
  return guess.decided && guess.family == CodePageFamily::kEbcdic ? "cp037" : "ascii";
}

// True when the copybook's SPECIAL-NAMES say DECIMAL-POINT IS COMMA (read
// from its first megabytes, letter case ignored), so that numeric-edited
// fields are read with a decimal comma.
bool DecodeSession::SourceSaysDecimalComma() const {
  dos::DataFile source;
  if (source.Open(options_.copybook) != 0) return false;
  std::string text(static_cast<std::size_t>(std::min<int64_t>(source.Size(), kSourceScanBytes)), '\0');
  int64_t got = 0;
  if (source.Read(0, static_cast<int64_t>(text.size()), reinterpret_cast<uint8_t*>(text.data()), got) != 0) return false;
  text.resize(static_cast<std::size_t>(got));
  text = UpperCase(text);
  for (char& c : text)
    if (c == '\t' || c == '\r' || c == '\n') c = ' ';
  for (std::size_t at = text.find("DECIMAL-POINT"); at != std::string::npos; at = text.find("DECIMAL-POINT", at + 1)) {
    std::size_t next = text.find_first_not_of(' ', at + 13);
    if (next != std::string::npos && text.compare(next, 3, "IS ") == 0) next = text.find_first_not_of(' ', next + 3);
    if (next != std::string::npos && text.compare(next, 5, "COMMA") == 0) return true;
  }
  return false;
}

int DecodeSession::SetUpDecoder() {
  DecodeSetup setup;
  setup.record = options_.record;
  setup.select = options_.selects;
  setup.skip_unmatched = options_.skip_unmatched;
  setup.format = options_.format == DecodeOutput::kCsv ? DecodeFormat::kCsv : DecodeFormat::kJsonLines;
  setup.options.family = page_.Family();
  setup.options.comp5 = options_.comp5;
  setup.options.float_format = options_.float_format;
  setup.options.keep_spaces = options_.keep_spaces;
  setup.options.fillers = options_.fillers;
  setup.options.decimal_point_is_comma = options_.decimal_comma || SourceSaysDecimalComma();
  std::string error;
  if (!decoder_.Setup(layouts_.records, setup, page_, error)) return BadUsage(error, command_);
  framing_ = BaseFraming();
  if (IsFixedRecfm(options_.recfm) || options_.recfm == DecodeRecfm::kLine) {
    if (options_.lrecl > 0 && options_.lrecl < decoder_.MinLength())
      return BadUsage("--lrecl=" + std::to_string(options_.lrecl) + " is below the record's minimum size of " +
                      std::to_string(decoder_.MinLength()), command_);
    framing_.record_length = options_.lrecl > 0 ? options_.lrecl : decoder_.MaxLength();
  } else {
    framing_.record_length = options_.lrecl;
  }
  if (IsFixedRecfm(options_.recfm) && options_.lrecl == 0 && HasOdo()) {
    // Each record is as long as its counts make it.
    framing_.length_of = [this](const uint8_t* data, int64_t available) -> int64_t {
      std::string reason;
      const int64_t length = length_decoder_.RecordLength(data, available, reason);
      if (length < 0) return available < length_decoder_.MinLength() ? 0 : -1;
      return length <= available ? length : 0;
    };
    length_decoder_ = decoder_;
  }
  if (const std::string problem = CheckFraming(framing_); !problem.empty()) return BadUsage(problem, command_);
  return 0;
}

bool DecodeSession::HasOdo() const {
  for (int i = 0; i < decoder_.LayoutCount(); ++i)
    if (decoder_.Plan(i).HasOdo()) return true;
  return false;
}

// The first bytes of the first file (kSampleBytes at most); ERROR, when
// given, takes the error number of a failed read.
std::string DecodeSession::FileStart(int16_t* error) const {
  const dos::DataFile& file = *files_.front();
  std::string start(static_cast<std::size_t>(std::min<int64_t>(kSampleBytes, file.Size())), '\0');
  int64_t got = 0;
  const int16_t e = file.Read(0, static_cast<int64_t>(start.size()), reinterpret_cast<uint8_t*>(start.data()), got);
  if (error != nullptr) *error = e;
  start.resize(static_cast<std::size_t>(e == 0 ? got : 0));
  return start;
}

// The share of the numeric fields of RECORDS (a sample from SampleRecords)
// that are invalid.
double DecodeSession::InvalidShare(const std::vector<std::string>& records) const {
  int64_t fields = 0, invalid = 0;
  RecordDecoder decoder = decoder_;
  std::vector<std::string> outputs(static_cast<std::size_t>(decoder.OutputCount()));
  for (const std::string& record : records) {
    const RecordOutcome& outcome = decoder.Decode(reinterpret_cast<const uint8_t*>(record.data()),
                                                  static_cast<int64_t>(record.size()), 1, 0, outputs);
    if (outcome.layout < 0) continue;
    fields += NumericFieldCount(decoder.Plan(outcome.layout));
    invalid += outcome.field_errors + outcome.alternative_errors;
  }
  if (fields == 0) return -1;
  return std::min(1.0, static_cast<double>(invalid) / static_cast<double>(fields));
}

// The size of the record decoded when its binary items take the word rule's
// 2, 4 or 8 bytes, for a fixed file whose size the record does not divide
// (the usual slip: a mainframe file read with byte storage); 0 otherwise.
int64_t DecodeSession::WordRecordLength() const {
  const int64_t stride = FixedRecordStride(framing_);
  const int64_t area = files_.front()->Size() - options_.header_bytes - options_.trailer_bytes;
  if (stride == 0 || area <= 0 || area % stride == 0 || StorageRule() == BinaryStorage::kWord) return 0;
  const LayoutLoad word = LoadRecordLayouts(CopybookRequest(BinaryStorage::kWord));
  for (const RecordLayout& record : word.records)
    if (record.Name() == decoder_.Plan(0).Name()) return record.max_length;
  return 0;
}

int DecodeSession::Diagnose() {
  const dos::DataFile& file = *files_.front();
  int16_t read_error = 0;
  const std::string start = FileStart(&read_error);
  if (read_error != 0) return FileError(file.Path(), read_error);
  DiagnosisInput input;
  input.file_size = file.Size();
  input.framing = framing_;
  input.start = start;
  const std::vector<std::string> records = SampleRecords(framing_.record_length);
  input.sample_records.assign(records.begin(), records.end());
  input.display_fields = DisplayFields(decoder_.Plan(0).Layout());
  input.read_as = page_.Family();
  input.encoding_given = options_.encoding != "auto";
  // The sample under the run's own length is decoded once, for the checks
  // and for whether the file fits.
  const bool fixed = IsFixedRecfm(options_.recfm);
  const double share = fixed ? InvalidShare(records) : -1;
  if (fixed)
    input.invalid_share = [this, share](int64_t length) {
      // A length below the record's minimum is one the run refuses: no
      // candidate to propose.
      if (length < decoder_.MinLength()) return -1.0;
      return length == framing_.record_length ? share : InvalidShare(SampleRecords(length));
    };
  input.word_record_length = WordRecordLength();
  diagnosis_ = ::Diagnose(input);
  fits_ = diagnosis_.empty() || share < kMisfitShare;
  return 0;
}

// The steps before the first record of a decoding run or a viewer session.
#include "app/decode_session.h"

#include <algorithm>

#include "common/status.h"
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
int DecodeSession::LoadLayouts(BinaryStorage storage) {
  LayoutRequest request;
  request.source = options_.copybook;
  request.copy_dirs = options_.copy_dirs;
  request.format = options_.source_format;
  request.binary_storage = storage;
  layouts_ = LoadRecordLayouts(request);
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
    const std::string chosen = GuessEncoding();
    guessed_ = chosen;
    std::string error;
    CodePage::Make(chosen, page_, error);
    if (!options_.quiet) console::WriteErrorLine("karto: " + command_ + ": encoding " + chosen + " (from the data)");
  }
  return LoadLayouts(StorageRule());
}
// EBCDIC 037 or ASCII, from the bytes of the first file where the first
// record has its text fields: EBCDIC letters, digits and blanks (0x40,
// 0x81-0xE9, 0xF0-0xF9) against printable ASCII (0x20-0x7E).
std::string DecodeSession::GuessEncoding() {
  const RecordLayout& layout = layouts_.records.front();
  const int64_t length = std::max<int64_t>(1, layout.max_length);
  std::vector<uint8_t> sample(static_cast<std::size_t>(std::min<int64_t>(length * 64, int64_t{1} << 20)));
  int64_t got = 0;
  if (files_.front()->Read(options_.header_bytes, static_cast<int64_t>(sample.size()), sample.data(), got) != 0)
    got = 0;
  int64_t ebcdic = 0, ascii = 0;
  for (const LayoutItem& item : layout.items) {
    if (item.children.size() > 0 || item.IsCondition() || item.type != DataType::kAlphanumeric) continue;
    for (int64_t at = item.offset; at < item.offset + item.storage && at < got; ++at) {
      const uint8_t b = sample[static_cast<std::size_t>(at)];
      ebcdic += b == 0x40 || (b >= 0x81 && b <= 0xE9) || b >= 0xF0;
      ascii += b >= 0x20 && b <= 0x7E;
    }
  }
  return ebcdic > ascii ? "cp037" : "ascii";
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
  setup.options.decimal_point_is_comma = options_.decimal_comma;
  std::string error;
  if (!decoder_.Setup(layouts_.records, setup, page_, error)) return BadUsage(error, command_);
  framing_.format = FramingFormat(options_.recfm);
  framing_.descriptor_order = options_.rdw_little ? DescriptorOrder::kLittle : DescriptorOrder::kBig;
  framing_.descriptor_length = options_.rdw_exclusive ? DescriptorLength::kExclusive : DescriptorLength::kInclusive;
  framing_.header_bytes = options_.header_bytes;
  framing_.trailer_bytes = options_.trailer_bytes;
  framing_.record_prefix = options_.record_prefix;
  framing_.record_suffix = options_.record_suffix;
  framing_.pad_byte = page_.Space();
  if (IsFixedRecfm(options_.recfm) || options_.recfm == DecodeRecfm::kLine) {
    if (options_.lrecl > 0 && options_.lrecl < decoder_.MinLength())
      return BadUsage("--lrecl=" + std::to_string(options_.lrecl) + " is below the record's minimum size of " +
                      std::to_string(decoder_.MinLength()), command_);
    framing_.record_length = options_.lrecl > 0 ? options_.lrecl : decoder_.MaxLength();
  } else {
    framing_.record_length = options_.lrecl;
  }
  if (const std::string problem = CheckFraming(framing_); !problem.empty()) return BadUsage(problem, command_);
  return 0;
}

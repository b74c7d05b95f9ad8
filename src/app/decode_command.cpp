// `karto decode`: the options checked, the copybook laid out, the code page
// chosen, the data files opened, then the decoding run and its summary.
#include "app/decode_command.h"

#include <algorithm>
#include <memory>

#include "app/decode_options.h"
#include "app/layout_loader.h"
#include "common/status.h"
#include "decode/code_page.h"
#include "decode/decode_job.h"
#include "decode/record_decoder.h"
#include "decode/record_reader.h"
#include "decode/field_map.h"
#include "decode/schema_writer.h"
#include "platform/data_file.h"
#include "platform/dos_files.h"
#include "platform/progress_line.h"
#include "platform/worker_thread.h"

namespace karto {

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

// The name of a CSV output of several record types: OUT.RECORD.csv, with a
// ".csv" at the end of OUT taken off first.
std::string CsvOutputName(const std::string& output, const std::string& record) {
  std::string base = output;
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".csv") == 0) base.resize(base.size() - 4);
  return base + "." + record + ".csv";
}

class DecodeCommand {
 public:
  int Run(const std::vector<std::string>& args);

 private:
  int BadUsage(const std::string& what) const;
  int FileError(const std::string& path, int16_t error) const;
  int CheckOptions();
  int LoadLayouts(BinaryStorage storage);
  int OpenDataFiles();
  int ChooseCodePage();
  int SetUpDecoder();
  int OpenOutputs();
  int WriteSchema();
  int WriteWhole(const std::string& text);
  int DumpRecord();
  std::string GuessEncoding();
  int DecodeFiles();
  DecodeRunSettings RunSettings() const;
  BinaryStorage StorageRule() const;

  DecodeOptions options_;
  LayoutLoad layouts_;
  CodePage page_;
  RecordDecoder decoder_;
  FramingOptions framing_;
  std::vector<std::unique_ptr<dos::DataFile>> files_;
  std::vector<std::unique_ptr<dos::DataOutput>> outputs_;
};

int DecodeCommand::BadUsage(const std::string& what) const {
  console::WriteErrorLine("karto: decode: " + what + "; try 'karto decode --help'");
  return exit_code::kBadCommandLine;
}

int DecodeCommand::FileError(const std::string& path, int16_t error) const {
  console::WriteErrorLine("karto: " + path + ": " + dos::ErrorText(error));
  return error;
}

int DecodeCommand::Run(const std::vector<std::string>& args) {
  std::string error;
  switch (ParseDecodeOptions(args, options_, error)) {
    case DecodeParse::kHelp:
      console::Write(DecodeUsageText());
      return 0;
    case DecodeParse::kBadUsage:
      return BadUsage(error);
    case DecodeParse::kRun:
      break;
  }
  for (const auto& step : {&DecodeCommand::CheckOptions, &DecodeCommand::OpenDataFiles,
                           &DecodeCommand::ChooseCodePage, &DecodeCommand::SetUpDecoder}) {
    if (const int rc = (this->*step)(); rc != 0) return rc;
  }
  if (options_.schema != DecodeSchema::kNone) return WriteSchema();
  if (options_.dump > 0) return DumpRecord();
  if (const int rc = OpenOutputs(); rc != 0) return rc;
  return DecodeFiles();
}

int DecodeCommand::WriteSchema() {
  std::string text;
  if (options_.schema == DecodeSchema::kJson) {
    std::vector<FieldPlan> plans;
    for (int i = 0; i < decoder_.LayoutCount(); ++i) plans.push_back(decoder_.Plan(i));
    AppendJsonSchema(plans.data(), static_cast<int>(plans.size()), text);
  } else {
    for (int i = 0; i < decoder_.LayoutCount(); ++i) {
      if (options_.format == DecodeOutput::kCsv)
        AppendDuckDbCsvTable(decoder_.Plan(i), text);
      else
        AppendDuckDbJsonTable(decoder_.Plan(i), text);
    }
  }
  return WriteWhole(text);
}

// Writes TEXT as the whole output (-o FILE or standard output).
int DecodeCommand::WriteWhole(const std::string& text) {
  dos::DataOutput out;
  int16_t e = options_.output == "-" ? out.OpenStandardOutput() : out.Create(options_.output);
  if (e == 0) e = out.Write(text.data(), text.size());
  if (e == 0) e = out.Close();
  if (e != 0) {
    out.Abandon();
    return FileError(options_.output, e);
  }
  return 0;
}

// --dump=N: record N of the first file as a field map.
int DecodeCommand::DumpRecord() {
  const dos::DataFile& file = *files_.front();
  RecordReader reader(file, framing_);
  FramedRecord record;
  while (reader.Next(record)) {
    if (record.number < options_.dump) continue;
    if (record.status != RecordStatus::kOk) {
      console::WriteErrorLine(BadRecordLine(file.Path(), record.number, record.offset, record.data, record.length,
                                            "it cannot be framed"));
      return decode_exit::kBadData;
    }
    const int layout = std::max(0, decoder_.Select(record.data, record.length));
    FieldMap map;
    std::string error;
    if (!BuildFieldMap(decoder_.Plan(layout).Layout(), decoder_.Plan(layout).Options(), page_, record.data,
                       record.length, map, error))
      return BadUsage(error);
    return WriteWhole(FormatFieldMap(map, record.number, record.data_offset, decoder_.Plan(layout).Name()));
  }
  if (reader.Stop() == StopReason::kReadError) return FileError(file.Path(), reader.ReadError());
  console::WriteErrorLine("karto: " + file.Path() + ": has no record " + std::to_string(options_.dump));
  return decode_exit::kBadData;
}

int DecodeCommand::CheckOptions() {
  if (options_.has_byte_range && !IsFixedRecfm(options_.recfm))
    return BadUsage("--byte-range needs records of one fixed length (--recfm=F or FB)");
  if (options_.encoding != "auto") {
    std::string error;
    if (!CodePage::Make(options_.encoding, page_, error)) return BadUsage("unknown encoding '" + options_.encoding + "'");
  }
  return 0;
}

int DecodeCommand::OpenDataFiles() {
  for (const std::string& path : options_.data_files) {
    auto file = std::make_unique<dos::DataFile>();
    if (const int16_t e = file->Open(path)) return FileError(path, e);
    files_.push_back(std::move(file));
  }
  return 0;
}

// The storage rule of binary items: -b, else word with an EBCDIC code page
// (the mainframe's 2, 4 and 8 bytes) and byte otherwise.
BinaryStorage DecodeCommand::StorageRule() const {
  if (options_.binary_storage != BinaryStorage::kUnset) return options_.binary_storage;
  return page_.IsEbcdic() ? BinaryStorage::kWord : BinaryStorage::kByte;
}

int DecodeCommand::LoadLayouts(BinaryStorage storage) {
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
  if (layouts_.records.empty()) return BadUsage(options_.copybook + " holds no level-01 record");
  return 0;
}

int DecodeCommand::ChooseCodePage() {
  if (options_.encoding == "auto") {
    // The bytes of the first file decide, laid out as ASCII would be.
    if (const int rc = LoadLayouts(options_.binary_storage == BinaryStorage::kUnset ? BinaryStorage::kByte
                                                                                  : options_.binary_storage))
      return rc;
    const std::string chosen = GuessEncoding();
    std::string error;
    CodePage::Make(chosen, page_, error);
    if (!options_.quiet) console::WriteErrorLine("karto: decode: encoding " + chosen + " (from the data)");
  }
  return LoadLayouts(StorageRule());
}

// EBCDIC 037 or ASCII, from the bytes of the first file where the first
// record has its text fields: EBCDIC letters, digits and blanks (0x40,
// 0x81-0xE9, 0xF0-0xF9) against printable ASCII (0x20-0x7E).
std::string DecodeCommand::GuessEncoding() {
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

int DecodeCommand::SetUpDecoder() {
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
  if (!decoder_.Setup(layouts_.records, setup, page_, error)) return BadUsage(error);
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
                      std::to_string(decoder_.MinLength()));
    framing_.record_length = options_.lrecl > 0 ? options_.lrecl : decoder_.MaxLength();
  } else {
    framing_.record_length = options_.lrecl;
  }
  if (const std::string problem = CheckFraming(framing_); !problem.empty()) return BadUsage(problem);
  return 0;
}

int DecodeCommand::OpenOutputs() {
  const int count = decoder_.OutputCount();
  if (count > 1 && options_.output == "-")
    return BadUsage("CSV of several record types needs -o OUT (one file OUT.RECORD.csv per record type)");
  for (int i = 0; i < count; ++i) {
    auto out = std::make_unique<dos::DataOutput>();
    const std::string path = count > 1 ? CsvOutputName(options_.output, decoder_.OutputName(i)) : options_.output;
    const int16_t e = path == "-" ? out->OpenStandardOutput() : out->Create(path);
    if (e != 0) return FileError(path, e);
    outputs_.push_back(std::move(out));
  }
  return 0;
}

DecodeRunSettings DecodeCommand::RunSettings() const {
  DecodeRunSettings run;
  run.framing = framing_;
  run.threads = options_.jobs > 0 ? options_.jobs : static_cast<int>(worker::ProcessorCount());
  run.skip = options_.skip;
  run.count = options_.count;
  run.has_byte_range = options_.has_byte_range;
  run.range_start = options_.range_start;
  run.range_end = options_.range_end;
  run.max_errors = options_.max_errors;
  run.progress = options_.progress && progress_line::ErrorIsTerminal();
  run.quiet = options_.quiet;
  return run;
}

int DecodeCommand::DecodeFiles() {
  std::vector<dos::DataOutput*> outputs;
  for (auto& out : outputs_) outputs.push_back(out.get());
  if (options_.format == DecodeOutput::kCsv) {
    std::vector<std::string> headers(outputs.size());
    decoder_.AppendHeaders(headers);
    for (std::size_t i = 0; i < headers.size(); ++i)
      if (const int16_t e = outputs[i]->Write(headers[i].data(), headers[i].size())) return FileError(options_.output, e);
  }
  DecodeJob job(decoder_, page_, RunSettings(), outputs);
  int rc = job.Run(files_);
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    if (rc != 0 && rc != decode_exit::kBadData) {
      outputs_[i]->Abandon();
      continue;
    }
    if (const int16_t e = outputs_[i]->Close()) rc = FileError(options_.output, e);
  }
  return rc;
}

}  // namespace

int RunDecode(const std::vector<std::string>& args) {
  DecodeCommand command;
  return command.Run(args);
}

}  // namespace karto

// `karto decode`: the options checked, the copybook laid out, the code page
// chosen, the data files opened, then the decoding run and its summary.
#include "app/decode_command.h"

#include <memory>

#include "app/decode_options.h"
#include "app/layout_loader.h"
#include "common/status.h"
#include "decode/code_page.h"
#include "decode/decode_job.h"
#include "decode/record_decoder.h"
#include "decode/record_reader.h"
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
                           &DecodeCommand::ChooseCodePage, &DecodeCommand::SetUpDecoder,
                           &DecodeCommand::OpenOutputs, &DecodeCommand::DecodeFiles}) {
    if (const int rc = (this->*step)(); rc != 0) return rc;
  }
  return 0;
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
    const std::string chosen = GuessEncoding(layouts_.records, options_, files_);
    std::string error;
    CodePage::Make(chosen, page_, error);
    if (!options_.quiet) console::WriteErrorLine("karto: decode: encoding " + chosen + " (from the data)");
  }
  return LoadLayouts(StorageRule());
}

int DecodeCommand::SetUpDecoder() {
  DecodeSetup setup;
  setup.record = options_.record;
  setup.select = options_.selects;
  setup.skip_unmatched = options_.skip_unmatched;
  setup.format = options_.format == DecodeOutput::kCsv ? DecodeFormat::kCsv : DecodeFormat::kJsonLines;
  setup.options.family = page_.Family();
  setup.options.comp5 = static_cast<Comp5Order>(options_.comp5);
  setup.options.float_format = static_cast<FloatChoice>(options_.float_format);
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

// `karto decode`: the options checked, the copybook laid out, the code page
// chosen, the data files opened, then the decoding run and its summary.
#include "app/decode_command.h"

#include <algorithm>
#include <memory>

#include "app/decode_options.h"
#include "app/decode_session.h"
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

// The name of a CSV output of several record types: OUT.RECORD.csv, with a
// ".csv" at the end of OUT taken off first.
std::string CsvOutputName(const std::string& output, const std::string& record) {
  std::string base = output;
  // The length test leaves a name that is only ".csv" whole, and the match is case-sensitive. With
  // record CUST, "out.csv" gives "out.CUST.csv", while "out.CSV" gives "out.CSV.CUST.csv".
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".csv") == 0) base.resize(base.size() - 4);
  return base + "." + record + ".csv";
}

// One run of the command, used once: Run fills options_ and session_ first, and the other methods
// read them without checking that this has happened.
class DecodeCommand {
 public:
  int Run(const std::vector<std::string>& args);

 private:
  int OpenOutputs();
  std::string OutputPath(int i);
  int WriteSchema();
  int WriteWhole(const std::string& text);
  int DumpRecord();
  int DecodeFiles();
  DecodeRunSettings RunSettings() const;

  DecodeSession session_;
  DecodeOptions options_;
  // Index i here is the decoder's output i. OpenOutputs fills the list in that order, and headers,
  // error paths and closing in DecodeFiles rely on it.
  std::vector<std::unique_ptr<dos::DataOutput>> outputs_;
};

int DecodeCommand::Run(const std::vector<std::string>& args) {
  std::string error;
  switch (ParseDecodeOptions(args, options_, error)) {
    case DecodeParse::kHelp:
      console::Write(DecodeUsageText());
      return 0;
    case DecodeParse::kBadUsage:
      return DecodeSession::BadUsage(error);
    case DecodeParse::kRun:
      break;
  }
  if (const int rc = session_.Prepare(options_); rc != 0) return rc;
  // The schema comes from the layout plans alone, so this branch leaves before the records are
  // diagnosed.
  if (options_.schema != DecodeSchema::kNone) return WriteSchema();
  if (const int rc = session_.Diagnose(); rc != 0) return rc;
  // Diagnosis lines go to the error stream because standard output may be carrying the decoded
  // data.
  for (const std::string& line : session_.Diagnosis()) console::WriteErrorLine("karto: decode: " + line);
  // The dump has to come before the Fits test: the refusal below sends the user to --dump=1, which
  // must still work when the layout does not fit.
  if (options_.dump > 0) return DumpRecord();
  if (!session_.Fits()) {
    console::WriteErrorLine(
        "karto: decode: nothing decoded: most numeric fields of the first records are invalid under this layout "
        "(--dump=1 shows the first record field by field)");
    return decode_exit::kBadData;
  }
  if (const int rc = OpenOutputs(); rc != 0) return rc;
  return DecodeFiles();
}

int DecodeCommand::WriteSchema() {
  std::string text;
  if (options_.schema == DecodeSchema::kJson) {
    // The JSON writer takes all plans at once as an array and a count, hence the contiguous copy;
    // the DuckDB writers below append one table per layout to the same text.
    std::vector<FieldPlan> plans;
    for (int i = 0; i < session_.Decoder().LayoutCount(); ++i) plans.push_back(session_.Decoder().Plan(i));
    AppendJsonSchema(plans.data(), static_cast<int>(plans.size()), text);
  } else {
    for (int i = 0; i < session_.Decoder().LayoutCount(); ++i) {
      if (options_.format == DecodeOutput::kCsv)
        AppendDuckDbCsvTable(session_.Decoder().Plan(i), text);
      else
        AppendDuckDbJsonTable(session_.Decoder().Plan(i), text);
    }
  }
  return WriteWhole(text);
}

// Writes TEXT as the whole output (-o FILE or standard output).
int DecodeCommand::WriteWhole(const std::string& text) {
  dos::DataOutput out;
  int16_t e = options_.output == "-" ? out.OpenStandardOutput() : out.Create(options_.output);
  // Each step runs only if the one before returned 0, so e keeps the first failure, and a failed
  // Close counts as a failed write.
  if (e == 0) e = out.Write(text.data(), text.size());
  if (e == 0) e = out.Close();
  if (e != 0) {
    out.Abandon();
    return DecodeSession::FileError(options_.output, e);
  }
  return 0;
}

// --dump=N: record N of the first file as a field map.
int DecodeCommand::DumpRecord() {
  const dos::DataFile& file = *session_.Files().front();
  RecordReader reader(file, session_.Framing());
  FramedRecord record;
  while (reader.Next(record)) {
    // Records before the wanted one are passed over without looking at their status, so only a
    // framing fault in record N itself is reported.
    if (record.number < options_.dump) continue;
    if (record.status != RecordStatus::kOk) {
      console::WriteErrorLine(BadRecordLine(file.Path(), record.number, record.offset, record.data, record.length,
                                            "it cannot be framed"));
      return decode_exit::kBadData;
    }
    // A negative answer from Select becomes layout 0, so a record that matches no layout is still
    // shown field by field.
    const int layout = std::max(0, session_.Decoder().Select(record.data, record.length));
    FieldMap map;
    std::string error;
    if (!BuildFieldMap(session_.Decoder().Plan(layout).Layout(), session_.Decoder().Plan(layout).Options(), session_.Page(), record.data,
                       record.length, map, error))
      return DecodeSession::BadUsage(error);
    return WriteWhole(FormatFieldMap(map, record.number, record.data_offset, session_.Decoder().Plan(layout).Name()));
  }
  // The loop also ends when reading fails, so that case is told apart before the file is said to
  // be too short.
  if (reader.Stop() == StopReason::kReadError) return DecodeSession::FileError(file.Path(), reader.ReadError());
  console::WriteErrorLine("karto: " + file.Path() + ": has no record " + std::to_string(options_.dump));
  return decode_exit::kBadData;
}

// The path of output I: -o's, or with CSV of several record types
// OUT.RECORD.csv.
std::string DecodeCommand::OutputPath(int i) {
  if (session_.Decoder().OutputCount() <= 1) return options_.output;
  return CsvOutputName(options_.output, session_.Decoder().OutputName(i));
}

int DecodeCommand::OpenOutputs() {
  const int count = session_.Decoder().OutputCount();
  // Several files cannot share standard output; testing this before the loop means no file has
  // been created when the command is refused.
  if (count > 1 && options_.output == "-")
    return DecodeSession::BadUsage("CSV of several record types needs -o OUT (one file OUT.RECORD.csv per record type)");
  for (int i = 0; i < count; ++i) {
    auto out = std::make_unique<dos::DataOutput>();
    const std::string path = OutputPath(i);
    const int16_t e = path == "-" ? out->OpenStandardOutput() : out->Create(path);
    if (e != 0) return DecodeSession::FileError(path, e);
    outputs_.push_back(std::move(out));
  }
  return 0;
}

DecodeRunSettings DecodeCommand::RunSettings() const {
  DecodeRunSettings run;
  run.framing = session_.Framing();
  // A job count of 0 or less means one thread per processor.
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
  // These are borrowed pointers: outputs_ keeps ownership and closes or abandons each file after
  // the job has run.
  std::vector<dos::DataOutput*> outputs;
  for (auto& out : outputs_) outputs.push_back(out.get());
  if (options_.format == DecodeOutput::kCsv) {
    std::vector<std::string> headers(outputs.size());
    // Headers are written before the job starts, so each one precedes the rows of its file.
    session_.Decoder().AppendHeaders(headers);
    for (std::size_t i = 0; i < headers.size(); ++i)
      if (const int16_t e = outputs[i]->Write(headers[i].data(), headers[i].size())) return DecodeSession::FileError(options_.output, e);
  }
  DecodeJob job(session_.Decoder(), session_.Page(), RunSettings(), outputs);
  int rc = job.Run(session_.Files());
  // The result of FileError is dropped here; rc stays what job.Run returned and decides below
  // between closing and abandoning.
  if (job.WriteError() != 0) DecodeSession::FileError(OutputPath(static_cast<int>(job.FailedOutput())), job.WriteError());
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    // Bad data still leaves usable output, so those files are closed normally; any other nonzero
    // code abandons them.
    if (rc != 0 && rc != decode_exit::kBadData) {
      outputs_[i]->Abandon();
      continue;
    }
    // A failed Close replaces rc, and the next turn of the loop tests the new value. If the second
    // of three outputs fails with a code other than kBadData, the first stays closed and the third
    // is abandoned.
    if (const int16_t e = outputs_[i]->Close()) rc = DecodeSession::FileError(OutputPath(static_cast<int>(i)), e);
  }
  return rc;
}

}  // namespace

int RunDecode(const std::vector<std::string>& args) {
  DecodeCommand command;
  return command.Run(args);
}

}  // namespace karto

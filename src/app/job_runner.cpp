// The job runner: start-up, the job loop over COBOL files and the end of the
// run, for the DOS command tail, for options and for interactive mode.
#include "app/job_runner.h"

#include "app/decode_command.h"
#include "app/decode_options.h"
#include "app/view_command.h"

#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/batch_args.h"
#include "app/document_stream.h"
#include "app/report_stream.h"
#include "app/source_analysis.h"
#include "cobol/copy_expander.h"
#include "cobol/entry_error.h"
#include "common/exit_codes.h"
#include "common/notices.h"
#include "common/number_text.h"
#include "dir_window/dir_window.h"
#include "layout/entry_pipeline.h"
#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/curses_terminal.h"
#include "platform/interrupt.h"
#include "platform/keyboard.h"
#include "platform/private_dir.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "report/layout_document.h"
#include "report/layout_report.h"
#include "report/source_listing.h"
#include "ui/entry_error_screen.h"
#include "ui/input_form.h"
#include "ui/message_box.h"
#include "ui/notice_box.h"
#include "ui/text_attribute.h"

namespace karto {

namespace {

// What the caller of a job step does next.
enum class NextStep { kGoOn, kEndRun };

// The kinds of run: a batch run from the DOS command tail (its messages on
// standard output), a batch run with options (its messages on standard
// error), and the interactive run on the terminal.
enum class RunKind { kTail, kOptions, kInteractive };

// What the interactive run needs besides the job.
struct InteractiveRunState {
  // The answer to "Analyze another file Y/N?".
  std::string answer;
  // The colours the terminal had, given back at the end.
  int16_t saved_video_attribute = 7;
  // What the shell shows once the terminal is given back, so the reason
  // for the end stays readable (true: standard error).
  std::vector<std::pair<bool, std::string>> closing_messages;
  // The editor, error box and directory window that the forms share.
  FormContext form_context;
  DirectoryWindow directory_window;
};

// What a run with options needs besides the job.
struct OptionsRunState {
  RunOptions options;
  std::size_t next_source = 0;
  std::string source_label;      // the source as the user named it
  std::string private_dir_name;  // the run's own scratch directory
  // The text of the open "Processing:" line, written to standard error once
  // the line is complete.
  std::string open_line_text;
  // Where the output goes, and the JSON or CSV document.
  ConsoleSink console_sink;
  FileSink file_sink;
  // A failure to open the document before the analysis, reported after it.
  int16_t document_open_error = 0;
  std::unique_ptr<LayoutDocument> document;
  // A run for the records as values: where they go, and where the lines of
  // standard error go instead.
  std::vector<RecordLayout>* layouts = nullptr;
  std::string* messages = nullptr;
};

class JobRunner {
 public:
  int Run(const std::string& tail);
  int RunWithOptions(const RunOptions& options);
  // A run with options whose records become values instead of output.
  int RunForLayouts(const RunOptions& options, BinaryStorage storage, std::vector<RecordLayout>& records,
                    std::string& messages);

 private:
  JobState job_;
  // Until a command tail or options say otherwise, the run is interactive.
  RunKind kind_ = RunKind::kInteractive;
  TailRunState tail_;
  InteractiveRunState interactive_;
  // Batch mode: "Processing:" has been written and its line is still open.
  bool line_open_ = false;
  int exit_code_ = 0;
  // The report of the run until it is complete: a failed run leaves the
  // earlier file as it was.
  dos::StagedOutput report_stage_;
  // Declared after the stage, so that its document and file go first.
  OptionsRunState options_run_;
  // The report or document of the job in hand while the analysis writes
  // it (a run has one or the other), and how writing it went once it is
  // complete.
  std::unique_ptr<ReportStream> report_stream_;
  std::unique_ptr<DocumentStream> document_stream_;
  std::optional<ReportOutcome> streamed_outcome_;

  bool IsBatch() const { return kind_ != RunKind::kInteractive; }
  // A file as the user named it: a run with options names its source and
  // output by the paths given.
  std::string ShownFileName(const std::string& file) const {
    if (kind_ != RunKind::kOptions) return file;
    if (file == job_.input_file_name) return options_run_.source_label;
    if (file == job_.output_file_name) return options_run_.options.output;
    return file;
  }
  // The report's name in messages of the end of the run.
  const std::string& ShownOutputName() const {
    return kind_ == RunKind::kOptions ? options_run_.options.output : job_.output_file_name;
  }
  bool CollectsDetails() const {
    return kind_ == RunKind::kOptions && options_run_.options.format != OutputFormat::kReport;
  }
  bool WritesToConsole() const { return kind_ == RunKind::kOptions && options_run_.options.output == "-"; }
  // Messages of a batch run: standard output for the DOS tail, standard
  // error for a run with options.
  void WriteBatchLine(const std::string& text);
  // A line of standard error, or of the messages of a run for values.
  void WriteErrorLine(const std::string& text);
  // Ends an open "Processing:" line before anything else is written.
  void EndOpenLine();
  // A message of batch mode on its own line, after any open "Processing:".
  void WriteMessageLine(const std::string& text);
  // The message row of the form, or a line in batch mode.
  void ShowMessage(const std::string& text);
  // The error box, or a line in batch mode.
  void ShowAlert(const std::string& text);
  void CloseAllFiles();
  NextStep StopRun(int code, const std::string& lastwords);
  NextStep ReportFileError(const std::string& name, int16_t err);
  int EndProgram();

  int16_t StartInteractive();
  // Creates the work file and names it for removal at a signal.
  int16_t CreateWorkFile();
  bool AskForAnotherFile();
  bool StartNextJob();
  void ShowBanner();
  void ChooseSource();
  int RunJobs();

  NextStep CheckJobStart();
  // The "Processing:" line of batch mode, or the message row cleared.
  void AnnounceJob();
  // A report file (not standard output, not JSON or CSV) is written while
  // the source is analysed: the records of each level-01 record go to it
  // once the layout can no longer change them.
  void StartReportStream();
  // Likewise a JSON or CSV document written to a file.
  void StartDocumentStream();
  int16_t OpenDocument();
  // Reads the source through the analysis into the work file (and the
  // stream of the job); SourceReading holds the steps of one reading.
  class SourceReading;
  NextStep ReadSource();
  // A COPY statement that stopped the job.
  NextStep StopAtCopyFailure(const cobol_source::ExpandFailure& failure, const SourceAnalysis& analysis);
  NextStep CheckAnalysisStatus();
  NextStep FinishJob();
  NextStep WriteReport();
  NextStep WriteReportToConsole();
  NextStep AddToDocument();
  NextStep AddToLayouts();
  NextStep FinishRun();
  NextStep FinishDocumentRun();
  NextStep FinishInteractiveRun();
  NextStep CompleteReport(bool with_credits);
  static int16_t WriteReportTrailer(ReportSink& out, bool with_credits);
  int16_t AppendReportTrailer(bool with_credits);
  NextStep FinishLayoutRun();
  void WriteClosingLine();
  // A report without some of its COPY members, or without lines left out
  // for their column 7, is written but not complete; missing members say
  // more, so their code wins.
  int ExitCodeOfRun() const {
    if (job_.status != StatusCode(Status::kOk)) return job_.status;
    if (job_.missing_members > 0) return exit_code::kMissingCopyMembers;
    return job_.dropped_lines > 0 ? exit_code::kLinesDropped : job_.status;
  }
};

void JobRunner::WriteErrorLine(const std::string& text) {
  if (options_run_.messages) {
    *options_run_.messages += text;
    *options_run_.messages += '\n';
  } else {
    console::WriteErrorLine(text);
  }
}

void JobRunner::WriteBatchLine(const std::string& text) {
  if (kind_ == RunKind::kOptions)
    WriteErrorLine(text);
  else
    console::WriteLine(text);
}

void JobRunner::EndOpenLine() {
  if (!line_open_) return;
  line_open_ = false;
  if (kind_ == RunKind::kOptions)
    WriteErrorLine(options_run_.open_line_text);
  else
    console::WriteLine("");
}

void JobRunner::WriteMessageLine(const std::string& text) {
  EndOpenLine();
  WriteBatchLine(text);
}

void JobRunner::ShowMessage(const std::string& text) {
  if (IsBatch()) {
    WriteMessageLine(text);
    return;
  }
  SetTextAttribute(kMessageAttribute);
  PrintInMessageArea(text);
}

// A script has nobody to press a key, so batch mode gives the box's text as
// a line and goes on at once.
void JobRunner::ShowAlert(const std::string& text) {
  if (IsBatch())
    WriteMessageLine(text);
  else
    interactive_.form_context.error_box.Show(kErrorRow, kErrorColumn, text);
}

void JobRunner::CloseAllFiles() {
  // The report's writer stops before its stage goes; an unfinished stream
  // is abandoned as it goes.
  report_stream_.reset();
  document_stream_.reset();
  streamed_outcome_.reset();
  job_.input_file.Close();
  report_stage_.Abandon();
  job_.work_file.Release();
}

NextStep JobRunner::StopRun(int code, const std::string& lastwords) {
  CloseAllFiles();
  if (IsBatch()) {
    EndOpenLine();
  } else {
    text_screen::NewLine();
    if (!lastwords.empty()) interactive_.closing_messages.emplace_back(false, lastwords);
  }
  exit_code_ = code;
  return NextStep::kEndRun;
}

// A file that cannot be read or written after the analysis has begun: the
// job is not finished, so nothing may look as if it were. The work file
// stays where it is, as at any stop.
NextStep JobRunner::ReportFileError(const std::string& name, int16_t err) {
  // A name from the form carries the field's trailing blanks.
  const std::string trimmed = name.substr(0, name.find_last_not_of(' ') + 1);
  const std::string text = "Error on " + trimmed + " - " + dos::ErrorText(err) + " - Status=" + number_text::Signed(err);
  if (IsBatch()) {
    EndOpenLine();
    WriteErrorLine(text);
  } else {
    sound::Beep();
    interactive_.form_context.error_box.Show(kErrorRow, kErrorColumn, text);
    interactive_.closing_messages.emplace_back(true, text);
  }
  return StopRun(err, "");
}

// Gives the terminal back before anything is written to the shell. A run
// with options leaves nothing behind in its scratch directory.
int JobRunner::EndProgram() {
  // A lost line of standard output is a failed run too.
  // A run for values leaves standard output to its caller.
  if (const int16_t e = options_run_.layouts ? 0 : console::Flush(); e != 0 && exit_code_ == 0) {
    console::WriteErrorLine("Error on standard output - " + dos::ErrorText(e) + " - Status=" + number_text::Signed(e));
    exit_code_ = e;
  }
  switch (kind_) {
    case RunKind::kInteractive:
      terminal::Stop();
      for (const auto& [iserror, text] : interactive_.closing_messages) {
        if (iserror)
          console::WriteErrorLine(text);
        else
          console::WriteLine(text);
      }
      break;
    case RunKind::kOptions:
      CloseAllFiles();
      job_.details.Clear();
      interrupt::SetFileToRemove("");
      interrupt::SetDirectoryToRemove("");
      private_dir::Remove(options_run_.private_dir_name);
      break;
    case RunKind::kTail:
      break;
  }
  return exit_code_;
}

void JobRunner::AnnounceJob() {
  switch (kind_) {
    case RunKind::kOptions:
      // Written when the line is complete: standard error has no open lines.
      options_run_.open_line_text = "Processing:" + options_run_.source_label;
      line_open_ = !options_run_.options.quiet;
      break;
    case RunKind::kTail:
      job_.message = "Processing:" + tail_.command_tail;
      console::Write(job_.message);
      line_open_ = true;
      break;
    case RunKind::kInteractive:
      // Empty in the first job, blanks later: clears the message row.
      SetTextAttribute(kMessageAttribute);
      PrintInMessageArea(job_.message);
      break;
  }
}

NextStep JobRunner::CheckJobStart() {
  if (job_.status == StatusCode(Status::kOk)) {
    AnnounceJob();
    return NextStep::kGoOn;
  }
  if (job_.status == StatusCode(Status::kNoCobolFileSelected)) {
    job_.message = "No COBOL File selected. End of Job.";
    ShowMessage(job_.message);
    return StopRun(StatusCode(Status::kNoCobolFileSelected), job_.message);
  }
  sound::Beep();
  job_.message = "Can't Continue - Status=" + number_text::Signed(job_.status);
  ShowMessage(job_.message);
  return StopRun(job_.status, job_.message);
}

// The reading of one source: each item the analysis hands on goes into the
// work file and, once its values are final, to the stream of the job; what
// went wrong is kept until the reading has stopped.
class JobRunner::SourceReading {
 public:
  explicit SourceReading(JobRunner& runner)
      : runner_(runner),
        job_(runner.job_),
        pipeline_(job_.binary_storage, job_.work_file),
        failed_file_(&job_.work_file_name) {}

  // An item of the analysis; false stops the reading.
  bool AddItem(SourceItem& item);
  // Hands the records whose values are final to the stream of the job, a
  // document's with their details. Returns 0 or the error of the work file
  // or of the details' scratch file (FailedFile names which).
  int16_t SendFinalRecords();
  // The job's status once the reading has stopped.
  Status FinalStatus(const SourceAnalysis& analysis);
  // The records and notes still held back, and the end of the stream.
  int16_t FinishStreams(Status status);

  EntryPipeline& Pipeline() { return pipeline_; }
  int16_t WriteError() const { return write_error_; }
  const std::string& FailedFile() const { return *failed_file_; }
  int DroppedLines() const { return dropped_lines_; }

 private:
  // A missing member or a line left out: the job goes on without it, and
  // the report says where it was.
  void AddNotice(const SourceItem& item);
  // A document keeps the details of the records an entry made.
  void CollectDetails(const SourceItem& item, int32_t recorded);
  void SendNotesBefore(int32_t record);

  JobRunner& runner_;
  JobState& job_;
  EntryPipeline pipeline_;
  // The records and notes handed to the stream so far.
  int32_t records_sent_ = 0;
  std::size_t notes_sent_ = 0;
  std::string image_;
  // Unlike other rejected entries, a table too large to be recorded cannot
  // just be left out: every item after it would be placed wrong.
  bool too_large_ = false;
  int dropped_lines_ = 0;
  // A rejected entry is left out, unless it is the last thing the source
  // holds: then the job stops with its status.
  Status status_ = Status::kOk;
  int16_t write_error_ = 0;
  // The name of the file the last step used: a pointer, set as the steps
  // go, read only once one failed.
  const std::string* failed_file_;
  bool sink_stopped_ = false;
};

void JobRunner::SourceReading::SendNotesBefore(int32_t record) {
  for (; notes_sent_ < job_.report_notes.size() && job_.report_notes[notes_sent_].after_record < record; ++notes_sent_)
    runner_.report_stream_->AddNote(job_.report_notes[notes_sent_].text);
}

int16_t JobRunner::SourceReading::SendFinalRecords() {
  for (const int32_t final_count = pipeline_.FinalRecordCount(); records_sent_ < final_count;) {
    ++records_sent_;
    failed_file_ = &job_.work_file_name;
    if (runner_.report_stream_) SendNotesBefore(records_sent_);
    if (int16_t e = job_.work_file.Read(records_sent_, image_)) return e;
    if (runner_.report_stream_) {
      runner_.report_stream_->AddRecord(image_);
      continue;
    }
    const std::string_view details = job_.details.PopRecord();
    failed_file_ = &job_.details.ScratchFileName();
    if (const int16_t e = job_.details.Error()) return e;
    runner_.document_stream_->AddRecord(image_, details);
  }
  return 0;
}

void JobRunner::SourceReading::AddNotice(const SourceItem& item) {
  status_ = Status::kOk;
  runner_.ShowMessage(item.text);
  job_.report_notes.push_back({pipeline_.RecordCount(), item.text});
  ++(item.kind == SourceItem::Kind::kMissingMember ? job_.missing_members : dropped_lines_);
}

void JobRunner::SourceReading::CollectDetails(const SourceItem& item, int32_t recorded) {
  // A generated level-01 record comes first and has no text of its own.
  if (pipeline_.RecordCount() - recorded > 1) job_.details.Push(EntryDetails{});
  job_.details.Push(item.details_record);
}

bool JobRunner::SourceReading::AddItem(SourceItem& item) {
  if (item.kind != SourceItem::Kind::kEntry) {
    AddNotice(item);
    return true;
  }
  const int32_t recorded = pipeline_.RecordCount();
  const EntryPipeline::Step step = pipeline_.AddSizedEntry(item.entry, item.status);
  if (step.picture_set_aside) runner_.ShowMessage(EntryPipeline::PictureSetAsideWarning(pipeline_.Entry()));
  // The entry's details wait with those of the records before it until
  // its record goes on.
  if (runner_.CollectsDetails() && pipeline_.RecordCount() > recorded) CollectDetails(item, recorded);
  int16_t error = step.write_error;
  failed_file_ = &job_.work_file_name;
  if (error == 0 && (runner_.report_stream_ || runner_.document_stream_)) error = SendFinalRecords();
  if (error != 0) {
    // Reported once the reading has stopped: the source is still open
    // on the reading thread until then.
    write_error_ = error;
    sink_stopped_ = true;
    return false;
  }
  status_ = step.status;
  if (status_ == Status::kLogicalEof) {
    sink_stopped_ = true;
    return false;
  }
  if (status_ == Status::kOccursTooLarge) too_large_ = true;
  return true;
}

Status JobRunner::SourceReading::FinalStatus(const SourceAnalysis& analysis) {
  Status status = status_;
  // Lines after the last entry (blank lines, comments) leave the job as good.
  if (!sink_stopped_ && !analysis.LastLineEndedEntry()) status = Status::kOk;
  if (status == Status::kLogicalEof) status = Status::kOk;
  if (too_large_ && status == Status::kOk) status = Status::kOccursTooLarge;
  return status;
}

int16_t JobRunner::SourceReading::FinishStreams(Status status) {
  const bool streams = runner_.report_stream_ || runner_.document_stream_;
  if (streams && status == Status::kOk) {
    if (int16_t e = SendFinalRecords()) return e;
  }
  // A stream left unfinished is abandoned as it goes.
  if (runner_.report_stream_ && status == Status::kOk) {
    runner_.report_stream_->EndRecords();
    for (; notes_sent_ < job_.report_notes.size(); ++notes_sent_)
      runner_.report_stream_->AddNote(job_.report_notes[notes_sent_].text);
    runner_.streamed_outcome_ = runner_.report_stream_->Finish();
  }
  runner_.report_stream_.reset();
  if (runner_.document_stream_ && status == Status::kOk) runner_.streamed_outcome_ = runner_.document_stream_->Finish();
  runner_.document_stream_.reset();
  return 0;
}

NextStep JobRunner::StopAtCopyFailure(const cobol_source::ExpandFailure& failure, const SourceAnalysis& analysis) {
  if (failure.kind == cobol_source::ExpandFailure::Kind::kFileError)
    return ReportFileError(ShownFileName(failure.file_name), failure.file_error);
  sound::Beep();
  if (const std::string hint = analysis.FormatHint(true, false); !hint.empty()) ShowMessage(hint);
  ShowMessage(failure.message);
  return StopRun(failure.kind == cobol_source::ExpandFailure::Kind::kCopyChain ? exit_code::kCopyChain
                                                                               : exit_code::kBadReplacing,
                 failure.message);
}

NextStep JobRunner::ReadSource() {
  if (job_.input_file.IsAtEnd()) {
    job_.status = StatusCode(Status::kEmptyInputFile);
    return NextStep::kGoOn;
  }
  job_.report_notes.clear();
  SourceReading reading(*this);
  streamed_outcome_.reset();
  StartReportStream();
  StartDocumentStream();
  SourceAnalysis analysis(job_.source_options, job_.binary_storage, job_.quote, CollectsDetails(),
                          SourceAnalysis::DefaultWorkerThreads());
  const cobol_source::ExpandFailure failure = analysis.Run(
      job_.input_file_name, job_.input_file, [&reading](SourceItem& item) { return reading.AddItem(item); });
  job_.quote = analysis.Quote();
  job_.dropped_lines += reading.DroppedLines();
  if (reading.WriteError() != 0) return ReportFileError(reading.FailedFile(), reading.WriteError());
  if (failure.kind != cobol_source::ExpandFailure::Kind::kNone) return StopAtCopyFailure(failure, analysis);
  const Status status = reading.FinalStatus(analysis);
  const bool incomplete = status != Status::kOk || reading.DroppedLines() > 0;
  if (const std::string hint = analysis.FormatHint(incomplete, reading.Pipeline().RecordCount() == 0); !hint.empty())
    ShowMessage(hint);
  job_.status = StatusCode(status);
  reading.Pipeline().Finish();
  job_.data_name = reading.Pipeline().Entry();
  if (const int16_t e = reading.FinishStreams(status)) return ReportFileError(reading.FailedFile(), e);
  return NextStep::kGoOn;
}

void JobRunner::StartReportStream() {
  if (CollectsDetails() || WritesToConsole()) return;
  // A report that cannot be begun now is begun, and its error reported,
  // once the analysis is done, as without the stream.
  if (!report_stage_.IsActive() && report_stage_.Begin(job_.output_file_name, job_.append) != 0) return;
  const std::string shown = ShownFileName(job_.input_file_name);
  auto stream = std::make_unique<ReportStream>(shown, job_.output_file_name, job_.append, job_.page_header);
  if (stream->Start()) report_stream_ = std::move(stream);
}

void JobRunner::StartDocumentStream() {
  if (!CollectsDetails() || WritesToConsole()) return;
  if (!options_run_.document && options_run_.document_open_error == 0)
    options_run_.document_open_error = OpenDocument();
  if (options_run_.document_open_error != 0) return;
  auto stream = std::make_unique<DocumentStream>(*options_run_.document, options_run_.source_label, job_.binary_storage);
  if (stream->Start()) document_stream_ = std::move(stream);
}

// The first source opens the document.
int16_t JobRunner::OpenDocument() {
  ReportSink* sink = &options_run_.console_sink;
  if (!WritesToConsole()) {
    if (int16_t e = report_stage_.Begin(job_.output_file_name, false)) return e;
    if (int16_t e = options_run_.file_sink.Open(job_.output_file_name, false)) return e;
    sink = &options_run_.file_sink;
  }
  const DocumentFormat format =
      options_run_.options.format == OutputFormat::kJson ? DocumentFormat::kJson : DocumentFormat::kCsv;
  options_run_.document = std::make_unique<LayoutDocument>(format, *sink);
  return options_run_.document->Begin();
}

NextStep JobRunner::CheckAnalysisStatus() {
  if (job_.status == StatusCode(Status::kOk)) return NextStep::kGoOn;
  EndOpenLine();
  if (IsBatch()) {
    // Standard output for the DOS tail, standard error for a run with options.
    if (const std::string line = EntryErrorLine(job_.status); !line.empty()) WriteBatchLine(line);
  } else {
    ShowEntryError(job_.data_name, job_.status);
  }
  sound::Beep();
  const std::string text = "Can't Continue - Status=" + number_text::Signed(job_.status);
  ShowMessage(text);
  // No report was made: a calling script sees the status.
  return StopRun(job_.status, text);
}

// A report on standard output, with the listing after it.
NextStep JobRunner::WriteReportToConsole() {
  OffsetWalk walk = OffsetWalk::FromRecords();
  ReportOutcome outcome = WriteLayoutReport(options_run_.source_label, job_.work_file_name, options_run_.console_sink,
                                            job_.page_header, walk, job_.report_notes);
  if (outcome.error == 0 && job_.show_cobol_file)
    outcome = WriteSourceListing(job_.input_file, job_.input_file_name, options_run_.console_sink, job_.page_header,
                                 options_run_.source_label);
  if (outcome.error != 0)
    return ReportFileError(outcome.failed_file.empty() ? "-" : ShownFileName(outcome.failed_file), outcome.error);
  job_.entry_count = outcome.entry_count;
  return NextStep::kGoOn;
}

NextStep JobRunner::WriteReport() {
  if (WritesToConsole()) return WriteReportToConsole();
  if (!report_stage_.IsActive()) {
    if (int16_t e = report_stage_.Begin(job_.output_file_name, job_.append))
      return ReportFileError(ShownFileName(job_.output_file_name), e);
  }
  // The page header names the source as the user gave it.
  const std::string shown = ShownFileName(job_.input_file_name);
  ReportOutcome outcome;
  if (streamed_outcome_) {
    outcome = *streamed_outcome_;
    streamed_outcome_.reset();
  } else {
    OffsetWalk walk = OffsetWalk::FromRecords();
    outcome = WriteLayoutReport(shown, job_.work_file_name, job_.output_file_name, job_.append, job_.page_header, walk,
                                job_.report_notes);
  }
  if (outcome.error != 0) return ReportFileError(ShownFileName(outcome.failed_file), outcome.error);
  job_.entry_count = outcome.entry_count;
  if (job_.show_cobol_file) {
    const ReportOutcome listed =
        WriteSourceListing(job_.input_file, job_.input_file_name, job_.output_file_name, job_.page_header, shown);
    if (listed.error != 0) return ReportFileError(ShownFileName(listed.failed_file), listed.error);
  }
  return NextStep::kGoOn;
}

// JSON and CSV: the first source opens the document, every source adds its
// records, the end of the run closes it.
NextStep JobRunner::AddToDocument() {
  if (options_run_.layouts) return AddToLayouts();
  const std::string shown = options_run_.options.output;
  if (options_run_.document_open_error != 0) return ReportFileError(shown, options_run_.document_open_error);
  if (!options_run_.document) {
    if (int16_t e = OpenDocument()) return ReportFileError(shown, e);
  }
  ReportOutcome outcome;
  if (streamed_outcome_) {
    outcome = *streamed_outcome_;
    streamed_outcome_.reset();
  } else {
    outcome = AddWorkFileToDocument(*options_run_.document, job_.work_file_name, job_.details, options_run_.source_label,
                                    job_.binary_storage);
  }
  if (outcome.error != 0)
    return ReportFileError(outcome.failed_file.empty() ? shown : ShownFileName(outcome.failed_file), outcome.error);
  job_.entry_count = outcome.entry_count;
  job_.details.Clear();
  return NextStep::kGoOn;
}

// A run for values: the source's records join those of the sources before.
NextStep JobRunner::AddToLayouts() {
  RecordLayoutBuilder builder(options_run_.source_label, job_.binary_storage);
  const ReportOutcome outcome = AddWorkFileToLayout(builder, job_.work_file_name, job_.details);
  if (outcome.error != 0) return ReportFileError(ShownFileName(outcome.failed_file), outcome.error);
  job_.entry_count = outcome.entry_count;
  job_.details.Clear();
  for (RecordLayout& record : builder.Finish()) options_run_.layouts->push_back(std::move(record));
  return NextStep::kGoOn;
}

NextStep JobRunner::FinishJob() {
  job_.status = job_.work_file.Close();
  // Records that did not reach the disk would make a wrong report.
  if (job_.status != StatusCode(Status::kOk)) return ReportFileError(job_.work_file_name, job_.status);

  const NextStep step = CollectsDetails() ? AddToDocument() : WriteReport();
  if (step == NextStep::kEndRun) return step;
  job_.input_file.Close();
  job_.status = WorkFile::Delete(job_.work_file_name);
  interrupt::SetFileToRemove("");
  if (job_.status != 0) return ReportFileError(job_.work_file_name, job_.status);

  job_.message = number_text::Count(job_.entry_count) + " datanames processed.";
  switch (kind_) {
    case RunKind::kOptions:
      // Each source's line is complete now; the last one's waits for the end
      // of the run, when the output is in place.
      options_run_.open_line_text += job_.message;
      if (line_open_ && options_run_.next_source < options_run_.options.sources.size()) EndOpenLine();
      break;
    case RunKind::kTail:
      // The report gets its trailer before it takes its name, and the
      // closing line comes only then.
      break;
    case RunKind::kInteractive:
      // Each report is complete at the end of its job.
      if (int16_t e = report_stage_.Commit()) return ReportFileError(job_.output_file_name, e);
      break;
  }
  return NextStep::kGoOn;
}

// The count stays readable for a moment, then the question; only Y and N
// count as answers.
bool JobRunner::AskForAnotherFile() {
  SetTextAttribute(kMessageAttribute);
  PrintInMessageArea(job_.message);
  timer::Pause(kSleepTime);
  keyboard::FlushKeys();
  PrintInMessageArea(" Analyze another file Y/N?");
  for (;;) {
    const int16_t key = keyboard::ReadKey();
    // An extended key reads as a zero byte and its scan code.
    interactive_.answer =
        key > 0 ? std::string(1, static_cast<char>(key)) : std::string(1, '\0') + static_cast<char>(-key);
    interactive_.answer = UpperCase(interactive_.answer);
    // Only a typed Y or N answers: the scan code of an extended key may read
    // as a letter (Alt+2 is a zero byte and "y").
    if (key > 0 && interactive_.answer.find_first_of("YN") != std::string::npos) break;
  }
  text_screen::Print(interactive_.answer);
  // Keys typed ahead of the answer do not carry over into the next form.
  keyboard::FlushKeys();
  return interactive_.answer != "N";
}

int16_t JobRunner::CreateWorkFile() {
  // A signal between the two would leave the work file behind.
  const interrupt::SignalsHeld held;
  const int16_t status = job_.work_file.Create(job_.work_file_name, kDataEntrySize);
  if (status == StatusCode(Status::kOk)) interrupt::SetFileToRemove(job_.work_file_name);
  return status;
}

// The next job of the run, when there is one: a run with options goes on
// with its next source (appended to the output), the interactive run when
// the user asks for another file; a run from the command tail has one job.
bool JobRunner::StartNextJob() {
  switch (kind_) {
    case RunKind::kTail:
      return false;
    case RunKind::kOptions:
      if (options_run_.next_source >= options_run_.options.sources.size()) return false;
      // A work file that cannot be made stops the next job at its status
      // check.
      job_.status = CreateWorkFile();
      if (job_.status == StatusCode(Status::kOk)) job_.append = true;
      return true;
    case RunKind::kInteractive:
      if (!AskForAnotherFile()) return false;
      job_.status = CreateWorkFile();
      if (job_.status != StatusCode(Status::kOk)) {
        // The next form still comes up: Escape there ends the run as usual,
        // F10 ends it at the status check.
        interactive_.form_context.error_box.Show(
            kErrorRow, kErrorColumn, "Bad Open of Workfile/Restart-Status =" + number_text::Signed(job_.status));
        return true;
      }
      job_.input_file_name.clear();
      job_.output_file_name.clear();
      job_.message.assign(job_.message.size(), ' ');
      return true;
  }
  return false;
}

// A run for values has no output to close.
NextStep JobRunner::FinishLayoutRun() {
  WriteClosingLine();
  exit_code_ = ExitCodeOfRun();
  return NextStep::kEndRun;
}

// JSON and CSV: the document's end, then the closing line.
NextStep JobRunner::FinishDocumentRun() {
  int16_t e = options_run_.document->End();
  if (!WritesToConsole()) {
    const int16_t closed = options_run_.file_sink.Close();
    if (e == 0) e = closed;
    if (e == 0) e = report_stage_.Commit();
  }
  if (e != 0) return ReportFileError(options_run_.options.output, e);
  if (const int16_t out = console::Flush()) return ReportFileError("standard output", out);
  WriteClosingLine();
  exit_code_ = ExitCodeOfRun();
  return NextStep::kEndRun;
}

// The lines that end the report, with the program's credits in batch mode.
int16_t JobRunner::WriteReportTrailer(ReportSink& out, bool with_credits) {
  int16_t e = out.WriteLine("");
  if (with_credits) {
    if (e == 0) e = out.WriteLine(std::string(notice::kCreditHeading));
    for (std::string_view line : notice::kCreditLines)
      if (e == 0) e = out.WriteLine(std::string(line));
    if (e == 0) e = out.WriteLine("");
  }
  if (e == 0) e = out.WriteLine(std::string(30, ' ') + "*** END OF REPORT ***");
  if (e == 0) e = out.Write("\f");
  return e;
}

// The trailer appended to the report file.
int16_t JobRunner::AppendReportTrailer(bool with_credits) {
  int16_t e = report_stage_.IsActive() ? 0 : report_stage_.Begin(job_.output_file_name, true);
  FileSink report_file;
  if (e == 0) e = report_file.Open(job_.output_file_name, true);
  if (e == 0) {
    e = WriteReportTrailer(report_file, with_credits);
    // The writer keeps its first failure and reports it here.
    const int16_t closed = report_file.Close();
    if (e == 0) e = closed;
  }
  return e;
}

// The report's trailer written, the output flushed and the report given its
// name; kEndRun once a failure has been reported.
NextStep JobRunner::CompleteReport(bool with_credits) {
  const std::string& shown = ShownOutputName();
  if (WritesToConsole()) {
    WriteReportTrailer(options_run_.console_sink, with_credits);
  } else if (const int16_t e = AppendReportTrailer(with_credits)) {
    return ReportFileError(shown, e);
  }
  if (const int16_t out = console::Flush()) return ReportFileError("standard output", out);
  if (const int16_t e = report_stage_.IsActive() ? report_stage_.Commit() : 0; e != 0) return ReportFileError(shown, e);
  return NextStep::kGoOn;
}

NextStep JobRunner::FinishRun() {
  if (options_run_.document) return FinishDocumentRun();
  if (!IsBatch()) return FinishInteractiveRun();
  if (CompleteReport(true) == NextStep::kEndRun) return NextStep::kEndRun;
  WriteClosingLine();
  exit_code_ = ExitCodeOfRun();
  return NextStep::kEndRun;
}

// The screen is left in the colours it had; the shell is told the exit code.
NextStep JobRunner::FinishInteractiveRun() {
  if (CompleteReport(false) == NextStep::kEndRun) return NextStep::kEndRun;
  text_screen::NewLine();
  text_screen::NewLine();
  SetTextAttribute(interactive_.saved_video_attribute);
  exit_code_ = ExitCodeOfRun();
  interactive_.closing_messages.emplace_back(false, "End of Job KARTO; ErrorLevel=" + number_text::Signed(exit_code_));
  return NextStep::kEndRun;
}

// The line that ends a batch run, once its output is in place.
void JobRunner::WriteClosingLine() {
  switch (kind_) {
    case RunKind::kOptions:
      if (line_open_) options_run_.open_line_text += " End of Job " + std::string(notice::kProgramName);
      EndOpenLine();
      break;
    case RunKind::kTail:
      console::WriteLine(job_.message + " End of Job " + std::string(notice::kProgramName));
      line_open_ = false;
      break;
    case RunKind::kInteractive:
      break;
  }
}

int16_t JobRunner::StartInteractive() {
  if (terminal::Start() != 0) {
    console::WriteErrorLine(
        "karto: interactive mode needs a terminal; for a batch run give the job as "
        "karto sourcefile;outputfile;includesource(YN);append(YN);compstorage(BW)");
    return exit_code::kNoTerminal;
  }
  interactive_.form_context.lookup = [this](const std::string& file_mask, bool keep_directory) {
    return interactive_.directory_window.Run(file_mask, keep_directory);
  };
  interactive_.saved_video_attribute = text_screen::GetAttribute();
  SetTextAttribute(kScreenAttribute);
  text_screen::ClearScreen();
  return 0;
}

int JobRunner::Run(const std::string& tail) {
  job_.source_options.copy_path = cobol_source::SplitCopyPath(std::getenv("COBCPY"));
  job_.show_cobol_file = false;
  job_.append = false;
  InitializeEntry(job_.data_name);

  const std::size_t first = tail.find_first_not_of(' ');
  tail_.command_tail = first == std::string::npos ? std::string() : UpperCase(tail.substr(first));
  if (!tail_.command_tail.empty()) {
    if (int16_t rc = HandleCommandLine(tail_, job_)) {
      CloseAllFiles();
      return rc;
    }
    kind_ = RunKind::kTail;
  } else if (int16_t rc = StartInteractive()) {
    return rc;
  }
  job_.work_file_name = karto::kWorkFileName;
  return RunJobs();
}

int JobRunner::RunWithOptions(const RunOptions& options) {
  job_.source_options.copy_path = cobol_source::SplitCopyPath(std::getenv("COBCPY"));
  job_.source_options.copy_directories = options.copy_dirs;
  job_.source_options.format = options.source_format;
  InitializeEntry(job_.data_name);
  kind_ = RunKind::kOptions;
  options_run_.options = options;
  job_.show_cobol_file = options.listing;
  job_.append = options.append;
  job_.binary_storage = options.binary_storage;
  if (options.output != "-") job_.output_file_name = private_dir::DosNameOfHostPath(options.output);
  // The work file goes to a directory of this run's own: runs in one
  // directory never meet, and nothing is left behind.
  int16_t err = 0;
  {
    // A signal takes the directory with it, even one that comes as it is
    // made; the details of a large source wait in it for the document.
    const interrupt::SignalsHeld held;
    options_run_.private_dir_name = private_dir::Create(err);
    if (err == 0) interrupt::SetDirectoryToRemove(options_run_.private_dir_name);
  }
  job_.work_file_name = options_run_.private_dir_name + "\\" + karto::kWorkFileName;
  if (err != 0) {
    job_.work_file_name = karto::kWorkFileName;
  } else {
    job_.details.SetScratchFile(options_run_.private_dir_name + "\\" + karto::kDetailsFileName);
  }
  return RunJobs();
}

int JobRunner::RunForLayouts(const RunOptions& options, BinaryStorage storage, std::vector<RecordLayout>& records,
                             std::string& messages) {
  options_run_.layouts = &records;
  options_run_.messages = &messages;
  RunOptions quiet = options;
  quiet.binary_storage = storage;
  // The records are kept, not written: nothing goes to standard output, and
  // only what went wrong is said.
  quiet.format = OutputFormat::kJson;
  quiet.output = "-";
  quiet.listing = false;
  quiet.append = false;
  quiet.quiet = true;
  return RunWithOptions(quiet);
}

// The banner of batch mode (left out by --quiet), or the notice box.
void JobRunner::ShowBanner() {
  if (!IsBatch()) {
    DrawNoticeBox();
    return;
  }
  if (!options_run_.options.quiet)
    WriteBatchLine(std::string(notice::kProgramName) + std::string(notice::kBannerNotice));
}

// The source of the job: the next one of a run with options, the one the
// form of the interactive run asks for; a command tail named it already.
void JobRunner::ChooseSource() {
  switch (kind_) {
    case RunKind::kOptions:
      options_run_.source_label = options_run_.options.sources[options_run_.next_source++];
      job_.input_file_name = private_dir::DosNameOfHostPath(options_run_.source_label);
      break;
    case RunKind::kInteractive: {
      bool include_source = job_.show_cobol_file;
      RunInputForm(interactive_.form_context, job_.input_file_name, job_.output_file_name, include_source,
                   job_.binary_storage, job_.status);
      job_.show_cobol_file = include_source;
      break;
    }
    case RunKind::kTail:
      break;
  }
}

int JobRunner::RunJobs() {
  ShowBanner();

  job_.status = CreateWorkFile();
  if (job_.status != StatusCode(Status::kOk)) ShowAlert("Bad Open of Workfile-Status =" + number_text::Signed(job_.status));

  for (;;) {
    job_.details.Clear();
    job_.quote.StartFile();

    ChooseSource();
    if (job_.status == StatusCode(Status::kOk)) {
      job_.open_error = job_.input_file.Open(job_.input_file_name);
      if (job_.open_error != 0) {
        job_.status = job_.open_error;
        job_.message = "Error on Open of Input File # " + number_text::Signed(job_.open_error);
        ShowAlert(job_.message);
      }
    }
    if (CheckJobStart() == NextStep::kEndRun) return EndProgram();
    if (ReadSource() == NextStep::kEndRun) return EndProgram();
    if (CheckAnalysisStatus() == NextStep::kEndRun) return EndProgram();
    if (FinishJob() == NextStep::kEndRun) return EndProgram();
    if (!StartNextJob()) break;
  }
  if (options_run_.layouts)
    FinishLayoutRun();
  else
    FinishRun();
  return EndProgram();
}

}  // namespace

int Run(const std::string& tail) {
  JobRunner runner;
  return runner.Run(tail);
}

int RunForRecordLayouts(const RunOptions& options, BinaryStorage storage, std::vector<RecordLayout>& records,
                        std::string& messages) {
  JobRunner runner;
  return runner.RunForLayouts(options, storage, records, messages);
}

int RunArguments(const std::vector<std::string>& args) {
  if (IsDecodeCommandLine(args)) return RunDecode(std::vector<std::string>(args.begin() + 1, args.end()));
  if (IsViewCommandLine(args)) return RunView(std::vector<std::string>(args.begin() + 1, args.end()));
  if (!IsOptionCommandLine(args)) {
    std::string tail;
    for (std::size_t i = 0; i < args.size(); ++i) {
      if (i > 0) tail += ' ';
      tail += args[i];
    }
    return Run(tail);
  }
  RunOptions options;
  std::string error;
  switch (ParseOptions(args, options, error)) {
    case OptionsOutcome::kHelp:
      console::Write(UsageText());
      return 0;
    case OptionsOutcome::kVersion:
      console::Write(VersionText());
      return 0;
    case OptionsOutcome::kBadUsage:
      console::WriteErrorLine("karto: " + error + "; try 'karto --help'");
      return exit_code::kBadCommandLine;
    case OptionsOutcome::kRun:
      break;
  }
  JobRunner runner;
  return runner.RunWithOptions(options);
}

}  // namespace karto

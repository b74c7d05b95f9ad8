#include "app/job_runner.h"

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "cobol/copy_expander.h"
#include "cobol/entry_error.h"
#include "app/batch_args.h"
#include "dir_window/dir_window.h"
#include "common/notices.h"
#include "layout/entry_pipeline.h"
#include "layout/offsets.h"
#include "layout/work_file.h"
#include "platform/interrupt.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "platform/curses_terminal.h"
#include "report/source_listing.h"
#include "report/layout_report.h"
#include "ui/text_attribute.h"
#include "ui/message_box.h"
#include "ui/input_form.h"
#include "ui/notice_box.h"

namespace karto {

std::string CommandTail(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::string FormatSignedNumber(long value) {
  // A number that is not negative gets the blank where a minus would stand.
  char buf[24];
  std::size_t n = 0;
  if (value >= 0) buf[n++] = ' ';
  const auto res = std::to_chars(buf + n, buf + sizeof buf, value);
  return std::string(buf, static_cast<std::size_t>(res.ptr - buf));
}

std::string FormatCount(int32_t count) {
  if (count < 0) return std::to_string(count);
  const std::string digits = std::to_string(count);
  std::string text;
  text.reserve(digits.size() + digits.size() / 3 + 7);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  if (text.size() < 7) text.insert(0, 7 - text.size(), ' ');
  return text;
}

namespace {

constexpr int16_t kBeepFrequency = 800;
constexpr int16_t kBeepTicks = 8;

// What the caller of a job step does next.
enum class NextStep { kGoOn, kEndRun };

class JobRunner {
 public:
  int Run(const std::string& tail);

 private:
  JobState job_;
  int exit_code_ = 0;
  // Interactive mode: what the shell shows once the terminal is given back,
  // so the reason for the end stays readable (true: standard error).
  std::vector<std::pair<bool, std::string>> closing_messages_;
  // Interactive mode: the editor, error box and directory window that the
  // forms of the run share.
  FormContext form_context_;
  DirectoryWindow directory_window_;
  // The report of the job in hand until it is complete: a failed run leaves
  // the earlier file as it was.
  dos::StagedOutput report_stage_;

  bool IsBatch() const { return job_.in_batch != kFalse; }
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
  bool AskForAnotherFile();
  void PrepareNextJob();

  NextStep CheckJobStart();
  NextStep ReadSource();
  NextStep CheckAnalysisStatus();
  NextStep FinishJob();
  NextStep FinishRun();
};

void JobRunner::WriteMessageLine(const std::string& text) {
  if (job_.line_open) {
    console::WriteLine("");
    job_.line_open = false;
  }
  console::WriteLine(text);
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
    form_context_.error_box.Show(kErrorRow, kErrorColumn, text);
}

void JobRunner::CloseAllFiles() {
  job_.input_file.Close();
  report_stage_.Abandon();
  job_.work_file.Release();
}

NextStep JobRunner::StopRun(int code, const std::string& lastwords) {
  CloseAllFiles();
  if (IsBatch()) {
    if (job_.line_open) {
      console::WriteLine("");
      job_.line_open = false;
    }
  } else {
    text_screen::NewLine();
    if (!lastwords.empty()) closing_messages_.emplace_back(false, lastwords);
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
  const std::string text = "Error on " + trimmed + " - " + dos::ErrorText(err) + " - Status=" + FormatSignedNumber(err);
  if (IsBatch()) {
    if (job_.line_open) {
      console::WriteLine("");
      job_.line_open = false;
    }
    console::WriteErrorLine(text);
  } else {
    sound::PlayTone(kBeepFrequency, kBeepTicks);
    form_context_.error_box.Show(kErrorRow, kErrorColumn, text);
    closing_messages_.emplace_back(true, text);
  }
  return StopRun(err, "");
}

// Gives the terminal back before anything is written to the shell.
int JobRunner::EndProgram() {
  // A lost line of standard output is a failed run too.
  if (const int16_t e = console::Flush(); e != 0 && exit_code_ == 0) {
    console::WriteErrorLine("Error on standard output - " + dos::ErrorText(e) + " - Status=" + FormatSignedNumber(e));
    exit_code_ = e;
  }
  if (!IsBatch()) {
    terminal::Stop();
    for (const auto& [iserror, text] : closing_messages_) {
      if (iserror)
        console::WriteErrorLine(text);
      else
        console::WriteLine(text);
    }
  }
  return exit_code_;
}

NextStep JobRunner::CheckJobStart() {
  if (job_.status == StatusCode(Status::kOk)) {
    if (IsBatch()) {
      job_.message = "Processing:" + job_.command_tail;
      console::Write(job_.message);
      job_.line_open = true;
    } else {
      // Empty in the first job, blanks later: clears the message row.
      SetTextAttribute(kMessageAttribute);
      PrintInMessageArea(job_.message);
    }
    return NextStep::kGoOn;
  }
  if (job_.status == StatusCode(Status::kNoCobolFileSelected)) {
    job_.message = "No COBOL File selected. End of Job.";
    ShowMessage(job_.message);
    return StopRun(StatusCode(Status::kNoCobolFileSelected), job_.message);
  }
  sound::PlayTone(kBeepFrequency, kBeepTicks);
  job_.message = "Can't Continue - Status=" + FormatSignedNumber(job_.status);
  ShowMessage(job_.message);
  return StopRun(job_.status, job_.message);
}

NextStep JobRunner::ReadSource() {
  if (job_.input_file.IsAtEnd()) {
    job_.status = StatusCode(Status::kEmptyInputFile);
    return NextStep::kGoOn;
  }
  job_.sentence.clear();
  job_.report_notes.clear();
  EntryPipeline pipeline(job_.binary_storage, job_.work_file);
  cobol_source::CopyExpander source(job_.source_options);
  // Unlike other rejected entries, a table too large to be recorded cannot
  // just be left out: every item after it would be placed wrong.
  bool toolarge = false;
  Status status = Status::kOk;
  std::optional<NextStep> stopped;
  uint32_t start_file = 0;
  int32_t start_line = 0;
  const cobol_source::ExpandFailure failure =
      source.Expand(job_.input_file_name, job_.input_file, [&](const cobol_source::ExpandedLine& line) {
        status = Status::kOk;
        if (line.kind == cobol_source::ExpandedLine::Kind::kMissingMember) {
          // The job goes on without the member; the report says where it was.
          ShowMessage(line.text);
          job_.report_notes.push_back({pipeline.RecordCount(), line.text});
          ++job_.missing_members;
          return true;
        }
        if (job_.sentence.empty()) {
          start_file = line.file_index;
          start_line = line.line;
        }
        if (!CollectProgramLine(line.indicator, line.text, job_.sentence, job_.quote)) return true;
        job_.sentence_origin = source.Origin(start_file, start_line);
        const EntryPipeline::Step step = pipeline.AddSentence(job_.sentence, job_.quote.character);
        if (step.write_error != 0) {
          stopped = ReportFileError(job_.work_file_name, step.write_error);
          return false;
        }
        status = step.status;
        if (status == Status::kLogicalEof) return false;
        if (status == Status::kOccursTooLarge) toolarge = true;
        job_.sentence.clear();
        return true;
      });
  if (stopped) return *stopped;
  if (failure.kind == cobol_source::ExpandFailure::Kind::kFileError)
    return ReportFileError(failure.file_name, failure.file_error);
  if (failure.kind != cobol_source::ExpandFailure::Kind::kNone) {
    sound::PlayTone(kBeepFrequency, kBeepTicks);
    ShowMessage(failure.message);
    return StopRun(failure.kind == cobol_source::ExpandFailure::Kind::kCopyChain ? cobol_source::kCopyChainError
                                                                                 : cobol_source::kBadReplacingError,
                   failure.message);
  }
  if (status == Status::kLogicalEof) status = Status::kOk;
  if (pipeline.RecordCount() == 0 && source.HasTextInSequenceArea())
    ShowMessage("No data entries found, but columns 1-6 hold text: is the source in free format (--free)?");
  if (toolarge && status == Status::kOk) status = Status::kOccursTooLarge;
  job_.status = StatusCode(status);
  pipeline.Finish();
  job_.data_name = pipeline.Entry();
  job_.entry_offsets = pipeline.TakeOffsets();
  return NextStep::kGoOn;
}

NextStep JobRunner::CheckAnalysisStatus() {
  if (job_.status == StatusCode(Status::kOk)) return NextStep::kGoOn;
  if (job_.line_open) {
    console::WriteLine("");
    job_.line_open = false;
  }
  ReportEntryError(job_.data_name, job_.status, IsBatch());
  sound::PlayTone(kBeepFrequency, kBeepTicks);
  const std::string text = "Can't Continue - Status=" + FormatSignedNumber(job_.status);
  ShowMessage(text);
  // No report was made: a calling script sees the status.
  return StopRun(job_.status, text);
}

NextStep JobRunner::FinishJob() {
  job_.status = job_.work_file.Close();
  // Records that did not reach the disk would make a wrong report.
  if (job_.status != StatusCode(Status::kOk)) return ReportFileError(job_.work_file_name, job_.status);

  if (int16_t e = report_stage_.Begin(job_.output_file_name, job_.append != kFalse))
    return ReportFileError(job_.output_file_name, e);
  OffsetWalk walk(std::move(job_.entry_offsets));
  if (int16_t e = WriteLayoutReport(job_.input_file_name, job_.work_file_name, job_.output_file_name, job_.entry_count, walk,
                               job_.append, job_.report_notes))
    return ReportFileError(FailedFileName(), e);
  if (job_.show_cobol_file != kFalse) {
    // The listing copies the file that was analysed, still open.
    if (int16_t e = WriteSourceListing(job_.input_file, job_.input_file_name, job_.output_file_name))
      return ReportFileError(FailedFileName(), e);
  }
  job_.input_file.Close();
  job_.status = WorkFile::Delete(job_.work_file_name);
  interrupt::SetFileToRemove("");
  if (job_.status != 0) return ReportFileError(job_.work_file_name, job_.status);

  job_.message = FormatCount(job_.entry_count) + " datanames processed.";
  // Batch mode: the report gets its trailer before it takes its name, and
  // the closing line comes only then. Interactive mode: each report is
  // complete at the end of its job.
  if (!IsBatch()) {
    if (int16_t e = report_stage_.Commit()) return ReportFileError(job_.output_file_name, e);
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
    job_.answer = key > 0 ? std::string(1, static_cast<char>(key))
                    : std::string(1, '\0') + static_cast<char>(-key);
    job_.answer = UpperCase(job_.answer);
    // Only a typed Y or N answers: the scan code of an extended key may read
    // as a letter (Alt+2 is a zero byte and "y").
    if (key > 0 && job_.answer.find_first_of("YN") != std::string::npos) break;
  }
  text_screen::Print(job_.answer);
  // Keys typed ahead of the answer do not carry over into the next form.
  keyboard::FlushKeys();
  return job_.answer != "N";
}

void JobRunner::PrepareNextJob() {
  job_.status = StatusCode(Status::kOk);
  job_.blank_record.assign(kDataEntrySize, ' ');
  job_.status = job_.work_file.Create(job_.work_file_name, job_.blank_record.size());
  if (job_.status == StatusCode(Status::kOk)) interrupt::SetFileToRemove(job_.work_file_name);
  if (job_.status != StatusCode(Status::kOk)) {
    // The next form still comes up: Escape there ends the run as usual,
    // F10 ends it at the status check.
    form_context_.error_box.Show(kErrorRow, kErrorColumn, "Bad Open of Workfile/Restart-Status =" + FormatSignedNumber(job_.status));
    return;
  }
  job_.input_file_name.clear();
  job_.output_file_name.clear();
  job_.message.assign(job_.message.size(), ' ');
}

NextStep JobRunner::FinishRun() {
  int16_t e = report_stage_.IsActive() ? 0 : report_stage_.Begin(job_.output_file_name, true);
  dos::TextWriter report_file;
  if (e == 0) e = report_file.Open(job_.output_file_name, true);
  if (e == 0) {
    report_file.WriteLine("");
    if (IsBatch()) {
      report_file.WriteLine(std::string(notice::kCreditHeading));
      for (std::string_view line : notice::kCreditLines) report_file.WriteLine(std::string(line));
      report_file.WriteLine("");
    }
    report_file.WriteLine(std::string(30, ' ') + "*** END OF REPORT ***");
    report_file.Write("\f");
    // The writer keeps its first failure and reports it here.
    e = report_file.Close();
  }
  if (e != 0) return ReportFileError(job_.output_file_name, e);
  if (const int16_t out = console::Flush()) return ReportFileError("standard output", out);
  if (e = report_stage_.Commit(); e != 0) return ReportFileError(job_.output_file_name, e);
  if (IsBatch()) {
    console::WriteLine(job_.message + " End of Job " + std::string(notice::kProgramName));
    job_.line_open = false;
  }
  if (!IsBatch()) {
    text_screen::NewLine();
    text_screen::NewLine();
    SetTextAttribute(job_.saved_video_attribute);
  }
  // A report without some of its COPY members is written but not complete.
  exit_code_ = job_.status == StatusCode(Status::kOk) && job_.missing_members > 0 ? cobol_source::kExitMissingCopyMembers : job_.status;
  if (!IsBatch()) closing_messages_.emplace_back(false, "End of Job KARTO; ErrorLevel=" + FormatSignedNumber(exit_code_));
  return NextStep::kEndRun;
}

int16_t JobRunner::StartInteractive() {
  if (terminal::Start() != 0) {
    console::WriteErrorLine(
        "karto: interactive mode needs a terminal; for a batch run give the job as "
        "karto sourcefile;outputfile;includesource(YN);append(YN);compstorage(BW)");
    return terminal::kNoTerminal;
  }
  form_context_.lookup = [this](const std::string& file_mask, bool keep_directory) {
    return directory_window_.Run(file_mask, keep_directory);
  };
  job_.saved_video_attribute = text_screen::GetAttribute();
  SetTextAttribute(kScreenAttribute);
  text_screen::ClearScreen();
  return 0;
}

int JobRunner::Run(const std::string& tail) {
  job_.source_options.copy_path = cobol_source::SplitCopyPath(std::getenv("COBCPY"));
  job_.show_cobol_file = kFalse;
  job_.in_batch = kFalse;
  job_.append = kFalse;
  InitializeEntry(job_.data_name);

  const std::size_t first = tail.find_first_not_of(' ');
  job_.command_tail = first == std::string::npos ? std::string() : UpperCase(tail.substr(first));
  if (!job_.command_tail.empty()) {
    if (int16_t rc = HandleCommandLine(job_)) {
      CloseAllFiles();
      return rc;
    }
  } else if (int16_t rc = StartInteractive()) {
    return rc;
  }

  job_.work_file_name = karto::kWorkFileName;
  job_.blank_record.assign(kDataEntrySize, ' ');

  if (IsBatch())
    console::WriteLine(std::string(notice::kProgramName) + std::string(notice::kBannerNotice));
  else
    DrawNoticeBox();

  job_.status = job_.work_file.Create(job_.work_file_name, job_.blank_record.size());
  if (job_.status == StatusCode(Status::kOk)) interrupt::SetFileToRemove(job_.work_file_name);
  if (job_.status != StatusCode(Status::kOk)) ShowAlert("Bad Open of Workfile-Status =" + FormatSignedNumber(job_.status));

  for (;;) {
    job_.quote.StartFile();

    if (!IsBatch()) {
      bool include_source = job_.show_cobol_file != kFalse;
      RunInputForm(form_context_, job_.input_file_name, job_.output_file_name, include_source, job_.binary_storage,
                   job_.status);
      job_.show_cobol_file = include_source ? kTrue : kFalse;
    }
    if (job_.status == StatusCode(Status::kOk)) {
      job_.open_error = job_.input_file.Open(job_.input_file_name);
      if (job_.open_error != 0) {
        job_.status = job_.open_error;
        job_.message = "Error on Open of Input File # " + FormatSignedNumber(job_.open_error);
        ShowAlert(job_.message);
      }
    }
    if (CheckJobStart() == NextStep::kEndRun) return EndProgram();
    if (ReadSource() == NextStep::kEndRun) return EndProgram();
    if (CheckAnalysisStatus() == NextStep::kEndRun) return EndProgram();
    if (FinishJob() == NextStep::kEndRun) return EndProgram();
    if (IsBatch() || !AskForAnotherFile()) break;
    PrepareNextJob();
  }
  FinishRun();
  return EndProgram();
}

}  // namespace

int Run(const std::string& tail) {
  JobRunner driver;
  return driver.Run(tail);
}

}  // namespace KARTO

#include "app/job_runner.h"

#include <charconv>
#include <string_view>
#include <utility>
#include <vector>

#include "cobol/entry_error.h"
#include "cobol/entry_parser.h"
#include "cobol/picture.h"
#include "app/batch_args.h"
#include "dir_window/dir_window.h"
#include "common/notices.h"
#include "layout/work_file.h"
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

std::string COMMANDTAIL(int argc, char** argv) {
  std::string tail;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) tail += ' ';
    tail += argv[i];
  }
  return tail;
}

std::string SIGNEDNUMBER(long value) {
  // A number that is not negative gets the blank where a minus would stand.
  char buf[24];
  std::size_t n = 0;
  if (value >= 0) buf[n++] = ' ';
  const auto res = std::to_chars(buf + n, buf + sizeof buf, value);
  return std::string(buf, static_cast<std::size_t>(res.ptr - buf));
}

std::string COUNTTEXT(int32_t count) {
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
enum class NEXT { kGoOn, kEndRun };

class DRIVER {
 public:
  int RUN(const std::string& tail);

 private:
  JOBSTATE job_;
  int exit_code_ = 0;
  // The record image of the record steps, kept so that no entry allocates one.
  std::string record_image_;
  // Interactive mode: what the shell shows once the terminal is given back,
  // so the reason for the end stays readable (true: standard error).
  std::vector<std::pair<bool, std::string>> closing_messages_;

  bool BATCH() const { return job_.in_batch != kFalse; }
  // A message of batch mode on its own line, after any open "Processing:".
  void MESSAGELINE(const std::string& text);
  // The message row of the form, or a line in batch mode.
  void SHOWMESSAGE(const std::string& text);
  // The error box, or a line in batch mode.
  void SHOWBOX(const std::string& text);
  void CLOSEALLFILES();
  NEXT STOPAT(int code, const std::string& lastwords);
  NEXT FILEFAILURE(const std::string& name, int16_t err);
  int ENDPROGRAM();

  int16_t STARTINTERACTIVE();
  bool ASKANOTHER();
  void PREPARENEXTJOB();

  int16_t RECORDSTEPS(DATANAMETYPE& entry);
  NEXT FIRSTSTATUSCHECK();
  NEXT READSOURCE();
  NEXT SECONDSTATUSCHECK();
  NEXT FINISHJOB();
  NEXT ENDOFRUN();
};

void DRIVER::MESSAGELINE(const std::string& text) {
  if (job_.line_open) {
    console::WRITELINE("");
    job_.line_open = false;
  }
  console::WRITELINE(text);
}

void DRIVER::SHOWMESSAGE(const std::string& text) {
  if (BATCH()) {
    MESSAGELINE(text);
    return;
  }
  ATTCOLOR(kMessageAttribute);
  PRINTINMESSAGEAREA(text);
}

// A script has nobody to press a key, so batch mode gives the box's text as
// a line and goes on at once.
void DRIVER::SHOWBOX(const std::string& text) {
  if (BATCH())
    MESSAGELINE(text);
  else
    ERRORMESSAGE(kErrorRow, kErrorColumn, text);
}

void DRIVER::CLOSEALLFILES() {
  job_.input_file.CLOSE();
  CLOSEALLWORKFILES();
}

NEXT DRIVER::STOPAT(int code, const std::string& lastwords) {
  CLOSEALLFILES();
  if (BATCH()) {
    if (job_.line_open) {
      console::WRITELINE("");
      job_.line_open = false;
    }
  } else {
    text_screen::NEWLINE();
    if (!lastwords.empty()) closing_messages_.emplace_back(false, lastwords);
  }
  exit_code_ = code;
  return NEXT::kEndRun;
}

// A file that cannot be read or written after the analysis has begun: the
// job is not finished, so nothing may look as if it were. The work file
// stays where it is, as at any stop.
NEXT DRIVER::FILEFAILURE(const std::string& name, int16_t err) {
  const std::string text = "Error on " + name + " - " + dos::ERRORTEXT(err) + " - Status=" + SIGNEDNUMBER(err);
  if (BATCH()) {
    if (job_.line_open) {
      console::WRITELINE("");
      job_.line_open = false;
    }
    console::ERRORLINE(text);
  } else {
    sound::TONE(kBeepFrequency, kBeepTicks);
    ERRORMESSAGE(kErrorRow, kErrorColumn, text);
    closing_messages_.emplace_back(true, text);
  }
  return STOPAT(err, "");
}

// Gives the terminal back before anything is written to the shell.
int DRIVER::ENDPROGRAM() {
  if (!BATCH()) {
    terminal::STOP();
    for (const auto& [iserror, text] : closing_messages_) {
      if (iserror)
        console::ERRORLINE(text);
      else
        console::WRITELINE(text);
    }
  }
  return exit_code_;
}

// Returns the status of the work-file write: a record that did not reach the
// work file would be missing from the report, so the caller stops the job.
int16_t DRIVER::RECORDSTEPS(DATANAMETYPE& entry) {
  UPDATEDIGITSANDSIGN(entry, job_.status);
  UPDATEDATASIZE(entry, job_.binary_storage, job_.status);
  ++job_.record_count;
  PROCESSGROUPSTARTEND(entry, job_.groups, job_.record_count, job_.work_handle);
  UPDATEGROUPARRAY(entry, job_.groups, job_.binary_storage, job_.status);
  const DATANAMEIMAGE image = ENCODEDATANAME(entry);
  record_image_.assign(reinterpret_cast<const char*>(image.data()), image.size());
  WORKFILESUB(work_file::kWrite, "", record_image_, job_.record_count, job_.work_handle, job_.status);
  return job_.status;
}

NEXT DRIVER::FIRSTSTATUSCHECK() {
  if (job_.status == kOk) {
    if (BATCH()) {
      job_.message = "Processing:" + job_.command_tail;
      console::WRITE(job_.message);
      job_.line_open = true;
    } else {
      // Empty in the first job, blanks later: clears the message row.
      ATTCOLOR(kMessageAttribute);
      PRINTINMESSAGEAREA(job_.message);
    }
    return NEXT::kGoOn;
  }
  if (job_.status == kNoCobolFileSelected) {
    job_.message = "No COBOL File selected. End of Job.";
    SHOWMESSAGE(job_.message);
    return STOPAT(kNoCobolFileSelected, job_.message);
  }
  sound::TONE(kBeepFrequency, kBeepTicks);
  job_.message = "Can't Continue - Status=" + SIGNEDNUMBER(job_.status);
  SHOWMESSAGE(job_.message);
  return STOPAT(job_.status, job_.message);
}

NEXT DRIVER::READSOURCE() {
  if (job_.input_file.ATEOF()) {
    job_.status = kEmptyInputFile;
    return NEXT::kGoOn;
  }
  job_.sentence.clear();
  // Unlike other rejected entries, a table too large to be recorded cannot
  // just be left out: every item after it would be placed wrong.
  bool toolarge = false;
  while (!job_.input_file.ATEOF()) {
    job_.status = kOk;
    if (int16_t e = job_.input_file.READLINE(job_.physical_line)) return FILEFAILURE(job_.input_file_name, e);
    FILLRAWSLINE(job_.physical_line, job_.line);
    if (COLLECTSENTENCELINE(job_.line, job_.sentence) == kFalse) continue;
    INITIALIZEDATANAME(job_.data_name);
    BREAKUPSOURCELINE(job_.sentence, job_.data_name, job_.status);
    if (job_.status == kOk) {
      if (job_.data_name.level[0] == '0' && job_.data_name.level[1] == '1') job_.needs_level_01 = kFalse;
      if (job_.needs_level_01 != kFalse) {
        // The layout needs a record to hang the first items on.
        INITIALIZEDATANAME(job_.generated_level_01);
        SETFIELD(job_.generated_level_01.level, "01");
        SETFIELD(job_.generated_level_01.data_name, "SYSTEM-GENERATED-01-DATANAME");
        job_.generated_level_01.data_type = kGroupItem;
        if (int16_t e = RECORDSTEPS(job_.generated_level_01)) return FILEFAILURE(job_.work_file_name, e);
        job_.needs_level_01 = kFalse;
      }
      if (int16_t e = RECORDSTEPS(job_.data_name)) return FILEFAILURE(job_.work_file_name, e);
    }
    if (job_.status == kLogicalEof) break;
    if (job_.status == kOccursTooLarge) toolarge = true;
    job_.sentence.clear();
  }
  if (job_.status == kLogicalEof) job_.status = kOk;
  if (toolarge && job_.status == kOk) job_.status = kOccursTooLarge;
  // A level-01 record that is neither counted nor written closes every
  // group still open.
  INITIALIZEDATANAME(job_.data_name);
  SETFIELD(job_.data_name.level, "01");
  PROCESSGROUPSTARTEND(job_.data_name, job_.groups, job_.record_count, job_.work_handle);
  UPDATEGROUPARRAY(job_.data_name, job_.groups, job_.binary_storage, job_.status);
  return NEXT::kGoOn;
}

NEXT DRIVER::SECONDSTATUSCHECK() {
  if (job_.status == kOk) return NEXT::kGoOn;
  if (job_.line_open) {
    console::WRITELINE("");
    job_.line_open = false;
  }
  WRITEERROROUTPUT(job_.data_name, job_.status, job_.in_batch);
  sound::TONE(kBeepFrequency, kBeepTicks);
  const std::string text = "Can't Continue - Status=" + SIGNEDNUMBER(job_.status);
  SHOWMESSAGE(text);
  // The analysis has run: a calling script sees a normal end.
  return STOPAT(0, text);
}

NEXT DRIVER::FINISHJOB() {
  job_.input_file.CLOSE();
  std::string none;
  WORKFILESUB(work_file::kClose, "", none, 0, job_.work_handle, job_.status);
  // Records that did not reach the disk would make a wrong report.
  if (job_.status != kOk) return FILEFAILURE(job_.work_file_name, job_.status);

  if (int16_t e = SHOWWORKFILE(job_.input_file_name, job_.work_file_name, job_.output_file_name, job_.entry_count, job_.restart,
                               job_.append))
    return FILEFAILURE(REPORTFAILEDFILE(), e);
  if (job_.show_cobol_file != kFalse) {
    if (int16_t e = OUTPUTCOBOLFILE(job_.input_file_name, job_.output_file_name)) return FILEFAILURE(REPORTFAILEDFILE(), e);
  }
  int16_t nohandle = 0;
  WORKFILESUB(work_file::kDelete, job_.work_file_name, none, 0, nohandle, job_.status);

  job_.message = COUNTTEXT(job_.entry_count) + " datanames processed.";
  if (BATCH()) {
    console::WRITELINE(job_.message + " End of Job " + std::string(notice::kProgramName));
    job_.line_open = false;
  }
  return NEXT::kGoOn;
}

// The count stays readable for a moment, then the question; only Y and N
// count as answers.
bool DRIVER::ASKANOTHER() {
  ATTCOLOR(kMessageAttribute);
  PRINTINMESSAGEAREA(job_.message);
  timer::PAUSE(kSleepTime);
  keyboard::FLUSHKEYS();
  PRINTINMESSAGEAREA(" Analyze another file Y/N?");
  for (;;) {
    const int16_t key = keyboard::READKEY();
    // An extended key reads as a zero byte and its scan code.
    job_.answer = key > 0 ? std::string(1, static_cast<char>(key))
                    : std::string(1, '\0') + static_cast<char>(-key);
    job_.answer = UPCASE(job_.answer);
    // Only a typed Y or N answers: the scan code of an extended key may read
    // as a letter (Alt+2 is a zero byte and "y").
    if (key > 0 && job_.answer.find_first_of("YN") != std::string::npos) break;
  }
  text_screen::PRINT(job_.answer);
  return job_.answer != "N";
}

void DRIVER::PREPARENEXTJOB() {
  job_.restart = kTrue;
  job_.status = kOk;
  job_.blank_record.assign(kDataEntrySize, ' ');
  WORKFILESUB(work_file::kOpen, job_.work_file_name, job_.blank_record, 0, job_.work_handle, job_.status);
  if (job_.status != kOk) {
    // The next form still comes up: Escape there ends the run as usual,
    // F10 ends it at the status check.
    ERRORMESSAGE(kErrorRow, kErrorColumn, "Bad Open of Workfile/Restart-Status =" + SIGNEDNUMBER(job_.status));
    return;
  }
  job_.input_file_name.clear();
  job_.output_file_name.clear();
  job_.message.assign(job_.message.size(), ' ');
}

NEXT DRIVER::ENDOFRUN() {
  dos::TEXTWRITER report_file;
  int16_t e = report_file.OPEN(job_.output_file_name, true);
  if (e == 0) {
    report_file.WRITELINE("");
    if (BATCH()) {
      report_file.WRITELINE(std::string(notice::kCreditHeading));
      for (std::string_view line : notice::kCreditLines) report_file.WRITELINE(std::string(line));
      report_file.WRITELINE("");
    }
    report_file.WRITELINE(std::string(30, ' ') + "*** END OF REPORT ***");
    report_file.WRITE("\f");
    // The writer keeps its first failure and reports it here.
    e = report_file.CLOSE();
  }
  if (e != 0) return FILEFAILURE(job_.output_file_name, e);
  if (!BATCH()) {
    text_screen::NEWLINE();
    text_screen::NEWLINE();
    ATTCOLOR(job_.saved_video_attribute);
    closing_messages_.emplace_back(false, "End of Job KARTO; ErrorLevel=" + SIGNEDNUMBER(job_.status));
  }
  exit_code_ = job_.status;
  return NEXT::kEndRun;
}

int16_t DRIVER::STARTINTERACTIVE() {
  if (terminal::START() != 0) {
    console::ERRORLINE(
        "karto: interactive mode needs a terminal; for a batch run give the job as "
        "karto sourcefile;outputfile;includesource(YN);append(YN);compstorage(BW)");
    return terminal::kNoTerminal;
  }
  input_form::SETDIRECTORYWINDOW(DIRECTORYWINDOW);
  job_.saved_video_attribute = text_screen::GETATTRIBUTE();
  ATTCOLOR(kScreenAttribute);
  text_screen::CLS();
  return 0;
}

int DRIVER::RUN(const std::string& tail) {
  RESETQUOTESTATE();
  job_.show_cobol_file = kFalse;
  job_.in_batch = kFalse;
  job_.append = kFalse;
  INITIALIZEDATANAME(job_.data_name);

  const std::size_t first = tail.find_first_not_of(' ');
  job_.command_tail = first == std::string::npos ? std::string() : UPCASE(tail.substr(first));
  if (!job_.command_tail.empty()) {
    if (int16_t rc = HANDLECOMMANDLINE(job_)) {
      CLOSEALLFILES();
      return rc;
    }
  } else if (int16_t rc = STARTINTERACTIVE()) {
    return rc;
  }

  job_.work_file_name = karto::kWorkFileName;
  job_.restart = kFalse;
  job_.blank_record.assign(kDataEntrySize, ' ');

  if (BATCH())
    console::WRITELINE(std::string(notice::kProgramName) + std::string(notice::kBannerNotice));
  else
    PRINTADVERTISEMENT();

  WORKFILESUB(work_file::kOpen, job_.work_file_name, job_.blank_record, 0, job_.work_handle, job_.status);
  if (job_.status != kOk) SHOWBOX("Bad Open of Workfile-Status =" + SIGNEDNUMBER(job_.status));

  for (;;) {
    job_.groups = GROUPTABLE{};
    job_.needs_level_01 = kTrue;
    job_.record_count = 0;
    quote_found = kFalse;

    if (!BATCH()) GETUSERINPUT(job_.input_file_name, job_.output_file_name, job_.show_cobol_file, job_.binary_storage, job_.status);
    if (job_.status == kOk) {
      job_.open_error = job_.input_file.OPEN(job_.input_file_name);
      if (job_.open_error != 0) {
        job_.status = job_.open_error;
        job_.message = "Error on Open of Input File # " + SIGNEDNUMBER(job_.open_error);
        SHOWBOX(job_.message);
      }
    }
    if (FIRSTSTATUSCHECK() == NEXT::kEndRun) return ENDPROGRAM();
    if (READSOURCE() == NEXT::kEndRun) return ENDPROGRAM();
    if (SECONDSTATUSCHECK() == NEXT::kEndRun) return ENDPROGRAM();
    if (FINISHJOB() == NEXT::kEndRun) return ENDPROGRAM();
    if (BATCH() || !ASKANOTHER()) break;
    PREPARENEXTJOB();
  }
  ENDOFRUN();
  return ENDPROGRAM();
}

}  // namespace

int RUN(const std::string& tail) {
  DRIVER driver;
  return driver.RUN(tail);
}

}  // namespace KARTO

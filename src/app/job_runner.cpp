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

namespace KARTO {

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

constexpr int16_t BEEPFREQUENCY = 800;
constexpr int16_t BEEPTICKS = 8;

// What the caller of a job step does next.
enum class NEXT { GOON, ENDRUN };

class DRIVER {
 public:
  int RUN(const std::string& tail);

 private:
  JOBSTATE J;
  int EXITCODE = 0;
  // The record image of the record steps, kept so that no entry allocates one.
  std::string DN;
  // Interactive mode: what the shell shows once the terminal is given back,
  // so the reason for the end stays readable (true: standard error).
  std::vector<std::pair<bool, std::string>> AFTERWORDS;

  bool BATCH() const { return J.RUNNINGINBATCH != FALSE; }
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

  int16_t RECORDSTEPS(DATANAMETYPE& R);
  NEXT FIRSTSTATUSCHECK();
  NEXT READSOURCE();
  NEXT SECONDSTATUSCHECK();
  NEXT FINISHJOB();
  NEXT ENDOFRUN();
};

void DRIVER::MESSAGELINE(const std::string& text) {
  if (J.LINEOPEN) {
    CONSOLE::WRITELINE("");
    J.LINEOPEN = false;
  }
  CONSOLE::WRITELINE(text);
}

void DRIVER::SHOWMESSAGE(const std::string& text) {
  if (BATCH()) {
    MESSAGELINE(text);
    return;
  }
  ATTCOLOR(MESSAGEATTRIBUTE);
  PRINTINMESSAGEAREA(text);
}

// A script has nobody to press a key, so batch mode gives the box's text as
// a line and goes on at once.
void DRIVER::SHOWBOX(const std::string& text) {
  if (BATCH())
    MESSAGELINE(text);
  else
    ERRORMESSAGE(ERRY, ERRX, text);
}

void DRIVER::CLOSEALLFILES() {
  J.IHANDLE.CLOSE();
  CLOSEALLWORKFILES();
}

NEXT DRIVER::STOPAT(int code, const std::string& lastwords) {
  CLOSEALLFILES();
  if (BATCH()) {
    if (J.LINEOPEN) {
      CONSOLE::WRITELINE("");
      J.LINEOPEN = false;
    }
  } else {
    SCREEN::NEWLINE();
    if (!lastwords.empty()) AFTERWORDS.emplace_back(false, lastwords);
  }
  EXITCODE = code;
  return NEXT::ENDRUN;
}

// A file that cannot be read or written after the analysis has begun: the
// job is not finished, so nothing may look as if it were. The work file
// stays where it is, as at any stop.
NEXT DRIVER::FILEFAILURE(const std::string& name, int16_t err) {
  const std::string text = "Error on " + name + " - " + DOSFS::ERRORTEXT(err) + " - Status=" + SIGNEDNUMBER(err);
  if (BATCH()) {
    if (J.LINEOPEN) {
      CONSOLE::WRITELINE("");
      J.LINEOPEN = false;
    }
    CONSOLE::ERRORLINE(text);
  } else {
    SOUND::TONE(BEEPFREQUENCY, BEEPTICKS);
    ERRORMESSAGE(ERRY, ERRX, text);
    AFTERWORDS.emplace_back(true, text);
  }
  return STOPAT(err, "");
}

// Gives the terminal back before anything is written to the shell.
int DRIVER::ENDPROGRAM() {
  if (!BATCH()) {
    TERMINAL::STOP();
    for (const auto& [iserror, text] : AFTERWORDS) {
      if (iserror)
        CONSOLE::ERRORLINE(text);
      else
        CONSOLE::WRITELINE(text);
    }
  }
  return EXITCODE;
}

// Returns the status of the work-file write: a record that did not reach the
// work file would be missing from the report, so the caller stops the job.
int16_t DRIVER::RECORDSTEPS(DATANAMETYPE& R) {
  UPDATEDIGITSANDSIGN(R, J.STATUS);
  UPDATEDATASIZE(R, J.COMPSTORAGE, J.STATUS);
  ++J.NORECORDS;
  PROCESSGROUPSTARTEND(R, J.GROUP, J.NORECORDS, J.WORKHANDLE);
  UPDATEGROUPARRAY(R, J.GROUP, J.COMPSTORAGE, J.STATUS);
  const DATANAMEIMAGE image = ENCODEDATANAME(R);
  DN.assign(reinterpret_cast<const char*>(image.data()), image.size());
  WORKFILESUB(WORKFILE::WRITE, "", DN, J.NORECORDS, J.WORKHANDLE, J.STATUS);
  return J.STATUS;
}

NEXT DRIVER::FIRSTSTATUSCHECK() {
  if (J.STATUS == OK) {
    if (BATCH()) {
      J.MSG = "Processing:" + J.INITIALINPUT;
      CONSOLE::WRITE(J.MSG);
      J.LINEOPEN = true;
    } else {
      // Empty in the first job, blanks later: clears the message row.
      ATTCOLOR(MESSAGEATTRIBUTE);
      PRINTINMESSAGEAREA(J.MSG);
    }
    return NEXT::GOON;
  }
  if (J.STATUS == NOCOBOLFILESELECTED) {
    J.MSG = "No COBOL File selected. End of Job.";
    SHOWMESSAGE(J.MSG);
    return STOPAT(NOCOBOLFILESELECTED, J.MSG);
  }
  SOUND::TONE(BEEPFREQUENCY, BEEPTICKS);
  J.MSG = "Can't Continue - Status=" + SIGNEDNUMBER(J.STATUS);
  SHOWMESSAGE(J.MSG);
  return STOPAT(J.STATUS, J.MSG);
}

NEXT DRIVER::READSOURCE() {
  if (J.IHANDLE.ATEOF()) {
    J.STATUS = EMPTYINPUTFILE;
    return NEXT::GOON;
  }
  J.Y.clear();
  // Unlike other rejected entries, a table too large to be recorded cannot
  // just be left out: every item after it would be placed wrong.
  bool toolarge = false;
  while (!J.IHANDLE.ATEOF()) {
    J.STATUS = OK;
    if (int16_t e = J.IHANDLE.READLINE(J.X)) return FILEFAILURE(J.INPUTFILENAME, e);
    FILLRAWSLINE(J.X, J.RAWSLINE);
    if (COLLECTSENTENCELINE(J.RAWSLINE, J.Y) == FALSE) continue;
    INITIALIZEDATANAME(J.DATANAME);
    BREAKUPSOURCELINE(J.Y, J.DATANAME, J.STATUS);
    if (J.STATUS == OK) {
      if (J.DATANAME.LEVEL[0] == '0' && J.DATANAME.LEVEL[1] == '1') J.NEEDAN01 = FALSE;
      if (J.NEEDAN01 != FALSE) {
        // The layout needs a record to hang the first items on.
        INITIALIZEDATANAME(J.FIRST01);
        SETFIELD(J.FIRST01.LEVEL, "01");
        SETFIELD(J.FIRST01.DATANAME, "SYSTEM-GENERATED-01-DATANAME");
        J.FIRST01.DATATYPE = GROUPITEM;
        if (int16_t e = RECORDSTEPS(J.FIRST01)) return FILEFAILURE(J.WORKFILENAME, e);
        J.NEEDAN01 = FALSE;
      }
      if (int16_t e = RECORDSTEPS(J.DATANAME)) return FILEFAILURE(J.WORKFILENAME, e);
    }
    if (J.STATUS == LOGICALEOF) break;
    if (J.STATUS == OCCURSTOOLARGE) toolarge = true;
    J.Y.clear();
  }
  if (J.STATUS == LOGICALEOF) J.STATUS = OK;
  if (toolarge && J.STATUS == OK) J.STATUS = OCCURSTOOLARGE;
  // A level-01 record that is neither counted nor written closes every
  // group still open.
  INITIALIZEDATANAME(J.DATANAME);
  SETFIELD(J.DATANAME.LEVEL, "01");
  PROCESSGROUPSTARTEND(J.DATANAME, J.GROUP, J.NORECORDS, J.WORKHANDLE);
  UPDATEGROUPARRAY(J.DATANAME, J.GROUP, J.COMPSTORAGE, J.STATUS);
  return NEXT::GOON;
}

NEXT DRIVER::SECONDSTATUSCHECK() {
  if (J.STATUS == OK) return NEXT::GOON;
  if (J.LINEOPEN) {
    CONSOLE::WRITELINE("");
    J.LINEOPEN = false;
  }
  WRITEERROROUTPUT(J.DATANAME, J.STATUS, J.RUNNINGINBATCH);
  SOUND::TONE(BEEPFREQUENCY, BEEPTICKS);
  const std::string text = "Can't Continue - Status=" + SIGNEDNUMBER(J.STATUS);
  SHOWMESSAGE(text);
  // The analysis has run: a calling script sees a normal end.
  return STOPAT(0, text);
}

NEXT DRIVER::FINISHJOB() {
  J.IHANDLE.CLOSE();
  std::string none;
  WORKFILESUB(WORKFILE::CLOSE, "", none, 0, J.WORKHANDLE, J.STATUS);
  // Records that did not reach the disk would make a wrong report.
  if (J.STATUS != OK) return FILEFAILURE(J.WORKFILENAME, J.STATUS);

  if (int16_t e = SHOWWORKFILE(J.INPUTFILENAME, J.WORKFILENAME, J.OUTPUTFILENAME, J.NODATANAMES, J.RESTART,
                               J.APPENDIT))
    return FILEFAILURE(REPORTFAILEDFILE(), e);
  if (J.SHOWCOBOLFILE != FALSE) {
    if (int16_t e = OUTPUTCOBOLFILE(J.INPUTFILENAME, J.OUTPUTFILENAME)) return FILEFAILURE(REPORTFAILEDFILE(), e);
  }
  int16_t nohandle = 0;
  WORKFILESUB(WORKFILE::DELETE, J.WORKFILENAME, none, 0, nohandle, J.STATUS);

  J.MSG = COUNTTEXT(J.NODATANAMES) + " datanames processed.";
  if (BATCH()) {
    CONSOLE::WRITELINE(J.MSG + " End of Job " + std::string(NOTICE::PROGRAMNAME));
    J.LINEOPEN = false;
  }
  return NEXT::GOON;
}

// The count stays readable for a moment, then the question; only Y and N
// count as answers.
bool DRIVER::ASKANOTHER() {
  ATTCOLOR(MESSAGEATTRIBUTE);
  PRINTINMESSAGEAREA(J.MSG);
  TIMER::PAUSE(SLEEPTIME);
  KEYBOARD::FLUSHKEYS();
  PRINTINMESSAGEAREA(" Analyze another file Y/N?");
  for (;;) {
    const int16_t key = KEYBOARD::READKEY();
    // An extended key reads as a zero byte and its scan code.
    J.OPT = key > 0 ? std::string(1, static_cast<char>(key))
                    : std::string(1, '\0') + static_cast<char>(-key);
    J.OPT = UPCASE(J.OPT);
    // Only a typed Y or N answers: the scan code of an extended key may read
    // as a letter (Alt+2 is a zero byte and "y").
    if (key > 0 && J.OPT.find_first_of("YN") != std::string::npos) break;
  }
  SCREEN::PRINT(J.OPT);
  return J.OPT != "N";
}

void DRIVER::PREPARENEXTJOB() {
  J.RESTART = TRUE;
  J.STATUS = OK;
  J.W.assign(DATANAMESIZE, ' ');
  WORKFILESUB(WORKFILE::OPEN, J.WORKFILENAME, J.W, 0, J.WORKHANDLE, J.STATUS);
  if (J.STATUS != OK) {
    // The next form still comes up: Escape there ends the run as usual,
    // F10 ends it at the status check.
    ERRORMESSAGE(ERRY, ERRX, "Bad Open of Workfile/Restart-Status =" + SIGNEDNUMBER(J.STATUS));
    return;
  }
  J.INPUTFILENAME.clear();
  J.OUTPUTFILENAME.clear();
  J.MSG.assign(J.MSG.size(), ' ');
}

NEXT DRIVER::ENDOFRUN() {
  DOSFS::TEXTWRITER OHANDLE;
  int16_t e = OHANDLE.OPEN(J.OUTPUTFILENAME, true);
  if (e == 0) {
    OHANDLE.WRITELINE("");
    if (BATCH()) {
      OHANDLE.WRITELINE(std::string(NOTICE::CREDITHEADING));
      for (std::string_view line : NOTICE::CREDITLINES) OHANDLE.WRITELINE(std::string(line));
      OHANDLE.WRITELINE("");
    }
    OHANDLE.WRITELINE(std::string(30, ' ') + "*** END OF REPORT ***");
    OHANDLE.WRITE("\f");
    // The writer keeps its first failure and reports it here.
    e = OHANDLE.CLOSE();
  }
  if (e != 0) return FILEFAILURE(J.OUTPUTFILENAME, e);
  if (!BATCH()) {
    SCREEN::NEWLINE();
    SCREEN::NEWLINE();
    ATTCOLOR(J.SAVEVIDEOATTTRIBUTE);
    AFTERWORDS.emplace_back(false, "End of Job KARTO; ErrorLevel=" + SIGNEDNUMBER(J.STATUS));
  }
  EXITCODE = J.STATUS;
  return NEXT::ENDRUN;
}

int16_t DRIVER::STARTINTERACTIVE() {
  if (TERMINAL::START() != 0) {
    CONSOLE::ERRORLINE(
        "karto: interactive mode needs a terminal; for a batch run give the job as "
        "karto sourcefile;outputfile;includesource(YN);append(YN);compstorage(BW)");
    return TERMINAL::NOTERMINAL;
  }
  GETINPUT::SETDIRECTORYWINDOW(DIRECTORYWINDOW);
  J.SAVEVIDEOATTTRIBUTE = SCREEN::GETATTRIBUTE();
  ATTCOLOR(SCREENATTRIBUTE);
  SCREEN::CLS();
  return 0;
}

int DRIVER::RUN(const std::string& tail) {
  RESETQUOTESTATE();
  J.SHOWCOBOLFILE = FALSE;
  J.RUNNINGINBATCH = FALSE;
  J.APPENDIT = FALSE;
  INITIALIZEDATANAME(J.DATANAME);

  const std::size_t first = tail.find_first_not_of(' ');
  J.INITIALINPUT = first == std::string::npos ? std::string() : UPCASE(tail.substr(first));
  if (!J.INITIALINPUT.empty()) {
    if (int16_t rc = HANDLECOMMANDLINE(J)) {
      CLOSEALLFILES();
      return rc;
    }
  } else if (int16_t rc = STARTINTERACTIVE()) {
    return rc;
  }

  J.WORKFILENAME = KARTO::WORKFILENAME;
  J.RESTART = FALSE;
  J.W.assign(DATANAMESIZE, ' ');

  if (BATCH())
    CONSOLE::WRITELINE(std::string(NOTICE::PROGRAMNAME) + std::string(NOTICE::BANNERNOTICE));
  else
    PRINTADVERTISEMENT();

  WORKFILESUB(WORKFILE::OPEN, J.WORKFILENAME, J.W, 0, J.WORKHANDLE, J.STATUS);
  if (J.STATUS != OK) SHOWBOX("Bad Open of Workfile-Status =" + SIGNEDNUMBER(J.STATUS));

  for (;;) {
    J.GROUP = GROUPTABLE{};
    J.NEEDAN01 = TRUE;
    J.NORECORDS = 0;
    QUOTEFOUND = FALSE;

    if (!BATCH()) GETUSERINPUT(J.INPUTFILENAME, J.OUTPUTFILENAME, J.SHOWCOBOLFILE, J.COMPSTORAGE, J.STATUS);
    if (J.STATUS == OK) {
      J.E = J.IHANDLE.OPEN(J.INPUTFILENAME);
      if (J.E != 0) {
        J.STATUS = J.E;
        J.MSG = "Error on Open of Input File # " + SIGNEDNUMBER(J.E);
        SHOWBOX(J.MSG);
      }
    }
    if (FIRSTSTATUSCHECK() == NEXT::ENDRUN) return ENDPROGRAM();
    if (READSOURCE() == NEXT::ENDRUN) return ENDPROGRAM();
    if (SECONDSTATUSCHECK() == NEXT::ENDRUN) return ENDPROGRAM();
    if (FINISHJOB() == NEXT::ENDRUN) return ENDPROGRAM();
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

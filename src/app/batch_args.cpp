#include "app/batch_args.h"

#include <string_view>

#include "cobol/data_entry.h"
#include "app/job_runner.h"
#include "common/notices.h"
#include "cobol/word_splitter.h"
#include "platform/dos_files.h"
#include "ui/file_name_check.h"

namespace {

bool ALLOF(const std::string& text, std::string_view allowed) {
  for (char c : text)
    if (allowed.find(c) == std::string_view::npos) return false;
  return true;
}

}  // namespace

int16_t ANALYZEINITIALINPUT(const std::vector<std::string>& PARAMARRAY) {
  // Index 0 is unused, so five parameters make six elements.
  if (PARAMARRAY.size() != 6) return RC::BADCOMMANDLINE;
  if (!FINDORDINARYFILE(PARAMARRAY[1])) return RC::BADCOMMANDLINE;
  if (ISVALIDFILENAME(PARAMARRAY[2]) != TRUE) return RC::BADCOMMANDLINE;
  if (!ALLOF(PARAMARRAY[3], "YNyn")) return RC::BADCOMMANDLINE;
  if (!ALLOF(PARAMARRAY[4], "YNyn")) return RC::BADCOMMANDLINE;
  if (!ALLOF(PARAMARRAY[5], "BbWw")) return RC::BADCOMMANDLINE;
  return OK;
}

int16_t HANDLECOMMANDLINE(JOBSTATE& JOB) {
  // A help request anywhere in the tail wins over everything else in it.
  if (JOB.INITIALINPUT.find("/H") != std::string::npos || JOB.INITIALINPUT.find("/?") != std::string::npos) {
    CONSOLE::WRITELINE(std::string(NOTICE::PROGRAMNAME) + std::string(NOTICE::BANNERNOTICE));
    CONSOLE::WRITELINE(USAGETEXT);
    return RC::BADCOMMANDLINE;
  }
  JOB.COMMANDLINEOPTIONS.assign(1, std::string());
  PARSECOMMANDLINE(JOB.INITIALINPUT, JOB.COMMANDLINEOPTIONS);
  JOB.STATUS = ANALYZEINITIALINPUT(JOB.COMMANDLINEOPTIONS);
  if (JOB.STATUS != OK) {
    CONSOLE::WRITELINE("Commmand line error in:" + JOB.INITIALINPUT);
    return RC::BADCOMMANDLINE;
  }
  const std::vector<std::string>& P = JOB.COMMANDLINEOPTIONS;
  JOB.RUNNINGINBATCH = TRUE;
  JOB.INPUTFILENAME = P[1];
  JOB.OUTPUTFILENAME = P[2];
  JOB.SHOWCOBOLFILE = P[3] == "Y" ? TRUE : FALSE;
  if (P[4] == "Y") JOB.APPENDIT = TRUE;
  JOB.COMPSTORAGE = P[5] == "W" ? COMPSTORAGEWORD : COMPSTORAGEBYTE;
  return OK;
}

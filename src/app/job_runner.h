// The main program: start-up, the job loop over COBOL files and the end of
// the run. The driver owns the job state; every step gets it by reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "cobol/source_line.h"
#include "layout/group_sizes.h"
#include "platform/dos_files.h"

// The state of the run and of the job in hand.
struct JOBSTATE {
  std::string INITIALINPUT;                     // command tail, upper case
  std::vector<std::string> COMMANDLINEOPTIONS;  // its words, from 1
  int16_t RUNNINGINBATCH = FALSE;
  std::string INPUTFILENAME;
  std::string OUTPUTFILENAME;
  int16_t SHOWCOBOLFILE = FALSE;
  int16_t APPENDIT = FALSE;
  int16_t COMPSTORAGE = 0;
  int16_t STATUS = OK;
  std::string WORKFILENAME;
  int16_t WORKHANDLE = 0;
  int16_t RESTART = FALSE;
  std::string W;
  DOSFS::TEXTREADER IHANDLE;
  int16_t E = 0;
  std::string X;
  COBOLRECORDTYPE RAWSLINE{};
  std::string Y;
  DATANAMETYPE DATANAME{};
  DATANAMETYPE FIRST01{};
  int16_t NEEDAN01 = TRUE;
  // Counted in 32 bits: a generated copybook may hold far more than 32,767
  // entries.
  int32_t NORECORDS = 0;
  GROUPTABLE GROUP{};
  int32_t NODATANAMES = 0;
  std::string MSG;
  std::string OPT;
  int16_t SAVEVIDEOATTTRIBUTE = 7;
  // Batch mode: "Processing:" has been written and its line is still open.
  bool LINEOPEN = false;
};

namespace KARTO {

constexpr const char* WORKFILENAME = "KARTO@@.WRK";
constexpr int16_t ERRX = 5;
constexpr int16_t ERRY = 20;
constexpr int16_t SLEEPTIME = 2;
constexpr int16_t MESSAGEATTRIBUTE = 63;  // bright white on cyan
constexpr int16_t SCREENATTRIBUTE = 23;   // light grey on blue

// The command tail: the program's arguments joined with single blanks.
std::string COMMANDTAIL(int argc, char** argv);

// The whole run for a command tail; returns the exit code.
int RUN(const std::string& tail);

// A number in a message: a blank before a value of 0 or more.
std::string SIGNEDNUMBER(long value);
// The count of the closing message: "###,###", right-aligned in seven
// positions; a larger count is written in full with its commas.
std::string COUNTTEXT(int32_t count);

}  // namespace KARTO

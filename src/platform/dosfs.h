// DOS file services on the host file system.
//
// The program speaks DOS names: an optional drive letter, backslash-separated
// directories, 8.3 names in any letter case, trailing blanks ignored. Drive C:
// is the host's root directory; a name without a drive is relative to the
// current directory. Each component is matched against the host directory
// without regard to case; a host name that is not a valid 8.3 name is reached
// through a stable short alias (CUSTOM~1.CPY). A component that matches
// nothing keeps its spelling, so new files get the name the program holds.
//
// Every operation reports failure as a file error number (0 = success).
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace DOSFS {

// File error numbers. They become the program's exit code, so they are
// fixed: positive, below 256, never 20.
constexpr int16_t ERRFILENOTFOUND = 53;
constexpr int16_t ERRPATHNOTFOUND = 76;
constexpr int16_t ERRACCESSDENIED = 70;
constexpr int16_t ERRINVALIDDRIVE = 68;
constexpr int16_t ERRDISKFULL = 61;
constexpr int16_t ERRDEVICEIO = 57;
constexpr int16_t ERRBADFILENAME = 64;
constexpr int16_t ERROTHER = 51;  // any other failure of the host

// Directory entry attribute bits.
constexpr uint8_t ATTRREADONLY = 1;
constexpr uint8_t ATTRHIDDEN = 2;
constexpr uint8_t ATTRSYSTEM = 4;
constexpr uint8_t ATTRVOLUME = 8;
constexpr uint8_t ATTRDIRECTORY = 16;
constexpr uint8_t ATTRARCHIVE = 32;

// For tests: after afterbytes more bytes, writes fail with err (a full disk,
// say) until the next call; err 0 ends it. It applies to text writers, or to
// record files when recordfiles is true.
void SETWRITEFAILURE(int16_t err, long afterbytes, bool recordfiles = false);

// Error number for a host errno value.
int16_t ERRORFROMERRNO(int err);
// Short text for an error number, for messages ("file not found").
std::string ERRORTEXT(int16_t err);

// The host path a DOS name stands for. err receives the error number when
// the name cannot be mapped (invalid drive, bad name); the path is then empty.
std::string HOSTPATH(const std::string& dosname, int16_t& err);

// The current directory in DOS form: "C:\HOME\PAT", "C:\" at the root.
std::string CURRENTDIRECTORY();
int16_t CHANGEDIRECTORY(const std::string& dosname);

int16_t DELETEFILE(const std::string& dosname);
bool FILEEXISTS(const std::string& dosname);

// Attribute of the entry a name (no wildcards) denotes.
int16_t GETATTRIBUTE(const std::string& dosname, uint8_t& attr);

// Directory search, as find first / find next. A hit is the 43-byte entry
// record: 21 reserved bytes, attribute at 21, packed time at 22, packed date
// at 24, 32-bit size at 26, the upper-case 8.3 name (or alias) at 30,
// zero-terminated. The mask selects hidden (2), system (4) and directory (16)
// entries besides ordinary files. "." is never delivered, ".." is in a
// subdirectory. A pattern ending in ":" or "\" means that directory, "*.*".
using DTARECORD = std::array<uint8_t, 43>;
struct SEARCH {
  std::vector<DTARECORD> HITS;
  std::size_t NEXT = 0;
};
// 0 and the first hit, or ERRFILENOTFOUND when nothing matches (or another
// error number when the directory cannot be searched).
int16_t FINDFIRST(const std::string& pattern, uint8_t mask, SEARCH& search, DTARECORD& hit);
// 0 and the next hit, or ERRFILENOTFOUND when there is none.
int16_t FINDNEXT(SEARCH& search, DTARECORD& hit);

// Packed directory date and time.
void UNPACKDATE(uint16_t packed, int& month, int& day, int& year);
void UNPACKTIME(uint16_t packed, int& hour, int& minute);

// A text file read line by line. Lines end in LF or CR LF (the CR is not
// part of the line); the last line may lack its end; any byte may occur.
class TEXTREADER {
 public:
  TEXTREADER();
  ~TEXTREADER();
  TEXTREADER(const TEXTREADER&) = delete;
  TEXTREADER& operator=(const TEXTREADER&) = delete;
  // Opens an existing ordinary file; a directory or device is refused.
  int16_t OPEN(const std::string& dosname);
  bool ISOPEN() const;
  // True when no further line can be read.
  bool ATEOF();
  // Reads the next line; returns 0, or an error number when reading fails.
  int16_t READLINE(std::string& line);
  void CLOSE();

 private:
  struct IMPL;
  std::unique_ptr<IMPL> P;
};

// A text file written from the start or appended to. Output is buffered;
// the first failure is kept and reported by WRITE, FLUSH and CLOSE.
class TEXTWRITER {
 public:
  TEXTWRITER();
  ~TEXTWRITER();
  TEXTWRITER(const TEXTWRITER&) = delete;
  TEXTWRITER& operator=(const TEXTWRITER&) = delete;
  int16_t OPEN(const std::string& dosname, bool append);
  bool ISOPEN() const;
  int16_t WRITE(const std::string& text);
  // The text followed by CR LF.
  int16_t WRITELINE(const std::string& text);
  int16_t FLUSH();
  int16_t CLOSE();
  int16_t ERROR() const;

 private:
  struct IMPL;
  std::unique_ptr<IMPL> P;
};

// A random-access file of fixed-length records, numbered from 1.
class RECORDFILE {
 public:
  RECORDFILE();
  ~RECORDFILE();
  RECORDFILE(const RECORDFILE&) = delete;
  RECORDFILE& operator=(const RECORDFILE&) = delete;
  // create: delete any file of that name and create it empty; otherwise open
  // an existing file. Opened for reading and writing.
  int16_t OPEN(const std::string& dosname, std::size_t reclen, bool create);
  bool ISOPEN() const;
  std::size_t RECORDLENGTH() const;
  // Number of whole records in the file.
  long RECORDCOUNT();
  // Reads record n into data (blank-filled first; a record beyond the end
  // leaves blanks).
  int16_t READ(long n, std::string& data);
  // Writes data (cut or blank-padded to the record length) as record n;
  // writing after the last record extends the file.
  int16_t WRITE(long n, const std::string& data);
  int16_t CLOSE();

 private:
  struct IMPL;
  std::unique_ptr<IMPL> P;
};

}  // namespace DOSFS

// Standard output of batch mode and standard error. Tests may capture them.
namespace CONSOLE {
void WRITE(const std::string& text);
void WRITELINE(const std::string& text);  // text, then CR LF
void ERRORLINE(const std::string& text);  // text and LF on standard error
void FLUSH();
// While capturing, output is collected instead of written.
void STARTCAPTURE();
std::string STOPCAPTURE();   // returns what standard output received
std::string CAPTUREDERRORS();
}  // namespace CONSOLE

// System date and time. Tests may fix the clock.
namespace CLOCK {
struct DATETIME {
  int YEAR, MONTH, DAY, HOUR, MINUTE, SECOND;
};
DATETIME NOW();
void SETFIXED(const DATETIME& when);
void CLEARFIXED();
}  // namespace CLOCK

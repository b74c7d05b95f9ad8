// DOS file services on the host file system.
//
// The program speaks DOS names: an optional drive letter, backslash-separated
// directories, 8.3 names in any letter case, trailing blanks ignored. Drive C:
// is the host's root directory; a name without a drive is relative to the
// current directory. Each component is matched against the host directory
// without regard to case; a host name that is not a valid 8.3 name is reached
// through a stable short alias (CUSTOM~1.CPY), and may also be spelled out
// in full. A component that matches nothing keeps its spelling, so a new
// file is created with the name exactly as the program holds it (not
// upper-cased). A trailing period is dropped ("PAY." is PAY); "." and ".."
// are the directory itself and its parent. A "/" is not a separator but a
// character no name may hold, like the wildcards, ":" after the drive and
// control characters (kErrBadFileName).
//
// Aliases: a host name that is already an 8.3 name is shown upper-cased;
// any other gets the first six letters of its base (upper-cased, blanks and
// periods dropped, other characters outside the 8.3 set made "_"), "~N" and
// the first three of its last extension. The numbers follow the sorted host
// names, so they stay the same while the directory does.
//
// Entry types: a directory has attribute 16, a regular file 32 (+1 when the
// user may not write it); a leading period adds 2 (hidden). Anything else
// (device, pipe, socket) is a system entry (4) and is never opened as a
// text source. Symbolic links are followed; dangling ones are not listed.
//
// Two runs in one directory are kept apart by an exclusive lock that a
// record file holds while it is open; a locked file is neither truncated
// nor deleted by another process (kErrAccessDenied).
//
// Every operation reports failure as a file error number (0 = success).
//
// Objects of the classes below keep no state that another object shares
// unguarded: separate readers, writers and record files may be used from
// separate threads at once.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// File error numbers. They become the program's exit code, so they are
// fixed: positive, below 256, never 20.
constexpr int16_t kErrFileNotFound = 53;
constexpr int16_t kErrPathNotFound = 76;
constexpr int16_t kErrAccessDenied = 70;
constexpr int16_t kErrInvalidDrive = 68;
constexpr int16_t kErrDiskFull = 61;
constexpr int16_t kErrDeviceIo = 57;
constexpr int16_t kErrBadFileName = 64;
constexpr int16_t kErrOther = 51;  // any other failure of the host

// Directory entry attribute bits.
constexpr uint8_t kAttrReadOnly = 1;
constexpr uint8_t kAttrHidden = 2;
constexpr uint8_t kAttrSystem = 4;
constexpr uint8_t kAttrVolume = 8;
constexpr uint8_t kAttrDirectory = 16;
constexpr uint8_t kAttrArchive = 32;

// Error number for a host errno value.
int16_t ErrorFromErrno(int err);
// The first host failure (an unreadable directory, an I/O error, the current
// directory gone) met while names were looked up since the last call, as an
// error number, or 0; the lookups themselves only say "not found". Lets a
// caller tell a name that is not there from one that could not be checked.
int16_t TakeLookupFailure();
// Short text for an error number, for messages ("file not found").
std::string ErrorText(int16_t err);

// The host path a DOS name stands for. err receives the error number when
// the name cannot be mapped (invalid drive, bad name); the path is then empty.
std::string HostPath(const std::string& dosname, int16_t& err);

// The current directory in DOS form: "C:\HOME\PAT", "C:\" at the root.
std::string CurrentDirectory();
int16_t ChangeDirectory(const std::string& dosname);

// Deletes an ordinary file. A directory, a read-only file or a file another
// process holds locked is refused with kErrAccessDenied.
int16_t DeleteFile(const std::string& dosname);
// Gives up every lock kept by RecordFile::CloseKeepingLock.
void ReleaseKeptLocks();
// true when an ordinary file (not a directory or device) of that name exists.
bool FileExists(const std::string& dosname);
// true when both names reach the same existing file (same device and inode),
// through any spelling, alias or link.
bool IsSameFile(const std::string& a, const std::string& b);

// Attribute of the entry a name (no wildcards) denotes.
int16_t GetAttribute(const std::string& dosname, uint8_t& attr);

// Directory search, as find first / find next. A hit is the 43-byte entry
// record: 21 reserved bytes, attribute at 21, packed time at 22, packed date
// at 24, 32-bit size at 26, the upper-case 8.3 name (or alias) at 30,
// zero-terminated. The mask selects hidden (2), system (4) and directory (16)
// entries besides ordinary files. "." is never delivered, ".." is in a
// subdirectory, before the other hits, which follow the sorted host names.
// A pattern ending in ":" or "\" means that directory, "*.*".
// Matching is that of 8.3 directory entries: base and extension are
// compared separately, "?" matches any character or the padding, "*" fills
// the rest of its part with "?"; so "*.*" matches every name and "*" or "*."
// only names without an extension. A pattern without wildcards finds what
// opening that name would open.
using DirEntryRecord = std::array<uint8_t, 43>;
struct DirSearch {
  std::vector<DirEntryRecord> hits;
  std::size_t next_hit = 0;
};
// 0 and the first hit, or kErrFileNotFound when nothing matches (or another
// error number when the directory cannot be searched).
int16_t FindFirst(const std::string& pattern, uint8_t mask, DirSearch& search, DirEntryRecord& hit);
// 0 and the next hit, or kErrFileNotFound when there is none.
int16_t FindNext(DirSearch& search, DirEntryRecord& hit);

// Packed directory date and time.
void UnpackDate(uint16_t packed, int& month, int& day, int& year);
void UnpackTime(uint16_t packed, int& hour, int& minute);

// A text file read line by line. Lines end in LF or CR LF (the CR is not
// part of the line); the last line may lack its end; any byte may occur.
// Memory stays bounded whatever the file holds: ReadLine keeps at most
// kMaxLineLength bytes of a line, and ReadPiece hands a line over in pieces.
class TextReader {
 public:
  TextReader();
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;
  // Opens an existing ordinary file; a directory, pipe or device is refused
  // with kErrAccessDenied (without blocking).
  int16_t Open(const std::string& dosname);
  bool IsOpen() const;
  // True when no further line can be read.
  bool IsAtEnd();
  // The longest line ReadLine delivers whole (1 MiB); the rest of a longer
  // line is skipped, and LastLineWasCut tells.
  static constexpr std::size_t kMaxLineLength = 1024 * 1024;
  // Reads the next line; returns 0, or an error number when reading fails.
  int16_t ReadLine(std::string& line);
  // Reads the next line as ReadLine does, without copying it where it can:
  // the view points into the reader's buffer (or into a copy the reader
  // keeps) and stays valid until the next read, Rewind or Close.
  int16_t ReadLineView(std::string_view& line);
  // true when the line of the last ReadLine was longer than kMaxLineLength.
  bool LastLineWasCut() const;
  // Reads at most max_bytes (2 or more) of the current line; line_ended
  // tells whether the piece ends the line. The pieces of a line joined are
  // the line ReadLine would give, uncut.
  int16_t ReadPiece(std::string& piece, std::size_t max_bytes, bool& line_ended);
  // Reads a piece as ReadPiece does, without copying it where it can: the
  // view points into the reader's buffer (or into a copy the reader keeps)
  // and stays valid until the next read, Rewind or Close.
  int16_t ReadPieceView(std::string_view& piece, std::size_t max_bytes, bool& line_ended);
  // Goes back to the first line of the same open file.
  int16_t Rewind();
  void Close();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A text file written from the start or appended to (created when missing).
// Output is buffered; the first failure is kept and reported by Write, Flush
// and Close, and nothing more is written after it. Character devices are
// allowed (C:\DEV\NULL). While a StagedOutput of the same file is begun,
// the writer writes into it.
class TextWriter {
 public:
  TextWriter();
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;
  int16_t Open(const std::string& dosname, bool append);
  bool IsOpen() const;
  int16_t Write(const std::string& text);
  // The text followed by CR LF.
  int16_t WriteLine(const std::string& text);
  // The same for text held anywhere.
  int16_t WriteView(std::string_view text);
  int16_t WriteLineView(std::string_view text);
  int16_t Flush();
  int16_t Close();
  int16_t Error() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// An output file that a failed run leaves as it was. Replacing, the text goes
// to a new file in the target's directory (created with the usual mode) and
// takes the target's name only at Commit; appending, it goes to the end of
// the target, and Abandon cuts the file back to its earlier length. A
// device (C:\DEV\NULL) is written directly. Between Begin and Commit or
// Abandon, every TextWriter opened on the target writes into the stage.
class StagedOutput {
 public:
  StagedOutput();
  ~StagedOutput();  // abandons what was not committed
  StagedOutput(const StagedOutput&) = delete;
  StagedOutput& operator=(const StagedOutput&) = delete;
  // 0, or the error number that opening the target for writing would give.
  int16_t Begin(const std::string& dosname, bool append);
  bool IsActive() const;
  // Puts the new text in place; 0 or the error number (the stage is then
  // abandoned).
  int16_t Commit();
  void Abandon();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A random-access file of fixed-length records, numbered from 1.
class RecordFile {
 public:
  RecordFile();
  ~RecordFile();
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;
  // create: remove any file of that name and create a new empty one;
  // otherwise open an existing file. Opened for reading and writing, and
  // locked against other processes until Close: a file locked elsewhere is
  // refused with kErrAccessDenied before anything in it changes. The file is
  // never opened through a symbolic link, and an existing name (a link, a
  // second name of another file) is removed, never written through.
  int16_t Open(const std::string& dosname, std::size_t reclen, bool create);
  bool IsOpen() const;
  std::size_t RecordLength() const;
  // Number of whole records in the file.
  long RecordCount();
  // Reads record n into data (blank-filled first; a record beyond the end
  // leaves blanks). A failed read is kept like a failed write: later writes
  // are refused and Flush and the closes report it.
  int16_t Read(long n, std::string& data);
  // The same into the RecordLength() bytes at data.
  int16_t ReadInto(long n, char* data);
  // Writes data (cut or blank-padded to the record length) as record n;
  // writing after the last record extends the file. Writes are collected in
  // memory and reach the disk in large pieces, so a full disk may show only
  // at a later Write, Read, Flush or at the close: the first such failure is
  // kept, nothing more is written after it, and Flush and the closes report
  // it. A Read always sees what was written.
  int16_t Write(long n, const std::string& data);
  // The same for data held anywhere.
  int16_t WriteView(long n, std::string_view data);
  // Puts every record written so far on the disk.
  int16_t Flush();
  int16_t Close();
  // Closes the file but keeps this process's exclusive lock on it until the
  // file is deleted (DeleteFile) or ReleaseKeptLocks is called. This process
  // may open the file again meanwhile; another process cannot.
  int16_t CloseKeepingLock();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace dos

// Standard output of batch mode and standard error. Tests may capture them.
// Standard output is buffered: Flush writes it out, and so does the normal
// end of the program; an error line flushes it first to keep the order.
namespace console {
void Write(std::string_view text);
void WriteLine(std::string_view text);  // text, then CR LF
void WriteErrorLine(const std::string& text);  // text and LF on standard error
// Returns the error number of the first failed write of standard output
// (kept from then on), or 0.
int16_t Flush();
// While capturing, output is collected instead of written.
void StartCapture();
std::string StopCapture();   // returns what standard output received
std::string CapturedErrors();
}  // namespace console

// System date and time. Tests may fix the clock.
namespace wall_clock {
struct DateTime {
  int year, month, day, hour, minute, second;
};
DateTime Now();
void SetFixedTime(const DateTime& when);
void ClearFixedTime();
}  // namespace wall_clock

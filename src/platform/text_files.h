// Text files read line by line, and written or appended to.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_errors.h"

namespace dos {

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

}  // namespace dos

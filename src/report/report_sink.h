// Where report pages go: a file of the file layer, or standard output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos_files.h"

// A destination of report text. Every call returns 0 or the error number of
// a failed write; after a failure nothing more is written.
class ReportSink {
 public:
  virtual ~ReportSink() = default;
  virtual int16_t Write(std::string_view text) = 0;
  // The text followed by CR LF.
  virtual int16_t WriteLine(std::string_view text) = 0;
};

// A report file.
class FileSink : public ReportSink {
 public:
  // Creates the file anew, or appends to it when append is true.
  int16_t Open(const std::string& dos_name, bool append) { return writer_.Open(dos_name, append); }
  int16_t Write(std::string_view text) override { return writer_.WriteView(text); }
  int16_t WriteLine(std::string_view text) override { return writer_.WriteLineView(text); }
  // Reports the first failure of the file, the close included.
  int16_t Close() { return writer_.Close(); }

 private:
  dos::TextWriter writer_;
};

// Standard output.
class ConsoleSink : public ReportSink {
 public:
  int16_t Write(std::string_view text) override {
    console::Write(text);
    return 0;
  }
  int16_t WriteLine(std::string_view text) override {
    console::WriteLine(text);
    return 0;
  }
};

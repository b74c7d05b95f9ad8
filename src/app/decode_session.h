// What reading a data file through a copybook needs before the first
// record: the options checked, the data files open, the code page chosen,
// the copybook laid out under its storage rule, the record decoder and the
// framing set up. Shared by `karto decode` and `karto view`.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/decode_options.h"
#include "app/layout_loader.h"
#include "decode/code_page.h"
#include "decode/record_decoder.h"
#include "decode/record_reader.h"
#include "platform/data_file.h"

class DecodeSession {
 public:
  // Does every step in order; returns 0, or the exit code after its message
  // on standard error (8 for a bad option, a file error number, the layout
  // run's code).
  int Prepare(const DecodeOptions& options);
  // The subcommand its messages name ("decode" unless set).
  void SetCommand(const std::string& command) { command_ = command; }

  const DecodeOptions& Options() const { return options_; }
  const std::vector<RecordLayout>& Records() const { return layouts_.records; }
  const CodePage& Page() const { return page_; }
  RecordDecoder& Decoder() { return decoder_; }
  const FramingOptions& Framing() const { return framing_; }
  const std::vector<std::unique_ptr<dos::DataFile>>& Files() const { return files_; }
  // Checks the first file against the layout (Prepare does not): the lines
  // that explain a mismatch, and whether the file fits well enough to be
  // decoded (the sample's numeric fields mostly valid). 0, or the error
  // number of a failed read.
  int Diagnose();
  const std::vector<std::string>& Diagnosis() const { return diagnosis_; }
  bool Fits() const { return fits_; }
  // The encoding chosen for "auto", empty when it was given.
  const std::string& GuessedEncoding() const { return guessed_; }

  // "karto: COMMAND: WHAT; try 'karto COMMAND --help'" on standard error; 8.
  static int BadUsage(const std::string& what, const std::string& command = "decode");
  // "karto: PATH: the error's text" on standard error; the error number.
  static int FileError(const std::string& path, int16_t error);

 private:
  int CheckOptions();
  LayoutRequest CopybookRequest(BinaryStorage storage) const;
  int LoadLayouts(BinaryStorage storage);
  int OpenDataFiles();
  int ChooseCodePage();
  int SetUpDecoder();
  std::string GuessEncoding();
  FramingOptions BaseFraming() const;
  std::vector<std::string> SampleRecords(int64_t record_length) const;
  bool HasOdo() const;
  int64_t WordRecordLength() const;
  std::string FileStart(int16_t* error = nullptr) const;
  bool SourceSaysDecimalComma() const;
  static constexpr int64_t kSourceScanBytes = int64_t{4} << 20;
  double InvalidShare(const std::vector<std::string>& records) const;
  // Half the numeric fields of the sample invalid: a file that does not fit.
  static constexpr double kMisfitShare = 0.5;
  static constexpr std::size_t kSampleRecordCount = 32;
  BinaryStorage StorageRule() const;

  DecodeOptions options_;
  LayoutLoad layouts_;
  CodePage page_;
  RecordDecoder decoder_;
  FramingOptions framing_;
  std::vector<std::unique_ptr<dos::DataFile>> files_;
  std::string command_ = "decode";
  std::string guessed_;
  std::string guess_line_;
  // Finds each record's length for fixed files with OCCURS DEPENDING ON.
  RecordDecoder length_decoder_;
  std::vector<std::string> diagnosis_;
  bool fits_ = true;
};

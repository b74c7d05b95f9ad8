// The decoding run over data files: framing, decoding on threads where the
// records allow it, output in record order, the account of bad records,
// the progress line, the summary and the exit code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/exit_codes.h"
#include "decode/code_page.h"
#include "decode/record_decoder.h"
#include "decode/record_reader.h"
#include "platform/data_file.h"

struct DecodeRunSettings {
  FramingOptions framing;  // record_length set; length_of set by the job for ODO records
  int threads = 1;
  int64_t skip = 0;
  int64_t count = -1;  // -1: every record
  bool has_byte_range = false;
  int64_t range_start = 0, range_end = 0;
  int64_t max_errors = -1;  // bad records before the run stops; -1: no limit
  bool progress = false;    // draw the progress line (standard error is a terminal)
  bool quiet = false;       // no summary
};

// What a run did, over every file.
struct DecodeTotals {
  int64_t records = 0;        // framed records, bad ones too
  int64_t decoded = 0;        // written
  int64_t with_errors = 0;    // written with field errors
  int64_t left_out = 0;       // bad records, not written
  int64_t unmatched = 0;      // left out by --unmatched=skip
  int64_t skipped = 0;        // before --skip's end or after --count's
  int64_t empty_fields = 0;   // numbers all spaces or LOW-VALUES
  ByteAccount bytes;          // of the parts of the files read
  int64_t bytes_outside = 0;  // outside --byte-range or --skip/--count's range
  bool stopped = false;       // --max-errors reached, or a descriptor that cannot be followed
};

// Exit codes of a decoding run beyond the file errors (common/exit_codes.h).
namespace decode_exit {
constexpr int kClean = exit_code::kComplete;
constexpr int kBadData = exit_code::kBadData;
}  // namespace decode_exit

class DecodeJob {
 public:
  // DECODER is set up; PAGE outlives the job. OUTPUTS are open, one per
  // decoder output.
  DecodeJob(const RecordDecoder& decoder, const CodePage& page, const DecodeRunSettings& settings,
            std::vector<dos::DataOutput*> outputs);

  // Decodes each file in order into the outputs. Returns the exit code:
  // 0, kBadData, or the error number of a failed read or write (after its
  // message on standard error).
  int Run(const std::vector<std::unique_ptr<dos::DataFile>>& files);

  const DecodeTotals& Totals() const { return totals_; }
  // The error number of the first failed write to an output, or 0; which
  // output failed.
  int16_t WriteError() const { return write_error_; }
  std::size_t FailedOutput() const { return failed_output_; }

 private:
  struct Lane;
  struct Chunk;
  void DecodeFile(const dos::DataFile& file);
  void DecodeInChunks(const dos::DataFile& file, const std::vector<ByteRange>& ranges, int threads, int results);
  void DecodeInOrder(const dos::DataFile& file, const ByteRange* range);
  void DecodeRange(const dos::DataFile& file, const ByteRange* range, Lane& lane, Chunk& chunk, bool sequential);
  bool TakeChunk(const dos::DataFile& file, Chunk& chunk);
  int16_t WriteOutputs(std::vector<std::string>& buffers);
  void NoteBadRecord(const dos::DataFile& file, const FramedRecord& record, const std::string& reason,
                     std::vector<std::string>& messages) const;
  void ShowProgress(int64_t done_bytes);
  void WriteSummary(const dos::DataFile& file, const DecodeTotals& before) const;

  const RecordDecoder& decoder_;
  const CodePage& page_;
  DecodeRunSettings settings_;
  std::vector<dos::DataOutput*> outputs_;
  DecodeTotals totals_;
  int16_t write_error_ = 0;
  std::size_t failed_output_ = 0;
  int16_t read_error_ = 0;
  bool bad_data_ = false;
  // Progress.
  int64_t total_bytes_ = 0;
  int64_t bytes_before_file_ = 0;
  bool in_order_ = false;
  double started_ = 0;
  double last_drawn_ = 0;
};

// One line for a bad record: "karto: FILE: record N at offset O: REASON
// [first bytes in hex]".
std::string BadRecordLine(const std::string& file, int64_t number, int64_t offset, const uint8_t* data,
                          int64_t length, const std::string& reason);

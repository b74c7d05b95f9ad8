// Why a data file and a layout do not fit, in a few plain-English lines, and
// the choice of the code page family when the encoding is "auto".
//
// Everything here works on bytes the caller has already read (the first
// bytes of the file, the first records) and on facts of the layout the
// caller passes in; nothing reads a file, and nothing keeps state, so any
// thread may call it. The usual use: before decoding, read the first 64 KiB
// (kSampleBytes) and the first records, call Diagnose, and when it returns
// lines, print them instead of decoding a screen of nulls (or beside the
// summary, as the command prefers). When the file and the layout fit,
// Diagnose returns nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/code_page.h"
#include "decode/record_reader.h"

// How much of the start of a file the checks want to see.
constexpr int64_t kSampleBytes = 64 * 1024;

// Where a DISPLAY field's bytes lie in a record (text and zoned numeric
// alike: both are characters of the code page).
struct FieldBytes {
  int64_t offset = 0;
  int64_t length = 0;
};

// The code page family that the DISPLAY bytes of the first records point
// to. A byte counts for a family when it is a letter, a digit, a space or a
// common punctuation mark there (with the overpunched signs of zoned
// numbers); LOW-VALUES and HIGH-VALUES count for neither.
struct EncodingGuess {
  bool decided = false;  // false: too few or too mixed text bytes to tell
  CodePageFamily family = CodePageFamily::kAscii;
  double confidence = 0;    // 0 to 1: how far the winner is ahead
  double ebcdic_share = 0;  // of the bytes examined, those that read as text in EBCDIC
  double ascii_share = 0;   // ... and in ASCII
  int64_t bytes_examined = 0;
};

// RECORDS: the data bytes of the first records (a few dozen are plenty);
// fields beyond a record's end are cut to it.
EncodingGuess GuessEncoding(const std::vector<std::string_view>& records, const std::vector<FieldBytes>& display_fields);
// The line for standard error that says what "auto" chose ("encoding: EBCDIC
// (cp037): 97% of 4 000 text bytes read as EBCDIC text, 3% as ASCII").
// EBCDIC_NAME and ASCII_NAME are the pages the choice stands for.
std::string DescribeEncodingGuess(const EncodingGuess& guess, const std::string& ebcdic_name = "cp037",
                                  const std::string& ascii_name = "ascii");

// A record format with descriptor words that the start of a file follows.
struct DescriptorFit {
  RecordFormat format = RecordFormat::kVariable;  // kVariable or kVariableBlocked
  DescriptorOrder order = DescriptorOrder::kBig;
  DescriptorLength length = DescriptorLength::kInclusive;
  int64_t records = 0;  // records followed
  bool to_end = false;  // the descriptors led exactly to the end of the file
};

// Every V and VB variant under which START (the first bytes after the
// header; WHOLE_FILE when that is all the file holds) reads as a chain of
// at least two descriptors with data, to the end of what it holds. Prefix
// and suffix are taken from OPTIONS. Best fits first (most records).
std::vector<DescriptorFit> FitDescriptors(std::string_view start, bool whole_file, const FramingOptions& options);

// Up to MAX_COUNT record strides near STRIDE (within half of it either side,
// at most 100 000 away) that divide AREA_BYTES, nearest first.
std::vector<int64_t> DividingStrides(int64_t area_bytes, int64_t stride, int max_count);

struct DiagnosisInput {
  int64_t file_size = 0;
  FramingOptions framing;  // as the run would read the file
  // The record's size under -b word when that differs from the layout the
  // run uses, else 0.
  int64_t word_record_length = 0;
  // The first bytes of the file (header included), up to kSampleBytes.
  std::string_view start;
  // The first records as framed under the run's options, and the DISPLAY
  // fields of the layout (for the encoding check).
  std::vector<std::string_view> sample_records;
  std::vector<FieldBytes> display_fields;
  // The family the run reads text in, and whether the user named the code
  // page (an "auto" choice is not contradicted).
  CodePageFamily read_as = CodePageFamily::kAscii;
  bool encoding_given = false;
  // F/FB: the share (0 to 1) of the zoned and packed fields that are
  // invalid when a sample of records is decoded under RECORD_LENGTH, or a
  // negative number when it cannot tell (no such fields, no records). May be
  // left empty.
  std::function<double(int64_t record_length)> invalid_share;
};

// The lines that explain a mismatch, most telling first; none when the
// file and the layout fit. Each line is a sentence without a final newline.
std::vector<std::string> Diagnose(const DiagnosisInput& input);

// The parts of Diagnose, for callers that want only one.
// A fixed file whose size is no multiple of its records.
std::vector<std::string> DiagnoseFileSize(const DiagnosisInput& input);
// Descriptor words where none are expected, or not the ones expected.
std::vector<std::string> DiagnoseDescriptors(const DiagnosisInput& input);
// Text lines read as fixed records, or a "line" file without line ends.
std::vector<std::string> DiagnoseLines(const DiagnosisInput& input);
// Text that reads as the other code page family.
std::vector<std::string> DiagnoseEncoding(const DiagnosisInput& input);
// Most numeric fields invalid under the record length, and a length that
// does better.
std::vector<std::string> DiagnoseRecordLength(const DiagnosisInput& input);

// The main program: start-up, the job loop over COBOL files and the end of
// the run. The driver owns the job state; every step gets it by reference.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cobol/copy_expander.h"
#include "cobol/data_entry.h"
#include "cobol/source_line.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"
#include "report/layout_report.h"

// The state of the run and of the job in hand.
struct JobState {
  std::string command_tail;                     // command tail, upper case
  std::vector<std::string> tail_words;  // its words, from 1
  int16_t in_batch = kFalse;
  std::string input_file_name;
  std::string output_file_name;
  int16_t show_cobol_file = kFalse;
  int16_t append = kFalse;
  BinaryStorage binary_storage = BinaryStorage::kUnset;
  // A status code, or the error number of a failed file operation.
  int16_t status = StatusCode(Status::kOk);
  std::string work_file_name;
  WorkFile work_file;
  std::string blank_record;
  dos::TextReader input_file;
  int16_t open_error = 0;
  std::string physical_line;
  SourceLine line{};
  std::string sentence;
  // The literal delimiter: chosen anew for each file, kept from the last.
  QuoteState quote;
  DataEntry data_name{};
  // The offsets of the job's records, from the layout, for the report.
  std::vector<int32_t> entry_offsets;
  int32_t entry_count = 0;
  std::string message;
  std::string answer;
  int16_t saved_video_attribute = 7;
  // How sources are read: COPY directories and the starting format.
  cobol_source::SourceOptions source_options;
  // Where the entry last handed to the parser starts.
  cobol_source::SourceOrigin sentence_origin;
  // COPY members not found in this job, noted in the report at their place.
  std::vector<ReportNote> report_notes;
  // COPY members not found in the whole run.
  int missing_members = 0;
  // Batch mode: "Processing:" has been written and its line is still open.
  bool line_open = false;
};

namespace karto {

constexpr const char* kWorkFileName = "KARTO@@.WRK";
constexpr int16_t kErrorColumn = 5;
constexpr int16_t kErrorRow = 20;
constexpr int16_t kSleepTime = 2;
constexpr int16_t kMessageAttribute = 63;  // bright white on cyan
constexpr int16_t kScreenAttribute = 23;   // light grey on blue

// The command tail: the program's arguments joined with single blanks.
std::string CommandTail(int argc, char** argv);

// The whole run for a command tail; returns the exit code.
int Run(const std::string& tail);

// A number in a message: a blank before a value of 0 or more.
std::string FormatSignedNumber(long value);
// The count of the closing message: "###,###", right-aligned in seven
// positions; a larger count is written in full with its commas.
std::string FormatCount(int32_t count);

}  // namespace KARTO

// The main program: start-up, the job loop over COBOL files and the end of
// the run. The job runner owns the state of the run and of the job in hand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/gnu_options.h"
#include "cobol/copy_expander.h"
#include "cobol/data_entry.h"
#include "cobol/source_line.h"
#include "common/binary_storage.h"
#include "layout/record_layout.h"
#include "layout/work_file.h"
#include "platform/dos_files.h"
#include "report/details_queue.h"
#include "report/layout_document.h"
#include "report/layout_report.h"
#include "report/page_header.h"

// What every job of a run needs, whatever kind of run it is: the source and
// the output, the settings, the work file and what the analysis found. The
// runner keeps what only one kind of run needs (the command tail, the
// options, the interactive screens) apart from it.
struct JobState {
  std::string input_file_name;
  std::string output_file_name;
  bool show_cobol_file = false;
  bool append = false;
  BinaryStorage binary_storage = BinaryStorage::kUnset;
  // A status code, or the error number of a failed file operation.
  int16_t status = StatusCode(Status::kOk);
  std::string work_file_name;
  WorkFile work_file;
  dos::TextReader input_file;
  int16_t open_error = 0;
  // The literal delimiter: chosen anew for each file, kept from the last.
  QuoteState quote;
  DataEntry data_name{};
  int32_t entry_count = 0;
  // The message row of the screen, or the "Processing:" line of batch mode.
  std::string message;
  // How sources are read: COPY directories and the starting format.
  cobol_source::SourceOptions source_options;
  // COPY members not found in this job, noted in the report at their place.
  std::vector<ReportNote> report_notes;
  // COPY members not found in the whole run, and lines left out for what
  // their column 7 holds.
  int missing_members = 0;
  int dropped_lines = 0;
  PageHeader page_header;
  // For a JSON or CSV run: what the entry texts of the job say beyond the
  // records, one for each record of the work file not yet handed on, in
  // record order.
  DetailsQueue details;
};

// What a batch run from the DOS command tail needs besides the job.
struct TailRunState {
  std::string command_tail;             // command tail, upper case
  std::vector<std::string> tail_words;  // its words, from 1
};

namespace karto {

constexpr const char* kWorkFileName = "KARTO@@.WRK";
// Where a JSON or CSV run keeps the details of entries beyond its memory.
constexpr const char* kDetailsFileName = "KARTO@@.DTL";
constexpr int16_t kErrorColumn = 5;
constexpr int16_t kErrorRow = 20;
constexpr int16_t kSleepTime = 2;
constexpr int16_t kMessageAttribute = 63;  // bright white on cyan
constexpr int16_t kScreenAttribute = 23;   // light grey on blue

// The whole run for a command tail; returns the exit code.
int Run(const std::string& tail);

// The whole run for the arguments (without the program name), read as
// options or as the DOS command tail; returns the exit code.
int RunArguments(const std::vector<std::string>& args);

// The run with options up to its output, for the records as values: each
// source's records are added to RECORDS, laid out with STORAGE for binary
// items. Nothing is printed and no terminal is needed: the lines the run
// would write to standard error go to MESSAGES. Returns the exit code the
// run would give; the format, output, listing and quiet settings are not
// used.
int RunForRecordLayouts(const RunOptions& options, BinaryStorage storage, std::vector<RecordLayout>& records,
                        std::string& messages);

}  // namespace karto

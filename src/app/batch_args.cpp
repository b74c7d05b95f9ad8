#include "app/batch_args.h"

#include <string_view>

#include "cobol/data_entry.h"
#include "app/job_runner.h"
#include "common/notices.h"
#include "cobol/word_splitter.h"
#include "platform/dos_files.h"
#include "ui/file_name_check.h"

namespace {

bool HasOnly(const std::string& text, std::string_view allowed) {
  for (char c : text)
    if (allowed.find(c) == std::string_view::npos) return false;
  return true;
}

}  // namespace

int16_t ValidateBatchParameters(const std::vector<std::string>& words) {
  std::string unchecked_name;
  const int16_t rc = ValidateBatchParameters(words, unchecked_name);
  return unchecked_name.empty() ? rc : exit_code::kBadCommandLine;
}

int16_t ValidateBatchParameters(const std::vector<std::string>& words, std::string& unchecked_name) {
  unchecked_name.clear();
  // Index 0 is unused, so five parameters make six elements.
  if (words.size() != 6) return exit_code::kBadCommandLine;
  // A name that could not be looked up (an unreadable directory, an I/O
  // error) is a file error, not a bad command line.
  dos::TakeLookupFailure();
  const bool has_source = HasOrdinaryFile(words[1]);
  if (const int16_t e = dos::TakeLookupFailure()) {
    unchecked_name = words[1];
    return e;
  }
  if (!has_source) return exit_code::kBadCommandLine;
  const bool valid_report = IsValidFileName(words[2]);
  if (const int16_t e = dos::TakeLookupFailure()) {
    unchecked_name = words[2];
    return e;
  }
  if (!valid_report) return exit_code::kBadCommandLine;
  if (!HasOnly(words[3], "YNyn")) return exit_code::kBadCommandLine;
  if (!HasOnly(words[4], "YNyn")) return exit_code::kBadCommandLine;
  if (!HasOnly(words[5], "BbWw")) return exit_code::kBadCommandLine;
  return StatusCode(Status::kOk);
}

int16_t HandleCommandLine(JobState& job) {
  // A help request anywhere in the tail wins over everything else in it.
  if (job.command_tail.find("/H") != std::string::npos || job.command_tail.find("/?") != std::string::npos) {
    console::WriteLine(std::string(notice::kProgramName) + std::string(notice::kBannerNotice));
    console::WriteLine(kUsageText);
    return exit_code::kBadCommandLine;
  }
  job.tail_words.assign(1, std::string());
  SplitWords(job.command_tail, job.tail_words);
  std::string unchecked_name;
  job.status = ValidateBatchParameters(job.tail_words, unchecked_name);
  if (!unchecked_name.empty()) {
    console::WriteErrorLine("Error on " + unchecked_name + " - " + dos::ErrorText(job.status) +
                            " - Status=" + karto::FormatSignedNumber(job.status));
    return job.status;
  }
  if (job.status != StatusCode(Status::kOk)) {
    console::WriteLine("Commmand line error in:" + job.command_tail);
    return exit_code::kBadCommandLine;
  }
  const std::vector<std::string>& words = job.tail_words;
  job.in_batch = kTrue;
  job.input_file_name = words[1];
  job.output_file_name = words[2];
  job.show_cobol_file = words[3] == "Y" ? kTrue : kFalse;
  if (words[4] == "Y") job.append = kTrue;
  job.binary_storage = words[5] == "W" ? BinaryStorage::kWord : BinaryStorage::kByte;
  // Writing the report would destroy the source it is made from.
  if (dos::IsSameFile(job.input_file_name, job.output_file_name)) {
    console::WriteErrorLine("Error on " + job.output_file_name + " - same file as the source - Status=" +
                            karto::FormatSignedNumber(dos::kErrAccessDenied));
    return dos::kErrAccessDenied;
  }
  return StatusCode(Status::kOk);
}

// The DOS command tail: its five parameters read, checked and put into the job.
#include "app/batch_args.h"

#include <string_view>

#include "cobol/data_entry.h"
#include "app/job_runner.h"
#include "common/exit_codes.h"
#include "common/notices.h"
#include "common/number_text.h"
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

bool IsHelpWord(const std::string& upper_word) { return upper_word == "/H" || upper_word == "/?"; }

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

namespace {

// "/H" or "/?" as a parameter of its own asks for help; inside a name the
// slash is a directory separator.
bool IsHelpRequest(const std::vector<std::string>& words) {
  for (std::size_t i = 1; i < words.size(); ++i)
    if (IsHelpWord(words[i])) return true;
  return false;
}

// A "/" in a name separates directories, as a backslash does.
std::string WithBackslashes(std::string name) {
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

}  // namespace

int16_t HandleCommandLine(TailRunState& tail, JobState& job) {
  tail.tail_words.assign(1, std::string());
  SplitWords(tail.command_tail, tail.tail_words);
  // A help request wins over everything else in the tail.
  if (IsHelpRequest(tail.tail_words)) {
    console::WriteLine(std::string(notice::kProgramName) + std::string(notice::kBannerNotice));
    console::WriteLine(kUsageText);
    return exit_code::kBadCommandLine;
  }
  for (std::size_t i = 1; i < tail.tail_words.size() && i <= 2; ++i) tail.tail_words[i] = WithBackslashes(tail.tail_words[i]);
  std::string unchecked_name;
  job.status = ValidateBatchParameters(tail.tail_words, unchecked_name);
  if (!unchecked_name.empty()) {
    console::WriteErrorLine("Error on " + unchecked_name + " - " + dos::ErrorText(job.status) +
                            " - Status=" + number_text::Signed(job.status));
    return job.status;
  }
  if (job.status != StatusCode(Status::kOk)) {
    console::WriteLine("Commmand line error in:" + tail.command_tail);
    return exit_code::kBadCommandLine;
  }
  const std::vector<std::string>& words = tail.tail_words;
  job.input_file_name = words[1];
  job.output_file_name = words[2];
  job.show_cobol_file = words[3] == "Y";
  job.append = words[4] == "Y";
  job.binary_storage = words[5] == "W" ? BinaryStorage::kWord : BinaryStorage::kByte;
  // Writing the report would destroy the source it is made from.
  if (dos::IsSameFile(job.input_file_name, job.output_file_name)) {
    console::WriteErrorLine("Error on " + job.output_file_name + " - same file as the source - Status=" +
                            number_text::Signed(dos::kErrAccessDenied));
    return dos::kErrAccessDenied;
  }
  return StatusCode(Status::kOk);
}

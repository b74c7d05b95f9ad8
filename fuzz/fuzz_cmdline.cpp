// The command tail through the word splitter and the command-line analysis,
// in a directory holding a few files.
//
// Checked: the words hold no separator and together are the tail without
// its separators; the analysis answers 0 or the bad-command-line code and
// writes the help or the error line when it refuses; an accepted tail gives
// an existing source file (or a search pattern matching one), five parameters and a known storage rule; nothing
// is created or removed on disk. The same input, split at blanks, as
// options: parsing ends in one of its outcomes, and a run has a source and
// only the report format appends.
#include <cstdint>
#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "app/batch_args.h"
#include "app/gnu_options.h"
#include "app/job_runner.h"
#include "cobol/word_splitter.h"
#include "fuzz_dir.h"
#include "platform/dos_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::MakeScratchDir();
  fuzz::MakeTree();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::ScratchDirGuard scratch;
  std::string raw(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> words{"stale"};
  SplitWords(raw, words);
  FUZZCHECK(!words.empty() && words[0].empty(), "index 0 is not the empty unused word");
  FUZZCHECK(words.size() >= 2, "no word at index 1");
  std::string joined, stripped;
  for (size_t i = 1; i < words.size(); ++i) {
    FUZZCHECK(words[i].find_first_of("; \t") == std::string::npos, "word %zu holds a separator", i);
    FUZZCHECK(!words[i].empty() || words.size() == 2, "empty word %zu among others", i);
    joined += words[i];
  }
  for (char c : raw)
    if (c != ';' && c != ' ' && c != '\t') stripped += c;
  FUZZCHECK(joined == stripped, "the words are not the tail without its separators");

  {
    std::vector<std::string> args;
    std::string arg;
    for (char c : raw) {
      if (c == ' ') {
        args.push_back(arg);
        arg.clear();
      } else if (c != '\0') {
        arg += c;
      }
    }
    args.push_back(arg);
    RunOptions options;
    std::string error;
    const OptionsOutcome outcome = ParseOptions(args, options, error);
    FUZZCHECK(outcome != OptionsOutcome::kBadUsage || !error.empty(), "a bad command line without its reason");
    if (outcome == OptionsOutcome::kRun) {
      FUZZCHECK(!options.sources.empty(), "a run without a source");
      FUZZCHECK(!options.append || options.format == OutputFormat::kReport, "append with another format");
    }
  }

  std::set<std::string> before = fuzz::ListTree();
  JobState job;
  TailRunState tail;
  size_t lead = raw.find_first_not_of(' ');
  tail.command_tail = UpperCase(lead == std::string::npos ? std::string() : raw.substr(lead));
  if (tail.command_tail.empty()) return 0;  // interactive mode, not this path
  console::StartCapture();
  int16_t rc = HandleCommandLine(tail, job);
  std::string out = console::StopCapture();
  FUZZCHECK(rc == 0 || rc == exit_code::kBadCommandLine || rc == dos::kErrAccessDenied,
            "command line handling returned %d", rc);
  if (rc == dos::kErrAccessDenied) {
    // A report that would be written over its own source is refused.
    FUZZCHECK(dos::IsSameFile(job.input_file_name, job.output_file_name),
              "refused with 70 but [%s] and [%s] are not one file", job.input_file_name.c_str(),
              job.output_file_name.c_str());
  } else if (rc == 0) {
    // Accepted: the run goes on in batch mode with the five parameters.
    FUZZCHECK(tail.tail_words.size() == 6, "accepted with %zu parameters", tail.tail_words.size() - 1);
    // The lookup is a directory search, so a wildcard name, or a directory
    // ("SRC\" stands for "SRC\*.*"), that matches a file passes here and is
    // refused by the open of the source.
    const std::string& in = job.input_file_name;
    FUZZCHECK(dos::FileExists(in) || in.find_first_of("*?") != std::string::npos || in.back() == ':' ||
                  in.back() == '\\',
              "accepted a source that does not exist: [%s]",
              job.input_file_name.c_str());
    FUZZCHECK(job.binary_storage == BinaryStorage::kByte || job.binary_storage == BinaryStorage::kWord, "storage rule %d",
              static_cast<int>(job.binary_storage));
    FUZZCHECK(out.empty(), "accepted tail printed [%s]", out.c_str());
  } else {
    FUZZCHECK(out.find("Commmand line error in:" + tail.command_tail) != std::string::npos ||
                  out.find(kUsageText) != std::string::npos,
              "refused without the error line or the usage: [%s]", out.c_str());
  }
  FUZZCHECK(fuzz::ListTree() == before, "the command-line analysis changed the directory");
  return 0;
}

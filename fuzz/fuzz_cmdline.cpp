// The command tail through the word splitter and the command-line analysis,
// in a directory holding a few files.
//
// Checked: the words hold no separator and together are the tail without
// its separators; the analysis answers 0 or the bad-command-line code and
// writes the help or the error line when it refuses; an accepted tail gives
// an existing source file (or a search pattern matching one), five parameters and a known storage rule; nothing
// is created or removed on disk.
#include <cstdint>
#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "app/batch_args.h"
#include "app/job_runner.h"
#include "cobol/word_splitter.h"
#include "fuzz_dir.h"
#include "platform/dos_files.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FUZZ::MAKESCRATCHDIR();
  FUZZ::MAKETREE();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FUZZ::INSCRATCH scratch;
  std::string raw(reinterpret_cast<const char*>(data), size);

  std::vector<std::string> words{"stale"};
  PARSECOMMANDLINE(raw, words);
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

  std::set<std::string> before = FUZZ::TREE();
  JOBSTATE JOB;
  size_t lead = raw.find_first_not_of(' ');
  JOB.INITIALINPUT = UPCASE(lead == std::string::npos ? std::string() : raw.substr(lead));
  if (JOB.INITIALINPUT.empty()) return 0;  // interactive mode, not this path
  CONSOLE::STARTCAPTURE();
  int16_t rc = HANDLECOMMANDLINE(JOB);
  std::string out = CONSOLE::STOPCAPTURE();
  FUZZCHECK(rc == 0 || rc == RC::BADCOMMANDLINE, "command line handling returned %d", rc);
  if (rc == 0) {
    FUZZCHECK(JOB.RUNNINGINBATCH == TRUE, "accepted but not batch mode");
    FUZZCHECK(JOB.COMMANDLINEOPTIONS.size() == 6, "accepted with %zu parameters", JOB.COMMANDLINEOPTIONS.size() - 1);
    // The lookup is a directory search, so a wildcard name, or a directory
    // ("SRC\" stands for "SRC\*.*"), that matches a file passes here and is
    // refused by the open of the source.
    const std::string& in = JOB.INPUTFILENAME;
    FUZZCHECK(DOSFS::FILEEXISTS(in) || in.find_first_of("*?") != std::string::npos || in.back() == ':' ||
                  in.back() == '\\',
              "accepted a source that does not exist: [%s]",
              JOB.INPUTFILENAME.c_str());
    FUZZCHECK(JOB.COMPSTORAGE == COMPSTORAGEBYTE || JOB.COMPSTORAGE == COMPSTORAGEWORD, "storage rule %d",
              JOB.COMPSTORAGE);
    FUZZCHECK(out.empty(), "accepted tail printed [%s]", out.c_str());
  } else {
    FUZZCHECK(out.find("Commmand line error in:" + JOB.INITIALINPUT) != std::string::npos ||
                  out.find(USAGETEXT) != std::string::npos,
              "refused without the error line or the usage: [%s]", out.c_str());
  }
  FUZZCHECK(FUZZ::TREE() == before, "the command-line analysis changed the directory");
  return 0;
}

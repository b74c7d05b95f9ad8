// Reading a COBOL source as the sentence collection sees it: COPY members
// expanded in place (with REPLACING and REPLACE), fixed and free format and
// the directives that switch between them, each line tagged with where it
// was written.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cobol/free_format.h"

namespace dos {
class TextReader;
}

namespace cobol_source {

// Where to look for COPY members and how to read the source.
struct SourceOptions {
  // Directories given on the command line (-I), in order; host paths or
  // DOS names.
  std::vector<std::string> copy_directories;
  // The directories of the COBCPY environment variable, in order.
  std::vector<std::string> copy_path;
  // The format a source starts in; directives in the text switch it.
  SourceFormat format = SourceFormat::kFixed;
};

// The directories of a colon-separated copy path (COBCPY); empty parts are
// left out. A null text gives none.
std::vector<std::string> SplitCopyPath(const char* text);

// Members may nest this deep below the source.
constexpr int kMaxCopyDepth = 16;

// Where a line was written: the file (the source's name as given, or the
// name a member was opened under) and its line number, from 1.
struct SourceOrigin {
  std::string file;
  int32_t line = 0;
  bool in_member = false;
};

// One line as the sentence collection reads it: the indicator and the
// program text (what columns 8-72 hold in fixed format; in free format four
// blanks, the line's text and one blank). A marker line stands where a COPY
// member was not found; its text is the warning.
struct ExpandedLine {
  enum class Kind : uint8_t { kText, kMissingMember };
  Kind kind = Kind::kText;
  char indicator = ' ';
  std::string text;
  uint32_t file_index = 0;
  int32_t line = 0;
};

// Why an expansion stopped.
struct ExpandFailure {
  enum class Kind { kNone, kFileError, kCopyChain, kBadReplacing };
  Kind kind = Kind::kNone;
  int16_t file_error = 0;  // for kFileError: the error number
  std::string file_name;   // for kFileError: the file that failed
  std::string message;     // for the other kinds: the message line
};

// The text words of COPY members and their replacements (in the .cpp).
namespace copy_text {
struct Replacement;
}

class CopyExpander {
 public:
  explicit CopyExpander(SourceOptions options);
  ~CopyExpander();
  CopyExpander(const CopyExpander&) = delete;
  CopyExpander& operator=(const CopyExpander&) = delete;

  // Receives the lines in order; returns false to stop reading (the rest of
  // the source and of its members is then not read).
  using LineSink = std::function<bool(const ExpandedLine&)>;

  // Reads the source from the open reader (named source_name, as the user
  // gave it) and every member it copies, and hands each line to the sink.
  ExpandFailure Expand(const std::string& source_name, dos::TextReader& source, const LineSink& sink);

  SourceOrigin Origin(const ExpandedLine& line) const { return Origin(line.file_index, line.line); }
  SourceOrigin Origin(uint32_t file_index, int32_t line) const;
  // True when a fixed-format line of the source holds something other than
  // digits and blanks in columns 1-6: text that may be free format.
  bool HasTextInSequenceArea() const { return text_in_sequence_area_; }
  // True when at least half the lines of the source that are not blank
  // were read in fixed format and look like free format (ShowsFreeFormat):
  // the source is most likely free format, or sits a column to the left.
  bool LooksLikeFreeFormat() const { return free_looking_lines_ > 0 && 2 * free_looking_lines_ >= fixed_lines_; }
  // The number of COPY members that were not found.
  int MissingMembers() const { return missing_members_; }

 private:
  using Replacement = copy_text::Replacement;
  // A file being expanded: its host path (to find cycles) and its name.
  struct OpenFile {
    std::string host_path;
    std::string name;
  };
  using ReplacingChain = std::vector<const std::vector<Replacement>*>;
  // The expansion of one file, step by step (in the .cpp).
  class FileExpansion;

  // Expands one file; chain holds the REPLACING phrases that apply to it,
  // innermost first.
  ExpandFailure ExpandFile(const std::string& name, dos::TextReader& reader, SourceFormat format,
                           const ReplacingChain& chain, std::vector<OpenFile>& nesting);
  // Hands a line on; false once the sink wants no more.
  bool Emit(uint32_t file_index, int32_t line, char indicator, std::string& text);
  bool EmitMarker(uint32_t file_index, int32_t line, std::string text);
  // The DOS name of a member, or empty when none is found.
  std::string FindMember(const std::string& member_as_written, const std::string& library_as_written,
                         const std::string& including_dir) const;

  SourceOptions options_;
  std::string source_dir_;
  std::vector<std::string> file_names_;
  const LineSink* sink_ = nullptr;
  bool stopped_ = false;
  ExpandedLine out_;
  // REPLACE statements in force, oldest first.
  std::vector<std::vector<Replacement>> replace_sets_;
  bool text_in_sequence_area_ = false;
  // Lines of the source (not of its members) read in fixed format that are
  // not blank, and those of them that look like free format.
  int64_t fixed_lines_ = 0;
  int64_t free_looking_lines_ = 0;
  int missing_members_ = 0;
};

}  // namespace cobol_source

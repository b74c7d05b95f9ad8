// COPY expansion: member search, REPLACING and REPLACE over text words,
// nesting limits, and the lines handed to the sentence collection.
#include "cobol/copy_expander.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "cobol/blank_scan.h"
#include "platform/dos_files.h"

namespace cobol_source {

namespace copy_text {

// A piece of program text: blanks (and the separators comma and
// semicolon), a word, a literal, one of the separators : ( ), a separator
// period, or the == that delimits pseudo-text.
struct Token {
  enum class Kind : uint8_t { kSpace, kWord, kLiteral, kSeparator, kPeriod, kPseudo };
  Kind kind = Kind::kSpace;
  std::string text;
  uint32_t line = 0;        // index of the file line it stands on
  bool line_start = false;  // the first piece of that line
  bool replaced = false;    // put there by a replacement
};

struct Replacement {
  enum class Mode { kWhole, kLeading, kTrailing };
  Mode mode = Mode::kWhole;
  std::vector<Token> pattern;  // the words to find, blanks left out
  std::string by;              // the text put in their place
};

}  // namespace copy_text

namespace {

using copy_text::Replacement;
using copy_text::Token;
using Kind = Token::Kind;

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string UpperText(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = Upper(c);
  return upper;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// A period, comma or semicolon is a separator when a blank or the end of
// the line follows it.
bool IsSeparatorPunctuation(std::string_view text, std::size_t i) {
  const char c = text[i];
  return (c == '.' || c == ',' || c == ';') && (i + 1 == text.size() || IsBlank(text[i + 1]));
}

bool EndsWord(std::string_view text, std::size_t i) {
  const char c = text[i];
  if (IsBlank(c) || c == '"' || c == '\'' || c == ':' || c == '(' || c == ')') return true;
  if (c == '=' && i + 1 < text.size() && text[i + 1] == '=') return true;
  return IsSeparatorPunctuation(text, i);
}

void Tokenize(std::string_view text, uint32_t line, std::vector<Token>& out) {
  const std::size_t first = out.size();
  std::size_t i = 0;
  while (i < text.size()) {
    Token t;
    t.line = line;
    const char c = text[i];
    std::size_t j = i + 1;
    if (IsBlank(c)) {
      while (j < text.size() && IsBlank(text[j])) ++j;
      t.kind = Kind::kSpace;
    } else if (c == '"' || c == '\'') {
      // A doubled quote stays inside; an open literal runs to the end.
      while (j < text.size()) {
        if (text[j] == c) {
          if (j + 1 < text.size() && text[j + 1] == c) {
            j += 2;
            continue;
          }
          ++j;
          break;
        }
        ++j;
      }
      t.kind = Kind::kLiteral;
    } else if (c == '=' && j < text.size() && text[j] == '=') {
      ++j;
      t.kind = Kind::kPseudo;
    } else if (c == ':' || c == '(' || c == ')') {
      t.kind = Kind::kSeparator;
    } else if (IsSeparatorPunctuation(text, i)) {
      t.kind = c == '.' ? Kind::kPeriod : Kind::kSpace;
    } else {
      while (j < text.size() && !EndsWord(text, j)) ++j;
      t.kind = Kind::kWord;
    }
    t.text.assign(text.substr(i, j - i));
    out.push_back(std::move(t));
    i = j;
  }
  if (out.size() > first) out[first].line_start = true;
}

bool SameText(const Token& pattern, const Token& text) {
  if (pattern.kind != text.kind) return false;
  if (pattern.kind == Kind::kLiteral) return pattern.text == text.text;
  return UpperText(pattern.text) == UpperText(text.text);
}

// The number of tokens from at that the pair matches (blanks between the
// words included), or 0.
std::size_t Match(const Replacement& pair, const std::vector<Token>& text, std::size_t at) {
  if (pair.mode != Replacement::Mode::kWhole) {
    const Token& word = text[at];
    if (word.kind != Kind::kWord) return 0;
    const std::string w = UpperText(word.text);
    const std::string p = UpperText(pair.pattern[0].text);
    if (w.size() < p.size()) return 0;
    const bool hit = pair.mode == Replacement::Mode::kLeading ? w.compare(0, p.size(), p) == 0
                                                              : w.compare(w.size() - p.size(), p.size(), p) == 0;
    return hit ? 1 : 0;
  }
  std::size_t j = at;
  for (std::size_t k = 0; k < pair.pattern.size(); ++k) {
    if (k > 0)
      while (j < text.size() && text[j].kind == Kind::kSpace) ++j;
    if (j == text.size() || !SameText(pair.pattern[k], text[j])) return 0;
    ++j;
  }
  return j - at;
}

// One pass of a set of pairs over the text: at each word the first pair
// that matches is applied, and the text it puts in is not looked at again.
std::vector<Token> ApplyReplacements(const std::vector<Replacement>& pairs, const std::vector<Token>& text) {
  std::vector<Token> out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t matched = 0;
    if (text[i].kind != Kind::kSpace) {
      for (const Replacement& pair : pairs) {
        matched = Match(pair, text, i);
        if (matched == 0) continue;
        std::string by = pair.by;
        if (pair.mode == Replacement::Mode::kLeading)
          by += text[i].text.substr(pair.pattern[0].text.size());
        else if (pair.mode == Replacement::Mode::kTrailing)
          by.insert(0, text[i].text.substr(0, text[i].text.size() - pair.pattern[0].text.size()));
        const std::size_t from = out.size();
        Tokenize(by, text[i].line, out);
        for (std::size_t k = from; k < out.size(); ++k) {
          out[k].line_start = false;
          out[k].replaced = true;
        }
        if (from < out.size()) out[from].line_start = text[i].line_start;
        break;
      }
    }
    if (matched == 0) {
      out.push_back(text[i]);
      ++i;
    } else {
      i += matched;
    }
  }
  return out;
}

// Cheap test before a file is cut into words: could a line hold a COPY,
// ++INCLUDE or REPLACE statement? Each holds a P or a plus sign, which most
// lines have once at most; eight bytes without either are passed over at once.
bool MayHoldStatement(std::string_view text) {
  auto holds_at = [&](std::size_t at, std::string_view upper_word) {
    if (at > text.size() || text.size() - at < upper_word.size()) return false;
    for (std::size_t k = 0; k < upper_word.size(); ++k)
      if (Upper(text[at + k]) != upper_word[k]) return false;
    return true;
  };
  auto starts_statement_word = [&](std::size_t i) {
    const char c = text[i];
    if (c != 'P' && c != 'p' && c != '+') return false;
    if (c == '+') return holds_at(i, "++INCLUDE");
    return (i >= 2 && holds_at(i - 2, "COPY")) || (i >= 2 && holds_at(i - 2, "REPLACE"));
  };
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    const uint64_t eight = blank_scan::LoadEight(text.data() + i);
    // A blank's bit set makes P lower case; the plus sign has it already.
    uint64_t marks = blank_scan::BytesEqual(eight | blank_scan::kEightBlanks, 'p') | blank_scan::BytesEqual(eight, '+');
    for (; marks != 0; marks &= marks - 1)
      if (starts_statement_word(i + blank_scan::FirstMarked(marks))) return true;
  }
  for (; i < text.size(); ++i)
    if (starts_statement_word(i)) return true;
  return false;
}

std::string DirectoryOf(const std::string& dosname) {
  const std::size_t at = dosname.find_last_of("\\:");
  return at == std::string::npos ? std::string() : dosname.substr(0, at + 1);
}

std::string JoinName(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '\\' || dir.back() == ':') return dir + name;
  return dir + '\\' + name;
}

// A directory of the command line or of COBCPY as a DOS name: a host path
// from the root is on drive C:.
std::string DirectoryAsDosName(const std::string& dir) {
  std::string name = dir;
  std::replace(name.begin(), name.end(), '/', '\\');
  if (!dir.empty() && dir[0] == '/') name.insert(0, "C:");
  return name;
}

// A member or library name may name a subdirectory of a search directory,
// never a place outside them.
bool StaysInSearchPath(const std::string& name) {
  if (name.empty() || name[0] == '\\' || name.find(':') != std::string::npos) return false;
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = name.find('\\', from);
    if (name.compare(from, to == std::string::npos ? std::string::npos : to - from, "..") == 0) return false;
    if (to == std::string::npos) return true;
    from = to + 1;
  }
}

// The name in a COPY statement; a literal loses its quotes.
std::string MemberName(const Token& t) {
  if (t.kind == Kind::kLiteral && t.text.size() >= 2) return t.text.substr(1, t.text.size() - 2);
  return t.text;
}

// "/" separates directories in a member name as "\\" does.
std::string WithDosSeparators(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

// Looks at the tokens of one file word by word.
class StatementReader {
 public:
  explicit StatementReader(const std::vector<Token>& tokens) : tokens_(tokens) {}
  std::size_t NextWord(std::size_t from) const {
    while (from < tokens_.size() && tokens_[from].kind == Kind::kSpace) ++from;
    return from;
  }
  bool IsWord(std::size_t at, std::string_view upper) const {
    return at < tokens_.size() && tokens_[at].kind == Kind::kWord && UpperText(tokens_[at].text) == upper;
  }
  bool IsKind(std::size_t at, Kind kind) const { return at < tokens_.size() && tokens_[at].kind == kind; }
  std::size_t End() const { return tokens_.size(); }
  const Token& At(std::size_t at) const { return tokens_[at]; }

 private:
  const std::vector<Token>& tokens_;
};

}  // namespace

std::vector<std::string> SplitCopyPath(const char* text) {
  std::vector<std::string> dirs;
  if (text == nullptr) return dirs;
  const std::string path = text;
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = path.find(':', from);
    std::string dir = path.substr(from, to == std::string::npos ? std::string::npos : to - from);
    if (!dir.empty()) dirs.push_back(std::move(dir));
    if (to == std::string::npos) break;
    from = to + 1;
  }
  return dirs;
}

CopyExpander::CopyExpander(SourceOptions options) : options_(std::move(options)) {}
CopyExpander::~CopyExpander() = default;

SourceOrigin CopyExpander::Origin(uint32_t file_index, int32_t line) const {
  SourceOrigin origin;
  if (file_index < file_names_.size()) origin.file = file_names_[file_index];
  origin.line = line;
  origin.in_member = file_index != 0;
  return origin;
}

bool CopyExpander::Emit(uint32_t file_index, int32_t line, char indicator, std::string& text) {
  if (stopped_) return false;
  out_.kind = ExpandedLine::Kind::kText;
  out_.indicator = indicator;
  // The storage goes back and forth, so that lines are not allocated one by one.
  out_.text.swap(text);
  out_.file_index = file_index;
  out_.line = line;
  stopped_ = !(*sink_)(out_);
  out_.text.swap(text);
  return !stopped_;
}

bool CopyExpander::EmitMarker(uint32_t file_index, int32_t line, std::string text) {
  if (stopped_) return false;
  ++missing_members_;
  out_.kind = ExpandedLine::Kind::kMissingMember;
  out_.indicator = ' ';
  out_.text = std::move(text);
  out_.file_index = file_index;
  out_.line = line;
  stopped_ = !(*sink_)(out_);
  return !stopped_;
}

ExpandFailure CopyExpander::Expand(const std::string& source_name, dos::TextReader& source, const LineSink& sink) {
  sink_ = &sink;
  stopped_ = false;
  file_names_.clear();
  replace_sets_.clear();
  text_in_sequence_area_ = false;
  fixed_lines_ = 0;
  free_looking_lines_ = 0;
  missing_members_ = 0;
  source_dir_ = DirectoryOf(source_name);
  int16_t err = 0;
  std::vector<OpenFile> nesting{{dos::HostPath(source_name, err), source_name}};
  return ExpandFile(source_name, source, options_.format, {}, nesting);
}

std::string CopyExpander::FindMember(const std::string& member_as_written, const std::string& library_as_written,
                                     const std::string& including_dir) const {
  const std::string member = WithDosSeparators(member_as_written);
  const std::string library = WithDosSeparators(library_as_written);
  if (!StaysInSearchPath(member) || (!library.empty() && !StaysInSearchPath(library))) return "";
  std::vector<std::string> dirs{including_dir, source_dir_};
  for (const std::string& d : options_.copy_directories) dirs.push_back(DirectoryAsDosName(d));
  for (const std::string& d : options_.copy_path) dirs.push_back(DirectoryAsDosName(d));
  static constexpr const char* kExtensions[] = {"", ".cpy", ".cbl", ".cob", ".copy"};
  for (const std::string& dir : dirs) {
    for (int with_library = library.empty() ? 0 : 1; with_library >= 0; --with_library) {
      const std::string where = with_library != 0 ? JoinName(dir, library) : dir;
      for (const char* ext : kExtensions) {
        const std::string candidate = JoinName(where, member + ext);
        uint8_t attr = 0;
        if (dos::GetAttribute(candidate, attr) == 0) return candidate;
      }
    }
  }
  return "";
}

// The expansion of one file: its lines are handed on as they are read until
// one may hold a statement (or is free format); from there the rest of the
// file is read, cut into words, and its COPY and REPLACE statements are
// carried out between runs of program text.
class CopyExpander::FileExpansion {
 public:
  FileExpansion(CopyExpander& expander, const std::string& name, const ReplacingChain& chain,
                std::vector<OpenFile>& nesting)
      : expander_(expander),
        name_(name),
        chain_(chain),
        nesting_(nesting),
        file_index_(static_cast<uint32_t>(expander.file_names_.size())),
        in_member_(nesting.size() > 1),
        words_(tokens_) {}

  // Reads the file; the lines from the first that may hold a statement on
  // are kept for ExpandStatements.
  ExpandFailure ReadLines(dos::TextReader& reader, SourceFormat format);
  // Carries out the statements of the kept lines and hands on the rest.
  ExpandFailure ExpandStatements();

 private:
  // Counts the source's fixed-format lines and what they show.
  void WeighSourceLine(const ClassifiedLine& line);
  int32_t NumberOf(std::size_t index) const { return static_cast<int32_t>(index) + first_buffered_; }
  // "(line N)" in the source, "(line N of MEMBER)" in a member.
  std::string Where(std::size_t token) const;
  // Lines that take no part are passed on in their place.
  void PassLinesBefore(std::size_t line);
  // Program text between statements: replaced, then handed on line by line.
  void EmitText(std::size_t from, std::size_t to);
  // Hands on the pieces of text from i that stand on one line; the index
  // after them.
  std::size_t EmitTextLine(std::vector<Token>& text, std::size_t i);
  // A COPY statement whose keyword is token p, its operands from q; no
  // value to go on with the file, else what the file's expansion returns.
  std::optional<ExpandFailure> CopyStatement(std::size_t p, std::size_t& q);
  // Reads the member, library and REPLACING phrase of a COPY statement.
  void ReadCopyOperands(std::size_t& q, std::string& member, std::string& library,
                        std::vector<Replacement>& replacing, ExpandFailure& failure);
  // Expands a member that was found, copied by the statement on line.
  std::optional<ExpandFailure> IncludeMember(const std::string& found, const std::vector<Replacement>& replacing,
                                             uint32_t line);
  // A REPLACE statement, its operands from q.
  std::optional<ExpandFailure> ReplaceStatement(std::size_t& q);
  // REPLACING or REPLACE pairs from at; the index after them, or a failure.
  std::size_t ReadPairs(std::size_t at, std::vector<Replacement>& pairs, const char* statement,
                        ExpandFailure& failure) const;
  // One pair from q (LEADING or TRAILING, the text, BY and its text); false
  // with the failure set when it cannot be read.
  bool ReadPair(std::size_t& q, Replacement& pair, const char* statement, ExpandFailure& failure) const;
  // One operand of a pair: ==pseudo-text==, a word or a literal.
  bool ReadOperand(std::size_t& q, std::vector<Token>& pattern, std::string& text, const char* statement,
                   ExpandFailure& failure) const;
  bool ReadPseudoText(std::size_t& q, std::vector<Token>& pattern, std::string& text, const char* statement,
                      ExpandFailure& failure) const;

  CopyExpander& expander_;
  const std::string& name_;
  const ReplacingChain& chain_;
  std::vector<OpenFile>& nesting_;
  const uint32_t file_index_;
  const bool in_member_;
  int32_t first_buffered_ = 1;
  std::vector<ClassifiedLine> lines_;
  std::vector<Token> tokens_;
  const StatementReader words_;
  std::size_t next_line_ = 0;
};

void CopyExpander::FileExpansion::WeighSourceLine(const ClassifiedLine& line) {
  if (in_member_) return;
  if (line.has_text_in_sequence_area && line.TakesPart()) expander_.text_in_sequence_area_ = true;
  if (!line.is_free && !line.is_blank) {
    ++expander_.fixed_lines_;
    if (line.shows_free_format) ++expander_.free_looking_lines_;
  }
}

ExpandFailure CopyExpander::FileExpansion::ReadLines(dos::TextReader& reader, SourceFormat format) {
  bool buffering = !chain_.empty() || !expander_.replace_sets_.empty();
  std::string_view physical;
  ClassifiedLine line;
  int32_t number = 0;
  while (!reader.IsAtEnd()) {
    if (int16_t e = reader.ReadLineView(physical)) return {ExpandFailure::Kind::kFileError, e, name_, ""};
    ++number;
    ClassifyLine(physical, format, line);
    if (line.switch_to) format = *line.switch_to;
    WeighSourceLine(line);
    if (!buffering && (line.is_free || (line.TakesPart() && MayHoldStatement(line.text)))) {
      buffering = true;
      first_buffered_ = number;
    }
    if (buffering) {
      lines_.push_back(line);
    } else if (!expander_.Emit(file_index_, number, line.indicator, line.text)) {
      return {};
    }
  }
  return {};
}

std::string CopyExpander::FileExpansion::Where(std::size_t token) const {
  std::string text = "(line " + std::to_string(NumberOf(tokens_[token].line));
  if (in_member_) text += " of " + name_;
  return text + ")";
}

void CopyExpander::FileExpansion::PassLinesBefore(std::size_t line) {
  for (; next_line_ < line && next_line_ < lines_.size(); ++next_line_)
    if (!lines_[next_line_].TakesPart())
      expander_.Emit(file_index_, NumberOf(next_line_), lines_[next_line_].indicator, lines_[next_line_].text);
}

void CopyExpander::FileExpansion::EmitText(std::size_t from, std::size_t to) {
  if (from >= to) return;
  std::vector<Token> text(tokens_.begin() + static_cast<std::ptrdiff_t>(from),
                          tokens_.begin() + static_cast<std::ptrdiff_t>(to));
  for (const std::vector<Replacement>* set : chain_) text = ApplyReplacements(*set, text);
  for (const std::vector<Replacement>& set : expander_.replace_sets_) text = ApplyReplacements(set, text);
  std::size_t i = 0;
  while (i < text.size() && !expander_.stopped_) i = EmitTextLine(text, i);
}

std::size_t CopyExpander::FileExpansion::EmitTextLine(std::vector<Token>& text, std::size_t i) {
  const uint32_t line = text[i].line;
  PassLinesBefore(line);
  if (next_line_ <= line) next_line_ = line + 1;
  // A piece that does not start its line keeps the sentence rules of
  // Area B; a changed line ends in a blank so that words stay apart.
  const bool whole = text[i].line_start;
  bool changed = !whole;
  std::string out = whole ? "" : "    ";
  for (; i < text.size() && text[i].line == line; ++i) {
    out += text[i].text;
    changed = changed || text[i].replaced;
  }
  if (changed && (out.empty() || out.back() != ' ')) out += ' ';
  expander_.Emit(file_index_, NumberOf(line), lines_[line].indicator, out);
  return i;
}

bool CopyExpander::FileExpansion::ReadPseudoText(std::size_t& q, std::vector<Token>& pattern, std::string& text,
                                                 const char* statement, ExpandFailure& failure) const {
  std::size_t close = q + 1;
  while (close < words_.End() && !words_.IsKind(close, Kind::kPseudo)) ++close;
  if (close == words_.End()) {
    failure = {ExpandFailure::Kind::kBadReplacing, 0, "",
               std::string(statement) + " text opened with == is not closed " + Where(q)};
    return false;
  }
  uint32_t line = words_.At(q).line;
  for (std::size_t k = q + 1; k < close; ++k) {
    const Token& t = words_.At(k);
    if (t.line != line && !text.empty() && text.back() != ' ') text += ' ';
    line = t.line;
    if (t.kind != Kind::kSpace) pattern.push_back(t);
    text += t.kind == Kind::kSpace ? std::string(" ") : t.text;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  q = close + 1;
  return true;
}

bool CopyExpander::FileExpansion::ReadOperand(std::size_t& q, std::vector<Token>& pattern, std::string& text,
                                              const char* statement, ExpandFailure& failure) const {
  if (words_.IsKind(q, Kind::kPseudo)) return ReadPseudoText(q, pattern, text, statement, failure);
  if (words_.IsKind(q, Kind::kWord) || words_.IsKind(q, Kind::kLiteral)) {
    pattern.push_back(words_.At(q));
    text = words_.At(q).text;
    ++q;
    return true;
  }
  failure = {ExpandFailure::Kind::kBadReplacing, 0, "",
             std::string(statement) + " expects ==text== or a word " + Where(q < words_.End() ? q : words_.End() - 1)};
  return false;
}

bool CopyExpander::FileExpansion::ReadPair(std::size_t& q, Replacement& pair, const char* statement,
                                           ExpandFailure& failure) const {
  if (words_.IsWord(q, "LEADING") || words_.IsWord(q, "TRAILING")) {
    pair.mode = words_.IsWord(q, "LEADING") ? Replacement::Mode::kLeading : Replacement::Mode::kTrailing;
    q = words_.NextWord(q + 1);
  }
  const std::size_t start = q;
  std::string ignored;
  if (!ReadOperand(q, pair.pattern, ignored, statement, failure)) return false;
  if (pair.pattern.empty() ||
      (pair.mode != Replacement::Mode::kWhole && (pair.pattern.size() != 1 || pair.pattern[0].kind != Kind::kWord))) {
    failure = {ExpandFailure::Kind::kBadReplacing, 0, "",
               std::string(statement) + " needs one word of text to look for " + Where(start)};
    return false;
  }
  q = words_.NextWord(q);
  if (!words_.IsWord(q, "BY")) {
    failure = {ExpandFailure::Kind::kBadReplacing, 0, "", std::string(statement) + " without BY " + Where(start)};
    return false;
  }
  q = words_.NextWord(q + 1);
  std::vector<Token> unused;
  return ReadOperand(q, unused, pair.by, statement, failure);
}

std::size_t CopyExpander::FileExpansion::ReadPairs(std::size_t at, std::vector<Replacement>& pairs,
                                                   const char* statement, ExpandFailure& failure) const {
  std::size_t q = words_.NextWord(at);
  while (q < words_.End() && !words_.IsKind(q, Kind::kPeriod)) {
    Replacement pair;
    if (!ReadPair(q, pair, statement, failure)) return q;
    pairs.push_back(std::move(pair));
    q = words_.NextWord(q);
  }
  return q;
}

void CopyExpander::FileExpansion::ReadCopyOperands(std::size_t& q, std::string& member, std::string& library,
                                                   std::vector<Replacement>& replacing, ExpandFailure& failure) {
  if (!words_.IsKind(q, Kind::kWord) && !words_.IsKind(q, Kind::kLiteral)) return;
  member = MemberName(words_.At(q));
  q = words_.NextWord(q + 1);
  if ((words_.IsWord(q, "OF") || words_.IsWord(q, "IN")) &&
      (words_.IsKind(words_.NextWord(q + 1), Kind::kWord) || words_.IsKind(words_.NextWord(q + 1), Kind::kLiteral))) {
    q = words_.NextWord(q + 1);
    library = MemberName(words_.At(q));
    q = words_.NextWord(q + 1);
  }
  if (words_.IsWord(q, "SUPPRESS")) {
    q = words_.NextWord(q + 1);
    if (words_.IsWord(q, "PRINTING")) q = words_.NextWord(q + 1);
  }
  if (words_.IsWord(q, "REPLACING")) q = ReadPairs(q + 1, replacing, "REPLACING", failure);
}

std::optional<ExpandFailure> CopyExpander::FileExpansion::CopyStatement(std::size_t p, std::size_t& q) {
  std::string member, library;
  std::vector<Replacement> replacing;
  ExpandFailure failure;
  ReadCopyOperands(q, member, library, replacing, failure);
  if (failure.kind != ExpandFailure::Kind::kNone) return failure;
  if (member.empty()) return std::nullopt;
  const std::string found = expander_.FindMember(member, library, DirectoryOf(name_));
  if (found.empty()) {
    expander_.EmitMarker(file_index_, NumberOf(tokens_[p].line), "Copy member " + member + " not found " + Where(p));
    return std::nullopt;
  }
  return IncludeMember(found, replacing, tokens_[p].line);
}

std::optional<ExpandFailure> CopyExpander::FileExpansion::IncludeMember(const std::string& found,
                                                                        const std::vector<Replacement>& replacing,
                                                                        uint32_t line) {
  int16_t err = 0;
  const std::string host = dos::HostPath(found, err);
  const bool cycle =
      std::any_of(nesting_.begin(), nesting_.end(), [&](const OpenFile& f) { return f.host_path == host; });
  if (cycle || static_cast<int>(nesting_.size()) > kMaxCopyDepth) {
    std::string names;
    for (const OpenFile& f : nesting_) names += f.name + " > ";
    names += found;
    return ExpandFailure{ExpandFailure::Kind::kCopyChain, 0, "",
                         (cycle ? "Copy members copy each other: " : "Copy members nest deeper than 16: ") + names};
  }
  dos::TextReader member_file;
  if (int16_t e = member_file.Open(found)) return ExpandFailure{ExpandFailure::Kind::kFileError, e, found, ""};
  ReplacingChain inner;
  inner.push_back(&replacing);
  inner.insert(inner.end(), chain_.begin(), chain_.end());
  nesting_.push_back({host, found});
  const SourceFormat here = lines_[line].is_free ? SourceFormat::kFree : SourceFormat::kFixed;
  ExpandFailure failure = expander_.ExpandFile(found, member_file, here, inner, nesting_);
  nesting_.pop_back();
  if (failure.kind != ExpandFailure::Kind::kNone || expander_.stopped_) return failure;
  return std::nullopt;
}

std::optional<ExpandFailure> CopyExpander::FileExpansion::ReplaceStatement(std::size_t& q) {
  std::vector<std::vector<Replacement>>& sets = expander_.replace_sets_;
  if (words_.IsWord(q, "OFF")) {
    sets.clear();
    q = words_.NextWord(q + 1);
  } else if (words_.IsWord(q, "LAST") && words_.IsWord(words_.NextWord(q + 1), "OFF")) {
    if (!sets.empty()) sets.pop_back();
    q = words_.NextWord(words_.NextWord(q + 1) + 1);
  } else {
    const bool also = words_.IsWord(q, "ALSO");
    if (also) q = words_.NextWord(q + 1);
    std::vector<Replacement> pairs;
    ExpandFailure failure;
    q = ReadPairs(q, pairs, "REPLACE", failure);
    if (failure.kind != ExpandFailure::Kind::kNone) return failure;
    if (!also) sets.clear();
    sets.push_back(std::move(pairs));
  }
  return std::nullopt;
}

ExpandFailure CopyExpander::FileExpansion::ExpandStatements() {
  if (lines_.empty()) return {};
  JoinFreeContinuations(lines_);
  for (std::size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].TakesPart()) Tokenize(lines_[i].text, static_cast<uint32_t>(i), tokens_);

  std::size_t text_from = 0;
  // A statement starts a file, follows a period or starts a line.
  bool statement_may_start = true;
  int64_t last_word_line = -1;
  for (std::size_t p = 0; p < tokens_.size(); ++p) {
    const Token& t = tokens_[p];
    if (t.kind == Kind::kSpace) continue;
    const bool at_start = statement_may_start || last_word_line != static_cast<int64_t>(t.line);
    statement_may_start = t.kind == Kind::kPeriod;
    last_word_line = t.line;
    if (!at_start || t.kind != Kind::kWord) continue;
    const std::string keyword = UpperText(t.text);
    const bool is_copy = keyword == "COPY" || keyword == "++INCLUDE";
    if (!is_copy && keyword != "REPLACE") continue;

    EmitText(text_from, p);
    PassLinesBefore(t.line);
    if (expander_.stopped_) return {};
    std::size_t q = words_.NextWord(p + 1);
    const std::optional<ExpandFailure> end = is_copy ? CopyStatement(p, q) : ReplaceStatement(q);
    if (end) return *end;
    if (words_.IsKind(q, Kind::kPeriod)) ++q;
    text_from = q;
    statement_may_start = true;
    p = q - 1;
  }
  EmitText(text_from, tokens_.size());
  PassLinesBefore(lines_.size());
  return {};
}

ExpandFailure CopyExpander::ExpandFile(const std::string& name, dos::TextReader& reader, SourceFormat format,
                                       const ReplacingChain& chain, std::vector<OpenFile>& nesting) {
  FileExpansion file(*this, name, chain, nesting);
  file_names_.push_back(name);
  const ExpandFailure failure = file.ReadLines(reader, format);
  if (failure.kind != ExpandFailure::Kind::kNone) return failure;
  return file.ExpandStatements();
}

}  // namespace cobol_source

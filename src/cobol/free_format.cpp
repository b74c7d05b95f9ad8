// Fixed and free format lines, the source-format directives and the
// continuation of free-format literals.
#include "cobol/free_format.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "cobol/blank_scan.h"

namespace cobol_source {

bool IsFixedIndicator(char c) {
  switch (c) {
    case ' ': case '*': case '/': case '-': case 'D': case 'd': case '$':
      return true;
    default:
      return false;
  }
}

namespace {

constexpr std::size_t kProgramTextWidth = 65;  // columns 8-72
constexpr std::string_view kFreePrefix = "    ";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i)
    if (Upper(text[i]) != word[i]) return false;
  return true;
}

std::string_view TrimLeft(std::string_view text) {
  std::size_t i = blank_scan::SkipBlanks(text, 0);
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

std::string_view TrimRight(std::string_view text) {
  std::size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return text.substr(0, n);
}

bool IsDirectiveText(std::string_view text) { return text.substr(0, 2) == ">>" || StartsWithNoCase(text, "$SET"); }

// SKIP3 asks the listing for three blank lines, like SKIP1 and SKIP2, which
// the sentence collection already passes over.
bool IsSkip3(std::string_view text) {
  return StartsWithNoCase(text, "SKIP3") && (text.size() == 5 || IsBlank(text[5]) || text[5] == '.' || text[5] == ',');
}

// A debugging line of free format: >>D followed by a blank or nothing.
bool IsDebuggingLine(std::string_view text) {
  return StartsWithNoCase(text, ">>D") && (text.size() == 3 || IsBlank(text[3]));
}

// The word at the start of text (up to a blank), upper-cased; text moves past it.
std::string TakeWord(std::string_view& text) {
  text = TrimLeft(text);
  std::size_t n = 0;
  while (n < text.size() && !IsBlank(text[n])) ++n;
  std::string word;
  for (std::size_t i = 0; i < n; ++i) word += Upper(text[i]);
  text.remove_prefix(n);
  return word;
}

std::optional<SourceFormat> FormatNamed(std::string_view word) {
  if (word == "FREE") return SourceFormat::kFree;
  if (word == "FIXED") return SourceFormat::kFixed;
  return std::nullopt;
}

// The text without a `*>` comment that stands outside a literal.
std::string_view WithoutInlineComment(std::string_view text) {
  char quote = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c == quote) quote = 0;  // a doubled quote closes and reopens: same result
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '*' && i + 1 < text.size() && text[i + 1] == '>') {
      return text.substr(0, i);
    }
  }
  return text;
}

// Columns 1-6 hold code rather than a sequence number or a tag: words
// apart, a period, or a `*>` comment.
bool HasCodeInSequenceArea(std::string_view physical) {
  const std::string_view area = TrimRight(physical.substr(0, std::min<std::size_t>(6, physical.size())));
  const std::string_view code = TrimLeft(area);
  if (code.empty()) return false;
  return code.substr(0, 2) == "*>" || code.find_first_of(" \t.") != std::string_view::npos;
}

// Whether the line holds a `*>` anywhere: most lines hold none, and need
// no look at their literals.
bool HasCommentMark(std::string_view physical) { return physical.find("*>") != std::string_view::npos; }

// A `*>` outside a literal that does not stand in column 7, on a line that
// holds a `*>` (marked).
bool HasFloatingComment(std::string_view physical, bool marked) {
  if (!marked) return false;
  char quote = 0;
  for (std::size_t i = 0; i + 1 < physical.size(); ++i) {
    const char c = physical[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '*' && physical[i + 1] == '>' && i != 6) {
      return true;
    }
  }
  return false;
}

bool HasCodeBeyondColumn72(std::string_view physical) {
  if (physical.size() > 80 && !TrimLeft(physical.substr(80)).empty()) return true;
  return physical.size() > 72 && !IsBlank(physical[71]) && !IsBlank(physical[72]);
}

// ShowsFreeFormat for a line known to be no directive; marked tells
// whether it holds a `*>` (HasCommentMark).
bool ShowsFreeFormatText(std::string_view physical, bool marked) {
  const char indicator = physical.size() > 6 ? physical[6] : ' ';
  if (!IsFixedIndicator(indicator)) return true;
  // A comment line may hold anything.
  if (indicator == '*' || indicator == '/') return false;
  return HasCodeInSequenceArea(physical) || HasFloatingComment(physical, marked) || HasCodeBeyondColumn72(physical);
}

// A `*>` outside a literal ends the program text of a fixed-format line
// too, as compilers read it: the rest of the line is blanked, so that the
// comment never runs into the next entry. The text comes from the physical
// line, so one without a `*>` (marked false) has none in its text either.
void BlankInlineComment(ClassifiedLine& line, bool marked) {
  if (!marked || line.indicator == '*' || line.indicator == '/') return;
  if (std::string_view(line.text).find("*>") == std::string_view::npos) return;
  const std::size_t kept = WithoutInlineComment(line.text).size();
  if (kept < line.text.size()) std::memset(line.text.data() + kept, ' ', line.text.size() - kept);
}

void ClassifyFixedLine(std::string_view physical, ClassifiedLine& line) {
  line.is_free = false;
  line.switch_to.reset();
  line.has_text_in_sequence_area = false;
  line.shows_free_format = false;
  line.is_blank = TrimLeft(physical).empty();
  line.indicator = physical.size() > 6 ? physical[6] : ' ';
  // Columns 8-72 written over the text kept from the line before.
  const std::size_t copied = physical.size() > 7 ? std::min(kProgramTextWidth, physical.size() - 7) : 0;
  // Blanks first, a store of known size, then the columns the line has.
  line.text.resize(kProgramTextWidth);
  std::memset(line.text.data(), ' ', kProgramTextWidth);
  if (copied > 0) std::memcpy(line.text.data(), physical.data() + 7, copied);
  const bool marked = HasCommentMark(physical);
  BlankInlineComment(line, marked);
  for (std::size_t i = 0; i < 6 && i < physical.size(); ++i) {
    const char c = physical[i];
    if (c != ' ' && (c < '0' || c > '9')) line.has_text_in_sequence_area = true;
  }
  // A directive may start in column 7 or anywhere after it, up to column 72.
  const std::string_view area = physical.substr(std::min<std::size_t>(6, physical.size()), 66);
  const std::string_view directive = TrimLeft(area);
  if (IsDirectiveText(directive)) {
    line.indicator = '*';
    if (!IsDebuggingLine(directive)) line.switch_to = SourceFormatDirective(directive);
  } else if (line.indicator == ' ' && IsSkip3(directive)) {
    // With a blank indicator the directive area trimmed is the program text
    // trimmed: the same first characters, blanks after them.
    line.indicator = '*';
  } else if (!line.is_blank) {
    line.shows_free_format = ShowsFreeFormatText(physical, marked);
  }
}

void ClassifyFreeLine(std::string_view physical, ClassifiedLine& line) {
  line.is_free = true;
  line.switch_to.reset();
  line.has_text_in_sequence_area = false;
  line.shows_free_format = false;
  line.is_blank = TrimLeft(physical).empty();
  line.indicator = '*';
  line.text.clear();
  if (!physical.empty() && (physical[0] == '*' || physical[0] == '/')) return;
  const std::string_view rest = TrimLeft(physical);
  if (rest.substr(0, 2) == "*>" || IsDebuggingLine(rest) || IsSkip3(rest)) return;
  if (IsDirectiveText(rest)) {
    line.switch_to = SourceFormatDirective(rest);
    return;
  }
  line.indicator = ' ';
  line.text = kFreePrefix;
  line.text += TrimRight(WithoutInlineComment(physical));
  line.text += ' ';
}

// Where the last literal of a text closes (npos when there is none, or when
// a literal is still open at the end).
std::size_t LastLiteralClose(std::string_view text, char& quote_of_last) {
  char quote = 0;
  std::size_t close = std::string_view::npos;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quote != 0) {
      if (c != quote) continue;
      if (i + 1 < text.size() && text[i + 1] == quote) {
        ++i;
        continue;
      }
      quote_of_last = quote;
      quote = 0;
      close = i;
    } else if (c == '"' || c == '\'') {
      quote = c;
    }
  }
  return quote != 0 ? std::string_view::npos : close;
}

}  // namespace

void ClassifyLine(std::string_view physical_line, SourceFormat format, ClassifiedLine& line) {
  if (format == SourceFormat::kFree)
    ClassifyFreeLine(physical_line, line);
  else
    ClassifyFixedLine(physical_line, line);
}

bool ShowsFreeFormat(std::string_view physical_line) {
  const std::string_view directive = TrimLeft(physical_line.substr(std::min<std::size_t>(6, physical_line.size()), 66));
  return !IsDirectiveText(directive) && ShowsFreeFormatText(physical_line, HasCommentMark(physical_line));
}

ClassifiedLine ClassifyLine(std::string_view physical_line, SourceFormat format) {
  ClassifiedLine line;
  ClassifyLine(physical_line, format, line);
  return line;
}

std::optional<SourceFormat> SourceFormatDirective(std::string_view text) {
  text = TrimLeft(text);
  if (text.substr(0, 2) == ">>") {
    text.remove_prefix(2);
    if (TakeWord(text) != "SOURCE") return std::nullopt;
    std::string word = TakeWord(text);
    if (word == "FORMAT") word = TakeWord(text);
    if (word == "IS") word = TakeWord(text);
    const std::optional<SourceFormat> format = FormatNamed(word);
    if (!TrimLeft(text).empty()) return std::nullopt;
    return format;
  }
  if (!StartsWithNoCase(text, "$SET")) return std::nullopt;
  std::string upper;
  for (char c : text) upper += Upper(c);
  const std::size_t at = upper.find("SOURCEFORMAT");
  if (at == std::string::npos) return std::nullopt;
  std::string_view value = TrimLeft(std::string_view(upper).substr(at + 12));
  if (value.empty()) return std::nullopt;
  const char open = value[0];
  const char close = open == '(' ? ')' : open;
  if (open != '"' && open != '\'' && open != '(') return std::nullopt;
  const std::size_t end = value.find(close, 1);
  if (end == std::string_view::npos) return std::nullopt;
  return FormatNamed(value.substr(1, end - 1));
}

void JoinFreeContinuations(std::vector<ClassifiedLine>& lines) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    for (;;) {
      ClassifiedLine& line = lines[i];
      if (!line.is_free || !line.TakesPart()) break;
      const std::string_view content = TrimRight(line.text);
      char quote = 0;
      const std::size_t close = LastLiteralClose(content, quote);
      if (close == std::string_view::npos) break;
      const std::string_view tail = content.substr(close + 1);
      const bool hyphen = tail == "-";
      const bool amp_here = TrimLeft(tail) == "&";
      if (!hyphen && !amp_here && !tail.empty()) break;
      // The next line with program text, comment and blank lines aside.
      std::size_t next = i + 1;
      while (next < lines.size() && lines[next].is_free &&
             (!lines[next].TakesPart() || TrimLeft(lines[next].text).empty()))
        ++next;
      if (next == lines.size() || !lines[next].is_free) break;
      std::string_view piece = TrimLeft(lines[next].text);
      if (!hyphen && !amp_here) {
        if (piece.empty() || piece[0] != '&') break;
        piece = TrimLeft(piece.substr(1));
      }
      if (piece.empty() || piece[0] != quote) break;
      std::string joined(content.substr(0, close));
      joined += piece.substr(1);
      line.text = std::move(joined);
      line.text += ' ';
      lines[next].text.clear();
    }
  }
}

}  // namespace cobol_source

// The source line rules: which lines take part, where a sentence ends, the
// quote character of a file and the removal of literals.
#include "cobol/source_line.h"

#include <cstring>
#include <string_view>

#include "cobol/blank_scan.h"
#include "cobol/data_entry.h"

void FillSourceLine(const std::string& physical_line, SourceLine& line) {
  const std::size_t n = physical_line.size() < line.text.size() ? physical_line.size() : line.text.size();
  std::memcpy(line.text.data(), physical_line.data(), n);
  std::memset(line.text.data() + n, ' ', line.text.size() - n);
}

namespace {

constexpr std::size_t kAreaAFirst = 7;   // column 8
constexpr std::size_t kAreaBEnd = 72;    // one past column 72
constexpr std::size_t kAreaAWidth = 4;   // columns 8-11; Area B follows

std::string_view ProgramTextOf(const SourceLine& line) {
  return std::string_view(line.text.data() + kAreaAFirst, kAreaBEnd - kAreaAFirst);
}

bool IsBlankText(std::string_view text) { return blank_scan::SkipBlanks(text, 0) == text.size(); }

std::string_view AreaBOf(std::string_view program_text) {
  return program_text.size() > kAreaAWidth ? program_text.substr(kAreaAWidth) : std::string_view();
}

// Whether the text, whose first non-blank character is at first, starts
// with a directive word.
bool IsDirectiveTextFrom(std::string_view text, std::size_t first) {
  if (first >= text.size()) return false;
  // Every directive starts with one of these.
  switch (text[first]) {
    case 'E': case 'e': case 'S': case 's': case 'C': case 'c': case '+':
      break;
    default:
      return false;
  }
  // The directive word ends at a blank, period or comma; a tab is part of it.
  // No directive is longer than nine characters, so a longer word is none.
  char word[10];
  std::size_t len = 0;
  for (std::size_t i = first; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ' ' || c == '.' || c == ',') break;
    if (len == sizeof word) return false;
    word[len++] = UpperCaseChar(c);
  }
  static constexpr std::string_view kDirectives[] = {"EJECT", "SKIP1", "SKIP2", "SKIP", "COPY", "++INCLUDE"};
  const std::string_view w(word, len);
  for (const std::string_view d : kDirectives)
    if (w == d) return true;
  return false;
}

bool IsDirectiveText(std::string_view text) { return IsDirectiveTextFrom(text, blank_scan::SkipBlanks(text, 0)); }

// A period that ends the program text ends the sentence, in Area A as well
// (a bare level number such as "01.").
bool EndsSentenceText(std::string_view program_text) {
  const std::size_t length = blank_scan::LengthWithoutTrailingBlanks(program_text);
  return length > 0 && program_text[length - 1] == '.';
}

std::string FindQuoteCharacterText(std::string_view program_text) {
  const std::string_view area_b = AreaBOf(program_text);
  const std::size_t at = area_b.find_first_of("\"'");
  return at == std::string_view::npos ? std::string() : std::string(1, area_b[at]);
}

}  // namespace

bool IsCompilerDirective(const SourceLine& line) { return IsDirectiveText(ProgramTextOf(line)); }

bool IsValidSourceLine(const SourceLine& line) {
  return line.Indicator() == ' ' && !IsCompilerDirective(line) && !IsBlankText(ProgramTextOf(line));
}

bool EndsSentence(const SourceLine& line) { return EndsSentenceText(ProgramTextOf(line)); }

std::string FindQuoteCharacter(const SourceLine& line) { return FindQuoteCharacterText(ProgramTextOf(line)); }

std::string RemoveQuotedStrings(const std::string& text, const std::string& quote_char) {
  std::string result = text;
  if (!quote_char.empty()) EraseQuotedStrings(result, quote_char[0]);
  return result;
}

void EraseQuotedStrings(std::string& text, char quote_char) {
  std::size_t at = text.find(quote_char);
  if (at == std::string::npos) return;
  // Everything outside pairs of quote characters stays, moved down over the
  // quotes and what they enclose; an unclosed literal runs to the end.
  std::size_t kept = at;
  for (;;) {
    const std::size_t close = text.find(quote_char, at + 1);
    if (close == std::string::npos) break;
    const std::size_t from = close + 1;
    at = text.find(quote_char, from);
    const std::size_t to = at == std::string::npos ? text.size() : at;
    std::memmove(text.data() + kept, text.data() + from, to - from);
    kept += to - from;
    if (at == std::string::npos) break;
  }
  text.resize(kept);
}

namespace {

void SelectQuoteCharacter(std::string_view program_text, QuoteState& quote) {
  if (quote.found) return;
  const std::string q = FindQuoteCharacterText(program_text);
  if (!q.empty()) {
    quote.character = q[0];
    quote.found = true;
  }
}

// A line with a hyphen in the indicator column carries on the sentence being
// collected. When its text starts with the quote character, a literal goes on
// and everything after that quote joins the buffer as it stands; otherwise a
// word goes on and its rest is joined to the buffer without the blanks between.
// Returns false when the line adds nothing.
bool AppendContinuationLine(std::string_view program_text, std::string& sentence, QuoteState& quote) {
  const std::string_view area_b = AreaBOf(program_text);
  const std::size_t first = blank_scan::SkipBlanks(area_b, 0);
  if (first == area_b.size()) return false;
  SelectQuoteCharacter(program_text, quote);
  if (area_b[first] == quote.character) {
    sentence.append(area_b.substr(first + 1));
  } else {
    std::size_t keep = sentence.size();
    while (keep > 0 && sentence[keep - 1] == ' ') --keep;
    sentence.resize(keep);
    sentence.append(area_b.substr(first));
  }
  return true;
}

}  // namespace

bool CollectProgramLine(char indicator, std::string_view program_text, std::string& sentence, QuoteState& quote) {
  if (indicator == '-') {
    if (sentence.empty() || !AppendContinuationLine(program_text, sentence, quote)) return false;
  } else {
    if (indicator != ' ') return false;
    // One scan for the first word serves both tests: blank, or a directive.
    const std::size_t first = blank_scan::SkipBlanks(program_text, 0);
    if (first == program_text.size() || IsDirectiveTextFrom(program_text, first)) return false;
    SelectQuoteCharacter(program_text, quote);
    sentence.append(program_text);
  }
  return EndsSentenceText(program_text);
}

bool CollectSentenceLine(const SourceLine& line, std::string& sentence, QuoteState& quote) {
  return CollectProgramLine(line.Indicator(), ProgramTextOf(line), sentence, quote);
}

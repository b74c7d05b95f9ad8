#include "cobol/source_line.h"

#include <cstring>
#include <string_view>

#include "cobol/data_entry.h"

std::string quote_character = "\"";
int16_t quote_found = kFalse;

void ResetQuoteState() {
  quote_character.assign(1, '"');
  quote_found = kFalse;
}

void FillSourceLine(const std::string& physical_line, SourceLine& line) {
  const std::size_t n = physical_line.size() < line.text.size() ? physical_line.size() : line.text.size();
  std::memcpy(line.text.data(), physical_line.data(), n);
  std::memset(line.text.data() + n, ' ', line.text.size() - n);
}

namespace {

constexpr std::size_t kAreaAFirst = 7;   // column 8
constexpr std::size_t kAreaBFirst = 11;  // column 12
constexpr std::size_t kAreaBEnd = 72;    // one past column 72

bool IsBlankRange(const SourceLine& line, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (line.text[i] != ' ') return false;
  return true;
}

}  // namespace

int16_t IsCompilerDirective(const SourceLine& line) {
  std::size_t first = kAreaAFirst;
  const std::size_t last = kAreaBEnd;
  while (first < last && line.text[first] == ' ') ++first;
  if (first == last) return kFalse;
  // Every directive starts with one of these.
  switch (line.text[first]) {
    case 'E': case 'e': case 'S': case 's': case 'C': case 'c': case '+':
      break;
    default:
      return kFalse;
  }
  // The directive word ends at a blank, period or comma; a tab is part of it.
  // No directive is longer than nine characters, so a longer word is none.
  char word[10];
  std::size_t len = 0;
  for (std::size_t i = first; i < last; ++i) {
    const char c = line.text[i];
    if (c == ' ' || c == '.' || c == ',') break;
    if (len == sizeof word) return kFalse;
    word[len++] = UpperCaseChar(c);
  }
  static constexpr std::string_view kDirectives[] = {"EJECT", "SKIP1", "SKIP2", "SKIP", "COPY", "++INCLUDE"};
  const std::string_view w(word, len);
  for (const std::string_view d : kDirectives)
    if (w == d) return kTrue;
  return kFalse;
}

int16_t IsValidSourceLine(const SourceLine& line) {
  if (line.Indicator() != ' ') return kFalse;
  if (IsCompilerDirective(line) != kFalse) return kFalse;
  if (IsBlankRange(line, kAreaAFirst, kAreaBEnd)) return kFalse;
  return kTrue;
}

int16_t EndsSentence(const SourceLine& line) {
  std::size_t last = kAreaBEnd;
  while (last > kAreaBFirst && line.text[last - 1] == ' ') --last;
  if (last == kAreaBFirst) return kFalse;
  return line.text[last - 1] == '.' ? kTrue : kFalse;
}

void FindQuoteCharacter(const SourceLine& line, std::string& quote_char) {
  for (std::size_t i = kAreaBFirst; i < kAreaBEnd; ++i) {
    const char c = line.text[i];
    if (c == '"' || c == '\'') {
      quote_char.assign(1, c);
      return;
    }
  }
  quote_char.clear();
}

std::string RemoveQuotedStrings(const std::string& text, const std::string& quote_char) {
  if (quote_char.empty()) return text;
  const char q = quote_char[0];
  std::size_t at = text.find(q);
  if (at == std::string::npos) return text;
  // Everything outside pairs of quote characters stays, the quotes and what
  // they enclose go; an unclosed literal runs to the end.
  std::string result;
  result.reserve(text.size());
  std::size_t from = 0;
  while (at != std::string::npos) {
    result.append(text, from, at - from);
    const std::size_t close = text.find(q, at + 1);
    if (close == std::string::npos) return result;
    from = close + 1;
    at = text.find(q, from);
  }
  result.append(text, from, std::string::npos);
  return result;
}

namespace {

void SelectQuoteCharacter(const SourceLine& line) {
  if (quote_found != kFalse) return;
  std::string q;
  FindQuoteCharacter(line, q);
  if (!q.empty()) {
    quote_character = q;
    quote_found = kTrue;
  }
}

// A line with a hyphen in the indicator column carries on the sentence being
// collected. When its text starts with the quote character, a literal goes on
// and everything after that quote joins the buffer as it stands; otherwise a
// word goes on and its rest is joined to the buffer without the blanks between.
// Returns false when the line adds nothing.
bool AppendContinuationLine(const SourceLine& line, std::string& sentence) {
  std::size_t first = kAreaBFirst;
  while (first < kAreaBEnd && line.text[first] == ' ') ++first;
  if (first == kAreaBEnd) return false;
  SelectQuoteCharacter(line);
  if (!quote_character.empty() && line.text[first] == quote_character[0]) {
    sentence.append(line.text.data() + first + 1, kAreaBEnd - first - 1);
  } else {
    std::size_t keep = sentence.size();
    while (keep > 0 && sentence[keep - 1] == ' ') --keep;
    sentence.resize(keep);
    sentence.append(line.text.data() + first, kAreaBEnd - first);
  }
  return true;
}

}  // namespace

int16_t CollectSentenceLine(const SourceLine& line, std::string& sentence) {
  if (line.Indicator() == '-') {
    if (sentence.empty() || !AppendContinuationLine(line, sentence)) return kFalse;
  } else {
    if (IsValidSourceLine(line) == kFalse) return kFalse;
    SelectQuoteCharacter(line);
    sentence.append(line.text.data() + kAreaAFirst, kAreaBEnd - kAreaAFirst);
  }
  return EndsSentence(line);
}

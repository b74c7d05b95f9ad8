// The clause texts of an entry, read from its words for the layout document.
#include "cobol/clause_texts.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "cobol/blank_scan.h"
#include "common/letter_case.h"

namespace {

// Which bytes separate words, and which open a literal.
constexpr std::array<uint8_t, 256> kCharClass = [] {
  std::array<uint8_t, 256> table{};
  for (const unsigned char c : {' ', '\t', ';', ','}) table[c] = 1;
  for (const unsigned char c : {'"', '\''}) table[c] = 2;
  return table;
}();

bool IsSeparator(char c) { return kCharClass[static_cast<unsigned char>(c)] == 1; }

// The first byte from AT on that separates words or opens a literal, or
// the end of the text. Eight bytes at a time, the specials are found in two
// steps: every byte below '(' (blank, tab and the quotes, but also rarer
// ones such as '$'), a comma and a semicolon are candidates, and the table
// decides.
std::size_t FindSpecial(std::string_view text, std::size_t at) {
  using blank_scan::BytesEqual;
  constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
  constexpr uint64_t kBelowParen = 0x0101010101010101ULL * (0x80 - '(');  // carries a byte of '(' or more into its high bit
  const std::size_t n = text.size();
  for (; at + 8 <= n; at += 8) {
    const uint64_t v = blank_scan::LoadEight(text.data() + at);
    uint64_t candidates =
        (~(((v & kLow7) + kBelowParen) | v) & blank_scan::kHighBits) | BytesEqual(v, ',') | BytesEqual(v, ';');
    while (candidates != 0) {
      const std::size_t found = at + blank_scan::FirstMarked(candidates);
      if (kCharClass[static_cast<unsigned char>(text[found])] != 0) return found;
      candidates &= candidates - 1;
    }
  }
  while (at < n && kCharClass[static_cast<unsigned char>(text[at])] == 0) ++at;
  return at;
}

// The index after the literal whose opening quote C is just before AT; two
// quotes stand for one, and an unclosed literal runs to the end.
std::size_t LiteralEnd(std::string_view text, std::size_t at, char c) {
  const std::size_t n = text.size();
  while (at < n) {
    if (text[at] != c) {
      ++at;
    } else if (at + 1 < n && text[at + 1] == c) {
      at += 2;
    } else {
      return at + 1;
    }
  }
  return at;
}

// The next word of the text from AT on; a literal, quotes included, is part
// of its word. Empty at the end of the text.
std::string_view NextWord(std::string_view text, std::size_t& at) {
  const std::size_t n = text.size();
  // Blanks come in runs, most often several at a time.
  at = blank_scan::SkipBlanks(text, at);
  while (at < n && IsSeparator(text[at])) ++at;
  const std::size_t start = at;
  while (at < n) {
    at = FindSpecial(text, at);
    if (at == n) break;
    const char c = text[at];
    const uint8_t kind = kCharClass[static_cast<unsigned char>(c)];
    // A comma separates words only before a separator, as the entry parser
    // reads it: inside a picture ("ZZ.ZZ9,99") it is one of its symbols.
    const bool in_word = c == ',' && at + 1 < n && !IsSeparator(text[at + 1]);
    if (kind == 1 && !in_word) break;
    ++at;
    if (kind == 2) at = LiteralEnd(text, at, c);
  }
  return text.substr(start, at - start);
}

// True when WORD is the keyword UPPER in any letter case. Keywords are
// plain ASCII, so only a-z need folding here.
bool Is(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != upper[i]) return false;
  }
  return true;
}

// The usage words the document shows as written; a wider list than the
// layout's keywords (COMP-6, COMP-N).
bool IsUsageWord(std::string_view w) {
  static constexpr std::string_view kUsages[] = {
      "BINARY",          "COMP",          "COMPUTATIONAL", "COMP-1",          "COMPUTATIONAL-1", "COMP-2",
      "COMPUTATIONAL-2", "COMP-3",        "COMPUTATIONAL-3", "COMP-4",        "COMPUTATIONAL-4", "COMP-5",
      "COMPUTATIONAL-5", "COMP-X",        "COMPUTATIONAL-X", "COMP-6",        "COMPUTATIONAL-6", "COMP-N",
      "DISPLAY",         "NATIONAL",      "PACKED-DECIMAL", "INDEX",          "POINTER",         "BINARY-CHAR",
      "BINARY-SHORT",    "BINARY-LONG",   "BINARY-DOUBLE", "FLOAT-SHORT",     "FLOAT-LONG",      "PROGRAM-POINTER",
      "PROCEDURE-POINTER", "FUNCTION-POINTER",
  };
  const char first = w.empty() ? ' ' : static_cast<char>(w[0] & ~0x20);
  if (first != 'B' && first != 'C' && first != 'D' && first != 'N' && first != 'P' && first != 'I' && first != 'F')
    return false;
  for (std::string_view u : kUsages)
    if (Is(w, u)) return true;
  return false;
}

// A count of at most nine digits, or -1.
int32_t Count(std::string_view w) {
  if (w.empty() || w.size() > 9) return -1;
  int32_t value = 0;
  for (char c : w) {
    if (c < '0' || c > '9') return -1;
    value = value * 10 + (c - '0');
  }
  return value;
}

void SetUpper(std::string& text, std::string_view w) {
  text.assign(w);
  for (char& c : text) c = UpperCaseChar(c);
}

// The words of an entry, taken one after the other; empty past the last.
class WordCursor {
 public:
  WordCursor(const std::vector<std::string_view>& words, std::size_t at) : words_(words), at_(at) {}
  std::string_view Next() { return at_ < words_.size() ? words_[at_++] : std::string_view(); }
  std::string_view Peek() const { return at_ < words_.size() ? words_[at_] : std::string_view(); }
  void Skip() { ++at_; }

 private:
  const std::vector<std::string_view>& words_;
  std::size_t at_;
};

// OCCURS n [TO m] [TIMES] [DEPENDING ON name] from the count (next); the
// word after the clause.
std::string_view ReadOccurs(WordCursor& words, std::string_view next, EntryDetails& details) {
  details.has_occurs = true;
  details.occurs_min = details.occurs_max = Count(next);
  next = words.Next();
  if (Is(next, "TO") && Count(words.Peek()) >= 0) {
    details.occurs_max = Count(words.Next());
    next = words.Next();
  }
  if (Is(next, "TIMES")) next = words.Next();
  if (Is(next, "DEPENDING")) {
    next = words.Next();
    if (Is(next, "ON")) next = words.Next();
    details.depending_on = next;
    next = words.Next();
  }
  return next;
}

// The values of a condition name from the word after VALUE: one value or
// range a line, to the end of the sentence.
void ReadConditionValues(WordCursor& words, std::string_view next, std::string& values) {
  if (Is(next, "IS") || Is(next, "ARE")) next = words.Next();
  while (!next.empty()) {
    std::string_view after = words.Next();
    if ((Is(after, "THRU") || Is(after, "THROUGH"))) {
      const std::string_view last = words.Next();
      values.append(next);
      values += ' ';
      values.append(after);
      values += ' ';
      values.append(last);
      values += '\n';
      after = words.Next();
    } else {
      values.append(next);
      values += '\n';
    }
    next = after;
  }
}

// The operand of PICTURE or USAGE, after an optional IS.
std::string_view ReadOperand(WordCursor& words, std::string_view next, std::string_view& operand) {
  if (Is(next, "IS")) next = words.Next();
  operand = next;
  return words.Next();
}

}  // namespace

bool ClauseWordsAreEntryWords(std::string_view sentence) {
  using blank_scan::BytesEqual;
  const std::size_t n = blank_scan::LengthWithoutTrailingBlanks(sentence);
  if (n > 0 && (sentence[n - 1] == '\t' || sentence[n - 1] == ';')) return false;
  std::size_t at = 0;
  for (; at + 8 <= n; at += 8) {
    const uint64_t v = blank_scan::LoadEight(sentence.data() + at);
    if ((BytesEqual(v, '"') | BytesEqual(v, '\'') | BytesEqual(v, ',') | BytesEqual(v, '\0')) != 0) return false;
  }
  for (; at < n; ++at) {
    const char c = sentence[at];
    if (c == '"' || c == '\'' || c == ',' || c == '\0') return false;
  }
  return true;
}

void SplitClauseWords(std::string_view sentence, std::vector<std::string_view>& words) {
  // A sentence is read as whole lines: most of its end is blank.
  std::string_view text(sentence.data(), blank_scan::LengthWithoutTrailingBlanks(sentence));
  // The period that ends the entry is not part of its last word.
  while (!text.empty() && (text.back() == ' ' || IsSeparator(text.back()))) text.remove_suffix(1);
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);
  words.clear();
  words.emplace_back();
  std::size_t at = 0;
  for (std::string_view w = NextWord(text, at); !w.empty(); w = NextWord(text, at)) words.push_back(w);
}

void ReadClauseTexts(const std::vector<std::string_view>& words, EntryDetails& details, ClauseTexts& texts) {
  std::string& values = texts.values;
  values.clear();
  texts.usage.clear();
  WordCursor cursor(words, 1);
  const bool condition = cursor.Next() == "88";
  cursor.Next();  // the name
  std::string_view w = cursor.Next();
  while (!w.empty()) {
    std::string_view next = cursor.Next();
    std::string_view operand;
    if (Is(w, "PIC") || Is(w, "PICTURE")) {
      next = ReadOperand(cursor, next, operand);
      details.picture = operand;
    } else if (Is(w, "USAGE")) {
      next = ReadOperand(cursor, next, operand);
      SetUpper(texts.usage, operand);
    } else if (IsUsageWord(w)) {
      SetUpper(texts.usage, w);
    } else if (Is(w, "OCCURS") && Count(next) >= 0) {
      next = ReadOccurs(cursor, next, details);
    } else if (Is(w, "SYNC") || Is(w, "SYNCHRONIZED")) {
      details.sync = true;
    } else if (condition && (Is(w, "VALUE") || Is(w, "VALUES"))) {
      ReadConditionValues(cursor, next, values);
      next = {};
    }
    w = next;
  }
  if (!values.empty()) values.pop_back();  // no line end after the last
  details.values = values;
  details.usage = texts.usage;
}

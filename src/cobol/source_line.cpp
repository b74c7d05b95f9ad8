#include "cobol/source_line.h"

#include <cstring>
#include <string_view>

#include "cobol/data_entry.h"

std::string QUOTECHARACTER = "\"";
int16_t QUOTEFOUND = FALSE;

void RESETQUOTESTATE() {
  QUOTECHARACTER.assign(1, '"');
  QUOTEFOUND = FALSE;
}

void FILLRAWSLINE(const std::string& X, COBOLRECORDTYPE& RAWSLINE) {
  const std::size_t n = X.size() < RAWSLINE.TEXT.size() ? X.size() : RAWSLINE.TEXT.size();
  std::memcpy(RAWSLINE.TEXT.data(), X.data(), n);
  std::memset(RAWSLINE.TEXT.data() + n, ' ', RAWSLINE.TEXT.size() - n);
}

namespace {

constexpr std::size_t AREASFIRST = 7;   // column 8
constexpr std::size_t AREABFIRST = 11;  // column 12
constexpr std::size_t AREASEND = 72;    // one past column 72

bool BLANKRANGE(const COBOLRECORDTYPE& line, std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to; ++i)
    if (line.TEXT[i] != ' ') return false;
  return true;
}

}  // namespace

int16_t ISCOMPILERDIRECTIVE(const COBOLRECORDTYPE& line) {
  std::size_t first = AREASFIRST;
  const std::size_t last = AREASEND;
  while (first < last && line.TEXT[first] == ' ') ++first;
  if (first == last) return FALSE;
  // Every directive starts with one of these.
  switch (line.TEXT[first]) {
    case 'E': case 'e': case 'S': case 's': case 'C': case 'c': case '+':
      break;
    default:
      return FALSE;
  }
  // The directive word ends at a blank, period or comma; a tab is part of it.
  // No directive is longer than nine characters, so a longer word is none.
  char word[10];
  std::size_t len = 0;
  for (std::size_t i = first; i < last; ++i) {
    const char c = line.TEXT[i];
    if (c == ' ' || c == '.' || c == ',') break;
    if (len == sizeof word) return FALSE;
    word[len++] = UPCASECHAR(c);
  }
  static constexpr std::string_view DIRECTIVES[] = {"EJECT", "SKIP1", "SKIP2", "SKIP", "COPY", "++INCLUDE"};
  const std::string_view w(word, len);
  for (const std::string_view d : DIRECTIVES)
    if (w == d) return TRUE;
  return FALSE;
}

int16_t ISVALIDSOURCELINE(const COBOLRECORDTYPE& line) {
  if (line.CONTINUATION() != ' ') return FALSE;
  if (ISCOMPILERDIRECTIVE(line) != FALSE) return FALSE;
  if (BLANKRANGE(line, AREASFIRST, AREASEND)) return FALSE;
  return TRUE;
}

int16_t ENDOFSENTENCE(const COBOLRECORDTYPE& line) {
  std::size_t last = AREASEND;
  while (last > AREABFIRST && line.TEXT[last - 1] == ' ') --last;
  if (last == AREABFIRST) return FALSE;
  return line.TEXT[last - 1] == '.' ? TRUE : FALSE;
}

void FINDQUOTECHARACTER(const COBOLRECORDTYPE& line, std::string& CHARACTER) {
  for (std::size_t i = AREABFIRST; i < AREASEND; ++i) {
    const char c = line.TEXT[i];
    if (c == '"' || c == '\'') {
      CHARACTER.assign(1, c);
      return;
    }
  }
  CHARACTER.clear();
}

std::string REMOVEQUOTEDSTRING(const std::string& text, const std::string& QUOTECHAR) {
  if (QUOTECHAR.empty()) return text;
  const char q = QUOTECHAR[0];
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

void SELECTQUOTECHARACTER(const COBOLRECORDTYPE& line) {
  if (QUOTEFOUND != FALSE) return;
  std::string q;
  FINDQUOTECHARACTER(line, q);
  if (!q.empty()) {
    QUOTECHARACTER = q;
    QUOTEFOUND = TRUE;
  }
}

// A line with a hyphen in the indicator column carries on the sentence being
// collected. When its text starts with the quote character, a literal goes on
// and everything after that quote joins the buffer as it stands; otherwise a
// word goes on and its rest is joined to the buffer without the blanks between.
// Returns false when the line adds nothing.
bool APPENDCONTINUATION(const COBOLRECORDTYPE& line, std::string& Y) {
  std::size_t first = AREABFIRST;
  while (first < AREASEND && line.TEXT[first] == ' ') ++first;
  if (first == AREASEND) return false;
  SELECTQUOTECHARACTER(line);
  if (!QUOTECHARACTER.empty() && line.TEXT[first] == QUOTECHARACTER[0]) {
    Y.append(line.TEXT.data() + first + 1, AREASEND - first - 1);
  } else {
    std::size_t keep = Y.size();
    while (keep > 0 && Y[keep - 1] == ' ') --keep;
    Y.resize(keep);
    Y.append(line.TEXT.data() + first, AREASEND - first);
  }
  return true;
}

}  // namespace

int16_t COLLECTSENTENCELINE(const COBOLRECORDTYPE& RAWSLINE, std::string& Y) {
  if (RAWSLINE.CONTINUATION() == '-') {
    if (Y.empty() || !APPENDCONTINUATION(RAWSLINE, Y)) return FALSE;
  } else {
    if (ISVALIDSOURCELINE(RAWSLINE) == FALSE) return FALSE;
    SELECTQUOTECHARACTER(RAWSLINE);
    Y.append(RAWSLINE.TEXT.data() + AREASFIRST, AREASEND - AREASFIRST);
  }
  return ENDOFSENTENCE(RAWSLINE);
}

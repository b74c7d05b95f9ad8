// File-name matching against a listing mask.
#include "dir_window/wildcard.h"

#include "cobol/data_entry.h"

bool MatchWildcard(std::string filename, std::string wildcard) {
  while (!filename.empty() && filename.back() == '\0') filename.pop_back();
  filename = UpperCase(filename);
  wildcard = UpperCase(wildcard);
  if (wildcard == "*.*") return true;

  const std::size_t name_length = filename.size();
  const std::size_t wildcard_length = wildcard.size();
  // 1-based positions in the name and the mask.
  std::size_t name_pos = 1;
  std::size_t wildcard_pos = 1;
  bool after_star = false;
  for (;;) {
    if (wildcard_pos > wildcard_length) {
      // A "*" stops on the name's last character so that a mask such as
      // "*L" can still match it; only then may that character be left over.
      if (name_pos > name_length) return true;
      return after_star && name_pos == name_length;
    }
    if (name_pos > name_length) return false;
    const char pattern_char = wildcard[wildcard_pos - 1];
    const char name_char = filename[name_pos - 1];
    if (pattern_char == name_char || pattern_char == '?') {
      ++name_pos;
      ++wildcard_pos;
      after_star = false;
    } else if (pattern_char == '*') {
      while (name_pos < name_length && filename[name_pos - 1] != ' ' && filename[name_pos - 1] != '.') ++name_pos;
      ++wildcard_pos;
      after_star = true;
    } else {
      return false;
    }
  }
}

/*
 * Splits a command line into words at runs of semicolons, tabs and spaces; quotes get no special
 * treatment.
 */
#include "driver/parsecu.h"

namespace {
bool ISSEPARATOR(char c) { return c == ';' || c == '\t' || c == ' '; }
}  // namespace

void PARSECOMMANDLINE(const std::string& RAWCOMMANDLINE, std::vector<std::string>& PARAMARRAY) {
  std::size_t start = 0;
  while (start < RAWCOMMANDLINE.size() && ISSEPARATOR(RAWCOMMANDLINE[start])) ++start;
  // Index 0 is unused: the words are numbered from 1.
  PARAMARRAY.assign(2, std::string());
  bool inseparatorstring = false;
  std::size_t k = 1;
  for (std::size_t i = start; i < RAWCOMMANDLINE.size(); ++i) {
    const char c = RAWCOMMANDLINE[i];
    if (ISSEPARATOR(c)) {
      if (!inseparatorstring) {
        ++k;
        inseparatorstring = true;
      }
    } else {
      // A slot is added only when a word's first character arrives, so trailing separators leave
      // no empty word: "A; B " gives size 3.
      if (k >= PARAMARRAY.size()) PARAMARRAY.emplace_back();
      inseparatorstring = false;
      PARAMARRAY[k].push_back(c);
    }
  }
}

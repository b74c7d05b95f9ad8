#include "dir_window/wildcard.h"

#include "cobol/data_entry.h"

int16_t WILDMATCHFILE(std::string FILENAME, std::string WILDCARD) {
  while (!FILENAME.empty() && FILENAME.back() == '\0') FILENAME.pop_back();
  FILENAME = UPCASE(FILENAME);
  WILDCARD = UPCASE(WILDCARD);
  if (WILDCARD == "*.*") return TRUE;

  const std::size_t NAMELEN = FILENAME.size();
  const std::size_t MASKLEN = WILDCARD.size();
  // 1-based positions, as the rules are stated.
  std::size_t FILEPOS = 1;
  std::size_t WILDPOS = 1;
  bool AFTERSTAR = false;
  for (;;) {
    if (WILDPOS > MASKLEN) {
      // A "*" stops on the name's last character so that a mask such as
      // "*L" can still match it; only then may that character be left over.
      if (FILEPOS > NAMELEN) return TRUE;
      return (AFTERSTAR && FILEPOS == NAMELEN) ? TRUE : FALSE;
    }
    if (FILEPOS > NAMELEN) return FALSE;
    const char W = WILDCARD[WILDPOS - 1];
    const char F = FILENAME[FILEPOS - 1];
    if (W == F || W == '?') {
      ++FILEPOS;
      ++WILDPOS;
      AFTERSTAR = false;
    } else if (W == '*') {
      while (FILEPOS < NAMELEN && FILENAME[FILEPOS - 1] != ' ' && FILENAME[FILEPOS - 1] != '.') ++FILEPOS;
      ++WILDPOS;
      AFTERSTAR = true;
    } else {
      return FALSE;
    }
  }
}

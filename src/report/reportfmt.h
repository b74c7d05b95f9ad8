// Column formatting shared by the report pages and their headers.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>

namespace REPORTFMT {

// Notes the file whose operation failed (REPORTFAILEDFILE) and returns err.
int16_t FAILURE(const std::string& file, int16_t err);

// Appends the number right-aligned in a column of WIDTH positions. A number
// with more characters than the column is written in full: the column grows
// and everything after it on the line moves right, so a value is never shown
// cut or wrong.
inline void PUTNUMBER(std::string& line, long long value, std::size_t width) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  const std::size_t len = static_cast<std::size_t>(res.ptr - buf);
  if (len < width) line.append(width - len, ' ');
  line.append(buf, len);
}

// Appends the text left-justified in WIDTH positions, cut on the right.
inline void PUTTEXT(std::string& line, const char* text, std::size_t len, std::size_t width) {
  if (len > width) len = width;
  line.append(text, len);
  line.append(width - len, ' ');
}

inline void PUTTEXT(std::string& line, const std::string& text, std::size_t width) {
  PUTTEXT(line, text.data(), text.size(), width);
}

}  // namespace REPORTFMT

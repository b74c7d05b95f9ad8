// Column formatting shared by the report pages and their headers.
#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace columns {

// Appends the number right-aligned in a column of WIDTH positions. A number
// with more characters than the column is written in full: the column grows
// and everything after it on the line moves right, so a value is never shown
// cut or wrong.
inline void PutNumber(std::string& line, long long value, std::size_t width) {
  char buf[24];
  const auto res = std::to_chars(buf, buf + sizeof buf, value);
  const std::size_t len = static_cast<std::size_t>(res.ptr - buf);
  if (len < width) line.append(width - len, ' ');
  line.append(buf, len);
}

// Appends the text left-justified in WIDTH positions, cut on the right.
inline void PutText(std::string& line, std::string_view text, std::size_t width) {
  if (text.size() > width) text = text.substr(0, width);
  line.append(text);
  line.append(width - text.size(), ' ');
}

}  // namespace columns

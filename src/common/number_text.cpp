// Numbers as the program's messages write them.
#include "common/number_text.h"

#include <charconv>

namespace number_text {

// Turns integers into message text with no locale involved; Count pads what GroupThousands
// returns, so 1234 becomes "1,234" behind two blanks.
std::string Signed(long value) {
  char buf[24];
  std::size_t n = 0;
  if (value >= 0) buf[n++] = ' ';
  const auto res = std::to_chars(buf + n, buf + sizeof buf, value);
  return std::string(buf, static_cast<std::size_t>(res.ptr - buf));
}

std::string GroupThousands(long long count) {
  if (count < 0) return std::to_string(count);
  const std::string digits = std::to_string(count);
  std::string text;
  text.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three: 12345 gets one before the
    // 3.
    if (i > 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

std::string Count(long long count) {
  std::string text = GroupThousands(count);
  if (count >= 0 && text.size() < 7) text.insert(0, 7 - text.size(), ' ');
  return text;
}

}  // namespace number_text

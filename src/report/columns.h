// Column formatting shared by the report pages and their headers.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace columns {

// Appends the text left-justified in WIDTH positions, cut on the right.
inline void PutText(std::string& line, std::string_view text, std::size_t width) {
  if (text.size() > width) text = text.substr(0, width);
  line.append(text);
  line.append(width - text.size(), ' ');
}

// A report line built in place: a buffer reused from line to line, so that
// formatting a line allocates nothing. Every line it holds has a bounded
// width well inside kCapacity; text past the capacity is dropped rather
// than written beyond it. The buffer is blank past the line, so blanks
// cost nothing to add.
class LineBuffer {
 public:
  static constexpr std::size_t kCapacity = 160;

  LineBuffer() { Clear(); }
  void Clear() {
    std::memset(data_, ' ', kCapacity);
    size_ = 0;
  }
  std::string_view View() const { return std::string_view(data_, size_); }
  std::size_t Size() const { return size_; }

  void Append(const char* text, std::size_t n) {
    if (n > kCapacity - size_) n = kCapacity - size_;
    std::memcpy(data_ + size_, text, n);
    size_ += n;
  }
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  void AppendBlanks(std::size_t n) { size_ = n > kCapacity - size_ ? kCapacity : size_ + n; }
  // Appends the number right-aligned in a column of WIDTH positions. A
  // number with more characters than the column is written in full: the
  // column grows and everything after it on the line moves right, so a
  // value is never shown cut or wrong.
  void PutNumber(long long value, std::size_t width) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, value);
    const std::size_t len = static_cast<std::size_t>(res.ptr - buf);
    if (len < width) AppendBlanks(width - len);
    Append(buf, len);
  }
  // As columns::PutText.
  void PutText(std::string_view text, std::size_t width) {
    if (text.size() > width) text = text.substr(0, width);
    Append(text);
    AppendBlanks(width - text.size());
  }

 private:
  char data_[kCapacity];
  std::size_t size_ = 0;
};

}  // namespace columns

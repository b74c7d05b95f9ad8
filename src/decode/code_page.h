// The code pages of data files: 256-byte tables built once per run, from a
// byte of the file to its character. Text leaves as UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class CodePageFamily { kAscii, kEbcdic };

class CodePage {
 public:
  // Builds the page of that name: "ascii", "latin1", "utf8", "cp437", or one
  // of the EBCDIC pages "cp037", "cp273", "cp277", "cp278", "cp280",
  // "cp284", "cp285", "cp297", "cp500", "cp871", "cp875", "cp1047",
  // "cp1140" to "cp1149" (the system's converter fills the tables). False
  // with error set for a name it does not know or cannot build.
  static bool Make(std::string_view name, CodePage& page, std::string& error);
  // Every name Make takes, "auto" not among them.
  static std::vector<std::string> Names();

  const std::string& Name() const { return name_; }
  CodePageFamily Family() const { return family_; }
  bool IsEbcdic() const { return family_ == CodePageFamily::kEbcdic; }
  // True for utf8: text bytes pass through (checked, not translated).
  bool IsUtf8() const { return utf8_; }

  // The byte that stands for these characters in this page.
  uint8_t Space() const { return space_; }
  uint8_t Digit(int d) const { return digit_[d]; }
  uint8_t Plus() const { return plus_; }
  uint8_t Minus() const { return minus_; }
  // The ASCII character of a byte, 0 when it has none (what the number
  // readers compare against); its Unicode code point, 0xFFFD for none.
  char ToAscii(uint8_t b) const { return ascii_[b]; }
  char32_t ToUnicode(uint8_t b) const { return unicode_[b]; }
  // The bytes' text appended to out as UTF-8.
  void AppendUtf8(std::string_view bytes, std::string& out) const;

  // What the decoder's fast paths need to know of a byte (ByteClass bits).
  enum ByteClass : uint8_t {
    kFixedForm = 1,  // stands for one character with a fixed UTF-8 form (all but utf8's bytes above 127)
    kPlainJson = 2,  // its UTF-8 form is the byte itself and a JSON string holds it unescaped
    kPlainCsv = 4,   // its UTF-8 form is the byte itself and not a comma, quote, CR or LF
    kCsvSpecial = 8, // its character is a comma, quote, CR or LF (the CSV field is quoted)
  };
  uint8_t Class(uint8_t b) const { return class_[b]; }
  // True when every byte below 128 stands for its ASCII character (the
  // ASCII family: ascii, latin1, utf8, cp437), so that text can be checked
  // 8 bytes at a time.
  bool AsciiBelow128() const { return ascii_below_128_; }
  // True when the digits are one zone with 0-9 in the low nibble (0x30-0x39,
  // 0xF0-0xF9), so that zoned numbers can be checked 8 bytes at a time.
  bool ZonedDigits() const { return zoned_digits_; }
  // The bytes' text inside a JSON string, written at P (room for 6 bytes a
  // byte); the end returned. Bytes of kFixedForm only.
  char* WriteJsonText(const uint8_t* bytes, size_t n, char* p) const {
    for (size_t i = 0; i < n; ++i) {
      const std::array<char, 8>& f = json_form_[bytes[i]];
      __builtin_memcpy(p, f.data(), 8);
      p += f[7];
    }
    return p;
  }
  // The bytes' text as UTF-8 at P (room for 3 bytes a byte and 1 over); the
  // end returned. Bytes of kFixedForm only.
  char* WriteUtf8(const uint8_t* bytes, size_t n, char* p) const {
    for (size_t i = 0; i < n; ++i) {
      const std::array<char, 4>& f = utf8_form_[bytes[i]];
      __builtin_memcpy(p, f.data(), 4);
      p += f[3];
    }
    return p;
  }

 private:
  std::string name_;
  CodePageFamily family_ = CodePageFamily::kAscii;
  bool utf8_ = false;
  uint8_t space_ = 0x20, plus_ = '+', minus_ = '-';
  std::array<uint8_t, 10> digit_{};
  std::array<char, 256> ascii_{};
  std::array<char32_t, 256> unicode_{};
  // The UTF-8 form of each byte: up to 3 bytes, then its length.
  std::array<std::array<char, 4>, 256> utf8_form_{};
  // The form of each byte inside a JSON string (escaped when it must be):
  // up to 6 bytes, its length in the last position.
  std::array<std::array<char, 8>, 256> json_form_{};
  std::array<uint8_t, 256> class_{};
  bool ascii_below_128_ = false;
  bool zoned_digits_ = false;
};

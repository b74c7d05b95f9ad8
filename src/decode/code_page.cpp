// The code pages of data files: each page's 256 characters looked up once
// when it is made (EBCDIC pages through the system's iconv), and the text
// of a field translated to UTF-8 through those tables.
#include "decode/code_page.h"

#include <iconv.h>

#include "common/code_page_437.h"

namespace {

struct PageName {
  const char* name;     // as the command line takes it
  const char* iconv;    // as the system's converter knows it; nullptr when built here
  CodePageFamily family;
};

constexpr PageName kPages[] = {
    {"ascii", nullptr, CodePageFamily::kAscii},     {"latin1", nullptr, CodePageFamily::kAscii},
    {"utf8", nullptr, CodePageFamily::kAscii},      {"cp437", nullptr, CodePageFamily::kAscii},
    {"cp037", "IBM037", CodePageFamily::kEbcdic},   {"cp273", "IBM273", CodePageFamily::kEbcdic},
    {"cp277", "IBM277", CodePageFamily::kEbcdic},   {"cp278", "IBM278", CodePageFamily::kEbcdic},
    {"cp280", "IBM280", CodePageFamily::kEbcdic},   {"cp284", "IBM284", CodePageFamily::kEbcdic},
    {"cp285", "IBM285", CodePageFamily::kEbcdic},   {"cp297", "IBM297", CodePageFamily::kEbcdic},
    {"cp500", "IBM500", CodePageFamily::kEbcdic},   {"cp871", "IBM871", CodePageFamily::kEbcdic},
    {"cp875", "IBM875", CodePageFamily::kEbcdic},   {"cp1047", "IBM1047", CodePageFamily::kEbcdic},
    {"cp1140", "IBM1140", CodePageFamily::kEbcdic}, {"cp1141", "IBM1141", CodePageFamily::kEbcdic},
    {"cp1142", "IBM1142", CodePageFamily::kEbcdic}, {"cp1143", "IBM1143", CodePageFamily::kEbcdic},
    {"cp1144", "IBM1144", CodePageFamily::kEbcdic}, {"cp1145", "IBM1145", CodePageFamily::kEbcdic},
    {"cp1146", "IBM1146", CodePageFamily::kEbcdic}, {"cp1147", "IBM1147", CodePageFamily::kEbcdic},
    {"cp1148", "IBM1148", CodePageFamily::kEbcdic}, {"cp1149", "IBM1149", CodePageFamily::kEbcdic},
};

constexpr char32_t kNoCharacter = 0xFFFD;

// The page's 256 characters through the system's converter, one byte at a
// time; a byte the converter rejects has no character. False when the
// converter does not know the page.
bool ConvertEachByte(const char* iconv_name, std::array<char32_t, 256>& unicode) {
  iconv_t cd = iconv_open("UTF-32BE", iconv_name);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  for (int b = 0; b < 256; ++b) {
    char in = static_cast<char>(b);
    unsigned char out[8] = {};
    char* in_p = &in;
    char* out_p = reinterpret_cast<char*>(out);
    size_t in_left = 1, out_left = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    size_t done = iconv(cd, &in_p, &in_left, &out_p, &out_left);
    if (done == static_cast<size_t>(-1) || sizeof out - out_left != 4) {
      unicode[b] = kNoCharacter;
    } else {
      unicode[b] = (char32_t{out[0]} << 24) | (char32_t{out[1]} << 16) | (char32_t{out[2]} << 8) | out[3];
    }
  }
  iconv_close(cd);
  return true;
}

// The characters of the pages built here without the converter.
void BuildLocalPage(std::string_view name, std::array<char32_t, 256>& unicode) {
  for (int b = 0; b < 256; ++b) {
    if (name == "cp437") {
      unicode[b] = code_page_437::kToUnicode[b];
    } else if (name == "latin1") {
      unicode[b] = static_cast<char32_t>(b);
    } else {  // ascii, and utf8 when a byte is read on its own
      unicode[b] = b < 0x80 ? static_cast<char32_t>(b) : kNoCharacter;
    }
  }
  // In data the bytes below 32 and 127 are the control characters, not the
  // graphics the text screen shows for them (byte 0 is LOW-VALUES).
  if (name == "cp437") {
    for (int b = 0; b < 32; ++b) unicode[b] = static_cast<char32_t>(b);
    unicode[0x7F] = 0x7F;
  }
}

// A code point below 0x10000 as UTF-8, its length in the last position.
std::array<char, 4> Utf8Form(char32_t c) {
  std::array<char, 4> f{};
  if (c < 0x80) {
    f[0] = static_cast<char>(c);
    f[3] = 1;
  } else if (c < 0x800) {
    f[0] = static_cast<char>(0xC0 | (c >> 6));
    f[1] = static_cast<char>(0x80 | (c & 0x3F));
    f[3] = 2;
  } else {
    f[0] = static_cast<char>(0xE0 | (c >> 12));
    f[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    f[2] = static_cast<char>(0x80 | (c & 0x3F));
    f[3] = 3;
  }
  return f;
}

// The length of the well-formed UTF-8 sequence at p (at most left bytes),
// or 0 and in bad the length of its longest well-formed beginning (at
// least 1), which stands for one replacement character.
size_t Utf8SequenceLength(const unsigned char* p, size_t left, size_t& bad) {
  unsigned char b = p[0];
  size_t need;
  unsigned char lo = 0x80, hi = 0xBF;  // the bounds of the second byte
  if (b >= 0xC2 && b <= 0xDF) {
    need = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    need = 3;
    if (b == 0xE0) lo = 0xA0;  // no overlong forms
    if (b == 0xED) hi = 0x9F;  // no surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    need = 4;
    if (b == 0xF0) lo = 0x90;
    if (b == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    bad = 1;
    return 0;
  }
  size_t i = 1;
  for (; i < need && i < left; ++i) {
    unsigned char c = p[i];
    if (i == 1 ? (c < lo || c > hi) : (c < 0x80 || c > 0xBF)) break;
  }
  if (i == need) return need;
  bad = i;
  return 0;
}

// The form of a character (its UTF-8 form F) inside a JSON string: as it
// is, or escaped as record_text::AppendJsonString escapes it.
std::array<char, 8> JsonForm(const std::array<char, 4>& f) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::array<char, 8> j{};
  auto c = static_cast<unsigned char>(f[0]);
  if (f[3] == 1 && (c == '"' || c == '\\')) {
    j = {'\\', static_cast<char>(c), 0, 0, 0, 0, 0, 2};
  } else if (f[3] == 1 && c < 0x20) {
    j = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15], 0, 6};
  } else {
    for (int i = 0; i < 4; ++i) j[i] = f[i];
    j[7] = f[3];
  }
  return j;
}

uint8_t ByteClassOf(const std::array<char, 4>& f, uint8_t b, bool utf8) {
  if (utf8 && b >= 0x80) return 0;
  uint8_t bits = CodePage::kFixedForm;
  bool same = f[3] == 1 && static_cast<uint8_t>(f[0]) == b;
  char c = f[3] == 1 ? f[0] : 0;
  bool csv_special = c == ',' || c == '"' || c == '\r' || c == '\n';
  if (same && b >= 0x20 && c != '"' && c != '\\') bits |= CodePage::kPlainJson;
  if (same && !csv_special) bits |= CodePage::kPlainCsv;
  if (csv_special) bits |= CodePage::kCsvSpecial;
  return bits;
}

constexpr char kReplacement[] = "\xEF\xBF\xBD";

void AppendCheckedUtf8(std::string_view bytes, std::string& out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size(), i = 0, run = 0;  // run: where the bytes to copy as they are began
  while (i < n) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    size_t bad = 0;
    size_t len = Utf8SequenceLength(p + i, n - i, bad);
    if (len != 0) {
      i += len;
      continue;
    }
    out.append(bytes.data() + run, i - run);
    out.append(kReplacement, 3);
    i += bad;
    run = i;
  }
  out.append(bytes.data() + run, n - run);
}

}  // namespace

bool CodePage::Make(std::string_view name, CodePage& page, std::string& error) {
  const PageName* found = nullptr;
  for (const PageName& p : kPages) {
    if (name == p.name) found = &p;
  }
  if (found == nullptr) {
    error = "unknown encoding '" + std::string(name) + "'";
    return false;
  }
  CodePage made;
  made.name_ = found->name;
  made.family_ = found->family;
  made.utf8_ = name == "utf8";
  if (found->iconv == nullptr) {
    BuildLocalPage(name, made.unicode_);
  } else if (!ConvertEachByte(found->iconv, made.unicode_)) {
    error = "encoding '" + std::string(name) + "' is not available: the system's converter does not know " +
            found->iconv;
    return false;
  }
  for (int b = 0; b < 256; ++b) {
    char32_t c = made.unicode_[b];
    made.ascii_[b] = c < 0x80 ? static_cast<char>(c) : 0;
    made.utf8_form_[b] = Utf8Form(c > 0xFFFF ? kNoCharacter : c);
    made.json_form_[b] = JsonForm(made.utf8_form_[b]);
    made.class_[b] = ByteClassOf(made.utf8_form_[b], static_cast<uint8_t>(b), made.utf8_);
  }
  made.ascii_below_128_ = true;
  for (int b = 0; b < 0x80; ++b) made.ascii_below_128_ = made.ascii_below_128_ && made.unicode_[b] == char32_t(b);
  // The bytes of the characters numbers are written with; in an ASCII
  // page they are the ASCII bytes.
  bool ascii = made.family_ == CodePageFamily::kAscii;
  auto byte_of = [&made, ascii](char c) -> int {
    if (ascii) return static_cast<unsigned char>(c);
    for (int b = 0; b < 256; ++b) {
      if (made.unicode_[b] == static_cast<char32_t>(c)) return b;
    }
    return -1;
  };
  int space = byte_of(' '), plus = byte_of('+'), minus = byte_of('-');
  bool complete = space >= 0 && plus >= 0 && minus >= 0;
  for (int d = 0; d < 10; ++d) {
    int b = byte_of(static_cast<char>('0' + d));
    complete = complete && b >= 0;
    made.digit_[d] = static_cast<uint8_t>(b);
  }
  if (!complete) {
    error = "encoding '" + std::string(name) + "' has no digits, space or signs";
    return false;
  }
  made.space_ = static_cast<uint8_t>(space);
  made.plus_ = static_cast<uint8_t>(plus);
  made.minus_ = static_cast<uint8_t>(minus);
  made.zoned_digits_ = (made.digit_[0] & 0x0F) == 0;
  for (int d = 0; d < 10; ++d) made.zoned_digits_ = made.zoned_digits_ && made.digit_[d] == made.digit_[0] + d;
  page = std::move(made);
  return true;
}

std::vector<std::string> CodePage::Names() {
  std::vector<std::string> names;
  for (const PageName& p : kPages) names.emplace_back(p.name);
  return names;
}

void CodePage::AppendUtf8(std::string_view bytes, std::string& out) const {
  if (utf8_) {
    AppendCheckedUtf8(bytes, out);
    return;
  }
  // Room for the longest form of every byte and the 4 bytes each step
  // writes; cut to what was written.
  size_t start = out.size();
  out.resize(start + bytes.size() * 3 + 1);
  char* end = WriteUtf8(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out.data() + start);
  out.resize(static_cast<size_t>(end - out.data()));
}

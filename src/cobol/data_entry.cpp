#include "cobol/data_entry.h"

#include <cstring>

namespace {

template <typename T>
void PUTLE(DATANAMEIMAGE& out, std::size_t at, T value) {
  auto u = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) out[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

template <typename T>
T GETLE(const DATANAMEIMAGE& in, std::size_t at) {
  std::make_unsigned_t<T> u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    u |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(in[at + i]) << (8 * i));
  return static_cast<T>(u);
}

template <std::size_t N>
void PUTTEXT(DATANAMEIMAGE& out, std::size_t at, const std::array<char, N>& f) {
  std::memcpy(out.data() + at, f.data(), N);
}

template <std::size_t N>
void GETTEXT(const DATANAMEIMAGE& in, std::size_t at, std::array<char, N>& f) {
  std::memcpy(f.data(), in.data() + at, N);
}

}  // namespace

DATANAMEIMAGE ENCODEDATANAME(const DATANAMETYPE& r) {
  DATANAMEIMAGE out;
  out.fill(' ');
  PUTTEXT(out, DN::LEVEL, r.LEVEL);
  PUTTEXT(out, DN::DATANAME, r.DATANAME);
  PUTTEXT(out, DN::PICTURE, r.PICTURE);
  PUTLE<int16_t>(out, DN::DATATYPE, r.DATATYPE);
  PUTLE<int16_t>(out, DN::DIGITS, r.DIGITS);
  PUTTEXT(out, DN::REDEFINES, r.REDEFINES);
  out[DN::REDEFINEFLAG] = r.REDEFINEFLAG;
  PUTLE<int32_t>(out, DN::SIZE, r.SIZE);
  PUTLE<int16_t>(out, DN::OCCURS, r.OCCURS);
  out[DN::ISSIGNED] = r.ISSIGNED;
  out[DN::SIGNSEPARATE] = r.SIGNSEPARATE;
  out[DN::SIGNLEADING] = r.SIGNLEADING;
  PUTLE<int32_t>(out, DN::OFFSET, r.OFFSET);
  PUTLE<int16_t>(out, DN::COMPSTORAGE, r.COMPSTORAGE);
  return out;
}

DATANAMETYPE DECODEDATANAME(const DATANAMEIMAGE& in) {
  DATANAMETYPE r{};
  GETTEXT(in, DN::LEVEL, r.LEVEL);
  GETTEXT(in, DN::DATANAME, r.DATANAME);
  GETTEXT(in, DN::PICTURE, r.PICTURE);
  r.DATATYPE = GETLE<int16_t>(in, DN::DATATYPE);
  r.DIGITS = GETLE<int16_t>(in, DN::DIGITS);
  GETTEXT(in, DN::REDEFINES, r.REDEFINES);
  r.REDEFINEFLAG = in[DN::REDEFINEFLAG];
  r.SIZE = GETLE<int32_t>(in, DN::SIZE);
  r.OCCURS = GETLE<int16_t>(in, DN::OCCURS);
  r.ISSIGNED = in[DN::ISSIGNED];
  r.SIGNSEPARATE = in[DN::SIGNSEPARATE];
  r.SIGNLEADING = in[DN::SIGNLEADING];
  r.OFFSET = GETLE<int32_t>(in, DN::OFFSET);
  r.COMPSTORAGE = GETLE<int16_t>(in, DN::COMPSTORAGE);
  return r;
}

std::string PICTURETEXT(const DATANAMETYPE& rec) {
  if (rec.WHOLEPICTURE.size() > rec.PICTURE.size() &&
      rec.WHOLEPICTURE.compare(0, rec.PICTURE.size(), rec.PICTURE.data(), rec.PICTURE.size()) == 0)
    return rec.WHOLEPICTURE;
  return FIELDTEXT(rec.PICTURE);
}

std::string DATANAMETOSTRING(const DATANAMETYPE& rec) {
  const DATANAMEIMAGE img = ENCODEDATANAME(rec);
  return std::string(reinterpret_cast<const char*>(img.data()), img.size());
}

DATANAMETYPE STRINGTODATANAME(const std::string& image) {
  DATANAMEIMAGE img;
  img.fill(' ');
  std::memcpy(img.data(), image.data(), image.size() < img.size() ? image.size() : img.size());
  return DECODEDATANAME(img);
}

namespace {
struct CASETABLES {
  std::array<char, 256> UP;
  std::array<char, 256> LOW;
  CASETABLES() {
    for (int i = 0; i < 256; ++i) UP[i] = LOW[i] = static_cast<char>(i);
    for (int c = 'a'; c <= 'z'; ++c) {
      UP[c] = static_cast<char>(c - 32);
      LOW[c - 32] = static_cast<char>(c);
    }
    const int pairs[7][2] = {{132, 142}, {148, 153}, {129, 154}, {130, 144}, {164, 165}, {134, 143}, {135, 128}};
    for (const auto& p : pairs) {
      UP[p[0]] = static_cast<char>(p[1]);
      LOW[p[1]] = static_cast<char>(p[0]);
    }
  }
};
const CASETABLES& TABLES() {
  static const CASETABLES t;
  return t;
}
}  // namespace

char UPCASECHAR(char c) { return TABLES().UP[static_cast<unsigned char>(c)]; }
char LOWCASECHAR(char c) { return TABLES().LOW[static_cast<unsigned char>(c)]; }

std::string UPCASE(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = UPCASECHAR(c);
  return out;
}

std::string LOWCASE(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = LOWCASECHAR(c);
  return out;
}

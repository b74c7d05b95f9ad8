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
  PUTTEXT(out, entry_offsets::kLevel, r.level);
  PUTTEXT(out, entry_offsets::kDataName, r.data_name);
  PUTTEXT(out, entry_offsets::kPicture, r.picture);
  PUTLE<int16_t>(out, entry_offsets::kDataType, r.data_type);
  PUTLE<int16_t>(out, entry_offsets::kDigits, r.digits);
  PUTTEXT(out, entry_offsets::kRedefines, r.redefines);
  out[entry_offsets::kRedefinesFlag] = r.redefines_flag;
  PUTLE<int32_t>(out, entry_offsets::kSize, r.size);
  PUTLE<int16_t>(out, entry_offsets::kOccurs, r.occurs);
  out[entry_offsets::kIsSigned] = r.is_signed;
  out[entry_offsets::kSignSeparate] = r.sign_separate;
  out[entry_offsets::kSignLeading] = r.sign_leading;
  PUTLE<int32_t>(out, entry_offsets::kOffset, r.offset);
  PUTLE<int16_t>(out, entry_offsets::kBinaryStorage, r.binary_storage);
  return out;
}

DATANAMETYPE DECODEDATANAME(const DATANAMEIMAGE& in) {
  DATANAMETYPE r{};
  GETTEXT(in, entry_offsets::kLevel, r.level);
  GETTEXT(in, entry_offsets::kDataName, r.data_name);
  GETTEXT(in, entry_offsets::kPicture, r.picture);
  r.data_type = GETLE<int16_t>(in, entry_offsets::kDataType);
  r.digits = GETLE<int16_t>(in, entry_offsets::kDigits);
  GETTEXT(in, entry_offsets::kRedefines, r.redefines);
  r.redefines_flag = in[entry_offsets::kRedefinesFlag];
  r.size = GETLE<int32_t>(in, entry_offsets::kSize);
  r.occurs = GETLE<int16_t>(in, entry_offsets::kOccurs);
  r.is_signed = in[entry_offsets::kIsSigned];
  r.sign_separate = in[entry_offsets::kSignSeparate];
  r.sign_leading = in[entry_offsets::kSignLeading];
  r.offset = GETLE<int32_t>(in, entry_offsets::kOffset);
  r.binary_storage = GETLE<int16_t>(in, entry_offsets::kBinaryStorage);
  return r;
}

std::string PICTURETEXT(const DATANAMETYPE& rec) {
  if (rec.full_picture.size() > rec.picture.size() &&
      rec.full_picture.compare(0, rec.picture.size(), rec.picture.data(), rec.picture.size()) == 0)
    return rec.full_picture;
  return FIELDTEXT(rec.picture);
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
  std::array<char, 256> upper;
  std::array<char, 256> lower;
  CASETABLES() {
    for (int i = 0; i < 256; ++i) upper[i] = lower[i] = static_cast<char>(i);
    for (int c = 'a'; c <= 'z'; ++c) {
      upper[c] = static_cast<char>(c - 32);
      lower[c - 32] = static_cast<char>(c);
    }
    const int pairs[7][2] = {{132, 142}, {148, 153}, {129, 154}, {130, 144}, {164, 165}, {134, 143}, {135, 128}};
    for (const auto& p : pairs) {
      upper[p[0]] = static_cast<char>(p[1]);
      lower[p[1]] = static_cast<char>(p[0]);
    }
  }
};
const CASETABLES& TABLES() {
  static const CASETABLES kTables;
  return kTables;
}
}  // namespace

char UPCASECHAR(char c) { return TABLES().upper[static_cast<unsigned char>(c)]; }
char LOWCASECHAR(char c) { return TABLES().lower[static_cast<unsigned char>(c)]; }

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

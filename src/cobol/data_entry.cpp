#include "cobol/data_entry.h"

#include <cstring>

namespace {

template <typename T>
void PutLittleEndian(DataEntryImage& out, std::size_t at, T value) {
  auto u = static_cast<std::make_unsigned_t<T>>(value);
  for (std::size_t i = 0; i < sizeof(T); ++i) out[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

template <typename T>
T GetLittleEndian(const DataEntryImage& in, std::size_t at) {
  std::make_unsigned_t<T> u = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    u |= static_cast<std::make_unsigned_t<T>>(static_cast<std::make_unsigned_t<T>>(in[at + i]) << (8 * i));
  return static_cast<T>(u);
}

template <std::size_t N>
void PutText(DataEntryImage& out, std::size_t at, const std::array<char, N>& f) {
  std::memcpy(out.data() + at, f.data(), N);
}

template <std::size_t N>
void GetTextField(const DataEntryImage& in, std::size_t at, std::array<char, N>& f) {
  std::memcpy(f.data(), in.data() + at, N);
}

}  // namespace

DataEntryImage EncodeEntry(const DataEntry& r) {
  DataEntryImage out;
  out.fill(' ');
  PutText(out, entry_offsets::kLevel, r.level);
  PutText(out, entry_offsets::kDataName, r.data_name);
  PutText(out, entry_offsets::kPicture, r.picture);
  PutLittleEndian<int16_t>(out, entry_offsets::kDataType, r.data_type);
  PutLittleEndian<int16_t>(out, entry_offsets::kDigits, r.digits);
  PutText(out, entry_offsets::kRedefines, r.redefines);
  out[entry_offsets::kRedefinesFlag] = r.redefines_flag;
  PutLittleEndian<int32_t>(out, entry_offsets::kSize, r.size);
  PutLittleEndian<int16_t>(out, entry_offsets::kOccurs, r.occurs);
  out[entry_offsets::kIsSigned] = r.is_signed;
  out[entry_offsets::kSignSeparate] = r.sign_separate;
  out[entry_offsets::kSignLeading] = r.sign_leading;
  PutLittleEndian<int32_t>(out, entry_offsets::kOffset, r.offset);
  PutLittleEndian<int16_t>(out, entry_offsets::kBinaryStorage, r.binary_storage);
  return out;
}

DataEntry DecodeEntry(const DataEntryImage& in) {
  DataEntry r{};
  GetTextField(in, entry_offsets::kLevel, r.level);
  GetTextField(in, entry_offsets::kDataName, r.data_name);
  GetTextField(in, entry_offsets::kPicture, r.picture);
  r.data_type = GetLittleEndian<int16_t>(in, entry_offsets::kDataType);
  r.digits = GetLittleEndian<int16_t>(in, entry_offsets::kDigits);
  GetTextField(in, entry_offsets::kRedefines, r.redefines);
  r.redefines_flag = in[entry_offsets::kRedefinesFlag];
  r.size = GetLittleEndian<int32_t>(in, entry_offsets::kSize);
  r.occurs = GetLittleEndian<int16_t>(in, entry_offsets::kOccurs);
  r.is_signed = in[entry_offsets::kIsSigned];
  r.sign_separate = in[entry_offsets::kSignSeparate];
  r.sign_leading = in[entry_offsets::kSignLeading];
  r.offset = GetLittleEndian<int32_t>(in, entry_offsets::kOffset);
  r.binary_storage = GetLittleEndian<int16_t>(in, entry_offsets::kBinaryStorage);
  return r;
}

std::string PictureText(const DataEntry& rec) {
  if (rec.full_picture.size() > rec.picture.size() &&
      rec.full_picture.compare(0, rec.picture.size(), rec.picture.data(), rec.picture.size()) == 0)
    return rec.full_picture;
  return FieldText(rec.picture);
}

std::string EntryToString(const DataEntry& rec) {
  const DataEntryImage img = EncodeEntry(rec);
  return std::string(reinterpret_cast<const char*>(img.data()), img.size());
}

DataEntry StringToEntry(const std::string& image) {
  DataEntryImage img;
  img.fill(' ');
  std::memcpy(img.data(), image.data(), image.size() < img.size() ? image.size() : img.size());
  return DecodeEntry(img);
}

namespace {
struct CaseTables {
  std::array<char, 256> upper;
  std::array<char, 256> lower;
  CaseTables() {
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
const CaseTables& SharedCaseTables() {
  static const CaseTables kTables;
  return kTables;
}
}  // namespace

char UpperCaseChar(char c) { return SharedCaseTables().upper[static_cast<unsigned char>(c)]; }
char LowerCaseChar(char c) { return SharedCaseTables().lower[static_cast<unsigned char>(c)]; }

std::string UpperCase(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = UpperCaseChar(c);
  return out;
}

std::string LowerCase(const std::string& text) {
  std::string out(text);
  for (char& c : out) c = LowerCaseChar(c);
  return out;
}

// The 97-byte image of a data description entry: encoding and decoding.
#include "cobol/data_entry.h"

#include <cstring>

#include "common/little_endian.h"

namespace {

// Converts a data description entry between its in-memory struct and its fixed byte image, and
// patches single numbers inside an image held as a string. EncodeEntry and DecodeEntry do the
// field-by-field work, and the string forms wrap them, so all paths share the offsets in
// entry_offsets. The members kept in memory only are not encoded, so an entry that goes through an
// image comes back with their initial values.
constexpr uint8_t kByteTrue = 255;
constexpr uint8_t kByteFalse = 0;

template <typename T>
void PutNumber(DataEntryImage& out, std::size_t at, T value) { little_endian::Put<T>(out.data() + at, value); }

template <typename T>
T GetNumber(const DataEntryImage& in, std::size_t at) { return little_endian::Get<T>(in.data() + at); }

// N is deduced from the field's array type, so the number of bytes copied always matches the field
// and no terminator is written.
template <std::size_t N>
void PutText(DataEntryImage& out, std::size_t at, const std::array<char, N>& f) {
  std::memcpy(out.data() + at, f.data(), N);
}

template <std::size_t N>
void GetText(const DataEntryImage& in, std::size_t at, std::array<char, N>& f) {
  std::memcpy(f.data(), in.data() + at, N);
}

uint8_t FlagByte(bool flag) { return flag ? kByteTrue : kByteFalse; }

// EncodeEntry writes each field with the width its offsets leave for it.
static_assert(sizeof(DataEntry::data_type) == sizeof(int16_t) && sizeof(DataEntry::binary_storage) == sizeof(int16_t));
static_assert(sizeof(DataEntry::has_redefines) == 1 && sizeof(DataEntry::is_signed) == 1);

}  // namespace

DataEntryImage EncodeEntry(const DataEntry& r) {
  // The fields cover the image end to end (checked in data_entry.h), so
  // every byte is set below.
  DataEntryImage out;
  PutText(out, entry_offsets::kLevel, r.level);
  PutText(out, entry_offsets::kDataName, r.data_name);
  PutText(out, entry_offsets::kPicture, r.picture);
  PutNumber<int16_t>(out, entry_offsets::kDataType, DataTypeCode(r.data_type));
  PutNumber<int16_t>(out, entry_offsets::kDigits, r.digits);
  PutText(out, entry_offsets::kRedefines, r.redefines);
  out[entry_offsets::kHasRedefines] = FlagByte(r.has_redefines);
  PutNumber<int32_t>(out, entry_offsets::kSize, r.size);
  PutNumber<int16_t>(out, entry_offsets::kOccurs, r.occurs);
  out[entry_offsets::kIsSigned] = FlagByte(r.is_signed);
  out[entry_offsets::kSignSeparate] = FlagByte(r.sign_separate);
  out[entry_offsets::kSignLeading] = FlagByte(r.sign_leading);
  PutNumber<int32_t>(out, entry_offsets::kOffset, r.offset);
  PutNumber<int16_t>(out, entry_offsets::kBinaryStorage, static_cast<int16_t>(r.binary_storage));
  return out;
}

DataEntry DecodeEntry(const DataEntryImage& in) {
  // Every field of the image is set below, and the in-memory fields have
  // their own initializers: nothing is cleared first.
  DataEntry r;
  GetText(in, entry_offsets::kLevel, r.level);
  GetText(in, entry_offsets::kDataName, r.data_name);
  GetText(in, entry_offsets::kPicture, r.picture);
  r.data_type = static_cast<DataType>(GetNumber<int16_t>(in, entry_offsets::kDataType));
  r.digits = GetNumber<int16_t>(in, entry_offsets::kDigits);
  GetText(in, entry_offsets::kRedefines, r.redefines);
  // Any nonzero byte counts as true, not just 255. A flag byte holding a blank (32) therefore
  // decodes as true, and encoding the entry again writes 255.
  r.has_redefines = in[entry_offsets::kHasRedefines] != kByteFalse;
  r.size = GetNumber<int32_t>(in, entry_offsets::kSize);
  r.occurs = GetNumber<int16_t>(in, entry_offsets::kOccurs);
  r.is_signed = in[entry_offsets::kIsSigned] != kByteFalse;
  r.sign_separate = in[entry_offsets::kSignSeparate] != kByteFalse;
  r.sign_leading = in[entry_offsets::kSignLeading] != kByteFalse;
  r.offset = GetNumber<int32_t>(in, entry_offsets::kOffset);
  r.binary_storage = static_cast<BinaryStorage>(GetNumber<int16_t>(in, entry_offsets::kBinaryStorage));
  return r;
}

// The result is a view into rec, so it must not outlive rec or a change to its picture. A
// 20-character full_picture is returned only while its first 15 characters equal the field; after
// the field is overwritten with another picture, the field wins. The field comes back with its
// padding blanks.
std::string_view PictureText(const DataEntry& rec) {
  const std::string_view field(rec.picture.data(), rec.picture.size());
  if (rec.full_picture.size() > field.size() && std::string_view(rec.full_picture).substr(0, field.size()) == field)
    return rec.full_picture;
  return field;
}

std::string EntryToString(const DataEntry& rec) {
  const DataEntryImage img = EncodeEntry(rec);
  // The length is passed explicitly because small integers leave zero bytes in the image, which
  // would otherwise end the string early.
  return std::string(reinterpret_cast<const char*>(img.data()), img.size());
}

DataEntry StringToEntry(std::string_view image) {
  DataEntryImage img;
  // Characters past the image size are ignored. In a short string the blanks also fill the numeric
  // fields, so a missing 16-bit number reads as 0x2020 (8224), not 0.
  const std::size_t n = image.size() < img.size() ? image.size() : img.size();
  std::memcpy(img.data(), image.data(), n);
  if (n < img.size()) std::memset(img.data() + n, ' ', img.size() - n);
  return DecodeEntry(img);
}

// Reads bytes 91 to 94 without checking the length, so the string must hold at least 95
// characters.
int32_t ImageOffset(const std::string& image) {
  return little_endian::Get<int32_t>(reinterpret_cast<const uint8_t*>(image.data()) + entry_offsets::kOffset);
}

void SetImageOffset(std::string& image, int32_t offset) {
  little_endian::Put<int32_t>(reinterpret_cast<uint8_t*>(image.data()) + entry_offsets::kOffset, offset);
}

// Overwrites bytes 82 to 85, which must already exist: the string is never grown.
void SetImageSize(std::string& image, int32_t size) {
  little_endian::Put<int32_t>(reinterpret_cast<uint8_t*>(image.data()) + entry_offsets::kSize, size);
}

// Only the type code in bytes 47 and 48 changes; size, digits and storage keep their values, so a
// caller must set those that depend on the type.
void SetImageDataType(std::string& image, DataType type) {
  little_endian::Put<int16_t>(reinterpret_cast<uint8_t*>(image.data()) + entry_offsets::kDataType, DataTypeCode(type));
}

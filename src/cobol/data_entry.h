// One data description entry: its fields in memory and its fixed 97-byte
// image in the work file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "cobol/blank_scan.h"
#include "cobol/data_type.h"
#include "common/binary_storage.h"
#include "common/letter_case.h"
#include "common/status.h"

// One data description entry. In memory the fields are plain members;
// on disk (the work file) a record is exactly kDataEntrySize bytes, written by
// EncodeEntry and read by DecodeEntry, integers little-endian, each flag a
// byte of 255 (true) or 0 (false).
struct DataEntry {
  std::array<char, 2> level;
  std::array<char, 30> data_name;
  std::array<char, 15> picture;
  DataType data_type;
  int16_t digits;
  std::array<char, 30> redefines;
  bool has_redefines;
  int32_t size;
  int16_t occurs;
  bool is_signed;
  bool sign_separate;
  bool sign_leading;
  int32_t offset;
  BinaryStorage binary_storage;
  // In memory only, never part of the 97-byte image: the picture string as
  // written when it is longer than the PICTURE field, so that its positions,
  // sign and display type come from all of it. Empty otherwise.
  std::string full_picture;
  // In memory only, for the layout of the record: the USAGE written on the
  // entry (kAlphanumeric for DISPLAY, kUnset for none), the bytes of a usage
  // that takes no picture (COMP-1 4, COMP-2 8, POINTER 8, INDEX 4,
  // BINARY-LONG 4, ...; else 0),
  // SYNCHRONIZED, and whether the entry has a SIGN clause of its own.
  DataType usage = DataType::kUnset;
  int16_t usage_size = 0;
  bool is_synchronized = false;
  bool has_sign_clause = false;
};

// The picture to analyse: full_picture when it belongs to this record (its
// start is the picture field), else the picture field.
std::string_view PictureText(const DataEntry& rec);

// Byte offsets of the fields in the 97-byte image.
namespace entry_offsets {
constexpr std::size_t kLevel = 0;
constexpr std::size_t kDataName = 2;
constexpr std::size_t kPicture = 32;
constexpr std::size_t kDataType = 47;
constexpr std::size_t kDigits = 49;
constexpr std::size_t kRedefines = 51;
constexpr std::size_t kHasRedefines = 81;
constexpr std::size_t kSize = 82;
constexpr std::size_t kOccurs = 86;
constexpr std::size_t kIsSigned = 88;
constexpr std::size_t kSignSeparate = 89;
constexpr std::size_t kSignLeading = 90;
constexpr std::size_t kOffset = 91;
constexpr std::size_t kBinaryStorage = 95;
constexpr std::size_t kEnd = 97;
}  // namespace entry_offsets

constexpr std::size_t kDataEntrySize = 97;
static_assert(entry_offsets::kEnd == kDataEntrySize, "a data-name record is 97 bytes");
static_assert(entry_offsets::kDataName == entry_offsets::kLevel + sizeof(DataEntry::level));
static_assert(entry_offsets::kPicture == entry_offsets::kDataName + sizeof(DataEntry::data_name));
static_assert(entry_offsets::kDataType == entry_offsets::kPicture + sizeof(DataEntry::picture));
static_assert(entry_offsets::kDigits == entry_offsets::kDataType + sizeof(DataEntry::data_type));
static_assert(entry_offsets::kRedefines == entry_offsets::kDigits + sizeof(DataEntry::digits));
static_assert(entry_offsets::kHasRedefines == entry_offsets::kRedefines + sizeof(DataEntry::redefines));
static_assert(entry_offsets::kSize == entry_offsets::kHasRedefines + sizeof(DataEntry::has_redefines));
static_assert(entry_offsets::kOccurs == entry_offsets::kSize + sizeof(DataEntry::size));
static_assert(entry_offsets::kIsSigned == entry_offsets::kOccurs + sizeof(DataEntry::occurs));
static_assert(entry_offsets::kSignSeparate == entry_offsets::kIsSigned + sizeof(DataEntry::is_signed));
static_assert(entry_offsets::kSignLeading == entry_offsets::kSignSeparate + sizeof(DataEntry::sign_separate));
static_assert(entry_offsets::kOffset == entry_offsets::kSignLeading + sizeof(DataEntry::sign_leading));
static_assert(entry_offsets::kBinaryStorage == entry_offsets::kOffset + sizeof(DataEntry::offset));
static_assert(entry_offsets::kEnd == entry_offsets::kBinaryStorage + sizeof(DataEntry::binary_storage));

using DataEntryImage = std::array<uint8_t, kDataEntrySize>;

DataEntryImage EncodeEntry(const DataEntry& rec);
DataEntry DecodeEntry(const DataEntryImage& image);
// The record as the 97-character string the work file routine carries.
std::string EntryToString(const DataEntry& rec);
// A string shorter than 97 characters is read as if padded with blanks.
DataEntry StringToEntry(std::string_view image);
// One field of a whole record image read or set in place, every other byte
// kept: what decoding the image, changing the field and encoding it again
// gives, without the two copies.
int32_t ImageOffset(const std::string& image);
void SetImageOffset(std::string& image, int32_t offset);
void SetImageSize(std::string& image, int32_t size);
void SetImageDataType(std::string& image, DataType type);

// Fixed-width text fields: left-justified, blank-padded, cut on the right.
template <std::size_t N>
void SetField(std::array<char, N>& field, const std::string& value) {
  for (std::size_t i = 0; i < N; ++i) field[i] = i < value.size() ? value[i] : ' ';
}
template <std::size_t N>
std::string FieldText(const std::array<char, N>& field) {
  return std::string(field.data(), N);
}
// The field's text without the blanks that pad it (most of a name field,
// and all of an unused one, is blank).
template <std::size_t N>
std::string_view TrimmedField(const std::array<char, N>& field) {
  const std::string_view text(field.data(), N);
  return text.substr(0, blank_scan::LengthWithoutTrailingBlanks(text));
}

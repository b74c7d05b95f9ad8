// Shared record types and named constants of the analyser.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// Flags held in 16-bit integers.
constexpr int16_t kTrue = -1;
constexpr int16_t kFalse = 0;
// Flags stored inside records.
constexpr uint8_t kByteTrue = 255;
constexpr uint8_t kByteFalse = 0;

// Status codes: one 16-bit status passed from step to step of a job.
constexpr int16_t kOk = 0;
constexpr int16_t kBadLevel = 1;
constexpr int16_t kBadDataName = 2;
constexpr int16_t kBadPicture = 3;
constexpr int16_t kNullLine = 4;
constexpr int16_t kOccursWithoutNumber = 5;
constexpr int16_t kBadRedefinesName = 6;
constexpr int16_t kMissingPictureClause = 7;
constexpr int16_t kNoMoreData = 8;
constexpr int16_t kInvalidComp5Picture = 9;
// An OCCURS count above 32767: the record's 16-bit field cannot hold it,
// so the layout of that record cannot be reported.
constexpr int16_t kOccursTooLarge = 10;
constexpr int16_t kNoCobolFileSelected = 20;
constexpr int16_t kEmptyInputFile = 25;
constexpr int16_t kLogicalEof = 30;
constexpr int16_t kInputFileNotFound = 35;

namespace exit_code {
constexpr int16_t kBadCommandLine = 8;
}

// Data type codes.
constexpr int16_t kAlphanumeric = 1;
constexpr int16_t kNumeric = 2;
constexpr int16_t kEditedNumeric = 3;
constexpr int16_t kComp = 4;
constexpr int16_t kComp1 = 5;
constexpr int16_t kComp2 = 6;
constexpr int16_t kComp3 = 7;
constexpr int16_t kComp4 = 8;
constexpr int16_t kComp5 = 9;
constexpr int16_t kCompX = 10;
constexpr int16_t kRenames = 11;
constexpr int16_t kCondition = 12;
constexpr int16_t kGroupItem = 13;
constexpr int16_t kGroupComp = 14;
constexpr int16_t kGroupComp1 = 15;
constexpr int16_t kGroupComp2 = 16;
constexpr int16_t kGroupComp3 = 17;
constexpr int16_t kGroupComp4 = 18;
constexpr int16_t kGroupComp5 = 19;
constexpr int16_t kGroupCompX = 20;
constexpr int16_t kPackedDecimal = 21;
constexpr int16_t kGroupPackedDecimal = 22;
constexpr int16_t kMaxDataTypes = 25;

// Storage rule for USAGE BINARY and COMP items.
constexpr int16_t kByteStorage = 101;
constexpr int16_t kWordStorage = 102;

// Two blank bytes read as a 16-bit integer: the type of a record no parse has set.
constexpr int16_t kUnsetDataType = 8224;

// One data description entry. In memory the fields are plain members;
// on disk (the work file) a record is exactly DATANAMESIZE bytes, written by
// EncodeEntry and read by DecodeEntry, integers little-endian.
struct DataEntry {
  std::array<char, 2> level;
  std::array<char, 30> data_name;
  std::array<char, 15> picture;
  int16_t data_type;
  int16_t digits;
  std::array<char, 30> redefines;
  uint8_t redefines_flag;
  int32_t size;
  int16_t occurs;
  uint8_t is_signed;
  uint8_t sign_separate;
  uint8_t sign_leading;
  int32_t offset;
  int16_t binary_storage;
  // In memory only, never part of the 97-byte image: the picture string as
  // written when it is longer than the PICTURE field, so that its positions,
  // sign and display type come from all of it. Empty otherwise.
  std::string full_picture;
};

// The picture to analyse: WHOLEPICTURE when it belongs to this record (its
// start is the PICTURE field), else the PICTURE field.
std::string PictureText(const DataEntry& rec);

// Byte offsets of the fields in the 97-byte image.
namespace entry_offsets {
constexpr std::size_t kLevel = 0;
constexpr std::size_t kDataName = 2;
constexpr std::size_t kPicture = 32;
constexpr std::size_t kDataType = 47;
constexpr std::size_t kDigits = 49;
constexpr std::size_t kRedefines = 51;
constexpr std::size_t kRedefinesFlag = 81;
constexpr std::size_t kSize = 82;
constexpr std::size_t kOccurs = 86;
constexpr std::size_t kIsSigned = 88;
constexpr std::size_t kSignSeparate = 89;
constexpr std::size_t kSignLeading = 90;
constexpr std::size_t kOffset = 91;
constexpr std::size_t kBinaryStorage = 95;
constexpr std::size_t kEnd = 97;
}  // namespace DN

constexpr std::size_t kDataEntrySize = 97;
static_assert(entry_offsets::kEnd == kDataEntrySize, "a data-name record is 97 bytes");
static_assert(entry_offsets::kDataName == entry_offsets::kLevel + sizeof(DataEntry::level));
static_assert(entry_offsets::kPicture == entry_offsets::kDataName + sizeof(DataEntry::data_name));
static_assert(entry_offsets::kDataType == entry_offsets::kPicture + sizeof(DataEntry::picture));
static_assert(entry_offsets::kDigits == entry_offsets::kDataType + sizeof(DataEntry::data_type));
static_assert(entry_offsets::kRedefines == entry_offsets::kDigits + sizeof(DataEntry::digits));
static_assert(entry_offsets::kRedefinesFlag == entry_offsets::kRedefines + sizeof(DataEntry::redefines));
static_assert(entry_offsets::kSize == entry_offsets::kRedefinesFlag + sizeof(DataEntry::redefines_flag));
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
DataEntry StringToEntry(const std::string& image);

// Fixed-width text fields: left-justified, blank-padded, cut on the right.
template <std::size_t N>
void SetField(std::array<char, N>& field, const std::string& value) {
  for (std::size_t i = 0; i < N; ++i) field[i] = i < value.size() ? value[i] : ' ';
}
template <std::size_t N>
std::string FieldText(const std::array<char, N>& field) {
  return std::string(field.data(), N);
}

// Letter case, one rule everywhere text is compared or shown: a-z and A-Z
// plus the code page 437 pairs 132/142, 148/153, 129/154, 130/144, 164/165,
// 134/143 and 135/128.
char UpperCaseChar(char c);
char LowerCaseChar(char c);
std::string UpperCase(const std::string& text);
std::string LowerCase(const std::string& text);

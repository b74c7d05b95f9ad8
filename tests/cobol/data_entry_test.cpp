// The 97-byte image of an entry: field offsets, little-endian numbers and flag bytes.
#include <gtest/gtest.h>

#include "cobol/data_entry.h"

TEST(DataNameRecord, EncodesFieldsLittleEndianAtFixedOffsets) {
  DataEntry r{};
  SetField(r.level, "05");
  SetField(r.data_name, "AMOUNT");
  SetField(r.picture, "S9(5)V99");
  SetField(r.redefines, "");
  r.data_type = DataType::kNumeric;
  r.digits = 7;
  r.has_redefines = false;
  r.size = 0x01020304;
  r.occurs = 12;
  r.is_signed = true;
  r.sign_separate = false;
  r.sign_leading = true;
  r.offset = -2;
  r.binary_storage = BinaryStorage::kUnset;
  const DataEntryImage img = EncodeEntry(r);
  EXPECT_EQ(std::string(img.begin(), img.begin() + 2), "05");
  EXPECT_EQ(std::string(img.begin() + 32, img.begin() + 47), "S9(5)V99       ");
  EXPECT_EQ(img[47], 2);
  EXPECT_EQ(img[48], 0);
  EXPECT_EQ(img[82], 0x04);
  EXPECT_EQ(img[85], 0x01);
  EXPECT_EQ(img[86], 0x0C);
  EXPECT_EQ(img[87], 0x00);
  EXPECT_EQ(img[88], 255);
  EXPECT_EQ(img[90], 255);
  EXPECT_EQ(img[91], 0xFE);
  EXPECT_EQ(img[94], 0xFF);
  const DataEntry back = DecodeEntry(img);
  EXPECT_EQ(EntryToString(back), EntryToString(r));
  EXPECT_EQ(back.offset, -2);
  EXPECT_EQ(back.size, 0x01020304);
  EXPECT_EQ(EntryToString(r).size(), 97u);
}

// Only the image's fields come back from it: the in-memory fields of a
// decoded entry are those of a new entry, and a short image reads as padded
// with blanks.
TEST(DataNameRecord, DecodingGivesTheImageFieldsOnly) {
  DataEntry r{};
  SetField(r.level, "10");
  SetField(r.data_name, "TOTAL");
  SetField(r.picture, "9(15)V9(15)");
  r.full_picture = "9(15)V9(15)-EXTRA";
  r.data_type = DataType::kComp3;
  r.usage = DataType::kComp3;
  r.usage_size = 8;
  r.is_synchronized = true;
  r.has_sign_clause = true;
  r.size = 16;
  const DataEntry back = DecodeEntry(EncodeEntry(r));
  const DataEntry fresh{};
  EXPECT_EQ(back.data_type, DataType::kComp3);
  EXPECT_EQ(back.size, 16);
  EXPECT_EQ(back.full_picture, "");
  EXPECT_EQ(back.usage, fresh.usage);
  EXPECT_EQ(back.usage_size, fresh.usage_size);
  EXPECT_EQ(back.is_synchronized, fresh.is_synchronized);
  EXPECT_EQ(back.has_sign_clause, fresh.has_sign_clause);

  const DataEntry short_image = StringToEntry("05SHORT");
  EXPECT_EQ(FieldText(short_image.level), "05");
  EXPECT_EQ(FieldText(short_image.data_name), "SHORT" + std::string(25, ' '));
  EXPECT_EQ(FieldText(short_image.redefines), std::string(30, ' '));
  EXPECT_EQ(short_image.size, 0x20202020);  // blanks, read as a number
}

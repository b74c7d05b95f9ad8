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

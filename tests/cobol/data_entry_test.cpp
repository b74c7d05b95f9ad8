#include <gtest/gtest.h>

#include "cobol/data_entry.h"

TEST(DataNameRecord, EncodesFieldsLittleEndianAtFixedOffsets) {
  DATANAMETYPE r{};
  SETFIELD(r.LEVEL, "05");
  SETFIELD(r.DATANAME, "AMOUNT");
  SETFIELD(r.PICTURE, "S9(5)V99");
  SETFIELD(r.REDEFINES, "");
  r.DATATYPE = NUMERIC;
  r.DIGITS = 7;
  r.REDEFINEFLAG = 0;
  r.SIZE = 0x01020304;
  r.OCCURS = 12;
  r.ISSIGNED = 255;
  r.SIGNSEPARATE = 0;
  r.SIGNLEADING = 255;
  r.OFFSET = -2;
  r.COMPSTORAGE = 0;
  const DATANAMEIMAGE img = ENCODEDATANAME(r);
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
  const DATANAMETYPE back = DECODEDATANAME(img);
  EXPECT_EQ(DATANAMETOSTRING(back), DATANAMETOSTRING(r));
  EXPECT_EQ(back.OFFSET, -2);
  EXPECT_EQ(back.SIZE, 0x01020304);
  EXPECT_EQ(DATANAMETOSTRING(r).size(), 97u);
}

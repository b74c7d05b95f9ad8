// Numbers as the driver's messages show them.
#include <gtest/gtest.h>

#include "common/number_text.h"

namespace {

// Checks that counts are padded and grouped with commas, and that signed numbers keep one leading
// column for the sign.
TEST(Messages, CountIsRightAlignedWithThousandsSeparators) {
  // Seven characters is the least width, not a limit: 1000 gets two blanks, while 1234567 grows to
  // nine.
  const std::pair<int32_t, std::string> cases[] = {
      {0, "      0"},         {12, "     12"},         {999, "    999"},         {1000, "  1,000"},
      {40000, " 40,000"},      {999999, "999,999"},      {1234567, "1,234,567"}, {9999999, "9,999,999"},
      {12345678, "12,345,678"}, {2147483647, "2,147,483,647"},
  };
  for (const auto& [n, text] : cases) EXPECT_EQ(number_text::Count(n), text) << n;
}

TEST(Messages, SignedNumbersKeepASignPosition) {
  EXPECT_EQ(number_text::Signed(25), " 25");
  EXPECT_EQ(number_text::Signed(0), " 0");
  EXPECT_EQ(number_text::Signed(-3), "-3");
}

}  // namespace

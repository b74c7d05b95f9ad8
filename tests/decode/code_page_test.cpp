// Code pages: the characters of known bytes in each page, the bytes numbers
// are written with, and the UTF-8 checking of the utf8 page.
#include <gtest/gtest.h>

#include <string>

#include "decode/code_page.h"

namespace {

// Checks CodePage against tables of known bytes, in both directions a caller meets: one byte at a
// time through ToUnicode and ToAscii, and whole strings through AppendUtf8. Each test gets its
// page from this helper, which records a failure with Make's error text but still returns the
// page, so later checks run on it even when Make failed. Every name that Names lists is also built
// and asked for its space, sign and digit bytes. The utf8 page has a test of its own, because
// there a character can span several bytes.
CodePage Page(const std::string& name) {
  CodePage page;
  std::string error;
  EXPECT_TRUE(CodePage::Make(name, page, error)) << name << ": " << error;
  return page;
}

// The "<" already in the string shows that AppendUtf8 adds to its output and does not replace it;
// every expected text therefore starts with "<".
std::string Utf8(const CodePage& page, const std::string& bytes) {
  std::string out = "<";
  page.AppendUtf8(bytes, out);
  return out;
}

}  // namespace

TEST(CodePage, KnownCharactersOfEachPage) {
  struct Case {
    const char* page;
    uint8_t byte;
    char32_t character;
  } cases[] = {
      {"cp037", 0xC1, U'A'},     {"cp037", 0xF0, U'0'},     {"cp037", 0x40, U' '},    {"cp037", 0xBA, U'['},
      {"cp037", 0x5B, U'$'},     {"cp037", 0x9F, 0x00A4},   {"cp1047", 0xAD, U'['},   {"cp1047", 0xBA, 0x00DD},
      {"cp273", 0xB5, U'@'},     {"cp1140", 0x9F, 0x20AC},  {"cp1140", 0xC1, U'A'},   {"cp500", 0x4A, U'['},
      {"cp875", 0x41, 0x0391},   {"cp1047", 0x15, 0x0085},  {"cp037", 0x25, U'\n'},   {"ascii", 0x41, U'A'},
      {"ascii", 0x80, 0xFFFD},   {"ascii", 0xFF, 0xFFFD},   {"latin1", 0xE9, 0x00E9}, {"latin1", 0xA4, 0x00A4},
      {"cp437", 0x82, 0x00E9},   {"cp437", 0xDB, 0x2588},   {"cp437", 0x09, U'\t'},   {"cp437", 0x00, 0},
      {"utf8", 0x41, U'A'},      {"utf8", 0xC3, 0xFFFD},
  };
  for (const Case& c : cases) {
    CodePage page = Page(c.page);
    EXPECT_EQ(page.ToUnicode(c.byte), c.character) << c.page << " byte " << int{c.byte};
    // ToAscii must give 0 for a character outside ASCII: cp1140 byte 0x9F is U+20AC, so 0 is
    // expected, while 0xC1 gives 'A'. A real NUL, as in cp437 byte 0x00, gives 0 as well.
    char ascii = c.character < 0x80 ? static_cast<char>(c.character) : 0;
    EXPECT_EQ(page.ToAscii(c.byte), ascii) << c.page << " byte " << int{c.byte};
  }
}

TEST(CodePage, EveryNameBuildsWithItsNumberBytes) {
  ASSERT_EQ(CodePage::Names().size(), 26u);
  for (const std::string& name : CodePage::Names()) {
    CodePage page = Page(name);
    EXPECT_EQ(page.Name(), name);
    // A new page that is not EBCDIC must be added to this list, or the byte checks below expect
    // 0x40, 0x4E and 0xF0 of it.
    bool ebcdic = name != "ascii" && name != "latin1" && name != "utf8" && name != "cp437";
    EXPECT_EQ(page.IsEbcdic(), ebcdic) << name;
    EXPECT_EQ(page.IsUtf8(), name == "utf8");
    EXPECT_EQ(page.Space(), ebcdic ? 0x40 : 0x20) << name;
    EXPECT_EQ(page.Plus(), ebcdic ? 0x4E : '+') << name;
    EXPECT_EQ(page.Minus(), ebcdic ? 0x60 : '-') << name;
    for (int d = 0; d < 10; ++d) EXPECT_EQ(page.Digit(d), (ebcdic ? 0xF0 : 0x30) + d) << name;
  }
}

TEST(CodePage, UnknownNameIsAnError) {
  CodePage page;
  std::string error;
  EXPECT_FALSE(CodePage::Make("cp9999", page, error));
  EXPECT_NE(error.find("cp9999"), std::string::npos);
  EXPECT_FALSE(CodePage::Make("auto", page, error));
}

TEST(CodePage, TranslatesToUtf8AfterWhatIsThere) {
  EXPECT_EQ(Utf8(Page("cp037"), "\xC1\xC2\xC3\x40\xF1"), "<ABC 1");
  EXPECT_EQ(Utf8(Page("cp1140"), "\x9F"), "<\xE2\x82\xAC");
  EXPECT_EQ(Utf8(Page("cp273"), "\xB5\x4A"), "<@\xC3\x84");  // @ and A-umlaut
  EXPECT_EQ(Utf8(Page("latin1"), "caf\xE9"), "<caf\xC3\xA9");
  EXPECT_EQ(Utf8(Page("ascii"), "a\x80z"), "<a\xEF\xBF\xBDz");
  EXPECT_EQ(Utf8(Page("cp437"), "\x82\xB0"), "<\xC3\xA9\xE2\x96\x91");
  EXPECT_EQ(Utf8(Page("cp037"), ""), "<");
}

// A sequence cut short becomes one replacement, so E2 82 before "z" gives one. Where the second
// byte can't follow the first, as A0 after ED, each byte is replaced by itself, giving three for
// ED A0 80.
TEST(CodePage, Utf8PassesValidTextAndReplacesEachBadSequence) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    std::string in, out;
  } cases[] = {
      {"plain", "plain"},
      {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {"a\xC3", "a" + fffd},                  // cut short at the end
      {"\xE2\x82z", fffd + "z"},               // cut short before a plain byte: one replacement
      {"\xC0\x80", fffd + fffd},              // overlong
      {"\xED\xA0\x80", fffd + fffd + fffd},  // a surrogate
      {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
      {"\x80x\xFF", fffd + "x" + fffd},
  };
  CodePage utf8 = Page("utf8");
  for (const Case& c : cases) EXPECT_EQ(Utf8(utf8, c.in), "<" + c.out) << c.in;
}

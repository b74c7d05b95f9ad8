#include "ui/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace {

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SCREEN::RESET();
    KEYBOARD::RESET();
    SOUND::RESET();
    EDITU::RESET();
  }
  void TearDown() override { KEYBOARD::RESET(); }

  // Edits text in a field at row 5, column 10 with the keys given; returns
  // the text handed back.
  std::string RUN(std::string text, int16_t size, std::vector<int16_t> keys, int16_t& key, int16_t upper = 0) {
    SCREEN::SETATTRIBUTE(63);
    SCREEN::LOCATE(5, 1);
    KEYBOARD::PUSHKEYS(keys);
    EDITSTRING(text, 10, size, key, upper);
    EXPECT_EQ(KEYBOARD::UNDERRUNS(), 0) << "the editor read more keys than the script holds";
    return text;
  }
};

TEST_F(EditTest, KeyScripts) {
  struct CASE {
    const char* name;
    std::string text;
    int16_t size;
    bool overtype;  // Insert pressed in an earlier call
    std::vector<int16_t> keys;
    std::string want;
    int16_t wantcol;  // cursor column on return
    int16_t wantkey;
    int beeps;
  } cases[] = {
      {"enter at once cuts long text", "ABCDEFGH", 5, false, {CR}, "ABCDE", 10, CR, 0},
      {"short text comes back padded", "AB", 5, false, {ESCAPE}, "AB   ", 10, ESCAPE, 0},
      {"insert at start shifts right", "ABC", 5, false, {'x', CR}, "xABC ", 11, CR, 0},
      {"insert into full field drops last", "ABCDE", 5, false, {RIGHTARROW, 'x', CR}, "AxBCD", 12, CR, 0},
      {"overtype replaces", "ABC", 5, true, {'x', 'y', DOWNARROW}, "xyC  ", 12, DOWNARROW, 0},
      {"last position keeps replacing", "", 3, false, {'a', 'b', 'c', 'd', 'e', UPARROW}, "abe", 12, UPARROW, 0},
      {"backspace at start beeps", "ABC", 5, false, {DBSPACE, CR}, "ABC  ", 10, CR, 1},
      {"backspace in insert closes gap", "ABCD", 5, false, {RIGHTARROW, RIGHTARROW, DBSPACE, CR}, "ACD  ", 11, CR, 0},
      {"backspace in overtype blanks", "ABCD", 5, true, {RIGHTARROW, RIGHTARROW, DBSPACE, CR}, "A CD ", 11, CR, 0},
      {"delete pulls rest left", "ABCD", 5, false, {RIGHTARROW, DELETE, CR}, "ACD  ", 11, CR, 0},
      {"delete at last position blanks it", "ABCDE", 5, true, {ENDKEY, DELETE, CR}, "ABCD ", 14, CR, 0},
      {"left at start beeps", "AB", 3, false, {LEFTARROW, CR}, "AB ", 10, CR, 1},
      {"right at end beeps", "AB", 3, false, {RIGHTARROW, RIGHTARROW, RIGHTARROW, CR}, "AB ", 12, CR, 1},
      {"end after last non-blank", "AB D", 8, false, {ENDKEY, CR}, "AB D    ", 14, CR, 0},
      {"end on blank field", "", 8, false, {ENDKEY, CR}, "        ", 10, CR, 0},
      {"end on full field", "ABCDE", 5, false, {ENDKEY, CR}, "ABCDE", 14, CR, 0},
      {"home goes to start", "ABC", 5, false, {ENDKEY, HOME, 'z', CR}, "zABC ", 11, CR, 0},
      {"tab ends without inserting", "AB", 4, false, {'q', TABKEY}, "qAB ", 11, TABKEY, 0},
      {"shift tab ends", "AB", 4, false, {SHIFTTAB}, "AB  ", 10, SHIFTTAB, 0},
      {"alt d ends", "AB", 4, false, {ALTD}, "AB  ", 10, ALTD, 0},
      {"f10 ends", "AB", 4, false, {F10KEY}, "AB  ", 10, F10KEY, 0},
      {"page down ends", "AB", 4, false, {PAGEDOWN}, "AB  ", 10, PAGEDOWN, 0},
      {"control character ends", "AB", 4, false, {1}, "AB  ", 10, 1, 0},
      {"255 ends", "AB", 4, false, {255}, "AB  ", 10, 255, 0},
      {"254 is typed", "", 2, false, {254, CR}, "\xFE ", 11, CR, 0},
      {"insert toggles to overtype", "ABC", 4, false, {INSERT, 'x', CR}, "xBC ", 11, CR, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.overtype) {
      int16_t k;
      RUN("", 1, {INSERT, CR}, k);
      SOUND::RESET();
    }
    int16_t key = 0;
    std::string got = RUN(c.text, c.size, c.keys, key);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(key, c.wantkey);
    EXPECT_EQ(SCREEN::CURSORROW(), 5);
    EXPECT_EQ(SCREEN::CURSORCOL(), c.wantcol);
    EXPECT_EQ(SOUND::BEEPS(), c.beeps);
    // The screen shows the field as returned, in the caller's attribute.
    EXPECT_EQ(SCREEN::TEXTAT(5, 10, static_cast<int16_t>(9 + c.size)), c.want);
    EXPECT_EQ(SCREEN::ATTRAT(5, 10), 63);
    EXPECT_EQ(SCREEN::CHARAT(5, static_cast<int16_t>(10 + c.size)), ' ');
  }
}

TEST_F(EditTest, UpperCasesTypedCharactersWithCodePagePairs) {
  int16_t key = 0;
  EXPECT_EQ(RUN("", 5, {'y', 0x84, 0x87, 0x94, 'Z', CR}, key, TRUE), "Y\x8E\x80\x99Z");
  EXPECT_EQ(RUN("", 2, {'y', 0x84, CR}, key, FALSE), "y\x84");
}

TEST_F(EditTest, TypedLowerCaseYIsReportedAsCapitalY) {
  int16_t key = 0, seen = 0;
  std::string text;
  SCREEN::LOCATE(5, 1);
  KEYBOARD::PUSHKEYS({'y'});
  KEYBOARD::SETIDLEHOOK([&] {
    seen = key;  // the code of the key just handled
    KEYBOARD::PUSHKEYS({TABKEY});
  });
  EDITSTRING(text, 10, 1, key, TRUE);
  KEYBOARD::SETIDLEHOOK(nullptr);
  EXPECT_EQ(seen, 89);
  EXPECT_EQ(text, "Y");
  EXPECT_EQ(key, TABKEY);
}

TEST_F(EditTest, InsertModeCarriesOverAndSetsTheCursorShape) {
  SCREEN::SETCURSORSHAPE(6, 7);
  int16_t key = 0, top = 0, bottom = 0;
  EXPECT_EQ(EDITU::INSERTING(), TRUE);
  KEYBOARD::SETIDLEHOOK([&] {
    SCREEN::GETCURSORSHAPE(top, bottom);
    KEYBOARD::PUSHKEYS({CR});
  });
  std::string text = "AB";
  SCREEN::LOCATE(5, 1);
  EDITSTRING(text, 10, 4, key, FALSE);
  EXPECT_EQ(top, 6);  // insert: thin underline, scan lines 6-7
  EXPECT_EQ(bottom, 7);
  KEYBOARD::PUSHKEYS({INSERT});
  EDITSTRING(text, 10, 4, key, FALSE);
  EXPECT_EQ(top, 3);  // overtype: lower half, 3-7
  EXPECT_EQ(EDITU::INSERTING(), FALSE);
  // The next call starts in overtype mode.
  KEYBOARD::PUSHKEYS({'x'});
  EDITSTRING(text, 10, 4, key, FALSE);
  EXPECT_EQ(text, "xB  ");
  EXPECT_EQ(top, 3);
  // The caller's shape comes back on return, the cursor still shown.
  SCREEN::GETCURSORSHAPE(top, bottom);
  EXPECT_EQ(top, 6);
  EXPECT_EQ(bottom, 7);
  EXPECT_TRUE(SCREEN::CURSORVISIBLE());
  KEYBOARD::SETIDLEHOOK(nullptr);
}

TEST_F(EditTest, MonochromeAdapterUsesItsLargerCell) {
  SCREEN::SETVIDEOMODE(SCREEN::MONOMODE);
  int16_t key = 0, top = 0, bottom = 0;
  KEYBOARD::PUSHKEYS({INSERT});
  KEYBOARD::SETIDLEHOOK([&] {
    SCREEN::GETCURSORSHAPE(top, bottom);
    KEYBOARD::PUSHKEYS({CR});
  });
  std::string text;
  SCREEN::LOCATE(5, 1);
  EDITSTRING(text, 10, 4, key, FALSE);
  EXPECT_EQ(top, 6);
  EXPECT_EQ(bottom, 12);
  KEYBOARD::SETIDLEHOOK(nullptr);
}

}  // namespace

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
    text_screen::Reset();
    keyboard::Reset();
    sound::Reset();
    field_editor::Reset();
  }
  void TearDown() override { keyboard::Reset(); }

  // Edits text in a field at row 5, column 10 with the keys given; returns
  // the text handed back.
  std::string Run(std::string text, int16_t size, std::vector<int16_t> keys, int16_t& key, int16_t upper = 0) {
    text_screen::SetAttribute(63);
    text_screen::MoveCursor(5, 1);
    keyboard::PushKeys(keys);
    EditField(text, 10, size, key, upper);
    EXPECT_EQ(keyboard::UnderrunCount(), 0) << "the editor read more keys than the script holds";
    return text;
  }
};

TEST_F(EditTest, KeyScripts) {
  struct Case {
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
      {"enter at once cuts long text", "ABCDEFGH", 5, false, {kEnter}, "ABCDE", 10, kEnter, 0},
      {"short text comes back padded", "AB", 5, false, {kEscape}, "AB   ", 10, kEscape, 0},
      {"insert at start shifts right", "ABC", 5, false, {'x', kEnter}, "xABC ", 11, kEnter, 0},
      {"insert into full field drops last", "ABCDE", 5, false, {kRightArrow, 'x', kEnter}, "AxBCD", 12, kEnter, 0},
      {"overtype replaces", "ABC", 5, true, {'x', 'y', kDownArrow}, "xyC  ", 12, kDownArrow, 0},
      {"last position keeps replacing", "", 3, false, {'a', 'b', 'c', 'd', 'e', kUpArrow}, "abe", 12, kUpArrow, 0},
      {"backspace at start beeps", "ABC", 5, false, {kBackspace, kEnter}, "ABC  ", 10, kEnter, 1},
      {"backspace in insert closes gap", "ABCD", 5, false, {kRightArrow, kRightArrow, kBackspace, kEnter}, "ACD  ", 11, kEnter, 0},
      {"backspace in overtype blanks", "ABCD", 5, true, {kRightArrow, kRightArrow, kBackspace, kEnter}, "A CD ", 11, kEnter, 0},
      {"delete pulls rest left", "ABCD", 5, false, {kRightArrow, kDelete, kEnter}, "ACD  ", 11, kEnter, 0},
      {"delete at last position blanks it", "ABCDE", 5, true, {kEnd, kDelete, kEnter}, "ABCD ", 14, kEnter, 0},
      {"left at start beeps", "AB", 3, false, {kLeftArrow, kEnter}, "AB ", 10, kEnter, 1},
      {"right at end beeps", "AB", 3, false, {kRightArrow, kRightArrow, kRightArrow, kEnter}, "AB ", 12, kEnter, 1},
      {"end after last non-blank", "AB D", 8, false, {kEnd, kEnter}, "AB D    ", 14, kEnter, 0},
      {"end on blank field", "", 8, false, {kEnd, kEnter}, "        ", 10, kEnter, 0},
      {"end on full field", "ABCDE", 5, false, {kEnd, kEnter}, "ABCDE", 14, kEnter, 0},
      {"home goes to start", "ABC", 5, false, {kEnd, kHome, 'z', kEnter}, "zABC ", 11, kEnter, 0},
      {"tab ends without inserting", "AB", 4, false, {'q', kTab}, "qAB ", 11, kTab, 0},
      {"shift tab ends", "AB", 4, false, {kShiftTab}, "AB  ", 10, kShiftTab, 0},
      {"alt d ends", "AB", 4, false, {kAltD}, "AB  ", 10, kAltD, 0},
      {"f10 ends", "AB", 4, false, {kF10}, "AB  ", 10, kF10, 0},
      {"page down ends", "AB", 4, false, {kPageDown}, "AB  ", 10, kPageDown, 0},
      {"control character ends", "AB", 4, false, {1}, "AB  ", 10, 1, 0},
      {"255 ends", "AB", 4, false, {255}, "AB  ", 10, 255, 0},
      {"254 is typed", "", 2, false, {254, kEnter}, "\xFE ", 11, kEnter, 0},
      {"insert toggles to overtype", "ABC", 4, false, {kInsert, 'x', kEnter}, "xBC ", 11, kEnter, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.overtype) {
      int16_t k;
      Run("", 1, {kInsert, kEnter}, k);
      sound::Reset();
    }
    int16_t key = 0;
    std::string got = Run(c.text, c.size, c.keys, key);
    EXPECT_EQ(got, c.want);
    EXPECT_EQ(key, c.wantkey);
    EXPECT_EQ(text_screen::CursorRow(), 5);
    EXPECT_EQ(text_screen::CursorColumn(), c.wantcol);
    EXPECT_EQ(sound::BeepCount(), c.beeps);
    // The screen shows the field as returned, in the caller's attribute.
    EXPECT_EQ(text_screen::TextAt(5, 10, static_cast<int16_t>(9 + c.size)), c.want);
    EXPECT_EQ(text_screen::AttributeAt(5, 10), 63);
    EXPECT_EQ(text_screen::CharAt(5, static_cast<int16_t>(10 + c.size)), ' ');
  }
}

TEST_F(EditTest, UpperCasesTypedCharactersWithCodePagePairs) {
  int16_t key = 0;
  EXPECT_EQ(Run("", 5, {'y', 0x84, 0x87, 0x94, 'Z', kEnter}, key, kTrue), "Y\x8E\x80\x99Z");
  EXPECT_EQ(Run("", 2, {'y', 0x84, kEnter}, key, kFalse), "y\x84");
}

TEST_F(EditTest, TypedLowerCaseYIsReportedAsCapitalY) {
  int16_t key = 0, seen = 0;
  std::string text;
  text_screen::MoveCursor(5, 1);
  keyboard::PushKeys({'y'});
  keyboard::SetIdleHook([&] {
    seen = key;  // the code of the key just handled
    keyboard::PushKeys({kTab});
  });
  EditField(text, 10, 1, key, kTrue);
  keyboard::SetIdleHook(nullptr);
  EXPECT_EQ(seen, 89);
  EXPECT_EQ(text, "Y");
  EXPECT_EQ(key, kTab);
}

TEST_F(EditTest, InsertModeCarriesOverAndSetsTheCursorShape) {
  text_screen::SetCursorShape(6, 7);
  int16_t key = 0, top = 0, bottom = 0;
  EXPECT_EQ(field_editor::InsertMode(), kTrue);
  keyboard::SetIdleHook([&] {
    text_screen::GetCursorShape(top, bottom);
    keyboard::PushKeys({kEnter});
  });
  std::string text = "AB";
  text_screen::MoveCursor(5, 1);
  EditField(text, 10, 4, key, kFalse);
  EXPECT_EQ(top, 6);  // insert: thin underline, scan lines 6-7
  EXPECT_EQ(bottom, 7);
  keyboard::PushKeys({kInsert});
  EditField(text, 10, 4, key, kFalse);
  EXPECT_EQ(top, 3);  // overtype: lower half, 3-7
  EXPECT_EQ(field_editor::InsertMode(), kFalse);
  // The next call starts in overtype mode.
  keyboard::PushKeys({'x'});
  EditField(text, 10, 4, key, kFalse);
  EXPECT_EQ(text, "xB  ");
  EXPECT_EQ(top, 3);
  // The caller's shape comes back on return, the cursor still shown.
  text_screen::GetCursorShape(top, bottom);
  EXPECT_EQ(top, 6);
  EXPECT_EQ(bottom, 7);
  EXPECT_TRUE(text_screen::IsCursorVisible());
  keyboard::SetIdleHook(nullptr);
}

TEST_F(EditTest, MonochromeAdapterUsesItsLargerCell) {
  text_screen::SetVideoMode(text_screen::kMonoMode);
  int16_t key = 0, top = 0, bottom = 0;
  keyboard::PushKeys({kInsert});
  keyboard::SetIdleHook([&] {
    text_screen::GetCursorShape(top, bottom);
    keyboard::PushKeys({kEnter});
  });
  std::string text;
  text_screen::MoveCursor(5, 1);
  EditField(text, 10, 4, key, kFalse);
  EXPECT_EQ(top, 6);
  EXPECT_EQ(bottom, 12);
  keyboard::SetIdleHook(nullptr);
}

}  // namespace

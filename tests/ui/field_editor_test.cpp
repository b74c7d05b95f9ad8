// The field editor: keys, insert mode and its cursor, scrolling of long text.
#include "ui/field_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace {

// Drives FieldEditor::Edit with scripted keys and checks the text, the ending key, the cursor, the
// beeps and the screen. Run queues a script before it calls Edit, so a script must end with a key
// that ends the edit. Where a test must look inside a running edit, an idle hook takes a reading
// once the queued keys are used up and then pushes the ending key. The editor object keeps its
// insert mode between calls, and screen, keyboard and sound are global, so SetUp renews all four.
class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    text_screen::Reset();
    keyboard::Reset();
    sound::Reset();
    editor_ = FieldEditor{};
  }
  void TearDown() override { keyboard::Reset(); }
  FieldEditor editor_;

  // Edits text in a field at row 5, column 10 with the keys given; returns
  // the text handed back.
  std::string Run(std::string text, int16_t size, std::vector<int16_t> keys, int16_t& key, bool upper = false) {
    // A colour set by the caller, so that KeyScripts can check that the field is left in this
    // attribute.
    text_screen::SetAttribute(63);
    // The row comes from the cursor but the column from the argument: the cursor stands in column
    // 1, yet the field starts in column 10.
    text_screen::MoveCursor(5, 1);
    keyboard::PushKeys(keys);
    key = editor_.Edit(text, 10, size, upper);
    // Catches a script whose last key does not end the edit, which would otherwise show up only as
    // an odd result.
    EXPECT_EQ(keyboard::UnderrunCount(), 0) << "the editor read more keys than the script holds";
    return text;
  }
};

// Each row is one call of Edit, starting in insert mode unless overtype is set. In the row "last
// position keeps replacing" the field has 3 positions: a, b and c fill them, then d and e each
// replace the third, which gives "abe" with the cursor in column 10 + 2 = 12.
TEST_F(EditTest, KeyScripts) {
  struct Case {
    const char* name;
    std::string text;
    int16_t size;
    bool overtype;  // Insert pressed in an earlier call
    std::vector<int16_t> keys;
    std::string want;
    // The field starts in column 10, so 10 means the first position and 14 the last one of a field
    // of 5.
    int16_t wantcol;  // cursor column on return
    int16_t wantkey;
    int beeps;
  } cases[] = {
      {"enter at once cuts long text", "ABCDEFGH", 5, false, {keys::kEnter}, "ABCDE", 10, keys::kEnter, 0},
      {"short text comes back padded", "AB", 5, false, {keys::kEscape}, "AB   ", 10, keys::kEscape, 0},
      {"insert at start shifts right", "ABC", 5, false, {'x', keys::kEnter}, "xABC ", 11, keys::kEnter, 0},
      {"insert into full field drops last", "ABCDE", 5, false, {keys::kRightArrow, 'x', keys::kEnter}, "AxBCD", 12, keys::kEnter, 0},
      {"overtype replaces", "ABC", 5, true, {'x', 'y', keys::kDownArrow}, "xyC  ", 12, keys::kDownArrow, 0},
      {"last position keeps replacing", "", 3, false, {'a', 'b', 'c', 'd', 'e', keys::kUpArrow}, "abe", 12, keys::kUpArrow, 0},
      {"backspace at start beeps", "ABC", 5, false, {keys::kBackspace, keys::kEnter}, "ABC  ", 10, keys::kEnter, 1},
      {"backspace in insert closes gap", "ABCD", 5, false, {keys::kRightArrow, keys::kRightArrow, keys::kBackspace, keys::kEnter}, "ACD  ", 11, keys::kEnter, 0},
      {"backspace in overtype blanks", "ABCD", 5, true, {keys::kRightArrow, keys::kRightArrow, keys::kBackspace, keys::kEnter}, "A CD ", 11, keys::kEnter, 0},
      {"delete pulls rest left", "ABCD", 5, false, {keys::kRightArrow, keys::kDelete, keys::kEnter}, "ACD  ", 11, keys::kEnter, 0},
      {"delete at last position blanks it", "ABCDE", 5, true, {keys::kEnd, keys::kDelete, keys::kEnter}, "ABCD ", 14, keys::kEnter, 0},
      {"left at start beeps", "AB", 3, false, {keys::kLeftArrow, keys::kEnter}, "AB ", 10, keys::kEnter, 1},
      {"right at end beeps", "AB", 3, false, {keys::kRightArrow, keys::kRightArrow, keys::kRightArrow, keys::kEnter}, "AB ", 12, keys::kEnter, 1},
      {"end after last non-blank", "AB D", 8, false, {keys::kEnd, keys::kEnter}, "AB D    ", 14, keys::kEnter, 0},
      {"end on blank field", "", 8, false, {keys::kEnd, keys::kEnter}, "        ", 10, keys::kEnter, 0},
      {"end on full field", "ABCDE", 5, false, {keys::kEnd, keys::kEnter}, "ABCDE", 14, keys::kEnter, 0},
      {"home goes to start", "ABC", 5, false, {keys::kEnd, keys::kHome, 'z', keys::kEnter}, "zABC ", 11, keys::kEnter, 0},
      {"tab ends without inserting", "AB", 4, false, {'q', keys::kTab}, "qAB ", 11, keys::kTab, 0},
      {"shift tab ends", "AB", 4, false, {keys::kShiftTab}, "AB  ", 10, keys::kShiftTab, 0},
      {"alt d ends", "AB", 4, false, {keys::kAltD}, "AB  ", 10, keys::kAltD, 0},
      {"f10 ends", "AB", 4, false, {keys::kF10}, "AB  ", 10, keys::kF10, 0},
      {"page down ends", "AB", 4, false, {keys::kPageDown}, "AB  ", 10, keys::kPageDown, 0},
      {"control character ends", "AB", 4, false, {1}, "AB  ", 10, 1, 0},
      {"255 ends", "AB", 4, false, {255}, "AB  ", 10, 255, 0},
      {"254 is typed", "", 2, false, {254, keys::kEnter}, "\xFE ", 11, keys::kEnter, 0},
      {"insert toggles to overtype", "ABC", 4, false, {keys::kInsert, 'x', keys::kEnter}, "xBC ", 11, keys::kEnter, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // googletest runs SetUp once per test, not once per table row. Without this call the insert
    // mode, the beep count and the screen of one case would carry over into the next.
    SetUp();
    if (c.overtype) {
      int16_t k;
      // Overtype is reached as a user would reach it: an edit of a one-column field in which
      // Insert is pressed. The mode stays in editor_ for the call under test.
      Run("", 1, {keys::kInsert, keys::kEnter}, k);
      // Only beeps of the case itself may count.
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
    // The column just after the field must stay blank; for a size of 5 that is column 15.
    EXPECT_EQ(text_screen::CharAt(5, static_cast<int16_t>(10 + c.size)), ' ');
  }
}

TEST_F(EditTest, UpperCasesTypedCharactersWithCodePagePairs) {
  int16_t key = 0;
  // With the upper flag the code page bytes change as well as the letters: 0x84 to 0x8E, 0x87 to
  // 0x80 and 0x94 to 0x99. The next check shows that 0x84 and 'y' pass unchanged without the flag.
  EXPECT_EQ(Run("", 5, {'y', 0x84, 0x87, 0x94, 'Z', keys::kEnter}, key, true), "Y\x8E\x80\x99Z");
  EXPECT_EQ(Run("", 2, {'y', 0x84, keys::kEnter}, key, false), "y\x84");
}

TEST_F(EditTest, TypedLowerCaseYIsReportedAsCapitalY) {
  int16_t key = 0, seen = 0;
  std::string text;
  text_screen::MoveCursor(5, 1);
  keyboard::PushKeys({'y'});
  // The script holds only the 'y', so the hook runs after that key was handled and before Edit
  // returns. It must push an ending key, or the edit would not finish.
  keyboard::SetIdleHook([&] {
    seen = editor_.LastKey();  // the code of the key just handled
    keyboard::PushKeys({keys::kTab});
  });
  key = editor_.Edit(text, 10, 1, true);
  // The hook refers to local variables of this test, so it has to be removed before they go out of
  // scope.
  keyboard::SetIdleHook(nullptr);
  EXPECT_EQ(seen, 89);
  EXPECT_EQ(text, "Y");
  EXPECT_EQ(key, keys::kTab);
}

TEST_F(EditTest, InsertModeCarriesOverAndSetsTheCursorShape) {
  using text_screen::CursorShape;
  text_screen::SetCursorShape(CursorShape::kUnderline);
  // Starts as the opposite of the shape expected first, so the check cannot pass unless the hook
  // ran.
  CursorShape shape = CursorShape::kBlock;
  EXPECT_TRUE(editor_.IsInserting());
  keyboard::SetIdleHook([&] {
    shape = text_screen::GetCursorShape();
    keyboard::PushKeys({keys::kEnter});
  });
  std::string text = "AB";
  text_screen::MoveCursor(5, 1);
  editor_.Edit(text, 10, 4, false);
  EXPECT_EQ(shape, CursorShape::kUnderline);  // insert: thin underline
  // Insert is handled first; the hook then sees the overtype cursor and supplies the Enter.
  keyboard::PushKeys({keys::kInsert});
  editor_.Edit(text, 10, 4, false);
  EXPECT_EQ(shape, CursorShape::kBlock);  // overtype: lower half
  EXPECT_FALSE(editor_.IsInserting());
  // The next call starts in overtype mode.
  keyboard::PushKeys({'x'});
  editor_.Edit(text, 10, 4, false);
  EXPECT_EQ(text, "xB  ");
  EXPECT_EQ(shape, CursorShape::kBlock);
  // The caller's shape comes back on return, the cursor still shown.
  EXPECT_EQ(text_screen::GetCursorShape(), CursorShape::kUnderline);
  EXPECT_TRUE(text_screen::IsCursorVisible());
  keyboard::SetIdleHook(nullptr);
}

TEST_F(EditTest, MonochromeTerminalShowsTheSameShapes) {
  using text_screen::CursorShape;
  text_screen::SetHasColors(false);
  // Again the opposite of the expected shape, to prove that the hook took a reading.
  CursorShape shape = CursorShape::kUnderline;
  keyboard::PushKeys({keys::kInsert});
  keyboard::SetIdleHook([&] {
    shape = text_screen::GetCursorShape();
    keyboard::PushKeys({keys::kEnter});
  });
  std::string text;
  text_screen::MoveCursor(5, 1);
  editor_.Edit(text, 10, 4, false);
  EXPECT_EQ(shape, CursorShape::kBlock);
  EXPECT_EQ(text_screen::GetCursorShape(), CursorShape::kUnderline);
  keyboard::SetIdleHook(nullptr);
}

// The field shows 5 columns of a text of up to 12 characters. After End on "ABCDEFGHIJ" the cursor
// is on position 11, so positions 7 to 11 are shown, "GHIJ ", with the cursor in column 14. Typing
// seven letters puts the cursor on position 8 and shows positions 4 to 8, "defg ". With fourteen q
// the last two replace position 12, and the text does not grow.
TEST_F(EditTest, TextLongerThanTheFieldScrollsWithTheCursor) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<int16_t> keys;
    std::string want;       // the text handed back, 12 characters
    std::string shown;      // the field's 5 columns on return
    int16_t wantcol;        // cursor column on return
  } cases[] = {
      {"a long text comes back whole", "ABCDEFGHIJ", {keys::kEnter}, "ABCDEFGHIJ  ", "ABCDE", 10},
      {"end shows the tail", "ABCDEFGHIJ", {keys::kEnd, keys::kEnter}, "ABCDEFGHIJ  ", "GHIJ ", 14},
      {"typing past the edge scrolls", "", {'a', 'b', 'c', 'd', 'e', 'f', 'g', keys::kEnter}, "abcdefg     ", "defg ",
       14},
      {"home scrolls back", "ABCDEFGHIJ", {keys::kEnd, keys::kHome, 'x', keys::kEnter}, "xABCDEFGHIJ ", "xABCD", 11},
      {"the last position of the text, not of the field", "", std::vector<int16_t>(14, 'q'), "qqqqqqqqqqqq", "qqqqq",
       14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    std::string text = c.text;
    text_screen::SetAttribute(63);
    text_screen::MoveCursor(5, 1);
    std::vector<int16_t> keys = c.keys;
    // The row of fourteen q is built by count and has no Enter of its own, so one is added here.
    if (keys.back() != keys::kEnter) keys.push_back(keys::kEnter);
    keyboard::PushKeys(keys);
    // The last argument is the text length. Calls without it cut the text to the field size, as
    // the first row of KeyScripts shows.
    EXPECT_EQ(editor_.Edit(text, 10, 5, false, 12), keys::kEnter);
    EXPECT_EQ(text, c.want);
    EXPECT_EQ(text_screen::TextAt(5, 10, 14), c.shown);
    EXPECT_EQ(text_screen::CharAt(5, 15), ' ');  // nothing beyond the field
    EXPECT_EQ(text_screen::CursorColumn(), c.wantcol);
  }
}

}  // namespace

// The viewer on a canvas with keys, clicks and the wheel: the record view
// of a small ASCII file of known records, every key, invalid fields, the
// table of records and the dump, bad files, a variable-length file, and
// the loop over the scripted keyboard onto the text screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "decode/descriptor_words.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "viewer_fixture.h"

namespace viewer_test {
namespace {

// 26 bytes a record; a second 01 to choose with `l`.
const char kCopybook[] =
    "       01  CUSTOMER-REC.\n"
    "           05  CUST-ID        PIC 9(6).\n"
    "           05  CUST-NAME      PIC X(12).\n"
    "           05  BALANCE        PIC S9(5)V99 COMP-3.\n"
    "           05  TAGS OCCURS 2 TIMES.\n"
    "               10 TAG         PIC X(2).\n"
    "           05  ALT-VIEW REDEFINES TAGS PIC 9(4).\n"
    "       01  OTHER-REC.\n"
    "           05  WHOLE          PIC X(26).\n";
// Sum of the first 01: 6 for CUST-ID, 12 for CUST-NAME, 4 for packed BALANCE and 2 x 2 for TAGS.
// ALT-VIEW redefines TAGS and adds nothing. The offsets expected below all follow from this
// layout.
constexpr int kRecordLength = 26;
constexpr int kBadRecord = 12;  // its CUST-ID holds a letter

// Packs two characters into a byte, the first in the high half. 105 prints as 0000105C and becomes
// the bytes 00 00 10 5C. The value must be from 0 to 9999999: a minus sign or an eighth digit
// would shift the C out of its place.
std::string Packed(int value) {  // S9(5)V99 COMP-3: 7 digits and a C sign
  char digits[16];
  std::snprintf(digits, sizeof digits, "%07dC", value);
  std::string out;
  for (int i = 0; i < 8; i += 2) out += static_cast<char>(((digits[i] - '0') << 4) | (digits[i + 1] == 'C' ? 0xC : digits[i + 1] - '0'));
  return out;
}

// Builds record n so that its number can be read back from three fields. For n = 1 that is 000001,
// NAME 1 padded to 12 characters, a balance of 1.05 and the tags AA and BB. The result keeps its
// 26 bytes up to n = 99999, beyond which the balance needs more than 7 digits.
std::string CustomerRecord(int n) {
  char id[16], name[32];
  std::snprintf(id, sizeof id, "%06d", n);
  std::snprintf(name, sizeof name, "%-12s", ("NAME " + std::to_string(n)).c_str());
  // The replacement is also six characters long, so the fields after it and the records that
  // follow keep their offsets.
  std::string record = n == kBadRecord ? std::string("0000X2") : std::string(id);
  return record + name + Packed(n * 100 + 5) + "AABB";
}

std::string Customers(int count) {
  std::string data;
  for (int n = 1; n <= count; ++n) data += CustomerRecord(n);
  return data;
}

// Opens the 30 known customers as fixed-length records. A test may call OpenCustomers again, for
// another screen size or after quitting, and gets a fresh viewer.
class RecordViewTest : public ViewerTest {
 protected:
  void OpenCustomers(int rows = 24, int columns = 80) { Open(kCopybook, Customers(30), {"--encoding=ascii"}, rows, columns); }
};

TEST_F(RecordViewTest, ShowsEveryItemWithPictureOffsetLengthHexAndValue) {
  for (const auto& [rows, columns] : {std::pair{24, 80}, std::pair{43, 132}}) {
    SCOPED_TRACE(std::to_string(columns) + "x" + std::to_string(rows));
    OpenCustomers(rows, columns);
    EXPECT_NE(Row(1).find("Lv Name"), std::string::npos);
    // Record 1 holds 1.05 in BALANCE, after 6 + 12 = 18 bytes, so the row must show offset 18,
    // length 4, the packed hex and the edited value.
    const std::string balance = Row(RowWith("BALANCE"));
    for (const char* part : {"05 BALANCE", "S9(5)V99 COMP-3", "18", "4", "0000105C", "1.05"})
      EXPECT_NE(balance.find(part), std::string::npos) << part << " in: " << balance;
    // TAG (2) holds BB, which is 4242 in hex.
    EXPECT_NE(Row(RowWith("TAG (2)")).find("4242"), std::string::npos);
    // RowWith gives 0 when no row holds the text. Screen rows count from 1, so 0 cannot be
    // mistaken for a real row.
    EXPECT_NE(RowWith("  10 TAG (1)"), 0) << "members indented under their group";
    EXPECT_NE(RowWith("TAGS (2)"), 0);
    // The alternative of TAGS is shown, invalid for this record and so
    // only marked as a possible misreading.
    const int alt = RowWith("ALT-VIEW");
    ASSERT_NE(alt, 0);
    // ALT-VIEW reads AABB as PIC 9(4), which are not digits. A redefinition gets the mild mark
    // '?', while an invalid field that redefines nothing gets '!' in the tests below.
    EXPECT_EQ(Row(alt)[0], '?');
    EXPECT_EQ(viewer_->Screen().PaintAt(alt, 2), Paint::kDimmed);
    for (const char* part : {"DATA.DAT", "record 1 of 30", "@0", "01 CUSTOMER-REC", "ascii", "F"})
      EXPECT_NE(Status().find(part), std::string::npos) << part << " in: " << Status();
    // The row must be padded to the full width, 80 or 132, whatever its text.
    EXPECT_EQ(static_cast<int>(Row(rows).size()), columns);
  }
}

TEST_F(RecordViewTest, MovementKeysMoveTheSelection) {
  OpenCustomers(8, 80);  // 5 of the 8 rows of items shown
  // The eight items are CUST-ID, CUST-NAME, BALANCE, TAGS (1), TAG (1), TAGS (2), TAG (2) and
  // ALT-VIEW, so last is 7. Group occurrences have rows of their own.
  const int last = static_cast<int>(model_->Rows().size()) - 1;
  struct Case {
    int16_t key;
    int selected;
  } cases[] = {{keys::kDownArrow, 1}, {keys::kDownArrow, 2}, {keys::kUpArrow, 1}, {keys::kPageDown, 6},
               {keys::kPageDown, last}, {keys::kPageUp, 2},  {keys::kEnd, last},   {keys::kHome, 0},
               {keys::kUpArrow, 0}};
  // The cases run on one viewer and build on each other. A page is 5 items: 1 + 5 = 6, then 6 + 5
  // stops at 7, then 7 - 5 = 2. Up on item 0 stays there.
  for (const Case& c : cases) {
    viewer_->HandleKey(c.key);
    EXPECT_EQ(viewer_->Selected(), c.selected) << c.key;
  }
  Keys({keys::kEnd});
  EXPECT_NE(RowWith("ALT-VIEW"), 0) << "the view scrolls to the selection";
  // With five items in view and the last one among them, the first has scrolled off the top.
  EXPECT_EQ(RowWith("CUST-ID"), 0);
  EXPECT_EQ(viewer_->Screen().PaintAt(RowWith("ALT-VIEW"), 5), Paint::kSelected);
}

TEST_F(RecordViewTest, RecordKeysAndGoTo) {
  OpenCustomers();
  // The cases form one session, so the order matters: a case starts on the record where the one
  // before it ended. End moves the selection within the record, which is why End and '+' after
  // record 20 give 21.
  struct Case {
    std::vector<int16_t> keys;
    int64_t record;
    const char* message;
  } cases[] = {
      {{keys::kRightArrow}, 2, ""},
      {{'+'}, 3, ""},
      {{keys::kLeftArrow}, 2, ""},
      {{'-', '-'}, 1, "this is the first record"},
      {{'g', '2', '0', keys::kEnter}, 20, ""},
      {{keys::kEnd, '+'}, 21, ""},
      {{'g', '@', '5', '2', keys::kEnter}, 3, ""},  // 52 = the first byte of record 3
      {{'g', '@', '7', '7', keys::kEnter}, 3, ""},  // its last byte
      {{'g', '3', '0', keys::kEnter, '+'}, 30, "this is the last record"},
      {{'g', '9', '9', keys::kEnter}, 30, "there is no record 99"},
      {{'g', '@', '9', '9', '9', keys::kEnter}, 30, "holds no record"},
      {{'g', 'x', keys::kEnter}, 30, "give a record number"},
      {{'g', '5', keys::kBackspace, '6', keys::kEnter}, 6, ""},
      {{'g', '9', keys::kEscape}, 6, ""},
  };
  for (const Case& c : cases) {
    for (int16_t key : c.keys) viewer_->HandleKey(key);
    EXPECT_EQ(Current(), c.record) << c.keys.size() << " keys, then " << c.message;
    // An empty expected message is found in any text, so those cases check the record and the
    // status line alone.
    EXPECT_NE(MessageLine().find(c.message), std::string::npos) << MessageLine();
    EXPECT_NE(Status().find("record " + std::to_string(c.record) + " of 30"), std::string::npos);
    // The status shows the offset of the record's first byte, not the offset typed: @77 leads to
    // record 3 and shows @52.
    EXPECT_NE(Status().find("@" + std::to_string((c.record - 1) * kRecordLength)), std::string::npos);
  }
  Keys({'g'});
  EXPECT_NE(MessageLine().find("Go to record"), std::string::npos);
}

TEST_F(RecordViewTest, SearchForwardInTheSelectedFieldAndAgain) {
  OpenCustomers();
  Keys({keys::kDownArrow, '/'});  // CUST-NAME
  Type("NAME 2");
  Keys({keys::kEnter});
  // The search begins after the current record and matches part of a value. From record 1 it stops
  // at NAME 2, and the repeats then find NAME 20, 21 and 22.
  EXPECT_EQ(Current(), 2);
  EXPECT_EQ(model_->Rows()[static_cast<std::size_t>(viewer_->Selected())].field.path, "CUST-NAME");
  Keys({'n'});
  EXPECT_EQ(Current(), 20);
  Keys({'n', 'n'});
  EXPECT_EQ(Current(), 22);
  // NAME 30 does not contain NAME 2, so nothing follows record 29. A failed search leaves the
  // current record as it was.
  Keys({'g', '2', '9', keys::kEnter, 'n'});
  EXPECT_EQ(Current(), 29);
  EXPECT_NE(MessageLine().find("not found up to the last record"), std::string::npos) << MessageLine();
  // A group has no value to search in.
  Keys({keys::kEnd, keys::kUpArrow, keys::kUpArrow, keys::kUpArrow, keys::kUpArrow, '/'});  // TAGS (1)
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kRecord);
  EXPECT_NE(MessageLine().find("select a field"), std::string::npos);
}

TEST_F(RecordViewTest, InvalidFieldMarkedWithItsReasonInColourAndMonochrome) {
  OpenCustomers();
  // ALT-VIEW is unreadable in all the records, yet the key passes records 2 to 11 and stops at 12.
  // Invalid redefinitions therefore do not count as a find.
  Keys({'e'});
  EXPECT_EQ(Current(), kBadRecord);
  const int row = RowWith("CUST-ID");
  EXPECT_EQ(Row(row)[0], '!');
  EXPECT_NE(Row(row).find("INVALID"), std::string::npos);
  EXPECT_EQ(viewer_->Selected(), 0);
  // The row is selected and invalid at once, which has a paint of its own so that neither state
  // hides the other.
  EXPECT_EQ(viewer_->Screen().PaintAt(row, 5), Paint::kInvalidSelected);
  EXPECT_NE(MessageLine().find("found"), std::string::npos);
  Keys({keys::kDownArrow, keys::kUpArrow});  // the message gives way to the reason
  EXPECT_NE(MessageLine().find("CUST-ID: not a digit"), std::string::npos) << MessageLine();
  Keys({keys::kDownArrow});
  EXPECT_EQ(viewer_->Screen().PaintAt(row, 5), Paint::kInvalid);
  text_screen::SetHasColors(true);
  // The colour setting changes without a redraw in between, so At must turn the paint into an
  // attribute when it is asked, not when the row was drawn.
  EXPECT_EQ(viewer_->Screen().At(row, 5).attribute, PaintAttribute(Paint::kInvalid, true));
  text_screen::SetHasColors(false);
  EXPECT_EQ(viewer_->Screen().At(row, 5).attribute, 0x0F) << "bright in monochrome";
  // The row below is CUST-NAME, selected by the last Down. On a monochrome screen an invalid row
  // must still look different from the selected one.
  EXPECT_NE(viewer_->Screen().At(row, 5).attribute, viewer_->Screen().At(row + 1, 5).attribute);
  // Record 12 is the one bad record, and the search starts after the current one, so it finds
  // nothing and stays.
  Keys({'e'});
  EXPECT_EQ(Current(), kBadRecord);
  EXPECT_NE(MessageLine().find("not found up to the last record"), std::string::npos);
}

TEST_F(RecordViewTest, DumpShowsTheRecordWithTheSelectedFieldMarked) {
  OpenCustomers();
  // Two Downs from CUST-ID select BALANCE. The dump takes its marked bytes from the selection made
  // in the record view.
  Keys({keys::kDownArrow, keys::kDownArrow, 'x'});  // BALANCE: bytes 18-21
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kDump);
  EXPECT_EQ(Row(1).substr(0, 10), "Offset  00");
  // A dump line has the offset in 6 columns, two blanks, then 16 bytes of three columns: 8 + 16 *
  // 3 = 56 characters. The hex of byte i of a line starts in screen column 9 + 3 * i.
  EXPECT_EQ(Row(2).substr(0, 56), "     0  30 30 30 30 30 31 4E 41 4D 45 20 31 20 20 20 20 ");
  // After one more blank come the characters, from index 57 of the string, which is screen column
  // 58.
  EXPECT_EQ(Row(2).substr(57, 16), "000001NAME 1    ");
  EXPECT_EQ(Row(3).substr(0, 26), "    16  20 20 00 00 10 5C ");
  EXPECT_EQ(viewer_->Screen().PaintAt(3, 9), Paint::kNormal);
  // Byte 18 is number 2 on the line that starts at 16, so its hex is in column 9 + 2 * 3 = 15 and
  // its character in 58 + 2 = 60.
  EXPECT_EQ(viewer_->Screen().PaintAt(3, 15), Paint::kMarked);  // byte 18
  EXPECT_EQ(viewer_->Screen().PaintAt(3, 24), Paint::kMarked);  // byte 21
  EXPECT_EQ(viewer_->Screen().PaintAt(3, 27), Paint::kNormal);
  EXPECT_EQ(viewer_->Screen().PaintAt(3, 60), Paint::kMarked);  // its characters
  // The record keys work in the dump too, and it is drawn anew for record 2.
  Keys({keys::kRightArrow});
  EXPECT_EQ(Row(2).substr(0, 26), "     0  30 30 30 30 30 32 ");
  Keys({'x'});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kRecord);
  // Esc closes the dump and returns to the record view. In the record view the same key ends the
  // viewer, so Done must still be false here.
  Keys({'x', keys::kEscape});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kRecord);
  EXPECT_FALSE(viewer_->Done());
}

TEST_F(RecordViewTest, TableOfRecordsScrollsBothWays) {
  OpenCustomers();
  // The table opens with the current record on its first line, row 2 under the headings. Record 12
  // is therefore on row 4.
  Keys({'g', '1', '0', keys::kEnter, 't'});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kTable);
  EXPECT_EQ(Row(1).substr(0, 8), "  Record");
  EXPECT_NE(Row(1).find("CUST-ID"), std::string::npos);
  EXPECT_NE(Row(1).find("BALANCE"), std::string::npos);
  const std::string first = Row(2);
  EXPECT_EQ(first.substr(0, 8), "      10");
  EXPECT_NE(first.find("NAME 10"), std::string::npos);
  EXPECT_NE(first.find("10.05"), std::string::npos);
  EXPECT_EQ(viewer_->Screen().PaintAt(2, 12), Paint::kSelected);
  const int bad = RowWith("      12");
  ASSERT_EQ(bad, 4);
  EXPECT_NE(Row(bad).find("!INVALID"), std::string::npos);
  Keys({keys::kDownArrow, keys::kDownArrow});
  EXPECT_EQ(Current(), 12);
  EXPECT_EQ(viewer_->Screen().PaintAt(4, 12), Paint::kInvalidSelected);
  // 12 + 21 would be 33, so the move stops at record 30. Rows 2 to 22 then show records 10 to 30.
  Keys({keys::kPageDown});  // 21 lines a page
  EXPECT_EQ(Current(), 30);
  EXPECT_EQ(Row(22).substr(0, 8), "      30");
  Keys({keys::kHome});
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(Row(2).substr(0, 8), "       1");
  Keys({keys::kEnd});
  EXPECT_EQ(Current(), 30);
  // Right and Left scroll the columns.
  Keys({keys::kRightArrow});
  EXPECT_EQ(Row(1).find("CUST-ID"), std::string::npos);
  EXPECT_NE(Row(1).find("CUST-NAME"), std::string::npos);
  // One Left undoes the Right, and the second finds the first column already in view and must do
  // no harm.
  Keys({keys::kLeftArrow, keys::kLeftArrow});
  EXPECT_NE(Row(1).find("CUST-ID"), std::string::npos);
  viewer_->Click(5, 20);
  // Record numbers are right-aligned in the first 8 columns, so indexes 6 and 7 hold the tens and
  // units. This reading needs a two-digit number on row 5, and the table is near its end here.
  EXPECT_EQ(Current(), Row(5)[7] - '0' + 10 * (Row(5)[6] - '0'));
  Keys({'t'});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kRecord);
}

TEST_F(RecordViewTest, CodePageLayoutHelpAndQuit) {
  OpenCustomers();
  Keys({'c'});
  EXPECT_NE(model_->Page().Name(), "ascii");
  EXPECT_NE(Status().find(model_->Page().Name()), std::string::npos);
  EXPECT_NE(MessageLine().find("code page " + model_->Page().Name()), std::string::npos);
  // The pick of the 01: by the rules, CUSTOMER-REC, OTHER-REC.
  Keys({'l'});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kPick);
  EXPECT_NE(RowWith("> by the --select rules"), 0);
  // The list opens on the entry for the rules, so two Downs pass CUSTOMER-REC and reach OTHER-REC.
  Keys({keys::kDownArrow, keys::kDownArrow, keys::kEnter});
  // The star marks a layout chosen by hand. Its absence is checked further down by looking for the
  // name followed directly by a blank and the bar.
  EXPECT_NE(Status().find("01 OTHER-REC*"), std::string::npos) << Status();
  EXPECT_NE(RowWith("05 WHOLE"), 0);
  EXPECT_EQ(RowWith("CUST-ID"), 0);
  Keys({'+'});
  EXPECT_NE(RowWith("05 WHOLE"), 0) << "the choice stays for the next records";
  // Home goes to the entry for the rules and the extra Ups stay there. Enter gives the choice back
  // to the rules, and with no --select given the first 01 applies again.
  Keys({'l', keys::kHome, keys::kUpArrow, keys::kUpArrow, keys::kEnter});
  EXPECT_NE(Status().find("01 CUSTOMER-REC |"), std::string::npos) << Status();
  Keys({keys::kF1});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kHelp);
  for (const char* key : {"F1", "PgUp PgDn", "Right +", "g ", "/ ", "e ", "x ", "t ", "c ", "l ", "Esc", "q "})
    EXPECT_NE(RowWith(key), 0) << key;
  // A key with no meaning of its own closes the help without ending the viewer.
  Keys({'z'});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kRecord);
  EXPECT_FALSE(viewer_->Done());
  Keys({'q'});
  EXPECT_TRUE(viewer_->Done());
  // The first viewer has finished, so Esc needs a new one to show that it quits from the record
  // view as 'q' does.
  OpenCustomers();
  Keys({keys::kEscape});
  EXPECT_TRUE(viewer_->Done());
}

TEST_F(RecordViewTest, MouseClickSelectsAndWheelScrolls) {
  OpenCustomers();
  // Items start on screen row 2, under the headings, so row 4 is item 2.
  viewer_->Click(4, 30);
  EXPECT_EQ(viewer_->Selected(), 2);
  viewer_->Wheel(3);
  EXPECT_EQ(viewer_->Selected(), 5);
  viewer_->Wheel(-1);
  EXPECT_EQ(viewer_->Selected(), 4);
  // The eight items fill rows 2 to 9. A click on an empty row leaves the selection alone.
  viewer_->Click(20, 30);  // below the rows
  EXPECT_EQ(viewer_->Selected(), 4);
}

TEST_F(ViewerTest, SelectRulesPickEachRecordsLayout) {
  const char copybook[] =
      "       01  HEAD-REC.\n"
      "           05  REC-TYPE       PIC X.\n"
      "           05  TITLE          PIC X(9).\n"
      "       01  LINE-REC.\n"
      "           05  REC-TYPE       PIC X.\n"
      "           05  AMOUNT         PIC 9(5).\n"
      "           05  FILLER         PIC X(4).\n";
  // Four records of 10 bytes: one H, one L, one X that fits neither rule, and another L.
  Open(copybook, "HREPORT   L00042    X?????????L00007    ",
       {"--encoding=ascii", "--select=HEAD-REC:REC-TYPE=H", "--select=LINE-REC:REC-TYPE=L"});
  EXPECT_NE(Status().find("01 HEAD-REC |"), std::string::npos) << Status();
  EXPECT_NE(Row(RowWith("TITLE")).find("REPORT"), std::string::npos);
  Keys({'+'});
  EXPECT_NE(Status().find("01 LINE-REC |"), std::string::npos) << Status();
  EXPECT_NE(Row(RowWith("AMOUNT")).find(" 42"), std::string::npos);
  EXPECT_NE(RowWith("05 FILLER"), 0) << "fillers have their rows";
  Keys({'+'});
  EXPECT_NE(MessageLine().find("no --select rule matches this record"), std::string::npos) << MessageLine();
  // The table is opened on record 4, an L record, and keeps the columns of LINE-REC after Home has
  // moved to record 1.
  Keys({'+', 't', keys::kHome});
  EXPECT_NE(Row(1).find("AMOUNT"), std::string::npos) << "the columns of the current record's layout";
  EXPECT_EQ(Row(1).find("TITLE"), std::string::npos);
  // REC-TYPE exists in HEAD-REC as well, so its H is shown, while AMOUNT has no counterpart there
  // and stays blank.
  EXPECT_EQ(Row(2).substr(0, 20), "       1 H          ") << "a record of another layout: its own columns only";
  EXPECT_EQ(Row(3).substr(0, 20), "       2 L        42");
}

TEST_F(ViewerTest, TextOutsideAsciiShowsAsItsCharacter) {
  std::string data = Customers(1);
  // Byte 6 is the first of CUST-NAME, so the N of NAME is replaced.
  data[6] = '\xE9';  // e acute in Latin-1
  Open(kCopybook, data, {"--encoding=latin1"});
  // The literal is in two parts because A is a hex digit: written together, the escape would take
  // it in as \x82A.
  EXPECT_NE(Row(RowWith("CUST-NAME")).find("\x82" "AME 1"), std::string::npos) << "code page 437's e acute";
  Keys({keys::kDownArrow, 'x'});
  // The characters start at index 57, so byte 6 is at 63. The dump must show the same translated
  // character as the record view.
  EXPECT_EQ(Row(2)[63], '\x82');
}

TEST_F(ViewerTest, TruncatedLastRecordOpensWithADialogAndItsMissingBytesMarked) {
  // 2 * 26 + 20 = 72 bytes: two whole records and a third that lacks its last 6 bytes.
  const std::string data = Customers(3).substr(0, 2 * kRecordLength + 20);
  Open(kCopybook, data, {"--encoding=ascii"});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kDialog);
  EXPECT_NE(RowWith("not a multiple of the record length 26"), 0);
  EXPECT_NE(RowWith("6 bytes missing"), 0);
  // Closing the dialog must not lose the warning, which stays on the message line.
  Keys({keys::kEnter});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kRecord);
  EXPECT_NE(MessageLine().find("not a multiple"), std::string::npos) << MessageLine();
  Keys({'g', '3', keys::kEnter});
  EXPECT_EQ(Current(), 3);
  EXPECT_NE(Status().find("record 3 of 3"), std::string::npos);
  EXPECT_NE(MessageLine().find("truncated: 6 bytes missing"), std::string::npos) << MessageLine();
  // 20 bytes of 26: the packed BALANCE (18-21) and the tags lie beyond them.
  EXPECT_EQ(Row(RowWith("BALANCE"))[0], '!');
  EXPECT_EQ(Row(RowWith("TAG (2)"))[0], '!');
  // CUST-NAME ends at byte 17, before the cut, so it is still decoded normally in the shortened
  // record.
  EXPECT_NE(Row(RowWith("CUST-NAME")).find("NAME 3"), std::string::npos);
  Keys({keys::kDownArrow, keys::kDownArrow});
  EXPECT_NE(MessageLine().find("BALANCE: the field lies beyond the record's end"), std::string::npos) << MessageLine();
  Keys({'x'});
  // The two 00 are the first half of the packed 3.05. From byte 20 on, dashes stand in for bytes
  // the file does not have.
  EXPECT_EQ(Row(3).substr(0, 32), "    16  20 20 00 00 -- -- -- -- ");
  EXPECT_EQ(viewer_->Screen().PaintAt(3, 15), Paint::kMarked);   // byte 18, there
  // Byte 20 is missing and also belongs to the selected BALANCE, and the mark of the selection
  // wins. Byte 22 is outside the field and shows the paint for missing bytes.
  EXPECT_EQ(viewer_->Screen().PaintAt(3, 21), Paint::kMarked);   // byte 20, missing
  EXPECT_EQ(viewer_->Screen().PaintAt(3, 27), Paint::kMissing);  // byte 22
  // The record length of 26 takes two dump lines, 16 + 10 bytes, so the next row must be blank.
  EXPECT_EQ(Row(4), std::string(80, ' '));
  Keys({keys::kEscape, keys::kHome, 'e'});
  EXPECT_EQ(Current(), 3);
  // From record 1 the search passes record 2, which is whole and valid, and stops at the shortened
  // record 3.
  Keys({'g', '1', keys::kEnter, 'e'});
  EXPECT_EQ(Current(), 3) << "a record that is not whole is found by e";
}

TEST_F(ViewerTest, EmptyFileSaysSo) {
  Open(kCopybook, "", {"--encoding=ascii"});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kDialog);
  EXPECT_NE(RowWith("the file is empty"), 0);
  Keys({keys::kEscape});
  EXPECT_NE(Status().find("no record of 0"), std::string::npos) << Status();
  EXPECT_NE(RowWith("No record to show."), 0);
  // With no record behind them, moves, searches and changes of view must neither fail nor end the
  // viewer. The braces give the elements one type, which a loop over a braced list needs.
  for (int16_t key : {int16_t{keys::kDownArrow}, int16_t{keys::kEnd}, int16_t{'+'}, int16_t{'e'}, int16_t{'n'},
                      int16_t{'x'}, int16_t{'t'}, int16_t{keys::kPageDown}, int16_t{'t'}, int16_t{'c'}})
    viewer_->HandleKey(key);
  EXPECT_FALSE(viewer_->Done());
  Keys({'g', '1', keys::kEnter});
  EXPECT_NE(MessageLine().find("there is no record 1"), std::string::npos) << MessageLine();
}

// V records: a 4-byte descriptor word (length with itself, big-endian,
// then two zero bytes) before each.
std::string VariableFile(int count) {
  std::string data;
  // Rdw puts the descriptor in front of the 26 data bytes, so a record takes 30 bytes of the file.
  for (int n = 1; n <= count; ++n) data += Rdw(CustomerRecord(n));
  return data;
}

TEST_F(ViewerTest, VariableFileCountedAndIndexedGoesToRecordsAndOffsets) {
  const int count = 3 * 1024 + 10;  // past the third place of the index
  Open(kCopybook, VariableFile(count), {"--encoding=ascii", "--recfm=V"});
  EXPECT_TRUE(source_->CountDone());
  EXPECT_NE(Status().find("record 1 of " + std::to_string(count) + " "), std::string::npos) << Status();
  constexpr int kStride = kRecordLength + 4;
  // The order mixes jumps back and forth, and 1024 and 1025 lie on both sides of a place in the
  // index. A lookup that is off by one there would give a neighbour.
  for (int target : {2500, 1025, 1024, count, 1}) {
    viewer_->HandleKey('g');
    Type(std::to_string(target));
    Keys({keys::kEnter});
    EXPECT_EQ(Current(), target);
    // The offset of a record is that of its descriptor word, not of its first data byte 4 bytes
    // later: record 3 is at 60.
    EXPECT_EQ(model_->Record().offset, int64_t{target - 1} * kStride);
    EXPECT_NE(Row(RowWith("CUST-ID")).find(" " + std::to_string(target)), std::string::npos);
  }
  // An offset in a descriptor word or in the data: that record.
  for (const auto& [offset, record] : {std::pair{2 * kStride, 3}, {2 * kStride + 3, 3}, {2 * kStride + 29, 3},
                                       {3000 * kStride + 10, 3001}}) {
    viewer_->HandleKey('g');
    // With a stride of 30 the offsets are 60 and 63, the ends of record 3's descriptor, 89, its
    // last data byte, and 90010, inside record 3001.
    Type("@" + std::to_string(offset));
    Keys({keys::kEnter});
    EXPECT_EQ(Current(), record) << offset;
  }
  Keys({'e'});
  EXPECT_EQ(Current(), 3001) << "no record after it has an invalid field";
  Keys({'t', keys::kEnd});
  EXPECT_EQ(Current(), count);
}

TEST_F(ViewerTest, IndexThinsOutAndStillFindsEveryRecord) {
  Open(kCopybook, VariableFile(5000), {"--encoding=ascii", "--recfm=V"});
  // A second source over the same open file, with a small index: a place every 8 records and a
  // limit of 16. The viewer keeps its own source.
  RecordSource source(*session_->Files().front(), session_->Framing(), kRecordLength, {8, 16});
  source.StartCounting();
  source.WaitForCount();
  EXPECT_EQ(source.Count(), 5000);
  // 5000 records at a place for every 8 would need 625 places. The count must stay under the
  // limit, yet not fall below half of it, or lookups would have to read too far.
  EXPECT_LT(source.PlaceCount(), 16u);
  EXPECT_GE(source.PlaceCount(), 8u);
  ViewRecord record;
  std::string error;
  // The numbers lie at and beside multiples of 8 and 512 and at both ends of the file, where a
  // thinned index could lead to the wrong record.
  for (int n : {1, 2, 8, 9, 10, 511, 512, 513, 1023, 4097, 4999, 5000}) {
    ASSERT_TRUE(source.Fetch(n, record, error)) << n << ": " << error;
    EXPECT_EQ(record.number, n);
    EXPECT_EQ(record.offset, int64_t{n - 1} * (kRecordLength + 4));
    // The data handed out leaves out the descriptor word, though the offset points at it.
    EXPECT_EQ(std::string(record.data.begin(), record.data.end()), CustomerRecord(n));
    // Offset + 5 is the second data byte, so this is the way back from a byte inside a record to
    // its number.
    EXPECT_EQ(source.NumberAt(record.offset + 5, error), n);
  }
  EXPECT_FALSE(source.Fetch(5001, record, error));
  EXPECT_EQ(error, "there is no record 5001");
}

// VB: blocks of up to five V records, each block led by a block
// descriptor word of the same form.
std::string BlockedFile(int count) {
  std::string data;
  // Groups the records by five; the last block takes what is left. For 103 records that is 20 full
  // blocks and one of 3.
  for (int first = 1; first <= count; first += 5) {
    std::string block;
    for (int n = first; n < first + 5 && n <= count; ++n) block += Rdw(CustomerRecord(n));
    // The same helper serves for the block, whose length counts the record descriptors inside it:
    // 5 * 30 + 4 = 154 for a full one.
    data += Rdw(block);
  }
  return data;
}

TEST_F(ViewerTest, BlockedFileIndexedInsideItsBlocks) {
  Open(kCopybook, BlockedFile(103), {"--encoding=ascii", "--recfm=VB"});
  EXPECT_NE(Status().find("record 1 of 103 "), std::string::npos) << Status();
  // Places every 3 records fall inside blocks as well as at their starts.
  RecordSource source(*session_->Files().front(), session_->Framing(), kRecordLength, {3, 1000});
  source.StartCounting();
  source.WaitForCount();
  ViewRecord record;
  std::string error;
  for (int n = 1; n <= 103; ++n) {
    ASSERT_TRUE(source.Fetch(n, record, error)) << n << ": " << error;
    EXPECT_EQ(std::string(record.data.begin(), record.data.end()), CustomerRecord(n)) << n;
    const int block = (n - 1) / 5;
    // Whole blocks before this one, its own descriptor, then the records before n in it. For n = 7
    // that is 154 + 4 + 30 = 188.
    EXPECT_EQ(record.offset, block * (4 + 5 * (kRecordLength + 4)) + 4 + (n - 1) % 5 * (kRecordLength + 4)) << n;
  }
  // A block descriptor's offset: the first record of its block.
  EXPECT_EQ(source.NumberAt(4 + 5 * (kRecordLength + 4), error), 6);
}

TEST_F(ViewerTest, VariableFileIsShownAndMovedInWhileItIsCounted) {
  // Must be set before Open. The count then does not start by itself, so the test sees the viewer
  // before any record is counted and starts the count further down.
  count_ = false;
  Open(kCopybook, VariableFile(2000), {"--encoding=ascii", "--recfm=V"});
  EXPECT_NE(Status().find("record 1 of 0+ (counting 0%)"), std::string::npos) << Status();
  // A record can be reached by reading forward to it, without knowing the total.
  Keys({'g', '1', '5', '0', '0', keys::kEnter});
  EXPECT_EQ(Current(), 1500);
  // End needs the last record, which is unknown until the count is done. The viewer says so and
  // stays on record 1500.
  Keys({'t', keys::kEnd});
  EXPECT_NE(MessageLine().find("still being counted"), std::string::npos) << MessageLine();
  source_->StartCounting();
  source_->WaitForCount();
  // The count finishes without a key being pressed, so the status line has to be drawn again to
  // show the total.
  viewer_->Draw();
  EXPECT_NE(Status().find("record 1500 of 2000 "), std::string::npos) << Status();
  Keys({keys::kEnd});
  EXPECT_EQ(Current(), 2000);
}

TEST_F(ViewerTest, VariableFileWithABrokenDescriptorSaysWhereTheCountStopped) {
  std::string data = VariableFile(5);
  // Byte 3 * 30 + 2 = 92 is the third of the descriptor that starts at 90. The message checked at
  // the end gives the start of the descriptor, 90.
  data[3 * (kRecordLength + 4) + 2] = 0x33;  // the reserved bytes of record 4's descriptor
  Open(kCopybook, data, {"--encoding=ascii", "--recfm=V"});
  EXPECT_EQ(viewer_->CurrentMode(), Viewer::Mode::kDialog);
  EXPECT_NE(RowWith("the records end after record 3: a descriptor word"), 0);
  Keys({keys::kEnter});
  EXPECT_NE(Status().find("record 1 of 3 "), std::string::npos) << Status();
  Keys({'g', '4', keys::kEnter});
  // The count ended at 3, so record 4 is refused like a number past the end, and the viewer stays
  // where it was.
  EXPECT_EQ(Current(), 1);
  EXPECT_NE(MessageLine().find("there is no record 4"), std::string::npos) << MessageLine();
  // Another key clears the answer about record 4, and the lasting message about the file comes
  // back.
  Keys({keys::kHome});
  EXPECT_NE(MessageLine().find("descriptor word that cannot be followed at offset 90"), std::string::npos) << MessageLine();
}

TEST_F(ViewerTest, RunsOnTheTextScreenWithScriptedKeysAndTheMouse) {
  Open(kCopybook, Customers(30), {"--encoding=ascii"});
  mouse::SetPresent(true);
  // Down selects CUST-NAME, on screen row 3, and the two Rights lead from record 1 to record 3.
  keyboard::PushKeys({keys::kDownArrow, keys::kRightArrow, keys::kRightArrow});
  int polls = 0;
  // The hook must be set before Run, which returns once 'q' has been handled. Each step checks the
  // effect of the event before it and then supplies the next, so the loop does not run dry.
  keyboard::SetIdleHook([&] {
    // Each time the keys run out: what the text screen shows, then the next event.
    switch (polls++) {
      case 0:
        EXPECT_NE(text_screen::TextAt(23).find("record 3 of 30"), std::string::npos) << text_screen::TextAt(23);
        EXPECT_NE(text_screen::TextAt(3).find("NAME 3"), std::string::npos) << text_screen::TextAt(3);
        EXPECT_EQ(text_screen::AttributeAt(3, 5), PaintAttribute(Paint::kSelected, text_screen::HasColors()));
        mouse::PostPress(5, 10);  // the fourth row of items
        break;
      case 1:
        EXPECT_EQ(viewer_->Selected(), 3);
        EXPECT_EQ(text_screen::AttributeAt(5, 5), PaintAttribute(Paint::kSelected, text_screen::HasColors()));
        mouse::PostWheel(2);
        break;
      case 2:
        EXPECT_EQ(viewer_->Selected(), 5);
        keyboard::PushKeys({'q'});
        break;
    }
  });
  viewer_->Run();
  EXPECT_TRUE(viewer_->Done());
  // Three calls show that the steps all ran. Without this, a loop that ended early would skip
  // their checks unnoticed.
  EXPECT_EQ(polls, 3);
  EXPECT_EQ(keyboard::UnderrunCount(), 0);
}

// The terminal's size reaches the viewer as the text screen's size and a
// resize key: the viewer fills 132 x 43, clicks beyond column 80 and row 24
// land on their rows, and back at 80 x 24 the selection stays in view.
TEST_F(ViewerTest, FillsTheTextScreenAtAnySizeAndFollowsAResize) {
  // 30 rows of items: more than 80 x 24 shows, fewer than 132 x 43.
  const char kLong[] =
      "       01  LONG-REC.\n"
      "           05  N              PIC 9(2) OCCURS 30 TIMES.\n";
  // The values run from 11 to 42, so they stay two digits wide and a record is 60 bytes. In record
  // 1, N (i) holds 10 + i.
  std::string data;
  for (int r = 0; r < 3; ++r)
    for (int i = 1; i <= 30; ++i) data += std::to_string(10 + i + r);
  text_screen::SetSize(24, 80);
  Open(kLong, data, {"--encoding=ascii"}, 24, 80);
  mouse::SetPresent(true);
  const uint8_t selected = PaintAttribute(Paint::kSelected, text_screen::HasColors());
  const uint8_t status = PaintAttribute(Paint::kStatus, text_screen::HasColors());
  keyboard::PushKeys({keys::kEnd});
  int polls = 0;
  keyboard::SetIdleHook([&] {
    switch (polls++) {
      case 0:
        EXPECT_NE(text_screen::TextAt(23).find("record 1 of 3"), std::string::npos) << text_screen::TextAt(23);
        EXPECT_NE(text_screen::TextAt(22).find("N (30)"), std::string::npos) << text_screen::TextAt(22);
        // The new size alone does not tell the viewer anything: the resize key that follows makes
        // it take the size over and draw again.
        text_screen::SetSize(43, 132);
        keyboard::PushKeys({keys::kResize});
        break;
      case 1:
        EXPECT_EQ(viewer_->Screen().Rows(), 43);
        EXPECT_EQ(viewer_->Screen().Columns(), 132);
        EXPECT_NE(text_screen::TextAt(42).find("record 1 of 3"), std::string::npos) << text_screen::TextAt(42);
        // The status line must be painted up to the last column, not just under its text.
        EXPECT_EQ(text_screen::AttributeAt(42, 132), status);
        // On the wide screen the other columns grow as well, which pushes the values beyond column
        // 80.
        EXPECT_GE(text_screen::TextAt(1).find("Value"), 80u) << text_screen::TextAt(1);
        // Every row shows now, the selection (the last row) where it falls.
        EXPECT_NE(text_screen::TextAt(2).find("05 N (1) "), std::string::npos) << text_screen::TextAt(2);
        EXPECT_NE(text_screen::TextAt(31).find("N (30)"), std::string::npos) << text_screen::TextAt(31);
        // The search starts at index 80, so the 40 has to come from the value column and not from
        // an offset further left.
        EXPECT_NE(text_screen::TextAt(31).find("40", 80), std::string::npos) << text_screen::TextAt(31);
        EXPECT_EQ(text_screen::AttributeAt(31, 120), selected);
        // Item k is on row k + 1 while nothing is scrolled, so row 29 is N (28), index 27. Both
        // numbers lie outside an 80 x 24 screen.
        mouse::PostPress(29, 120);  // the row of N (28)
        break;
      case 2:
        EXPECT_EQ(viewer_->Selected(), 27);
        EXPECT_EQ(text_screen::AttributeAt(29, 132), selected);
        text_screen::SetSize(24, 80);
        keyboard::PushKeys({keys::kResize});
        break;
      case 3:
        EXPECT_EQ(viewer_->Screen().Rows(), 24);
        EXPECT_NE(text_screen::TextAt(23).find("record 1 of 3"), std::string::npos) << text_screen::TextAt(23);
        // With 24 rows the items take rows 2 to 22. Index 27 would be below them, so the list
        // scrolls until N (28) is on the last of these rows.
        EXPECT_NE(text_screen::TextAt(22).find("N (28)"), std::string::npos) << "the selection scrolled into view";
        EXPECT_EQ(text_screen::AttributeAt(22, 5), selected);
        keyboard::PushKeys({'q'});
        break;
    }
  });
  viewer_->Run();
  EXPECT_TRUE(viewer_->Done());
  EXPECT_EQ(polls, 4);
}

}  // namespace
}  // namespace viewer_test

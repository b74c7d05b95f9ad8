// The input form: layout, field movement, validation messages and the directory window.
#include "ui/input_form.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "cobol/data_entry.h"
#include "common/notices.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "support/tempdir.h"
#include "ui/field_editor.h"
#include "ui/message_box.h"

namespace {

// Each character goes through uint8_t so that codes above 127 stay positive in the int16_t key
// list. The keys in `after` follow the text, so KeyCodes("a*b", {keys::kF10}) gives four keys.
std::vector<int16_t> KeyCodes(std::string_view text, std::vector<int16_t> after = {}) {
  std::vector<int16_t> k;
  for (char c : text) k.push_back(static_cast<uint8_t>(c));
  k.insert(k.end(), after.begin(), after.end());
  return k;
}

class FormTest : public ::testing::Test {
 protected:
  // Some tests also call this by hand to start another run inside one test. It renews the screen,
  // keyboard and context only; input_, output_, status_ and the two choices carry over from the
  // run before.
  void SetUp() override {
    text_screen::Reset();
    keyboard::Reset();
    context_.reset(new FormContext);
  }
  void TearDown() override { keyboard::Reset(); }

  // Runs the form; keys are handed out in stages, the next stage whenever
  // the form waits with nothing to read. At each wait, what an error box on
  // row 15 says and where the cursor is are noted.
  struct FormWait {
    std::string message;  // empty when no error box is shown
    int16_t row, col;
  };
  // waits[0] is noted before any key is handed out, so waits[i] shows the result of stage i - 1.
  // If the form is still waiting after the last stage, it gets Escape, which adds one more wait; a
  // last stage that ends the form adds none.
  std::vector<FormWait> RunForm(std::vector<std::vector<int16_t>> stages) {
    std::vector<FormWait> waits;
    std::size_t next = 0;
    keyboard::SetIdleHook([&] {
      FormWait w{"", text_screen::CursorRow(), text_screen::CursorColumn()};
      // The corner character alone is not enough of a sign, so the colour of the error box is
      // checked as well.
      if (text_screen::CharAt(14, 12) == 0xC9 && text_screen::AttributeAt(14, 12) == 79) {
        std::string row = text_screen::TextAt(15, 13);
        // The text is cut at the box's right border, so blanks inside the box stay part of the
        // message. Without a border, find gives npos and the whole rest of the row is kept.
        w.message = row.substr(0, row.find('\xBA'));
      }
      waits.push_back(w);
      keyboard::PushKeys(next < stages.size() ? stages[next++] : std::vector<int16_t>{keys::kEscape});
    });
    RunInputForm(*context_, input_, output_, include_source_, comp_storage_, status_);
    // The hook refers to locals of this function and must be gone before they are.
    keyboard::SetIdleHook(nullptr);
    EXPECT_EQ(next, stages.size()) << "the form ended before all keys were used";
    return waits;
  }
  std::string input_ = "previous", output_;
  std::unique_ptr<FormContext> context_;
  bool include_source_ = true;
  int16_t status_ = 0;
  // A distinctive starting value, so that a run which should leave the setting alone can be told
  // from one that stores a choice.
  BinaryStorage comp_storage_ = static_cast<BinaryStorage>(7);
};

TEST_F(FormTest, LayoutAndEscapeOnTheFirstKey) {
  std::vector<FormWait> waits = RunForm({});
  EXPECT_EQ(status_, StatusCode(Status::kNoCobolFileSelected));
  EXPECT_TRUE(include_source_);
  EXPECT_EQ(comp_storage_, static_cast<BinaryStorage>(7));
  ASSERT_EQ(waits.size(), 1u);
  EXPECT_EQ(waits[0].row, 5);
  EXPECT_EQ(waits[0].col, 32);

  const std::string title = " Analyze KARTO v 1.50 " + std::string(notice::kFormTitleNotice) + " ";
  // 45 characters fill columns 15 to 59 exactly, the range read from row 3 below.
  EXPECT_EQ(title.size(), 45u);
  EXPECT_EQ(text_screen::TextAt(3, 12, 14), "\xC9\xCD\xCD");
  EXPECT_EQ(text_screen::TextAt(3, 15, 59), title);
  EXPECT_EQ(text_screen::CharAt(3, 68), 0xBB);
  EXPECT_EQ(text_screen::CharAt(11, 12), 0xC7);
  const std::string blank32(32, ' ');
  // The label takes columns 15 to 30, the markers stand at 31 and 64, and the 32 columns between
  // are the field. It is blank although input_ came in as "previous".
  EXPECT_EQ(text_screen::TextAt(5, 15, 64), "Input File      \x10" + blank32 + "\x11");
  EXPECT_EQ(text_screen::TextAt(7, 15, 64), "Output File     \x10" + blank32 + "\x11");
  EXPECT_EQ(text_screen::TextAt(9, 15, 33), "COMP Storage    \x10 \x11");
  EXPECT_EQ(text_screen::TextAt(9, 42, 60), "Include Source? \x10 \x11");
  std::string help = "COBOL Source File (Drive:path OK) Alt-D lookup";
  // Padded to the full width of the help line, columns 14 to 65, because the comparison covers
  // trailing blanks too.
  help.resize(52, ' ');
  EXPECT_EQ(text_screen::TextAt(10, 14, 65), help);
  for (int16_t c = 14; c <= 65; ++c) ASSERT_EQ(text_screen::AttributeAt(10, c), 54) << c;
  EXPECT_EQ(text_screen::AttributeAt(10, 13), 63);
  EXPECT_EQ(text_screen::AttributeAt(10, 66), 63);
  EXPECT_EQ(text_screen::TextAt(12, 13, 41), "    F10 process      ESC exit");
  for (int16_t c = 15; c <= 64; ++c) ASSERT_EQ(text_screen::AttributeAt(5, c), 63) << c;
  EXPECT_EQ(text_screen::AttributeAt(14, 70), 7);  // the box's shadow
}

TEST_F(FormTest, FieldMovementKeys) {
  // The place where the typed character lands shows which field had the focus. The one-character
  // fields show 'y' and 'w' in upper case, while the file names keep their case.
  struct Case {
    const char* name;
    std::vector<int16_t> keys;
    int16_t row, col;  // where the last typed character shows
    char shown;
    const char* help;  // help line of the field edited last
  } cases[] = {
      {"up from input wraps to include source", {keys::kUpArrow, 'y'}, 9, 59, 'Y', "Print COBOL source after Report Y/N"},
      {"enter on include source wraps to input", {keys::kEnter, keys::kEnter, keys::kEnter, keys::kEnter, 'a'}, 5, 32, 'a', "COBOL Source File"},
      {"tab goes to output", {keys::kTab, 'o'}, 7, 32, 'o', "Output Report File Name"},
      {"down twice goes to comp storage", {keys::kDownArrow, keys::kDownArrow, 'w'}, 9, 32, 'W', "USAGE BINARY or COMP"},
      {"up from output goes back to input", {keys::kTab, keys::kUpArrow, 'i'}, 5, 32, 'i', "COBOL Source File"},
      {"shift tab restarts editing the same field", {'a', keys::kShiftTab, 'b'}, 5, 32, 'b', "COBOL Source File"},
      {"page down and F1 restart editing too", {'a', keys::kPageDown, keys::kF1, 'c'}, 5, 32, 'c', "COBOL Source File"},
      {"alt d on the output field does nothing", {keys::kTab, keys::kAltD, 'q'}, 7, 32, 'q', "Output Report File Name"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    RunForm({c.keys});
    EXPECT_EQ(text_screen::CharAt(c.row, c.col), static_cast<uint8_t>(c.shown));
    // rfind with position 0 tests for a prefix, so `help` needs only the start of the line.
    EXPECT_EQ(text_screen::TextAt(10, 14, 65).rfind(c.help, 0), 0u) << text_screen::TextAt(10, 14, 65);
    EXPECT_EQ(status_, StatusCode(Status::kNoCobolFileSelected));
  }
  // Restarted editing begins on the first character again.
  SetUp();
  // The second letter is inserted before the first, giving "ba" rather than "ab". The name reaches
  // input_, padded to 32, even though Escape then ends the run.
  RunForm({{'a', keys::kShiftTab, 'b', keys::kTab}});
  EXPECT_EQ(input_.substr(0, 3), "ba ");
  EXPECT_EQ(input_.size(), 32u);
}

TEST_F(FormTest, ValidationMessagesInOrderWithTheCursorOnTheFieldAtFault) {
  test_support::TempDir dir;
  dir.WriteFile("PROG.CBL", "       01 A PIC X.\r\n");
  // Twelve deletes are enough for the longest text replaced here, the ten characters of
  // "nofile.cbl". They work from the first character because the cursor is back there after a
  // message.
  const std::vector<int16_t> wipe(12, keys::kDelete);
  auto wiped = [&](std::string_view text) {
    std::vector<int16_t> k = wipe;
    for (int16_t key : KeyCodes(text, {keys::kF10})) k.push_back(key);
    return k;
  };
  // Each stage cures the fault reported before it and runs into the next check. The first key of a
  // stage also dismisses the message box, and "PROG.CBL" as output matches the input "prog.cbl"
  // despite the different case.
  std::vector<FormWait> waits = RunForm({
      {keys::kF10},
      KeyCodes("a*b", {keys::kF10}),
      wiped("nofile.cbl"),
      wiped("prog.cbl"),
      KeyCodes("a+b", {keys::kF10}),
      wiped("PROG.CBL"),
      wiped("out.rpt"),
      KeyCodes("y", {keys::kF10}),
      KeyCodes("w", {keys::kF10}),
  });
  struct Want {
    const char* message;
    int16_t row, col;
  } want[] = {
      {"", 5, 32},
      {"Input File Name is Required", 5, 32},
      {"Invalid Input File Name or Path", 5, 32},
      {"Input File not found", 5, 32},
      {"Output File Name Required ", 7, 32},
      {"Invalid Output File Name or Path ", 7, 32},
      {"Output File is the Input File ", 7, 32},
      {"Include Cobol File must be 'Y' or' N'", 9, 59},
      {"COMP Storage Must be 'B' or 'W'", 9, 32},
  };
  // Nine stages give nine waits: the first comes before any key, and the ninth stage completes the
  // form, so no Escape is needed.
  ASSERT_EQ(waits.size(), std::size(want));
  for (std::size_t i = 0; i < waits.size(); ++i) {
    EXPECT_EQ(waits[i].message, want[i].message) << i;
    EXPECT_EQ(waits[i].row, want[i].row) << i;
    EXPECT_EQ(waits[i].col, want[i].col) << i;
  }
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(input_, "prog.cbl" + std::string(24, ' '));
  EXPECT_EQ(output_, "out.rpt" + std::string(25, ' '));
  EXPECT_TRUE(include_source_);
  EXPECT_EQ(comp_storage_, BinaryStorage::kWord);
  // The error box left nothing behind: row 14 shows the shadow again.
  EXPECT_EQ(text_screen::AttributeAt(14, 20), 7);
  EXPECT_EQ(text_screen::CharAt(14, 12), ' ');
}

TEST_F(FormTest, KeyThatDismissesAMessageActsOnTheField) {
  // F10 on the empty name brings up the message. Enter then both closes it and moves on to the
  // output field, where 'z' lands.
  RunForm({{keys::kF10}, {keys::kEnter, 'z'}});
  EXPECT_EQ(text_screen::CharAt(7, 32), 'z');
  EXPECT_EQ(status_, StatusCode(Status::kNoCobolFileSelected));
}

TEST_F(FormTest, ChoicesWithoutErrorsAndDefaultsOfTheOneCharacterFields) {
  test_support::TempDir dir;
  dir.WriteFile("PROG.CBL", "x\r\n");
  output_ = "OLD.RPT";
  // Input name, then the output field kept as it came, N and B.
  RunForm({KeyCodes("prog.cbl", {keys::kTab, keys::kTab, 'b', keys::kTab, 'n', keys::kF10})});
  EXPECT_EQ(status_, 0);
  EXPECT_EQ(output_, "OLD.RPT" + std::string(25, ' '));
  EXPECT_FALSE(include_source_);
  EXPECT_EQ(comp_storage_, BinaryStorage::kByte);
}

TEST_F(FormTest, OutputFieldShowsItsValueOnlyOnceEntered) {
  output_ = "OLD.RPT";
  RunForm({{keys::kDownArrow}});
  EXPECT_EQ(text_screen::TextAt(7, 32, 38), "OLD.RPT");
  SetUp();
  // SetUp does not restore output_, and the check at the end needs the unpadded value, which shows
  // that a field never entered is not rewritten.
  output_ = "OLD.RPT";
  RunForm({});
  EXPECT_EQ(text_screen::TextAt(7, 32, 38), "       ");
  EXPECT_EQ(output_, "OLD.RPT");
}

TEST_F(FormTest, AltDOpensTheDirectoryWindowOnTheInputField) {
  std::string mask;
  bool stay = false;
  // At 40 characters the path is longer than the 32-column field: input_ must receive all of it
  // while the screen shows only the first 32.
  std::string answer = "C:\\SOURCES\\LONGDIRECTORYNAME\\PAYROLL.CBL";
  context_->lookup = [&](const std::string& m, bool s) {
    mask = m;
    stay = s;
    return answer;
  };
  RunForm({{keys::kAltD, 'o'}});
  EXPECT_EQ(mask, "*.*");
  EXPECT_TRUE(stay);
  EXPECT_EQ(input_, answer);
  EXPECT_EQ(text_screen::TextAt(5, 32, 63), answer.substr(0, 32));
  EXPECT_EQ(text_screen::CharAt(7, 32), 'o');  // on to the output field

  // A cancelled window leaves the input field being edited.
  SetUp();
  // SetUp made a new context, so the lookup has to be set again. An empty answer stands for a
  // cancelled window.
  context_->lookup = [](const std::string&, bool) { return std::string(); };
  RunForm({{keys::kAltD, 'k'}});
  EXPECT_EQ(text_screen::CharAt(5, 32), 'k');
  EXPECT_EQ(text_screen::CharAt(7, 32), ' ');
}

}  // namespace

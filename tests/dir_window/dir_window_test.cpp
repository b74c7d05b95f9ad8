// The directory window on the text screen, driven by scripted keys and
// mouse presses over temporary directory trees.
#include "dir_window/dir_window.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

// In a text attribute the low hex digit is the character colour and the high one the background.
// List and frame share the background digit 1; the highlight has a background of its own, which is
// how HighlightedRow finds it.
constexpr uint8_t kListAttribute = 0x17;
constexpr uint8_t kFrameAttribute = 0x1F;
constexpr uint8_t kHighlightAttribute = 0x70;

// Input handed to the window one step at a time, whenever it waits: a key,
// a press of the left button, or a look at the screen (which gives nothing).
class Script {
 public:
  // The hook keeps the address of this object, so a Script must stay where it was built and
  // outlive the window's run. A later Script replaces the hook, which is why a test may build a
  // second one while the first is still in scope.
  Script() {
    keyboard::SetIdleHook([this] {
      while (!steps_.empty()) {
        // The step is copied before it is removed, because pop_front destroys the stored function.
        auto step = steps_.front();
        steps_.pop_front();
        // A step that supplied input ends the hook, so the window handles that input before the
        // next step runs. A look returns false and the loop goes on, so it sees the screen left by
        // the input before it.
        if (step()) return;
      }
    });
  }
  // Without this the keyboard would go on calling a hook that points to a destroyed object.
  ~Script() { keyboard::SetIdleHook(nullptr); }
  Script& Key(int16_t key, int times = 1) {
    // Repeated keys become separate steps: the window takes one, redraws and waits again before
    // the next arrives.
    for (int i = 0; i < times; ++i)
      steps_.push_back([key] {
        keyboard::PushKeys({key});
        return true;
      });
    return *this;
  }
  Script& Press(int16_t row, int16_t column) {
    steps_.push_back([row, column] {
      mouse::PostPress(row, column);
      return true;
    });
    return *this;
  }
  Script& Wheel(int16_t steps) {
    steps_.push_back([steps] {
      mouse::PostWheel(steps);
      return true;
    });
    return *this;
  }
  // The function runs later, inside the window's Run, so locals it captures by reference must
  // still exist then.
  Script& Look(std::function<void()> look) {
    steps_.push_back([look] {
      look();
      return false;
    });
    return *this;
  }
  // Checks inside a look that was never reached fail silently; a true result here shows that they
  // all ran.
  bool IsDone() const { return steps_.empty(); }

 private:
  std::deque<std::function<bool()>> steps_;
};

// The entry text shown on a list row (2-21), trailing blanks cut.
std::string RowText(int16_t row) {
  // Columns 21-60 are the 40 columns of one formatted entry line. An empty row comes back as an
  // empty string.
  std::string t = text_screen::TextAt(row, 21, 60);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}
// The first 13 columns are the name field; its blanks are kept, so expected names must be padded
// to 13 too.
std::string RowName(int16_t row) { return text_screen::TextAt(row, 21, 33); }
std::string TitleText() { return text_screen::TextAt(1, 22, 59); }

// The list row that carries the highlight, 0 when none does.
int16_t HighlightedRow() {
  // Both ends of the row must carry the highlight, so a bar that is too short is not counted. The
  // whole list is searched even after a hit, to catch a second highlighted row.
  int16_t found = 0;
  for (int16_t row = 2; row <= 21; ++row)
    if (text_screen::AttributeAt(row, 21) == kHighlightAttribute && text_screen::AttributeAt(row, 60) == kHighlightAttribute) {
      EXPECT_EQ(found, 0) << "two rows highlighted";
      found = row;
    }
  return found;
}

// The marker is looked for on the track alone, rows 2-21 of column 61; the arrows sit above and
// below it. 0 means no marker was found.
int16_t MarkerRow() {
  for (int16_t row = 2; row <= 21; ++row)
    if (text_screen::CharAt(row, 61) == 219) return row;
  return 0;
}

// Names of the form F01.TXT ... so that the sorted order is known: after
// the two parent entries, file k is entry k + 2.
void MakeFiles(const test_support::TempDir& dir, int count) {
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.TXT", i);
    dir.WriteFile(name, "");
  }
}
std::string AlignedFileName(int k) {
  char name[16];
  // Three characters, five blanks, the extension and a closing blank make the 13 columns that
  // RowName returns: 7 gives "F07     .TXT ".
  std::snprintf(name, sizeof name, "F%02d     .TXT ", k);
  return name;
}

class DirectoryWindowTest : public ::testing::Test {
 protected:
  // Screen, keyboard, sound and mouse keep their state outside the window, so it is reset before
  // each test. The new window also starts without a remembered directory from an earlier test.
  void SetUp() override {
    text_screen::Reset();
    keyboard::Reset();
    sound::Reset();
    mouse::Reset();
    window_ = std::make_unique<DirectoryWindow>();
  }
  void TearDown() override {
    keyboard::Reset();
    mouse::Reset();
    text_screen::Reset();
  }
  std::unique_ptr<DirectoryWindow> window_;
  // Run returns only when the window closes, so the Script with its keys must exist before this
  // call. The result is the chosen path, or an empty string after Esc or Cancel. With stay set,
  // the next call starts in the directory where this one ended.
  std::string Open(bool stay = false) {
    const std::string chosen = window_->Run("*.*", stay);
    EXPECT_EQ(keyboard::UnderrunCount(), 0) << "the script ran out before the window closed";
    return chosen;
  }
};

}  // namespace

// The larger cases fit 21 * percent / 100 with the fraction cut: 50 gives 10 and so row 11, 95
// gives 19 and so row 20. At 100 the marker is held on row 21, the last row of the track.
TEST(DirectoryWindowParts, ScrollMarkerRows) {
  struct Case {
    int16_t percent, row;
  };
  const Case cases[] = {{0, 2}, {1, 3}, {4, 3}, {5, 2}, {50, 11}, {95, 20}, {96, 21}, {100, 21}};
  for (const Case& c : cases) EXPECT_EQ(1 + ScrollMarkerOffset(21, c.percent), c.row) << c.percent << "%";
}

TEST(DirectoryWindowParts, MouseRegions) {
  MouseRegionList regions;
  BuildMouseRegions(regions, 20);
  ASSERT_EQ(regions.size(), 26u);
  struct Case {
    int16_t row, col, value;
  };
  // Values 1-20 are the list rows, 21 is OK, 22 Cancel, 23 and 24 the up and down arrows, and 25
  // the track between them. 0 means the press hit nothing, as in the gap between the two buttons.
  const Case cases[] = {{2, 21, 1},  {2, 60, 1},  {21, 40, 20}, {23, 28, 21}, {23, 33, 21}, {23, 34, 0},
                        {23, 43, 22}, {23, 52, 22}, {1, 61, 23},  {22, 61, 24}, {2, 61, 25},  {21, 61, 25},
                        {1, 60, 0},  {22, 40, 0}, {2, 20, 0},   {0, 0, 0},    {24, 61, 0}};
  for (const Case& c : cases) EXPECT_EQ(ClickedRegionValue(regions, c.row, c.col), c.value) << c.row << "," << c.col;
}

TEST_F(DirectoryWindowTest, DrawsFrameTitleListAndScrollBar) {
  test_support::TempDir dir;
  dir.WriteFile("PAY.COB", "1234567");
  fs::create_directory(dir.Path() / "SRC");
  const std::string cd = dos::CurrentDirectory();
  Script script;
  script.Look([&] {
    const std::string title = " " + cd + "\\*.* ";
    // The length of the path depends on where the host puts temporary directories, so the title
    // may or may not fit into its 38 columns.
    if (title.size() <= 38) {
      EXPECT_EQ(TitleText().substr(0, title.size()), title);
    } else {
      EXPECT_EQ(TitleText(), (cd + "\\*.*").substr(cd.size() + 4 - 38));
    }
    EXPECT_EQ(text_screen::CharAt(1, 20), 201);
    EXPECT_EQ(text_screen::CharAt(24, 61), 188);
    EXPECT_EQ(text_screen::CharAt(22, 20), 199);
    EXPECT_EQ(text_screen::CharAt(12, 20), 186);
    EXPECT_EQ(text_screen::AttributeAt(1, 20), kFrameAttribute);
    EXPECT_EQ(RowName(2), "        ..   ");
    EXPECT_EQ(RowText(3), "..                 <DIR>   Parent Dir");
    EXPECT_EQ(RowText(4).substr(0, 24), "PAY     .COB           7");
    EXPECT_EQ(RowText(5).substr(0, 24), "src                <DIR>");
    EXPECT_EQ(RowText(6), "");
    // A newly opened window highlights the first entry.
    EXPECT_EQ(HighlightedRow(), 2);
    EXPECT_EQ(text_screen::AttributeAt(3, 21), kListAttribute);
    // The buttons' positions must agree with the mouse regions: with column 21 first, OK covers
    // columns 28-33 and Cancel 43-52.
    EXPECT_EQ(text_screen::TextAt(23, 21, 60), "       [ OK ]         [ CANCEL ]        ");
    EXPECT_EQ(text_screen::AttributeAt(23, 28), kListAttribute);
    // Scroll bar down the frame's right side, bright white on blue.
    EXPECT_EQ(text_screen::CharAt(1, 61), 24);
    EXPECT_EQ(text_screen::CharAt(22, 61), 25);
    EXPECT_EQ(text_screen::CharAt(3, 61), 176);
    EXPECT_EQ(MarkerRow(), 2);
    EXPECT_EQ(text_screen::AttributeAt(5, 61), kFrameAttribute);
    EXPECT_FALSE(text_screen::IsCursorVisible());
  });
  // Four entries fill rows 2-5, so End lands on row 5, and the marker goes to the foot of the
  // track.
  script.Key(keys::kEnd).Look([] {
    EXPECT_EQ(HighlightedRow(), 5);
    EXPECT_EQ(MarkerRow(), 21);
  });
  script.Key(keys::kEscape);
  EXPECT_EQ(Open(), "");
  EXPECT_TRUE(script.IsDone());
}

TEST_F(DirectoryWindowTest, MonochromeColours) {
  text_screen::SetHasColors(false);
  test_support::TempDir dir;
  dir.WriteFile("A.TXT", "");
  Script script;
  script.Look([] {
    EXPECT_EQ(text_screen::AttributeAt(1, 20), 0x0F);
    EXPECT_EQ(text_screen::AttributeAt(3, 21), 0x07);
    EXPECT_EQ(text_screen::AttributeAt(2, 21), kHighlightAttribute);
  });
  script.Key(keys::kEscape);
  EXPECT_EQ(Open(), "");
}

TEST_F(DirectoryWindowTest, EscapeRestoresScreenCursorColourAndDirectory) {
  test_support::TempDir dir;
  fs::create_directory(dir.Path() / "SUB");
  dir.WriteFile("SUB/INNER.TXT", "");
  // A screen full of different characters and attributes.
  for (int16_t row = 1; row <= 25; ++row)
    for (int16_t col = 1; col <= 80; ++col) {
      text_screen::SetAttribute(static_cast<uint8_t>(row * 7 + col));
      text_screen::PutText(row, col, std::string(1, static_cast<char>(33 + (row + col) % 90)));
    }
  text_screen::SetAttribute(0x4E);
  text_screen::MoveCursor(5, 7);
  text_screen::SetCursorVisible(true);
  const text_screen::Cells before = text_screen::AllCells();
  const fs::path cwd = fs::current_path();

  Script script;
  script.Key(keys::kDownArrow, 2).Key(keys::kEnter);  // into SUB
  script.Look([] { EXPECT_EQ(RowName(4), "INNER   .TXT "); });
  script.Key(keys::kEscape);
  EXPECT_EQ(Open(true), "");

  const text_screen::Cells after = text_screen::AllCells();
  EXPECT_TRUE(before == after);
  EXPECT_EQ(text_screen::GetAttribute(), 0x4E);
  EXPECT_EQ(text_screen::CursorRow(), 5);
  EXPECT_EQ(text_screen::CursorColumn(), 7);
  EXPECT_TRUE(text_screen::IsCursorVisible());
  EXPECT_EQ(fs::current_path(), cwd);
  EXPECT_FALSE(mouse::IsPointerVisible());
  // With STAY the next call would start in SUB, even after Esc.
  EXPECT_EQ(window_->LastDirectory(), dos::CurrentDirectory() + "\\SUB");
}

TEST_F(DirectoryWindowTest, ChoosingFilesReturnsPathsThatOpen) {
  test_support::TempDir dir;
  dir.WriteFile("customer-record.cpy", "01 CUSTOMER.\n");
  dir.WriteFile("PAY.COB", "01 PAY.\n");
  const std::string cd = dos::CurrentDirectory();
  // Entries: "        ..", "..", CUSTOM~1.CPY, PAY.COB.
  Script script;
  script.Key(keys::kDownArrow, 2).Key(keys::kEnter);
  const std::string alias = Open();
  EXPECT_EQ(alias, cd + "\\CUSTOM~1.CPY");
  dos::TextReader reader;
  // The alias is no name on the host's disk; the file can be read only if opening maps
  // CUSTOM~1.CPY back to customer-record.cpy.
  ASSERT_EQ(reader.Open(alias), 0);
  std::string line;
  ASSERT_EQ(reader.ReadLine(line), 0);
  EXPECT_EQ(line, "01 CUSTOMER.");

  Script again;
  again.Key(keys::kEnd).Key(keys::kEnter);
  EXPECT_EQ(Open(), cd + "\\PAY.COB");
}

TEST_F(DirectoryWindowTest, RootDirectory) {
  test_support::TempDir dir;  // puts the current directory back afterwards
  ASSERT_EQ(dos::ChangeDirectory("C:\\"), 0);
  Script script;
  script.Look([] {
    EXPECT_EQ(TitleText().substr(0, 8), " C:\\*.* ");
    EXPECT_NE(RowName(2), "..           ");
    EXPECT_NE(RowName(2), "        ..   ");
  });
  script.Key(keys::kEscape);
  EXPECT_EQ(Open(), "");
  EXPECT_EQ(dos::CurrentDirectory(), "C:\\");

  // A file chosen in the root comes back as C:\NAME.EXT, one backslash and
  // no blanks. The root's contents are the host's: the first file on the
  // first page is chosen, if there is one.
  Script pick;
  std::string name;
  // What the root holds is not known in advance, so this look reads the screen and queues the keys
  // itself. It is the last step, and the window finds the keys when the hook returns.
  pick.Look([&] {
    for (int16_t row = 2; row <= 21; ++row) {
      const std::string line = text_screen::TextAt(row, 21, 60);
      // Offset 34 is the time field, blank on an unused row, and offset 14 the size field, which
      // reads <DIR> for a directory. What passes both tests is taken as a file.
      if (line.substr(34, 6) == "      " || line.substr(14, 10) == "     <DIR>") continue;
      // Dropping the blanks undoes the alignment: "PAY     .COB " becomes PAY.COB.
      for (char c : line.substr(0, 13))
        if (c != ' ') name.push_back(c);
      // The highlight starts on row 2, so a file on row 5 needs three Down keys before Enter.
      std::vector<int16_t> keys(static_cast<std::size_t>(row - 2), keys::kDownArrow);
      keys.push_back(keys::kEnter);
      keyboard::PushKeys(keys);
      return;
    }
    // Without a file to choose, Esc closes the window; otherwise the run would wait for input that
    // never comes.
    keyboard::PushKeys({keys::kEscape});
  });
  const std::string chosen = Open();
  if (name.empty()) GTEST_SKIP() << "the root directory shows no file on its first page";
  EXPECT_EQ(chosen, "C:\\" + name);
}

TEST_F(DirectoryWindowTest, ParentEntriesAndStay) {
  test_support::TempDir dir;
  fs::create_directories(dir.Path() / "SRC" / "DEEP");
  dir.WriteFile("SRC/PAY.COB", "");
  dir.WriteFile("TOP.TXT", "");
  const std::string cd = dos::CurrentDirectory();

  // Into SRC, into DEEP, back up by the added parent entry, back up again by
  // the search's own one, into SRC once more and choose PAY.COB.
  Script script;
  script.Key(keys::kDownArrow, 3).Key(keys::kEnter);  // "        ..", "..", TOP.TXT, src
  script.Look([&] { EXPECT_NE(TitleText().find("\\SRC\\*.*"), std::string::npos); });
  // Directories sort behind the files, so End reaches deep, past PAY.COB.
  script.Key(keys::kEnd).Key(keys::kEnter);  // deep
  script.Look([&] { EXPECT_NE(TitleText().find("\\DEEP\\*.*"), std::string::npos); });
  script.Key(keys::kDownArrow).Key(keys::kEnter);  // ".."
  script.Look([&] {
    EXPECT_NE(TitleText().find("\\SRC\\*.*"), std::string::npos);
    // Entering a directory puts the highlight back on the first entry, so the following Enter
    // takes the search's own parent entry without any arrow key.
    EXPECT_EQ(HighlightedRow(), 2);
  });
  script.Key(keys::kEnter);  // "        .."
  script.Look([&] { EXPECT_NE(TitleText().find(cd.substr(cd.rfind('\\')) + "\\*.*"), std::string::npos); });
  // End finds src behind TOP.TXT. Inside it two steps down pass both parent entries and reach
  // PAY.COB.
  script.Key(keys::kEnd).Key(keys::kEnter).Key(keys::kDownArrow, 2).Key(keys::kEnter);
  EXPECT_EQ(Open(true), cd + "\\SRC\\PAY.COB");
  EXPECT_EQ(dos::CurrentDirectory(), cd);

  // STAY set: the next call starts in SRC; STAY 0 there: the one after it
  // starts in the program's directory.
  Script second;
  second.Look([] { EXPECT_EQ(RowName(4), "PAY     .COB "); }).Key(keys::kEscape);
  EXPECT_EQ(Open(false), "");
  Script third;
  third.Look([] { EXPECT_EQ(RowName(4), "TOP     .TXT "); }).Key(keys::kEscape);
  EXPECT_EQ(Open(false), "");
  EXPECT_EQ(sound::BeepCount(), 0);
}

TEST_F(DirectoryWindowTest, VanishedLastDirectoryAndUnenterableOnes) {
  test_support::TempDir dir;
  fs::create_directory(dir.Path() / "GONE");
  fs::create_directory(dir.Path() / "LATER");
  dir.WriteFile("TOP.TXT", "");
  Script script;
  // After both parent entries and TOP.TXT comes gone, ahead of later, so three steps down reach
  // it.
  script.Key(keys::kDownArrow, 3).Key(keys::kEnter).Key(keys::kEscape);  // into gone
  EXPECT_EQ(Open(true), "");
  fs::remove(dir.Path() / "GONE");

  // The window starts where the program is, with a beep. A directory that
  // vanishes while it is listed cannot be entered: the listing stays, with
  // a beep.
  Script second;
  second.Look([] {
    EXPECT_EQ(sound::BeepCount(), 1);
    EXPECT_EQ(RowName(4), "TOP     .TXT ");
  });
  // The directory is removed while its entry is on the screen, so the window learns of it only
  // when Enter tries to go there.
  second.Key(keys::kEnd).Look([&] { fs::remove(dir.Path() / "LATER"); });
  second.Key(keys::kEnter).Look([] {
    // The count runs on over the whole test: one beep for the lost start directory and one for the
    // failed Enter.
    EXPECT_EQ(sound::BeepCount(), 2);
    EXPECT_EQ(RowName(5), "later        ");
    EXPECT_EQ(HighlightedRow(), 5);
  });
  second.Key(keys::kEscape);
  EXPECT_EQ(Open(true), "");
}

TEST_F(DirectoryWindowTest, FirstAndLastEntriesBeep) {
  test_support::TempDir dir;
  MakeFiles(dir, 3);
  text_screen::Cells shot{};
  auto same = [&] { EXPECT_TRUE(text_screen::AllCells() == shot); };
  Script script;
  script.Look([&] { shot = text_screen::AllCells(); });
  script.Key(keys::kUpArrow).Look([&] {
    EXPECT_EQ(sound::BeepCount(), 1);
    same();
  });
  script.Key(keys::kDownArrow, 4).Look([&] {
    EXPECT_EQ(sound::BeepCount(), 1);
    EXPECT_EQ(HighlightedRow(), 6);
    shot = text_screen::AllCells();
  });
  script.Key(keys::kDownArrow).Look([&] {
    EXPECT_EQ(sound::BeepCount(), 2);
    same();
  });
  script.Key(keys::kEscape);
  EXPECT_EQ(Open(), "");
}

TEST_F(DirectoryWindowTest, PagingThroughFortyFiveEntries) {
  test_support::TempDir dir;
  MakeFiles(dir, 43);  // 45 entries with the two parent entries
  Script script;
  // A page is 20 entries, so the second one starts with entry 21, which is file 19.
  script.Key(keys::kPageDown).Look([] {
    EXPECT_EQ(RowName(2), AlignedFileName(19));  // entry 21
    EXPECT_EQ(RowName(21), AlignedFileName(38));  // entry 40
    EXPECT_EQ(HighlightedRow(), 2);
  });
  script.Key(keys::kPageDown).Look([] {
    EXPECT_EQ(RowName(2), AlignedFileName(39));  // entry 41
    EXPECT_EQ(RowName(6), AlignedFileName(43));  // entry 45
    EXPECT_EQ(RowText(7), "");
    EXPECT_EQ(HighlightedRow(), 2);
  });
  // On the last page Page Down is ignored without a beep, unlike Down on the last entry.
  script.Key(keys::kEnd).Key(keys::kPageDown).Look([] {
    EXPECT_EQ(RowName(2), AlignedFileName(39));
    EXPECT_EQ(HighlightedRow(), 6);  // nothing happened
    EXPECT_EQ(MarkerRow(), 21);
    EXPECT_EQ(sound::BeepCount(), 0);
  });
  // Home goes to the top row of the page shown, not to the first entry: the Page Up that follows
  // lands on entry 21, not entry 1.
  script.Key(keys::kHome).Look([] { EXPECT_EQ(HighlightedRow(), 2); });
  script.Key(keys::kPageUp).Look([] {
    EXPECT_EQ(RowName(2), AlignedFileName(19));
    EXPECT_EQ(HighlightedRow(), 2);
  });
  // The first Page Up reaches entry 1 and the second has nowhere to go, so the page stays.
  script.Key(keys::kPageUp).Key(keys::kPageUp).Look([] {
    EXPECT_EQ(RowName(2), "        ..   ");
    EXPECT_EQ(HighlightedRow(), 2);
  });
  // Down past the bottom row scrolls the list by one line; Up on the top row
  // scrolls it back.
  script.Key(keys::kDownArrow, 20).Look([] {
    EXPECT_EQ(HighlightedRow(), 21);
    EXPECT_EQ(RowName(21), AlignedFileName(19));
    EXPECT_EQ(RowName(2), "..           ");
  });
  // The top row holds entry 2 after the scrolling, so Up brings entry 1 back and row 21 falls back
  // to entry 20, file 18.
  script.Key(keys::kHome).Key(keys::kUpArrow).Look([] {
    EXPECT_EQ(HighlightedRow(), 2);
    EXPECT_EQ(RowName(2), "        ..   ");
    EXPECT_EQ(RowName(21), AlignedFileName(18));
  });
  script.Key(keys::kEscape);
  EXPECT_EQ(Open(), "");
}

// One entry more than a page holds: paging down does not keep the list filled but shows entry 21
// by itself on the top row.
TEST_F(DirectoryWindowTest, TwentyOneEntriesPageToTheLastAlone) {
  test_support::TempDir dir;
  MakeFiles(dir, 19);
  Script script;
  script.Key(keys::kPageDown).Look([] {
    EXPECT_EQ(RowName(2), AlignedFileName(19));
    EXPECT_EQ(RowText(3), "");
    EXPECT_EQ(HighlightedRow(), 2);
  });
  script.Key(keys::kEnd).Key(keys::kDownArrow).Look([] { EXPECT_EQ(sound::BeepCount(), 1); });
  script.Key(keys::kEscape);
  EXPECT_EQ(Open(), "");
}

TEST_F(DirectoryWindowTest, MousePresses) {
  // The mouse must be reported as present before the window opens, or the presses below would have
  // no pointer to work with.
  mouse::SetPresent(true);
  test_support::TempDir dir;
  MakeFiles(dir, 43);
  fs::create_directory(dir.Path() / "SUB");
  dir.WriteFile("SUB/IN.TXT", "");
  const std::string cd = dos::CurrentDirectory();
  Script script;
  script.Look([] { EXPECT_TRUE(mouse::IsPointerVisible()); });
  script.Press(5, 30).Look([] { EXPECT_EQ(HighlightedRow(), 5); });  // only moves the highlight
  script.Press(23, 61).Press(10, 70).Look([] { EXPECT_EQ(HighlightedRow(), 5); });  // outside every region
  script.Press(22, 61).Look([] { EXPECT_EQ(HighlightedRow(), 6); });                 // down arrow
  script.Press(1, 61).Press(1, 61).Look([] { EXPECT_EQ(HighlightedRow(), 4); });     // up arrow
  script.Press(15, 61).Look([] {  // track below the marker: next page
    EXPECT_EQ(RowName(2), AlignedFileName(19));
    EXPECT_EQ(HighlightedRow(), 2);
  });
  script.Look([] { EXPECT_EQ(MarkerRow(), 10); });   // entry 21 of 46: 45 %
  script.Press(10, 61).Look([] { EXPECT_EQ(RowName(2), AlignedFileName(19)); });  // on the marker
  script.Press(3, 61).Look([] { EXPECT_EQ(RowName(2), "        ..   "); });  // above it
  // Two presses on the track lead to the page from entry 41. The presses on row 10 hit a list row
  // without an entry and neither move the highlight nor choose.
  script.Press(15, 61).Press(15, 61).Press(10, 40).Press(10, 40).Look([] {
    EXPECT_EQ(RowName(2), AlignedFileName(39));  // entry 41 of 46 on top; rows 2-7 filled
    EXPECT_EQ(HighlightedRow(), 2);
  });
  // The first press highlights row 7 and the second, on the row already highlighted, acts like
  // Enter.
  script.Press(7, 40).Press(7, 40).Look([] {  // sub, chosen by a second press
    EXPECT_NE(TitleText().find("\\SUB\\*.*"), std::string::npos);
    EXPECT_EQ(RowName(4), "IN      .TXT ");
  });
  // One press on the file highlights it; OK then chooses the highlighted entry.
  script.Press(4, 40).Press(23, 30);  // OK
  EXPECT_EQ(Open(), cd + "\\SUB\\IN.TXT");
  EXPECT_FALSE(mouse::IsPointerVisible());

  Script cancel;
  cancel.Press(23, 45);
  EXPECT_EQ(Open(), "");
}

TEST_F(DirectoryWindowTest, BigDirectoryIsListedWhole) {
  test_support::TempDir dir;
  for (int i = 0; i < 515; ++i) dir.WriteFile("G" + std::to_string(i), "");
  Script script;
  script.Look([] { EXPECT_EQ(text_screen::TextAt(23, 53, 60), "        "); });
  // 515 files and two parent entries make 517. The 25th Page Down reaches the page from entry 501,
  // the other five change nothing, and entry 517 stands on row 18.
  script.Key(keys::kPageDown, 30).Look([] {
    EXPECT_NE(RowText(18), "");  // entries 501-517 on the last page
    EXPECT_EQ(RowText(19), "");
  });
  script.Key(keys::kEnd).Look([] { EXPECT_EQ(HighlightedRow(), 18); });
  script.Key(keys::kEscape);
  EXPECT_EQ(Open(), "");
}

TEST_F(DirectoryWindowTest, TypedLetterAndWheelMoveTheHighlight) {
  test_support::TempDir dir;
  MakeFiles(dir, 45);  // F01.TXT .. F45.TXT
  dir.WriteFile("PAY.COB", "");
  dir.WriteFile("PAYROLL.COB", "");
  mouse::SetPresent(true);
  Script script;
  // The next name starting with the letter, then the one after it.
  script.Key('p').Look([] { EXPECT_EQ(RowName(HighlightedRow()), "PAY     .COB "); });
  // Case does not matter, and the search starts behind the highlighted entry; otherwise PAY.COB
  // would be found again.
  script.Key('P').Look([] { EXPECT_EQ(RowName(HighlightedRow()), "PAYROLL .COB "); });
  // No name with F follows PAYROLL.COB, so the search goes round to the start of the list.
  script.Key('f').Look([] { EXPECT_EQ(RowName(HighlightedRow()), AlignedFileName(1)); });
  script.Key('z').Look([] { EXPECT_EQ(sound::BeepCount(), 1); });  // none starts with z
  // Starting from F01 also shows that the failed search for z left the highlight in place.
  script.Wheel(3).Look([] { EXPECT_EQ(RowName(HighlightedRow()), AlignedFileName(4)); });
  // F04 is entry 6, so five of the ten steps reach the first entry and the rest are dropped.
  script.Wheel(-10).Look([] {
    EXPECT_EQ(HighlightedRow(), 2);  // at the first entry the wheel stops, silently
    EXPECT_EQ(sound::BeepCount(), 1);
  });
  script.Key(keys::kEscape);
  EXPECT_EQ(Open(), "");
}

// The directory window on the text screen, driven by scripted keys and
// mouse presses over temporary directory trees.
#include "dir_window/dir_window.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos_files.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/mouse.h"
#include "platform/screen.h"
#include "platform/sound.h"
#include "support/tempdir.h"

namespace fs = std::filesystem;

namespace {

constexpr uint8_t kListAttribute = 0x17;
constexpr uint8_t kFrameAttribute = 0x1F;
constexpr uint8_t kHighlightAttribute = 0x70;

// Input handed to the window one step at a time, whenever it waits: a key,
// a press of the left button, or a look at the screen (which gives nothing).
class SCRIPT {
 public:
  SCRIPT() {
    keyboard::SETIDLEHOOK([this] {
      while (!steps_.empty()) {
        auto step = steps_.front();
        steps_.pop_front();
        if (step()) return;
      }
    });
  }
  ~SCRIPT() { keyboard::SETIDLEHOOK(nullptr); }
  SCRIPT& KEY(int16_t key, int times = 1) {
    for (int i = 0; i < times; ++i)
      steps_.push_back([key] {
        keyboard::PUSHKEYS({key});
        return true;
      });
    return *this;
  }
  SCRIPT& PRESS(int16_t row, int16_t column) {
    steps_.push_back([row, column] {
      mouse::POSTPRESS(row, column);
      return true;
    });
    return *this;
  }
  SCRIPT& LOOK(std::function<void()> look) {
    steps_.push_back([look] {
      look();
      return false;
    });
    return *this;
  }
  bool DONE() const { return steps_.empty(); }

 private:
  std::deque<std::function<bool()>> steps_;
};

// The entry text shown on a list row (2-21), trailing blanks cut.
std::string ROWTEXT(int16_t row) {
  std::string t = text_screen::TEXTAT(row, 21, 60);
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}
std::string ROWNAME(int16_t row) { return text_screen::TEXTAT(row, 21, 33); }
std::string TITLE() { return text_screen::TEXTAT(1, 22, 59); }

// The list row that carries the highlight, 0 when none does.
int16_t HIGHLIGHTROW() {
  int16_t found = 0;
  for (int16_t row = 2; row <= 21; ++row)
    if (text_screen::ATTRAT(row, 21) == kHighlightAttribute && text_screen::ATTRAT(row, 60) == kHighlightAttribute) {
      EXPECT_EQ(found, 0) << "two rows highlighted";
      found = row;
    }
  return found;
}

int16_t MARKERROW() {
  for (int16_t row = 2; row <= 21; ++row)
    if (text_screen::CHARAT(row, 61) == 219) return row;
  return 0;
}

// Names of the form F01.TXT ... so that the sorted order is known: after
// the two parent entries, file k is entry k + 2.
void MAKEFILES(const test_support::TEMPDIR& dir, int count) {
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%02d.TXT", i);
    dir.WRITEFILE(name, "");
  }
}
std::string FILEROW(int k) {
  char name[16];
  std::snprintf(name, sizeof name, "F%02d     .TXT ", k);
  return name;
}

class DirectoryWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    text_screen::RESET();
    keyboard::RESET();
    sound::RESET();
    mouse::RESET();
    dir_window::RESET();
  }
  void TearDown() override {
    keyboard::RESET();
    mouse::RESET();
    dir_window::RESET();
    text_screen::RESET();
  }
  std::string OPEN(int16_t stay = 0) {
    std::string chosen = "unset";
    DIRECTORYWINDOW(chosen, "*.*", stay);
    EXPECT_EQ(keyboard::UNDERRUNS(), 0) << "the script ran out before the window closed";
    return chosen;
  }
};

}  // namespace

TEST(DirectoryWindowParts, ScrollMarkerRows) {
  struct CASE {
    int16_t percent, row;
  };
  const CASE cases[] = {{0, 2}, {1, 3}, {4, 3}, {5, 2}, {50, 11}, {95, 20}, {96, 21}, {100, 21}};
  for (const CASE& c : cases) EXPECT_EQ(1 + SCROLLMARKEROFFSET(21, c.percent), c.row) << c.percent << "%";
}

TEST(DirectoryWindowParts, MouseRegions) {
  MOUSECONTROLTYPE regions;
  LOADMOUSECONTROLARRAY(regions, 20);
  ASSERT_EQ(regions.size(), 26u);
  struct CASE {
    int16_t row, col, value;
  };
  const CASE cases[] = {{2, 21, 1},  {2, 60, 1},  {21, 40, 20}, {23, 28, 21}, {23, 33, 21}, {23, 34, 0},
                        {23, 43, 22}, {23, 52, 22}, {1, 61, 23},  {22, 61, 24}, {2, 61, 25},  {21, 61, 25},
                        {1, 60, 0},  {22, 40, 0}, {2, 20, 0},   {0, 0, 0},    {24, 61, 0}};
  for (const CASE& c : cases) EXPECT_EQ(MOUSECLICKVALUE(regions, c.row, c.col), c.value) << c.row << "," << c.col;
}

TEST_F(DirectoryWindow, DrawsFrameTitleListAndScrollBar) {
  test_support::TEMPDIR dir;
  dir.WRITEFILE("PAY.COB", "1234567");
  fs::create_directory(dir.PATH() / "SRC");
  const std::string cd = dos::CURRENTDIRECTORY();
  SCRIPT script;
  script.LOOK([&] {
    const std::string title = " " + cd + "\\*.* ";
    if (title.size() <= 38) {
      EXPECT_EQ(TITLE().substr(0, title.size()), title);
    } else {
      EXPECT_EQ(TITLE(), (cd + "\\*.*").substr(cd.size() + 4 - 38));
    }
    EXPECT_EQ(text_screen::CHARAT(1, 20), 201);
    EXPECT_EQ(text_screen::CHARAT(24, 61), 188);
    EXPECT_EQ(text_screen::CHARAT(22, 20), 199);
    EXPECT_EQ(text_screen::CHARAT(12, 20), 186);
    EXPECT_EQ(text_screen::ATTRAT(1, 20), kFrameAttribute);
    EXPECT_EQ(ROWNAME(2), "        ..   ");
    EXPECT_EQ(ROWTEXT(3), "..                 <DIR>   Parent Dir");
    EXPECT_EQ(ROWTEXT(4).substr(0, 24), "PAY     .COB           7");
    EXPECT_EQ(ROWTEXT(5).substr(0, 24), "src                <DIR>");
    EXPECT_EQ(ROWTEXT(6), "");
    EXPECT_EQ(HIGHLIGHTROW(), 2);
    EXPECT_EQ(text_screen::ATTRAT(3, 21), kListAttribute);
    EXPECT_EQ(text_screen::TEXTAT(23, 21, 60), "       [ OK ]         [ CANCEL ]        ");
    EXPECT_EQ(text_screen::ATTRAT(23, 28), kListAttribute);
    // Scroll bar down the frame's right side, bright white on blue.
    EXPECT_EQ(text_screen::CHARAT(1, 61), 24);
    EXPECT_EQ(text_screen::CHARAT(22, 61), 25);
    EXPECT_EQ(text_screen::CHARAT(3, 61), 176);
    EXPECT_EQ(MARKERROW(), 2);
    EXPECT_EQ(text_screen::ATTRAT(5, 61), kFrameAttribute);
    EXPECT_FALSE(text_screen::CURSORVISIBLE());
  });
  script.KEY(kEnd).LOOK([] {
    EXPECT_EQ(HIGHLIGHTROW(), 5);
    EXPECT_EQ(MARKERROW(), 21);
  });
  script.KEY(kEscape);
  EXPECT_EQ(OPEN(), "");
  EXPECT_TRUE(script.DONE());
}

TEST_F(DirectoryWindow, MonochromeColours) {
  text_screen::SETVIDEOMODE(text_screen::kMonoMode);
  test_support::TEMPDIR dir;
  dir.WRITEFILE("A.TXT", "");
  SCRIPT script;
  script.LOOK([] {
    EXPECT_EQ(text_screen::ATTRAT(1, 20), 0x0F);
    EXPECT_EQ(text_screen::ATTRAT(3, 21), 0x07);
    EXPECT_EQ(text_screen::ATTRAT(2, 21), kHighlightAttribute);
  });
  script.KEY(kEscape);
  EXPECT_EQ(OPEN(), "");
}

TEST_F(DirectoryWindow, EscapeRestoresScreenCursorColourAndDirectory) {
  test_support::TEMPDIR dir;
  fs::create_directory(dir.PATH() / "SUB");
  dir.WRITEFILE("SUB/INNER.TXT", "");
  // A screen full of different characters and attributes.
  for (int16_t row = 1; row <= 25; ++row)
    for (int16_t col = 1; col <= 80; ++col) {
      text_screen::SETATTRIBUTE(static_cast<uint8_t>(row * 7 + col));
      text_screen::PUTTEXT(row, col, std::string(1, static_cast<char>(33 + (row + col) % 90)));
    }
  text_screen::SETATTRIBUTE(0x4E);
  text_screen::LOCATE(5, 7);
  text_screen::SETCURSORVISIBLE(true);
  const std::vector<uint8_t> before(text_screen::BUFFER(), text_screen::BUFFER() + text_screen::kBufferBytes);
  const fs::path cwd = fs::current_path();

  SCRIPT script;
  script.KEY(kDownArrow, 2).KEY(kEnter);  // into SUB
  script.LOOK([] { EXPECT_EQ(ROWNAME(4), "INNER   .TXT "); });
  script.KEY(kEscape);
  EXPECT_EQ(OPEN(-1), "");

  const std::vector<uint8_t> after(text_screen::BUFFER(), text_screen::BUFFER() + text_screen::kBufferBytes);
  EXPECT_TRUE(before == after);
  EXPECT_EQ(text_screen::GETATTRIBUTE(), 0x4E);
  EXPECT_EQ(text_screen::CURSORROW(), 5);
  EXPECT_EQ(text_screen::CURSORCOL(), 7);
  EXPECT_TRUE(text_screen::CURSORVISIBLE());
  EXPECT_EQ(fs::current_path(), cwd);
  EXPECT_FALSE(mouse::POINTERVISIBLE());
  // With STAY the next call would start in SUB, even after Esc.
  EXPECT_EQ(dir_window::LASTDIRECTORY(), dos::CURRENTDIRECTORY() + "\\SUB");
}

TEST_F(DirectoryWindow, ChoosingFilesReturnsPathsThatOpen) {
  test_support::TEMPDIR dir;
  dir.WRITEFILE("customer-record.cpy", "01 CUSTOMER.\n");
  dir.WRITEFILE("PAY.COB", "01 PAY.\n");
  const std::string cd = dos::CURRENTDIRECTORY();
  // Entries: "        ..", "..", CUSTOM~1.CPY, PAY.COB.
  SCRIPT script;
  script.KEY(kDownArrow, 2).KEY(kEnter);
  const std::string alias = OPEN();
  EXPECT_EQ(alias, cd + "\\CUSTOM~1.CPY");
  dos::TEXTREADER reader;
  ASSERT_EQ(reader.OPEN(alias), 0);
  std::string line;
  ASSERT_EQ(reader.READLINE(line), 0);
  EXPECT_EQ(line, "01 CUSTOMER.");

  SCRIPT again;
  again.KEY(kEnd).KEY(kEnter);
  EXPECT_EQ(OPEN(), cd + "\\PAY.COB");
}

TEST_F(DirectoryWindow, RootDirectory) {
  test_support::TEMPDIR dir;  // puts the current directory back afterwards
  ASSERT_EQ(dos::CHANGEDIRECTORY("C:\\"), 0);
  SCRIPT script;
  script.LOOK([] {
    EXPECT_EQ(TITLE().substr(0, 8), " C:\\*.* ");
    EXPECT_NE(ROWNAME(2), "..           ");
    EXPECT_NE(ROWNAME(2), "        ..   ");
  });
  script.KEY(kEscape);
  EXPECT_EQ(OPEN(), "");
  EXPECT_EQ(dos::CURRENTDIRECTORY(), "C:\\");

  // A file chosen in the root comes back as C:\NAME.EXT, one backslash and
  // no blanks. The root's contents are the host's: the first file on the
  // first page is chosen, if there is one.
  SCRIPT pick;
  std::string name;
  pick.LOOK([&] {
    for (int16_t row = 2; row <= 21; ++row) {
      const std::string line = text_screen::TEXTAT(row, 21, 60);
      if (line.substr(34, 6) == "      " || line.substr(14, 10) == "     <DIR>") continue;
      for (char c : line.substr(0, 13))
        if (c != ' ') name.push_back(c);
      std::vector<int16_t> keys(static_cast<std::size_t>(row - 2), kDownArrow);
      keys.push_back(kEnter);
      keyboard::PUSHKEYS(keys);
      return;
    }
    keyboard::PUSHKEYS({kEscape});
  });
  const std::string chosen = OPEN();
  if (name.empty()) GTEST_SKIP() << "the root directory shows no file on its first page";
  EXPECT_EQ(chosen, "C:\\" + name);
}

TEST_F(DirectoryWindow, ParentEntriesAndStay) {
  test_support::TEMPDIR dir;
  fs::create_directories(dir.PATH() / "SRC" / "DEEP");
  dir.WRITEFILE("SRC/PAY.COB", "");
  dir.WRITEFILE("TOP.TXT", "");
  const std::string cd = dos::CURRENTDIRECTORY();

  // Into SRC, into DEEP, back up by the added parent entry, back up again by
  // the search's own one, into SRC once more and choose PAY.COB.
  SCRIPT script;
  script.KEY(kDownArrow, 3).KEY(kEnter);  // "        ..", "..", TOP.TXT, src
  script.LOOK([&] { EXPECT_NE(TITLE().find("\\SRC\\*.*"), std::string::npos); });
  script.KEY(kEnd).KEY(kEnter);  // deep
  script.LOOK([&] { EXPECT_NE(TITLE().find("\\DEEP\\*.*"), std::string::npos); });
  script.KEY(kDownArrow).KEY(kEnter);  // ".."
  script.LOOK([&] {
    EXPECT_NE(TITLE().find("\\SRC\\*.*"), std::string::npos);
    EXPECT_EQ(HIGHLIGHTROW(), 2);
  });
  script.KEY(kEnter);  // "        .."
  script.LOOK([&] { EXPECT_NE(TITLE().find(cd.substr(cd.rfind('\\')) + "\\*.*"), std::string::npos); });
  script.KEY(kEnd).KEY(kEnter).KEY(kDownArrow, 2).KEY(kEnter);
  EXPECT_EQ(OPEN(-1), cd + "\\SRC\\PAY.COB");
  EXPECT_EQ(dos::CURRENTDIRECTORY(), cd);

  // STAY set: the next call starts in SRC; STAY 0 there: the one after it
  // starts in the program's directory.
  SCRIPT second;
  second.LOOK([] { EXPECT_EQ(ROWNAME(4), "PAY     .COB "); }).KEY(kEscape);
  EXPECT_EQ(OPEN(0), "");
  SCRIPT third;
  third.LOOK([] { EXPECT_EQ(ROWNAME(4), "TOP     .TXT "); }).KEY(kEscape);
  EXPECT_EQ(OPEN(0), "");
  EXPECT_EQ(sound::BEEPS(), 0);
}

TEST_F(DirectoryWindow, VanishedLastDirectoryAndUnenterableOnes) {
  test_support::TEMPDIR dir;
  fs::create_directory(dir.PATH() / "GONE");
  fs::create_directory(dir.PATH() / "LATER");
  dir.WRITEFILE("TOP.TXT", "");
  SCRIPT script;
  script.KEY(kDownArrow, 3).KEY(kEnter).KEY(kEscape);  // into gone
  EXPECT_EQ(OPEN(-1), "");
  fs::remove(dir.PATH() / "GONE");

  // The window starts where the program is, with a beep. A directory that
  // vanishes while it is listed cannot be entered: the listing stays, with
  // a beep.
  SCRIPT second;
  second.LOOK([] {
    EXPECT_EQ(sound::BEEPS(), 1);
    EXPECT_EQ(ROWNAME(4), "TOP     .TXT ");
  });
  second.KEY(kEnd).LOOK([&] { fs::remove(dir.PATH() / "LATER"); });
  second.KEY(kEnter).LOOK([] {
    EXPECT_EQ(sound::BEEPS(), 2);
    EXPECT_EQ(ROWNAME(5), "later        ");
    EXPECT_EQ(HIGHLIGHTROW(), 5);
  });
  second.KEY(kEscape);
  EXPECT_EQ(OPEN(-1), "");
}

TEST_F(DirectoryWindow, FirstAndLastEntriesBeep) {
  test_support::TEMPDIR dir;
  MAKEFILES(dir, 3);
  std::vector<uint8_t> shot;
  auto same = [&] {
    EXPECT_TRUE(std::vector<uint8_t>(text_screen::BUFFER(), text_screen::BUFFER() + text_screen::kBufferBytes) == shot);
  };
  SCRIPT script;
  script.LOOK([&] { shot.assign(text_screen::BUFFER(), text_screen::BUFFER() + text_screen::kBufferBytes); });
  script.KEY(kUpArrow).LOOK([&] {
    EXPECT_EQ(sound::BEEPS(), 1);
    same();
  });
  script.KEY(kDownArrow, 4).LOOK([&] {
    EXPECT_EQ(sound::BEEPS(), 1);
    EXPECT_EQ(HIGHLIGHTROW(), 6);
    shot.assign(text_screen::BUFFER(), text_screen::BUFFER() + text_screen::kBufferBytes);
  });
  script.KEY(kDownArrow).LOOK([&] {
    EXPECT_EQ(sound::BEEPS(), 2);
    same();
  });
  script.KEY(kEscape);
  EXPECT_EQ(OPEN(), "");
}

TEST_F(DirectoryWindow, PagingThroughFortyFiveEntries) {
  test_support::TEMPDIR dir;
  MAKEFILES(dir, 43);  // 45 entries with the two parent entries
  SCRIPT script;
  script.KEY(kPageDown).LOOK([] {
    EXPECT_EQ(ROWNAME(2), FILEROW(19));  // entry 21
    EXPECT_EQ(ROWNAME(21), FILEROW(38));  // entry 40
    EXPECT_EQ(HIGHLIGHTROW(), 2);
  });
  script.KEY(kPageDown).LOOK([] {
    EXPECT_EQ(ROWNAME(2), FILEROW(39));  // entry 41
    EXPECT_EQ(ROWNAME(6), FILEROW(43));  // entry 45
    EXPECT_EQ(ROWTEXT(7), "");
    EXPECT_EQ(HIGHLIGHTROW(), 2);
  });
  script.KEY(kEnd).KEY(kPageDown).LOOK([] {
    EXPECT_EQ(ROWNAME(2), FILEROW(39));
    EXPECT_EQ(HIGHLIGHTROW(), 6);  // nothing happened
    EXPECT_EQ(MARKERROW(), 21);
    EXPECT_EQ(sound::BEEPS(), 0);
  });
  script.KEY(kHome).LOOK([] { EXPECT_EQ(HIGHLIGHTROW(), 2); });
  script.KEY(kPageUp).LOOK([] {
    EXPECT_EQ(ROWNAME(2), FILEROW(19));
    EXPECT_EQ(HIGHLIGHTROW(), 2);
  });
  script.KEY(kPageUp).KEY(kPageUp).LOOK([] {
    EXPECT_EQ(ROWNAME(2), "        ..   ");
    EXPECT_EQ(HIGHLIGHTROW(), 2);
  });
  // Down past the bottom row scrolls the list by one line; Up on the top row
  // scrolls it back.
  script.KEY(kDownArrow, 20).LOOK([] {
    EXPECT_EQ(HIGHLIGHTROW(), 21);
    EXPECT_EQ(ROWNAME(21), FILEROW(19));
    EXPECT_EQ(ROWNAME(2), "..           ");
  });
  script.KEY(kHome).KEY(kUpArrow).LOOK([] {
    EXPECT_EQ(HIGHLIGHTROW(), 2);
    EXPECT_EQ(ROWNAME(2), "        ..   ");
    EXPECT_EQ(ROWNAME(21), FILEROW(18));
  });
  script.KEY(kEscape);
  EXPECT_EQ(OPEN(), "");
}

TEST_F(DirectoryWindow, TwentyOneEntriesPageToTheLastAlone) {
  test_support::TEMPDIR dir;
  MAKEFILES(dir, 19);
  SCRIPT script;
  script.KEY(kPageDown).LOOK([] {
    EXPECT_EQ(ROWNAME(2), FILEROW(19));
    EXPECT_EQ(ROWTEXT(3), "");
    EXPECT_EQ(HIGHLIGHTROW(), 2);
  });
  script.KEY(kEnd).KEY(kDownArrow).LOOK([] { EXPECT_EQ(sound::BEEPS(), 1); });
  script.KEY(kEscape);
  EXPECT_EQ(OPEN(), "");
}

TEST_F(DirectoryWindow, MousePresses) {
  mouse::SETPRESENT(true);
  test_support::TEMPDIR dir;
  MAKEFILES(dir, 43);
  fs::create_directory(dir.PATH() / "SUB");
  dir.WRITEFILE("SUB/IN.TXT", "");
  const std::string cd = dos::CURRENTDIRECTORY();
  SCRIPT script;
  script.LOOK([] { EXPECT_TRUE(mouse::POINTERVISIBLE()); });
  script.PRESS(5, 30).LOOK([] { EXPECT_EQ(HIGHLIGHTROW(), 5); });  // only moves the highlight
  script.PRESS(23, 61).PRESS(10, 70).LOOK([] { EXPECT_EQ(HIGHLIGHTROW(), 5); });  // outside every region
  script.PRESS(22, 61).LOOK([] { EXPECT_EQ(HIGHLIGHTROW(), 6); });                 // down arrow
  script.PRESS(1, 61).PRESS(1, 61).LOOK([] { EXPECT_EQ(HIGHLIGHTROW(), 4); });     // up arrow
  script.PRESS(15, 61).LOOK([] {  // track below the marker: next page
    EXPECT_EQ(ROWNAME(2), FILEROW(19));
    EXPECT_EQ(HIGHLIGHTROW(), 2);
  });
  script.LOOK([] { EXPECT_EQ(MARKERROW(), 10); });   // entry 21 of 46: 45 %
  script.PRESS(10, 61).LOOK([] { EXPECT_EQ(ROWNAME(2), FILEROW(19)); });  // on the marker
  script.PRESS(3, 61).LOOK([] { EXPECT_EQ(ROWNAME(2), "        ..   "); });  // above it
  script.PRESS(15, 61).PRESS(15, 61).PRESS(10, 40).PRESS(10, 40).LOOK([] {
    EXPECT_EQ(ROWNAME(2), FILEROW(39));  // entry 41 of 46 on top; rows 2-7 filled
    EXPECT_EQ(HIGHLIGHTROW(), 2);
  });
  script.PRESS(7, 40).PRESS(7, 40).LOOK([] {  // sub, chosen by a second press
    EXPECT_NE(TITLE().find("\\SUB\\*.*"), std::string::npos);
    EXPECT_EQ(ROWNAME(4), "IN      .TXT ");
  });
  script.PRESS(4, 40).PRESS(23, 30);  // OK
  EXPECT_EQ(OPEN(), cd + "\\SUB\\IN.TXT");
  EXPECT_FALSE(mouse::POINTERVISIBLE());

  SCRIPT cancel;
  cancel.PRESS(23, 45);
  EXPECT_EQ(OPEN(), "");
}

TEST_F(DirectoryWindow, TooManyEntriesShowTheLimit) {
  test_support::TEMPDIR dir;
  for (int i = 0; i < 515; ++i) dir.WRITEFILE("G" + std::to_string(i), "");
  SCRIPT script;
  script.LOOK([] { EXPECT_EQ(text_screen::TEXTAT(23, 53, 60), " 512 max"); });
  script.KEY(kPageDown, 30).LOOK([] {
    EXPECT_NE(ROWTEXT(13), "");  // entries 501-512 on the last page
    EXPECT_EQ(ROWTEXT(14), "");
  });
  script.KEY(kEscape);
  EXPECT_EQ(OPEN(), "");
}

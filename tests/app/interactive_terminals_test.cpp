// Interactive runs of the real program on the terminals people have: panes
// of 80 x 24 and smaller, terminals without colours, without an alternate
// screen or without cursor addressing; long paths, big directories,
// type-ahead and interrupts.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;

const std::string kSource =
    "       01  ORDER-REC.\r\n"
    "           05  ORD-ID          PIC 9(6).\r\n"
    "           05  ORD-TOTAL       PIC S9(7)V99 COMP-3.\r\n"
    "           05  ORD-LINES       PIC S9(4) COMP.\r\n";

class Terminals : public test_support::TmuxTest {
 protected:
  void SetUp() override {
    test_support::TmuxTest::SetUp();
    if (IsSkipped()) return;
    temp_dir_->WriteFile("IN.CBL", kSource);
  }

  // Starts the program in a pane of the given size and terminal type; the
  // shell prints the exit code after it. before runs ahead of the program.
  void Start(const std::string& term, int columns, int rows, const std::string& tail = "",
             const std::string& before = "true") {
    const std::string inner = "cd '" + temp_dir_->Path().string() + "' && " + before + " && env TERM=" + term +
                              " LANG=C.UTF-8 LC_ALL=C.UTF-8 '" + std::string(KARTO_BINARY) + "' " + tail +
                              "; echo EXIT=\\$?; sleep 600";
    server_->Tmux("-f /dev/null new-session -d -s k -x " + std::to_string(columns) + " -y " + std::to_string(rows) +
                  " \"" + inner + "\"");
  }
  void Keys(const std::string& keys) { server_->Tmux("send-keys -t k " + keys); }
  void Type(const std::string& text) { server_->Tmux("send-keys -t k -l '" + text + "'"); }
  std::string Screen(bool colours = false) { return server_->CapturePane("k", colours); }
  bool WaitFor(const std::string& text) { return server_->WaitForScreen("k", text); }
  // The row of the screen (1-based) as text.
  std::string Row(int row, bool colours = false) {
    const std::string s = Screen(colours);
    std::size_t at = 0;
    for (int r = 1; r < row && at != std::string::npos; ++r) {
      at = s.find('\n', at);
      if (at != std::string::npos) ++at;
    }
    if (at == std::string::npos) return "";
    return s.substr(at, s.find('\n', at) - at);
  }
  int ExitCode() {
    if (!WaitFor("EXIT=")) return -1;
    const std::string s = Screen();
    return std::atoi(s.c_str() + s.find("EXIT=") + 5);
  }
  // Output file, storage B, no listing, then F10; the input field is done.
  void FinishForm(const std::string& output) {
    Keys("Enter");
    Type(output);
    Keys("Enter");
    Type("B");
    Keys("Tab");
    Type("N");
    Keys("F10");
  }
  // Answers the question at the end of a job with N and waits for the end.
  void AnswerNo() {
    ASSERT_TRUE(WaitFor("Analyze another file Y/N?")) << Screen();
    Type("N");
  }
  bool HasWorkFile() const { return fs::exists(temp_dir_->Path() / "KARTO@@.WRK"); }
};

TEST_F(Terminals, EightyByTwentyFourIsUsableAndSmallerCanBeLeft) {
  Start("xterm-256color", 80, 24);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  // The notice box ends on row 24; only its shadow row is left out.
  EXPECT_NE(Row(24).find("\u255A"), std::string::npos) << Screen();
  Type("in.cbl");
  FinishForm("out.rpt");
  AnswerNo();
  EXPECT_EQ(ExitCode(), 0) << Screen();
  EXPECT_TRUE(fs::exists(temp_dir_->Path() / "out.rpt"));

  server_->Tmux("kill-session -t k");
  Start("xterm-256color", 70, 20);
  ASSERT_TRUE(WaitFor("needs a terminal of at least 80 x 24")) << Screen();
  Keys("Escape");
  EXPECT_EQ(ExitCode(), 20) << Screen();
}

TEST_F(Terminals, CursorShapeFollowsTheInsertModeWhileRunning) {
  const std::string raw = (temp_dir_->Path() / "raw.out").string();
  Start("xterm-256color", 80, 25, "", "sleep 1");
  server_->Tmux("pipe-pane -t k -O 'cat > \"" + raw + "\"'");
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  auto sent = [&](const std::string& seq) {
    return test_support::TmuxServer::WaitFor(
        [&] { return test_support::ReadWholeFile(raw).find(seq) != std::string::npos; });
  };
  EXPECT_TRUE(sent("\033[4 q"));  // insert mode: underline, sent at once
  Keys("IC");
  EXPECT_TRUE(sent("\033[2 q"));  // overtype: block
  Keys("Escape");
  EXPECT_EQ(ExitCode(), 20);
  EXPECT_TRUE(sent("\033[0 q"));  // the shell's own cursor again
}

TEST_F(Terminals, MonochromeDirectoryWindowShowsItsHighlight) {
  Start("vt100", 80, 24);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  Keys("M-d");
  ASSERT_TRUE(WaitFor("[ CANCEL ]")) << Screen();
  ASSERT_TRUE(WaitFor("Parent")) << Screen();
  // Row 2 holds the highlighted first entry in reverse video; row 3, the
  // parent entry, is plain light grey on black: the attributes between the
  // frame and the entry's text tell.
  auto attributes_before = [&](int row, const std::string& text) {
    const std::string line = Row(row, true);
    const std::size_t end = line.find(text);
    const std::size_t frame = line.rfind("\u2551", end);
    return end == std::string::npos || frame == std::string::npos ? std::string("?")
                                                                  : line.substr(frame, end - frame);
  };
  EXPECT_NE(attributes_before(2, "        ..").find("7m"), std::string::npos) << Row(2, true);
  const std::string plain = attributes_before(3, "..   ");
  EXPECT_EQ(plain.find("7m"), std::string::npos) << Row(3, true);
  EXPECT_NE(plain, "?");
  Keys("Escape");
  ASSERT_TRUE(WaitFor("F10 process"));
  Keys("Escape");
  EXPECT_EQ(ExitCode(), 20);
}

TEST_F(Terminals, LastScreenStaysWithoutAnAlternateScreenAndDumbIsRefused) {
  // For TERM=linux the curses library loads the console mouse library,
  // which keeps a few bytes to the end; a sanitizer build would report them.
  Start("linux ASAN_OPTIONS=detect_leaks=0", 80, 25);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  Type("IN.CBL");
  FinishForm("OUT.RPT");
  AnswerNo();
  EXPECT_EQ(ExitCode(), 0) << Screen();
  EXPECT_NE(Screen().find("Analyze another file Y/N?N"), std::string::npos) << Screen();

  server_->Tmux("kill-session -t k");
  Start("dumb", 80, 25);
  EXPECT_EQ(ExitCode(), 2) << Screen();
  EXPECT_NE(Screen().find("interactive mode needs a terminal"), std::string::npos) << Screen();
  EXPECT_FALSE(HasWorkFile());
}

TEST_F(Terminals, EveryFunctionKeyEndsEditing) {
  Start("xterm-256color", 80, 25);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  // A key that ends editing without meaning anything to the form starts the
  // field again at its first character.
  Type("ab");
  Keys("F11");
  Type("c");
  Keys("F12");
  Type("d");
  ASSERT_TRUE(WaitFor("dcab")) << Screen();
  Keys("Escape");
  EXPECT_EQ(ExitCode(), 20);
}

TEST_F(Terminals, InputMustBeAReadableFileAndTheFormStaysOpen) {
  fs::create_directory(temp_dir_->Path() / "SUB");
  temp_dir_->WriteFile("SUB/INNER.CBL", kSource);
  Start("xterm-256color", 80, 25);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  Type("SUB\\");
  FinishForm("OUT.RPT");
  ASSERT_TRUE(WaitFor("Input File not found")) << Screen();
  Keys("Home");  // dismisses the box; the editor takes the key
  for (int i = 0; i < 4; ++i) Keys("DC");
  Type("IN.CBL");
  Keys("F10");
  AnswerNo();
  EXPECT_EQ(ExitCode(), 0) << Screen();
  EXPECT_TRUE(fs::exists(temp_dir_->Path() / "OUT.RPT"));
}

TEST_F(Terminals, HiddenFilePickedInTheWindowIsAccepted) {
  temp_dir_->WriteFile(".hidden.cbl", kSource);
  Start("xterm-256color", 80, 25);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  Keys("M-d");
  ASSERT_TRUE(WaitFor("[ CANCEL ]")) << Screen();
  // The hidden file is listed under its alias; the first letter reaches it.
  Type("H");
  Keys("Enter");
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Type("OUT.RPT");  // the window moved the cursor on to the output field
  Keys("Enter");
  Type("B");
  Keys("Tab");
  Type("N");
  Keys("F10");
  ASSERT_TRUE(WaitFor("datanames processed.")) << Screen();
  AnswerNo();
  EXPECT_EQ(ExitCode(), 0) << Screen();
}

TEST_F(Terminals, LongPathsFromTheWindowAndTypedWhole) {
  fs::create_directories(temp_dir_->Path() / "AAAAAAAA" / "BBBBBBBB" / "CCCCCCCC");
  temp_dir_->WriteFile("AAAAAAAA/BBBBBBBB/CCCCCCCC/PROGRAM.CBL", kSource);
  Start("xterm-256color", 80, 25);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  Keys("M-d");
  ASSERT_TRUE(WaitFor("[ CANCEL ]")) << Screen();
  for (const std::string dir : {"AAAAAAAA", "BBBBBBBB", "CCCCCCCC"}) {
    Type(dir.substr(0, 1));
    Keys("Enter");
    ASSERT_TRUE(WaitFor("\\" + dir + "\\*.*")) << Screen();
  }
  ASSERT_TRUE(WaitFor("PROGRAM .CBL")) << Screen();
  Type("P");
  Keys("Enter");
  ASSERT_TRUE(WaitFor("Output File")) << Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  // The field shows the first 32 characters of the path, which is longer.
  EXPECT_EQ(Row(5).find("PROGRAM.CBL"), std::string::npos) << Screen();
  Type("ONE.RPT");
  Keys("Enter");
  Type("B");
  Keys("Tab");
  Type("N");
  Keys("F10");
  ASSERT_TRUE(WaitFor("      4 datanames processed.")) << Screen();
  ASSERT_TRUE(WaitFor("Analyze another file Y/N?"));
  Type("Y");

  // Typed, the name scrolls within the field and reaches the job whole.
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Type("aaaaaaaa\\bbbbbbbb\\cccccccc\\program.cbl");
  ASSERT_TRUE(WaitFor("\\cccccccc\\program.cbl")) << Screen();
  FinishForm("TWO.RPT");
  ASSERT_TRUE(WaitFor("      4 datanames processed.")) << Screen();
  AnswerNo();
  EXPECT_EQ(ExitCode(), 0) << Screen();
  EXPECT_TRUE(fs::exists(temp_dir_->Path() / "ONE.RPT"));
  EXPECT_TRUE(fs::exists(temp_dir_->Path() / "TWO.RPT"));
}

TEST_F(Terminals, LongFileNameAsTheBatchModeTakesIt) {
  fs::create_directory(temp_dir_->Path() / "lower");
  temp_dir_->WriteFile("lower/customer-master.cpy", kSource);
  Start("xterm-256color", 80, 25);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  Type("lower\\customer-master.cpy");
  FinishForm("OUT.RPT");
  ASSERT_TRUE(WaitFor("      4 datanames processed.")) << Screen();
  AnswerNo();
  EXPECT_EQ(ExitCode(), 0) << Screen();
}

TEST_F(Terminals, BigDirectoryReachedByLetterAndWheel) {
  for (int i = 0; i < 600; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%04d.TXT", i);
    std::ofstream(temp_dir_->Path() / name) << "x\n";
  }
  temp_dir_->WriteFile("ZLAST.CBL", kSource);
  Start("xterm-256color", 80, 25);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  Keys("M-d");
  ASSERT_TRUE(WaitFor("[ CANCEL ]")) << Screen();
  // Entries: two parents, F0000-F0599, IN.CBL, the work file, ZLAST.CBL.
  Type("z");  // entry 605, far beyond the first 512
  ASSERT_TRUE(WaitFor("ZLAST   .CBL")) << Screen();
  // Four steps of the wheel up, one down: the highlight ends on F0599.
  auto wheel = [&](int button) {
    Keys("-H " + test_support::ToHex("\033[<" + std::to_string(button) + ";30;5M"));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  };
  for (int i = 0; i < 4; ++i) wheel(64);
  wheel(65);
  Keys("Enter");
  ASSERT_TRUE(WaitFor("\\F0599.TXT")) << Screen();
  Keys("Escape");
  EXPECT_EQ(ExitCode(), 20);
}

TEST_F(Terminals, KeysTypedAheadOfTheAnswerAreDropped) {
  Start("xterm-256color", 80, 25);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  Type("IN.CBL");
  FinishForm("OUT.RPT");
  ASSERT_TRUE(WaitFor("Analyze another file Y/N?")) << Screen();
  Type("yes");
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::string input_row = Row(5);
  EXPECT_EQ(input_row.find("es"), std::string::npos) << input_row;
  Keys("Escape");
  EXPECT_EQ(ExitCode(), 20);
}

TEST_F(Terminals, InterruptRemovesTheWorkFile) {
  // The shell traps the interrupt, so that it goes on to print the code.
  Start("xterm-256color", 80, 25, "", "trap 'echo INT' INT");
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  ASSERT_TRUE(HasWorkFile());
  Keys("C-c");
  EXPECT_EQ(ExitCode(), 130) << Screen();
  EXPECT_FALSE(HasWorkFile());

  // Batch: the report goes to a pipe that nobody reads, so the job waits
  // with its work file until the interrupt.
  server_->Tmux("kill-session -t k");
  std::string big;
  big += "       01  BIG-REC.\r\n";
  for (int i = 0; i < 3000; ++i) big += "           05  F" + std::to_string(100000 + i) + "  PIC X(5).\r\n";
  temp_dir_->WriteFile("BIG.CBL", big);
  ASSERT_EQ(mkfifo((temp_dir_->Path() / "R.RPT").c_str(), 0600), 0);
  Start("xterm-256color", 80, 25, "'BIG.CBL;R.RPT;N;N;B'", "trap 'echo INT' INT && (sleep 600 < R.RPT &)");
  ASSERT_TRUE(test_support::TmuxServer::WaitFor([&] { return HasWorkFile(); })) << Screen();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  Keys("C-c");
  EXPECT_EQ(ExitCode(), 130) << Screen();
  EXPECT_FALSE(HasWorkFile());
}

TEST_F(Terminals, ErrorBoxNamesTheReportWithoutTheFieldsBlanks) {
  ASSERT_EQ(mkfifo((temp_dir_->Path() / "PIPE.RPT").c_str(), 0600), 0);
  Start("xterm-256color", 80, 25);
  ASSERT_TRUE(WaitFor("F10 process")) << Screen();
  Type("IN.CBL");
  FinishForm("PIPE.RPT");
  ASSERT_TRUE(WaitFor("Error on PIPE.RPT - ")) << Screen();
  Keys("Enter");
  EXPECT_NE(ExitCode(), 0);
}

}  // namespace

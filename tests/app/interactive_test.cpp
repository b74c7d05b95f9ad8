// Interactive runs of the real program in a terminal (tmux, 80 x 25): keys
// typed into the form, the screen read back, then the files and the exit
// code the shell saw.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/dos_files.h"
#include "support/tempdir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;

std::string RunShell(const std::string& command) { return test_support::RunCommand(command + " 2>/dev/null"); }

using test_support::HasTmux;

// One program run in a private tmux server; the shell around it prints the
// exit code when the program ends.
class TmuxSession {
 public:
  explicit TmuxSession(const fs::path& dir) : socket_("karto-h7-" + std::to_string(getpid())) {
    const std::string inner = "cd '" + dir.string() + "' && TERM=xterm-256color '" + std::string(KARTO_BINARY) +
                              "'; echo EXIT=\\$?; sleep 600";
    RunShell(Tmux() + " new-session -d -x 80 -y 25 \"" + inner + "\"");
  }
  ~TmuxSession() { RunShell(Tmux() + " kill-server"); }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys in tmux's send-keys names ("Enter", "F10") or -l literal text.
  void SendKeys(const std::string& keys) { RunShell(Tmux() + " send-keys -t 0 " + keys); }
  void TypeText(const std::string& text) { RunShell(Tmux() + " send-keys -t 0 -l '" + text + "'"); }
  std::string CaptureScreen() { return RunShell(Tmux() + " capture-pane -p -t 0"); }
  // Cursor as 1-based row and column.
  std::pair<int, int> CursorPosition() {
    int x = 0, y = 0;
    std::sscanf(RunShell(Tmux() + " display -p -t 0 '#{cursor_x} #{cursor_y}'").c_str(), "%d %d", &x, &y);
    return {y + 1, x + 1};
  }
  // Waits until the screen shows text; false after the timeout.
  bool WaitFor(const std::string& text, int ms = 8000) {
    for (int waited = 0; waited < ms; waited += 50) {
      if (CaptureScreen().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The exit code the shell printed, or -1.
  int ExitCode() {
    if (!WaitFor("EXIT=")) return -1;
    const std::string s = CaptureScreen();
    return std::atoi(s.c_str() + s.find("EXIT=") + 5);
  }

 private:
  std::string socket_;
  std::string Tmux() const { return "tmux -L " + socket_; }
};

const std::string kSource =
    "       01  ORDER-REC.\r\n"
    "           05  ORD-ID          PIC 9(6).\r\n"
    "           05  ORD-TOTAL       PIC S9(7)V99 COMP-3.\r\n"
    "           05  ORD-LINES       PIC S9(4) COMP.\r\n";

class Interactive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HasTmux()) GTEST_SKIP() << "tmux is not installed";
    temp_dir_.WriteFile("IN.CBL", kSource);
  }
  test_support::TempDir temp_dir_;

  // Fills the form with the keys a user types and presses F10.
  static void FillForm(TmuxSession& s, const std::string& in, const std::string& out, const std::string& storage,
                       const std::string& listing) {
    s.TypeText(in);
    s.SendKeys("Enter");
    s.TypeText(out);
    s.SendKeys("Enter");
    s.TypeText(storage);
    s.SendKeys("Tab");
    s.TypeText(listing);
    s.SendKeys("F10");
  }
};

TEST_F(Interactive, OneFileFromFormToShell) {
  TmuxSession s(temp_dir_.Path());
  ASSERT_TRUE(s.WaitFor("F10 process"));
  FillForm(s, "in.cbl", "out.rpt", "b", "n");
  ASSERT_TRUE(s.WaitFor("      4 datanames processed."));
  ASSERT_TRUE(s.WaitFor(" Analyze another file Y/N?"));
  s.SendKeys("Enter");  // not an answer
  s.SendKeys("M-2");    // nor is an extended key whose scan code reads as y
  s.TypeText("n");
  EXPECT_EQ(s.ExitCode(), 0);
  EXPECT_NE(s.CaptureScreen().find("End of Job KARTO; ErrorLevel= 0"), std::string::npos);
  const std::string report = temp_dir_.ReadFile("out.rpt");
  EXPECT_NE(report.find("01 ORDER-REC"), std::string::npos);
  // No credit block in interactive mode.
  const std::string trailer = "\r\n\r\n" + std::string(30, ' ') + "*** END OF REPORT ***\r\n\f";
  ASSERT_GT(report.size(), trailer.size());
  EXPECT_EQ(report.substr(report.size() - trailer.size()), trailer);
  EXPECT_FALSE(fs::exists("KARTO@@.WRK"));
}

TEST_F(Interactive, TwoFilesShareThePageNumbering) {
  temp_dir_.WriteFile("SECOND.CBL", kSource);
  TmuxSession s(temp_dir_.Path());
  ASSERT_TRUE(s.WaitFor("F10 process"));
  FillForm(s, "IN.CBL", "ONE.RPT", "W", "N");
  ASSERT_TRUE(s.WaitFor("Analyze another file Y/N?"));
  s.TypeText("y");
  ASSERT_TRUE(s.WaitFor("F10 process"));
  FillForm(s, "SECOND.CBL", "TWO.RPT", "B", "Y");
  ASSERT_TRUE(s.WaitFor("Analyze another file Y/N?"));
  s.TypeText("N");
  EXPECT_EQ(s.ExitCode(), 0);
  const std::string one = temp_dir_.ReadFile("ONE.RPT");
  const std::string two = temp_dir_.ReadFile("TWO.RPT");
  EXPECT_EQ(one.find("END OF REPORT"), std::string::npos);
  EXPECT_NE(one.find("Page    1"), std::string::npos);
  EXPECT_NE(two.find("END OF REPORT"), std::string::npos);
  EXPECT_NE(two.find("Page    2"), std::string::npos);
  EXPECT_NE(two.find("Page    3"), std::string::npos);  // the listing
  EXPECT_EQ(two.find("Page    1"), std::string::npos);
  // The second file's offsets start again at 0.
  EXPECT_NE(two.find("05 ORD-ID                                     9(6)  N               6      0"),
            std::string::npos);
  EXPECT_FALSE(fs::exists("KARTO@@.WRK"));
}

TEST_F(Interactive, EscapeEndsWithTwenty) {
  TmuxSession s(temp_dir_.Path());
  ASSERT_TRUE(s.WaitFor("F10 process"));
  s.SendKeys("Escape");
  EXPECT_EQ(s.ExitCode(), 20) << s.CaptureScreen();
  EXPECT_NE(s.CaptureScreen().find("No COBOL File selected. End of Job."), std::string::npos);
}

TEST_F(Interactive, FormNamesEachFaultInTurn) {
  TmuxSession s(temp_dir_.Path());
  ASSERT_TRUE(s.WaitFor("F10 process"));
  s.SendKeys("F10");
  ASSERT_TRUE(s.WaitFor("Input File Name is Required"));
  // The key that dismisses the box is typed into the field.
  s.TypeText("MISSING.CBL");
  s.SendKeys("F10");
  ASSERT_TRUE(s.WaitFor("Input File not found"));
  EXPECT_EQ(s.CursorPosition(), std::make_pair(5, 32));
  s.SendKeys("End");
  for (int i = 0; i < 11; ++i) s.SendKeys("BSpace");
  s.TypeText("IN.CBL");
  s.SendKeys("Enter");
  s.TypeText("TOOLONGNAME.RPT");
  s.SendKeys("F10");
  ASSERT_TRUE(s.WaitFor("Invalid Output File Name or Path"));
  EXPECT_EQ(s.CursorPosition(), std::make_pair(7, 32));
  s.SendKeys("End");
  for (int i = 0; i < 15; ++i) s.SendKeys("BSpace");
  s.TypeText("OUT.RPT");
  s.SendKeys("F10");
  ASSERT_TRUE(s.WaitFor("Include Cobol File must be 'Y' or' N'"));
  EXPECT_EQ(s.CursorPosition(), std::make_pair(9, 59));
  s.TypeText("N");
  s.SendKeys("F10");
  ASSERT_TRUE(s.WaitFor("COMP Storage Must be 'B' or 'W'"));
  EXPECT_EQ(s.CursorPosition(), std::make_pair(9, 32));
  s.TypeText("B");
  s.SendKeys("F10");
  ASSERT_TRUE(s.WaitFor("Analyze another file Y/N?"));
  s.TypeText("N");
  EXPECT_EQ(s.ExitCode(), 0);
  EXPECT_TRUE(fs::exists("OUT.RPT"));
}

TEST_F(Interactive, SourcePickedInTheDirectoryWindow) {
  // Upper-case file names sort after the parent entries; this one comes last.
  temp_dir_.WriteFile("ZZZ.CBL", kSource);
  TmuxSession s(temp_dir_.Path());
  ASSERT_TRUE(s.WaitFor("F10 process"));
  s.SendKeys("M-d");
  ASSERT_TRUE(s.WaitFor("[ CANCEL ]"));
  ASSERT_TRUE(s.WaitFor("ZZZ     .CBL"));
  s.SendKeys("End");
  s.SendKeys("Enter");
  ASSERT_TRUE(s.WaitFor("\\ZZZ.CBL"));
  const std::string screen = s.CaptureScreen();
  const std::size_t at = screen.find("Input File");
  ASSERT_NE(at, std::string::npos);
  const std::string row5 = screen.substr(at, screen.find('\n', at) - at);
  EXPECT_NE(row5.find("C:\\"), std::string::npos) << row5;
  EXPECT_NE(row5.find("\\ZZZ.CBL"), std::string::npos) << row5;
  // The window moved the cursor on to the output field.
  EXPECT_EQ(s.CursorPosition(), std::make_pair(7, 32));
  s.TypeText("OUT.RPT");
  s.SendKeys("Enter");
  s.TypeText("B");
  s.SendKeys("Tab");
  s.TypeText("N");
  s.SendKeys("F10");
  ASSERT_TRUE(s.WaitFor("      4 datanames processed.")) << s.CaptureScreen();
  ASSERT_TRUE(s.WaitFor("Analyze another file Y/N?"));
  s.TypeText("N");
  EXPECT_EQ(s.ExitCode(), 0);
  EXPECT_NE(temp_dir_.ReadFile("OUT.RPT").find("ZZZ.CBL"), std::string::npos);
}

TEST_F(Interactive, WorkFileTakenBeforeTheNextJob) {
  TmuxSession s(temp_dir_.Path());
  ASSERT_TRUE(s.WaitFor("F10 process"));
  FillForm(s, "IN.CBL", "ONE.RPT", "B", "N");
  ASSERT_TRUE(s.WaitFor("Analyze another file Y/N?"));
  // Another run takes the work file between the two jobs.
  dos::RecordFile other;
  ASSERT_EQ(other.Open("KARTO@@.WRK", 97, true), 0);
  ASSERT_EQ(other.Write(1, std::string(97, 'Z')), 0);
  s.TypeText("Y");
  ASSERT_TRUE(s.WaitFor("Bad Open of Workfile/Restart-Status = 70"));
  s.SendKeys("Escape");  // dismisses the box, then leaves the form
  EXPECT_EQ(s.ExitCode(), 20);
  // The other run's file is untouched and no trailer was written.
  std::string rec;
  EXPECT_EQ(other.Read(1, rec), 0);
  EXPECT_EQ(rec, std::string(97, 'Z'));
  EXPECT_EQ(temp_dir_.ReadFile("ONE.RPT").find("END OF REPORT"), std::string::npos);
}

}  // namespace

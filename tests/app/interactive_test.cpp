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

std::string SHELL(const std::string& command) { return test_support::RUNCOMMAND(command + " 2>/dev/null"); }

using test_support::HAVETMUX;

// One program run in a private tmux server; the shell around it prints the
// exit code when the program ends.
class SESSION {
 public:
  explicit SESSION(const fs::path& dir) : socket_("karto-h7-" + std::to_string(getpid())) {
    const std::string inner = "cd '" + dir.string() + "' && TERM=xterm-256color '" + std::string(KARTO_BINARY) +
                              "'; echo EXIT=\\$?; sleep 600";
    SHELL(TMUX() + " new-session -d -x 80 -y 25 \"" + inner + "\"");
  }
  ~SESSION() { SHELL(TMUX() + " kill-server"); }
  SESSION(const SESSION&) = delete;
  SESSION& operator=(const SESSION&) = delete;

  // Keys in tmux's send-keys names ("Enter", "F10") or -l literal text.
  void KEYS(const std::string& keys) { SHELL(TMUX() + " send-keys -t 0 " + keys); }
  void TYPE(const std::string& text) { SHELL(TMUX() + " send-keys -t 0 -l '" + text + "'"); }
  std::string SCREEN() { return SHELL(TMUX() + " capture-pane -p -t 0"); }
  // Cursor as 1-based row and column.
  std::pair<int, int> CURSOR() {
    int x = 0, y = 0;
    std::sscanf(SHELL(TMUX() + " display -p -t 0 '#{cursor_x} #{cursor_y}'").c_str(), "%d %d", &x, &y);
    return {y + 1, x + 1};
  }
  // Waits until the screen shows text; false after the timeout.
  bool WAITFOR(const std::string& text, int ms = 8000) {
    for (int waited = 0; waited < ms; waited += 50) {
      if (SCREEN().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  // The exit code the shell printed, or -1.
  int EXITCODE() {
    if (!WAITFOR("EXIT=")) return -1;
    const std::string s = SCREEN();
    return std::atoi(s.c_str() + s.find("EXIT=") + 5);
  }

 private:
  std::string socket_;
  std::string TMUX() const { return "tmux -L " + socket_; }
};

const std::string kSource =
    "       01  ORDER-REC.\r\n"
    "           05  ORD-ID          PIC 9(6).\r\n"
    "           05  ORD-TOTAL       PIC S9(7)V99 COMP-3.\r\n"
    "           05  ORD-LINES       PIC S9(4) COMP.\r\n";

class Interactive : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HAVETMUX()) GTEST_SKIP() << "tmux is not installed";
    temp_dir_.WRITEFILE("IN.CBL", kSource);
  }
  test_support::TEMPDIR temp_dir_;

  // Fills the form with the keys a user types and presses F10.
  static void FILLFORM(SESSION& s, const std::string& in, const std::string& out, const std::string& storage,
                       const std::string& listing) {
    s.TYPE(in);
    s.KEYS("Enter");
    s.TYPE(out);
    s.KEYS("Enter");
    s.TYPE(storage);
    s.KEYS("Tab");
    s.TYPE(listing);
    s.KEYS("F10");
  }
};

TEST_F(Interactive, OneFileFromFormToShell) {
  SESSION s(temp_dir_.PATH());
  ASSERT_TRUE(s.WAITFOR("F10 process"));
  FILLFORM(s, "in.cbl", "out.rpt", "b", "n");
  ASSERT_TRUE(s.WAITFOR("      4 datanames processed."));
  ASSERT_TRUE(s.WAITFOR(" Analyze another file Y/N?"));
  s.KEYS("Enter");  // not an answer
  s.KEYS("M-2");    // nor is an extended key whose scan code reads as y
  s.TYPE("n");
  EXPECT_EQ(s.EXITCODE(), 0);
  EXPECT_NE(s.SCREEN().find("End of Job KARTO; ErrorLevel= 0"), std::string::npos);
  const std::string report = temp_dir_.READFILE("out.rpt");
  EXPECT_NE(report.find("01 ORDER-REC"), std::string::npos);
  // No credit block in interactive mode.
  const std::string trailer = "\r\n\r\n" + std::string(30, ' ') + "*** END OF REPORT ***\r\n\f";
  ASSERT_GT(report.size(), trailer.size());
  EXPECT_EQ(report.substr(report.size() - trailer.size()), trailer);
  EXPECT_FALSE(fs::exists("KARTO@@.WRK"));
}

TEST_F(Interactive, TwoFilesShareThePageNumbering) {
  temp_dir_.WRITEFILE("SECOND.CBL", kSource);
  SESSION s(temp_dir_.PATH());
  ASSERT_TRUE(s.WAITFOR("F10 process"));
  FILLFORM(s, "IN.CBL", "ONE.RPT", "W", "N");
  ASSERT_TRUE(s.WAITFOR("Analyze another file Y/N?"));
  s.TYPE("y");
  ASSERT_TRUE(s.WAITFOR("F10 process"));
  FILLFORM(s, "SECOND.CBL", "TWO.RPT", "B", "Y");
  ASSERT_TRUE(s.WAITFOR("Analyze another file Y/N?"));
  s.TYPE("N");
  EXPECT_EQ(s.EXITCODE(), 0);
  const std::string one = temp_dir_.READFILE("ONE.RPT");
  const std::string two = temp_dir_.READFILE("TWO.RPT");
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
  SESSION s(temp_dir_.PATH());
  ASSERT_TRUE(s.WAITFOR("F10 process"));
  s.KEYS("Escape");
  EXPECT_EQ(s.EXITCODE(), 20) << s.SCREEN();
  EXPECT_NE(s.SCREEN().find("No COBOL File selected. End of Job."), std::string::npos);
}

TEST_F(Interactive, FormNamesEachFaultInTurn) {
  SESSION s(temp_dir_.PATH());
  ASSERT_TRUE(s.WAITFOR("F10 process"));
  s.KEYS("F10");
  ASSERT_TRUE(s.WAITFOR("Input File Name is Required"));
  // The key that dismisses the box is typed into the field.
  s.TYPE("MISSING.CBL");
  s.KEYS("F10");
  ASSERT_TRUE(s.WAITFOR("Input File not found"));
  EXPECT_EQ(s.CURSOR(), std::make_pair(5, 32));
  s.KEYS("End");
  for (int i = 0; i < 11; ++i) s.KEYS("BSpace");
  s.TYPE("IN.CBL");
  s.KEYS("Enter");
  s.TYPE("TOOLONGNAME.RPT");
  s.KEYS("F10");
  ASSERT_TRUE(s.WAITFOR("Invalid Output File Name or Path"));
  EXPECT_EQ(s.CURSOR(), std::make_pair(7, 32));
  s.KEYS("End");
  for (int i = 0; i < 15; ++i) s.KEYS("BSpace");
  s.TYPE("OUT.RPT");
  s.KEYS("F10");
  ASSERT_TRUE(s.WAITFOR("Include Cobol File must be 'Y' or' N'"));
  EXPECT_EQ(s.CURSOR(), std::make_pair(9, 59));
  s.TYPE("N");
  s.KEYS("F10");
  ASSERT_TRUE(s.WAITFOR("COMP Storage Must be 'B' or 'W'"));
  EXPECT_EQ(s.CURSOR(), std::make_pair(9, 32));
  s.TYPE("B");
  s.KEYS("F10");
  ASSERT_TRUE(s.WAITFOR("Analyze another file Y/N?"));
  s.TYPE("N");
  EXPECT_EQ(s.EXITCODE(), 0);
  EXPECT_TRUE(fs::exists("OUT.RPT"));
}

TEST_F(Interactive, SourcePickedInTheDirectoryWindow) {
  // Upper-case file names sort after the parent entries; this one comes last.
  temp_dir_.WRITEFILE("ZZZ.CBL", kSource);
  SESSION s(temp_dir_.PATH());
  ASSERT_TRUE(s.WAITFOR("F10 process"));
  s.KEYS("M-d");
  ASSERT_TRUE(s.WAITFOR("[ CANCEL ]"));
  ASSERT_TRUE(s.WAITFOR("ZZZ     .CBL"));
  s.KEYS("End");
  s.KEYS("Enter");
  ASSERT_TRUE(s.WAITFOR("\\ZZZ.CBL"));
  const std::string screen = s.SCREEN();
  const std::size_t at = screen.find("Input File");
  ASSERT_NE(at, std::string::npos);
  const std::string row5 = screen.substr(at, screen.find('\n', at) - at);
  EXPECT_NE(row5.find("C:\\"), std::string::npos) << row5;
  EXPECT_NE(row5.find("\\ZZZ.CBL"), std::string::npos) << row5;
  // The window moved the cursor on to the output field.
  EXPECT_EQ(s.CURSOR(), std::make_pair(7, 32));
  s.TYPE("OUT.RPT");
  s.KEYS("Enter");
  s.TYPE("B");
  s.KEYS("Tab");
  s.TYPE("N");
  s.KEYS("F10");
  ASSERT_TRUE(s.WAITFOR("      4 datanames processed.")) << s.SCREEN();
  ASSERT_TRUE(s.WAITFOR("Analyze another file Y/N?"));
  s.TYPE("N");
  EXPECT_EQ(s.EXITCODE(), 0);
  EXPECT_NE(temp_dir_.READFILE("OUT.RPT").find("ZZZ.CBL"), std::string::npos);
}

TEST_F(Interactive, WorkFileTakenBeforeTheNextJob) {
  SESSION s(temp_dir_.PATH());
  ASSERT_TRUE(s.WAITFOR("F10 process"));
  FILLFORM(s, "IN.CBL", "ONE.RPT", "B", "N");
  ASSERT_TRUE(s.WAITFOR("Analyze another file Y/N?"));
  // Another run takes the work file between the two jobs.
  dos::RECORDFILE other;
  ASSERT_EQ(other.OPEN("KARTO@@.WRK", 97, true), 0);
  ASSERT_EQ(other.WRITE(1, std::string(97, 'Z')), 0);
  s.TYPE("Y");
  ASSERT_TRUE(s.WAITFOR("Bad Open of Workfile/Restart-Status = 70"));
  s.KEYS("Escape");  // dismisses the box, then leaves the form
  EXPECT_EQ(s.EXITCODE(), 20);
  // The other run's file is untouched and no trailer was written.
  std::string rec;
  EXPECT_EQ(other.READ(1, rec), 0);
  EXPECT_EQ(rec, std::string(97, 'Z'));
  EXPECT_EQ(temp_dir_.READFILE("ONE.RPT").find("END OF REPORT"), std::string::npos);
}

}  // namespace

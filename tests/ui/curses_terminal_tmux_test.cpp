// The terminal backend in a real pseudo-terminal: this test program runs its
// own TerminalDemo.Run under tmux, which draws through the backend and logs
// the key codes it reads; the test reads the pane back and sends keys.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/keys.h"
#include "platform/screen.h"
#include "platform/curses_terminal.h"
#include "support/tempdir.h"
#include "support/tmux.h"
#include "ui/text_attribute.h"
#include "ui/message_box.h"
#include "ui/framed_box.h"

namespace {

using test_support::ReadWholeFile;

// The program tmux runs: box, error box, then a key loop until 'q'.
TEST(TerminalDemo, Run) {
  const char* log = std::getenv("KARTO_TERMINAL_DEMO");
  if (!log) GTEST_SKIP() << "run by TerminalTmux only";
  std::ofstream out(log);
  out << "PID " << getpid() << std::endl;
  text_screen::Reset();
  keyboard::Reset();
  if (terminal::Start() != 0) {
    out << "NOTERMINAL" << std::endl;
    return;
  }
  // A dotted background: the pane shows the colours of cells that hold a
  // character, while runs of cleared cells come back without them.
  SetTextAttribute(0x17);
  for (int16_t r = 1; r <= 25; ++r) text_screen::PutText(r, 1, std::string(80, '\xFA'));
  text_screen::PutText(14, 36, "UNDERSHADE");
  DrawFramedBox(3, 12, 7, 55, "Demo box", 63, true, 63);
  SetTextAttribute(63);
  text_screen::PutText(5, 15, "Shades \xB0\xB1\xB2\xDB arrows \x10\x11\x18\x19 accents \x84\x94\x81");
  SetTextAttribute(0x8E);
  text_screen::PutText(7, 15, "Blinking yellow");
  ErrorBox().Show(14, 12, "Input File not found");
  out << "BOXDONE" << std::endl;
  for (;;) {
    int16_t key = keyboard::ReadKey();
    out << key << std::endl;
    SetTextAttribute(0x17);
    text_screen::PutText(1, 1, "Key " + std::to_string(key) + "      ");
    if (key == 'q') break;
  }
  terminal::Stop();
}

struct Cell {
  std::string glyph;
  int foreground = -1, background = -1;  // SGR colour numbers 0-15, -1 the default
  bool bold = false, blink = false;
};
using Grid = std::vector<std::vector<Cell>>;

// Reads `capture-pane -e -p` output into cells.
Grid ParseSentence(const std::string& text) {
  Grid grid;
  Cell pen;
  std::vector<Cell> row;
  for (std::size_t i = 0; i < text.size();) {
    unsigned char ch = static_cast<unsigned char>(text[i]);
    if (ch == '\n') {
      grid.push_back(row);
      row.clear();
      ++i;
    } else if (ch == 0x1B && i + 1 < text.size() && text[i + 1] == '[') {
      std::size_t end = text.find_first_of("ABCDEFGHJKSTfmhlsu", i + 2);
      if (end == std::string::npos) break;
      if (text[end] == 'm') {
        std::vector<int> p;
        std::stringstream ss(text.substr(i + 2, end - i - 2));
        std::string part;
        while (std::getline(ss, part, ';')) p.push_back(part.empty() ? 0 : std::atoi(part.c_str()));
        if (p.empty()) p.push_back(0);
        for (std::size_t k = 0; k < p.size(); ++k) {
          int v = p[k];
          if (v == 0) pen = Cell{};
          else if (v == 1) pen.bold = true;
          else if (v == 5) pen.blink = true;
          else if (v == 22) pen.bold = false;
          else if (v == 25) pen.blink = false;
          else if (v >= 30 && v <= 37) pen.foreground = v - 30;
          else if (v == 39) pen.foreground = -1;
          else if (v >= 40 && v <= 47) pen.background = v - 40;
          else if (v == 49) pen.background = -1;
          else if (v >= 90 && v <= 97) pen.foreground = v - 90 + 8;
          else if (v >= 100 && v <= 107) pen.background = v - 100 + 8;
          else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            (v == 38 ? pen.foreground : pen.background) = p[k + 2];
            k += 2;
          }
        }
      }
      i = end + 1;
    } else {
      std::size_t len = ch < 0x80 ? 1 : ch < 0xE0 ? 2 : ch < 0xF0 ? 3 : 4;
      Cell c = pen;
      c.glyph = text.substr(i, len);
      row.push_back(c);
      i += len;
    }
  }
  if (!row.empty()) grid.push_back(row);
  return grid;
}

class TerminalTmux : public test_support::TmuxTest {
 protected:
  std::string Tmux(const std::string& args) { return server_->Tmux(args); }
  std::string CapturePane(bool colours) { return server_->CapturePane("demo", colours); }
  bool WaitForScreen(const std::string& what) { return server_->WaitForScreen("demo", what); }
  bool WaitForLog(const std::string& path, const std::string& what) {
    return test_support::TmuxServer::WaitFor([&] { return ReadWholeFile(path).find(what) != std::string::npos; });
  }
};

TEST(TerminalStart, RefusedWhenOutputIsNotATerminal) {
  test_support::TempDir dir;
  std::string log = (dir.Path() / "keys.log").string();
  const std::string self = test_support::SelfExecutable();
  ASSERT_FALSE(self.empty());
  test_support::RunCommand("env KARTO_TERMINAL_DEMO='" + log + "' '" + self + "' --gtest_filter=TerminalDemo.Run </dev/null 2>&1");
  EXPECT_NE(ReadWholeFile(log).find("NOTERMINAL"), std::string::npos) << ReadWholeFile(log);
}

TEST_F(TerminalTmux, TerminalIsGivenBackWhenTheProgramIsTerminated) {
  std::string log = (temp_dir_->Path() / "keys.log").string();
  const std::string self = test_support::SelfExecutable();
  ASSERT_FALSE(self.empty());
  std::string cmd = "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 KARTO_TERMINAL_DEMO='" + log + "' '" +
                    self + "' --gtest_filter=TerminalDemo.Run 2>/dev/null; " +
                    "echo EXIT=$?; stty -a | tr ' ;' '\\n\\n' | grep -x -e icanon -e -icanon -e echo -e -echo | " +
                    "tr '\\n' ' '; echo MODES; sleep 30";
  Tmux("-f /dev/null new-session -d -s demo -x 80 -y 25 \"" + cmd + "\"");
  ASSERT_TRUE(WaitForScreen("Input File not found")) << CapturePane(false);
  std::string first = ReadWholeFile(log);
  ASSERT_EQ(first.rfind("PID ", 0), 0u) << first;
  long pid = std::atol(first.c_str() + 4);
  ASSERT_GT(pid, 1);
  ::kill(static_cast<pid_t>(pid), SIGTERM);
  ASSERT_TRUE(WaitForScreen("MODES")) << CapturePane(false);
  std::string pane = CapturePane(false);
  EXPECT_NE(pane.find("Terminated"), std::string::npos) << pane;  // the shell saw the signal end it
  EXPECT_NE(pane.find("icanon echo MODES"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("Demo box"), std::string::npos) << pane;
}

TEST_F(TerminalTmux, BoxesColoursAndKeysArriveThroughTheBackend) {
  std::string log = (temp_dir_->Path() / "keys.log").string();
  const std::string self = test_support::SelfExecutable();
  ASSERT_FALSE(self.empty());
  // Run the demo with the pane as its terminal.
  std::string cmd = "env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 KARTO_TERMINAL_DEMO='" + log + "' '" +
        self + "' --gtest_filter=TerminalDemo.Run 2>/dev/null; echo EXIT=$?; sleep 30";
  Tmux("-f /dev/null new-session -d -s demo -x 80 -y 25 \"" + cmd + "\"");
  ASSERT_TRUE(WaitForScreen("Input File not found")) << CapturePane(false);

  Grid g = ParseSentence(CapturePane(true));
  ASSERT_GE(g.size(), 25u);
  auto at = [&](int row, int col) -> const Cell& {
    static const Cell kNone;
    const auto& r = g[static_cast<std::size_t>(row - 1)];
    return static_cast<std::size_t>(col - 1) < r.size() ? r[static_cast<std::size_t>(col - 1)] : kNone;
  };
  auto text = [&](int row, int from, int to) {
    std::string s;
    for (int c = from; c <= to; ++c) s += at(row, c).glyph;
    return s;
  };
  // The box: frame and title in bright white on cyan.
  EXPECT_EQ(text(3, 12, 25), "╔══ Demo box ═");
  EXPECT_EQ(at(3, 68).glyph, "╗");
  EXPECT_EQ(text(11, 12, 13), "╟─");
  EXPECT_EQ(at(11, 68).glyph, "╢");
  EXPECT_EQ(at(13, 12).glyph, "╚");
  EXPECT_EQ(at(3, 12).foreground, 15);
  EXPECT_EQ(at(3, 12).background, 6);  // cyan in the terminal's numbering
  EXPECT_EQ(text(5, 15, 49), "Shades ░▒▓█ arrows ►◄↑↓ accents äöü");
  // Blinking bright foreground.
  EXPECT_EQ(at(7, 15).foreground, 11);
  EXPECT_TRUE(at(7, 15).blink);
  // The screen around is blue; the shadow turns it black and leaves the
  // characters under it, light grey on black.
  EXPECT_EQ(at(2, 2).glyph, "·");
  EXPECT_EQ(at(2, 2).foreground, 7);
  EXPECT_EQ(at(2, 2).background, 4);
  EXPECT_EQ(at(4, 69).glyph, "·");
  EXPECT_EQ(at(4, 69).foreground, 7);
  EXPECT_EQ(at(4, 69).background, 0);
  EXPECT_EQ(at(4, 70).background, 0);
  EXPECT_EQ(at(4, 71).background, 4);
  EXPECT_EQ(at(14, 11).background, 4);
  EXPECT_EQ(at(14, 70).background, 0);
  EXPECT_EQ(text(14, 36, 45), "UNDERSHADE");
  EXPECT_EQ(at(14, 36).foreground, 7);
  EXPECT_EQ(at(14, 36).background, 0);
  // The error box: bright white on red.
  EXPECT_EQ(text(14, 12, 14), "╔══");
  EXPECT_EQ(text(15, 12, 33), "║Input File not found║");
  EXPECT_EQ(at(16, 33).glyph, "╝");
  EXPECT_EQ(at(15, 13).foreground, 15);
  EXPECT_EQ(at(15, 13).background, 1);

  // The key that dismisses the box is the first one read.
  Tmux("send-keys -t demo x");
  ASSERT_TRUE(WaitForLog(log, "\nBOXDONE\n120\n")) << ReadWholeFile(log);
  EXPECT_TRUE(WaitForScreen("Key 120"));
  g = ParseSentence(CapturePane(true));
  EXPECT_EQ(at(15, 13).glyph, "·");  // the error box is gone, the background back
  EXPECT_EQ(at(15, 13).background, 4);
  EXPECT_EQ(at(14, 13).background, 4);       // and the shadow row under it
  EXPECT_EQ(at(14, 14).background, 0);
  EXPECT_EQ(text(14, 36, 45), "UNDERSHADE");

  Tmux("send-keys -t demo F10 Escape d M-d Up Down Left Right Home End PPage NPage IC DC BTab Enter BSpace Tab F1");
  ASSERT_TRUE(WaitForLog(log, "\n-59\n")) << ReadWholeFile(log);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  Tmux("send-keys -t demo Escape");
  ASSERT_TRUE(WaitForLog(log, "\n27\n")) << ReadWholeFile(log);

  // A terminal too small says so, and the screen comes back when it grows.
  Tmux("resize-window -t demo -x 70 -y 20");
  EXPECT_TRUE(WaitForScreen("needs a terminal of at least 80 x 24")) << CapturePane(false);
  Tmux("resize-window -t demo -x 80 -y 25");
  EXPECT_TRUE(WaitForScreen("Demo box")) << CapturePane(false);

  Tmux("send-keys -t demo q");
  ASSERT_TRUE(WaitForLog(log, "\n113\n")) << ReadWholeFile(log);
  std::string want = "BOXDONE\n120\n-68\n-32\n-32\n-72\n-80\n-75\n-77\n-71\n-79\n-73\n-81\n-82\n-83\n-15\n13\n8\n9\n-59\n27\n113\n";
  std::string got = ReadWholeFile(log);
  EXPECT_EQ(got.substr(got.find('\n') + 1), want);
  // The terminal is given back: the shell's output shows on the normal screen.
  EXPECT_TRUE(WaitForScreen("EXIT=0")) << CapturePane(false);
  EXPECT_EQ(CapturePane(false).find("Demo box"), std::string::npos);
}

}  // namespace

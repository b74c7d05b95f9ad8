// The directory window over a real terminal: this test program runs its own
// DirectoryWindowDemo.Run under tmux, which opens the window through the
// terminal backend and logs the name chosen; the test sends keys and a
// mouse click to the pane and reads the screen back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "dir_window/dir_window.h"
#include "platform/dos_files.h"
#include "platform/key_script.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "platform/curses_terminal.h"
#include "support/tempdir.h"
#include "support/tmux.h"
#include "ui/text_attribute.h"

namespace {

using test_support::ReadWholeFile;

namespace fs = std::filesystem;

// Run by the tmux test only: the window over a filled screen, once.
TEST(DirectoryWindowDemo, Run) {
  const char* log = std::getenv("KARTO_DIRWIN_DEMO");
  if (!log) GTEST_SKIP() << "run by DirectoryWindowTmux only";
  std::ofstream out(log);
  text_screen::Reset();
  keyboard::Reset();
  if (terminal::Start() != 0) {
    out << "NOTERMINAL" << std::endl;
    return;
  }
  SetTextAttribute(0x17);
  for (int16_t r = 1; r <= 25; ++r) text_screen::PutText(r, 1, std::string(80, '\xFA'));
  const std::string before = dos::CurrentDirectory();
  const std::string chosen = DirectoryWindow().Run("*.*", true);
  terminal::Stop();
  out << "CHOSEN " << chosen << "\nSAMEDIR " << (dos::CurrentDirectory() == before) << std::endl;
}

class DirectoryWindowTmux : public test_support::TmuxTest {
 protected:
  std::string Tmux(const std::string& args) { return server_->Tmux(args); }
  std::string ScreenText() { return server_->CapturePane("demo"); }
  static bool WaitFor(const std::function<bool()>& done) { return test_support::TmuxServer::WaitFor(done); }
  bool WaitForScreen(const std::string& what) { return server_->WaitForScreen("demo", what); }
};

TEST_F(DirectoryWindowTmux, ListsEntersAndFollowsAClick) {
  const fs::path tree = temp_dir_->Path() / "TREE";
  fs::create_directories(tree / "SUB");
  std::ofstream(tree / "TOP.TXT") << "top\n";
  std::ofstream(tree / "SUB" / "INNER.TXT") << "inner\n";
  std::ofstream(tree / "SUB" / "OTHER.TXT") << "other\n";
  const std::string log = (temp_dir_->Path() / "window.log").string();
  const std::string self = test_support::SelfExecutable();
  ASSERT_FALSE(self.empty());
  // The terminal type decides the mouse encoding the program gets: SGR
  // sequences for xterm-256color.
  const std::string cmd = "cd '" + tree.string() + "' && env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                          "KARTO_DIRWIN_DEMO='" + log + "' '" + self +
                          "' --gtest_filter=DirectoryWindowDemo.Run 2>/dev/null; sleep 30";
  Tmux("-f /dev/null new-session -d -s demo -x 80 -y 25 \"" + cmd + "\"");

  // Entries: "        ..", "..", TOP.TXT, sub.
  ASSERT_TRUE(WaitForScreen("[ CANCEL ]")) << ScreenText();
  std::string screen = ScreenText();
  EXPECT_NE(screen.find("TOP     .TXT"), std::string::npos) << screen;
  EXPECT_NE(screen.find("sub                <DIR>"), std::string::npos) << screen;
  EXPECT_NE(screen.find("\\TREE\\*.*"), std::string::npos) << screen;

  Tmux("send-keys -t demo Down Down Down Enter");
  ASSERT_TRUE(WaitForScreen("OTHER   .TXT")) << ScreenText();
  EXPECT_NE(ScreenText().find("\\SUB\\*.*"), std::string::npos);

  // In SUB: "        ..", "..", INNER.TXT (row 4), OTHER.TXT. A click on
  // INNER.TXT moves the highlight there, so Enter chooses it.
  Tmux("send-keys -t demo -H " + test_support::ToHex("\033[<0;30;4M\033[<0;30;4m"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  Tmux("send-keys -t demo Enter");
  ASSERT_TRUE(WaitFor([&] { return ReadWholeFile(log).find("CHOSEN") != std::string::npos; })) << ScreenText();
  const std::string result = ReadWholeFile(log);
  EXPECT_NE(result.find("\\TREE\\SUB\\INNER.TXT\n"), std::string::npos) << result;
  EXPECT_NE(result.find("SAMEDIR 1"), std::string::npos) << result;
}

}  // namespace

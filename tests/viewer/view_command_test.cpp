// `karto view` through the real binary: option errors are one line on
// standard error before any screen, exit 8; in a real terminal (tmux) a
// file of more than 1 GB opens at once, `g` reaches its last record, and
// quitting gives the terminal back; a larger pane is filled, and a resize
// followed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/tempdir.h"
#include "support/tmux.h"

namespace {

namespace fs = std::filesystem;

// 100 bytes of binary fields: all-zero bytes decode (to 0), so a sparse
// file is a file of valid records.
const char kBigRecord[] =
    "       01  BIG-REC.\n"
    "           05  REC-NO         PIC 9(9) COMP.\n"
    "           05  AMOUNTS        PIC S9(9) COMP OCCURS 24 TIMES.\n";

struct BadUse {
  const char* args;
  const char* message;
};

TEST(ViewCommand, OptionErrorsAreOneLineBeforeTheScreenWithExit8) {
  test_support::TempDir dir;
  dir.WriteFile("BIG.CPY", kBigRecord);
  dir.WriteFile("DATA.DAT", std::string(200, '\0'));
  const BadUse cases[] = {
      {"--encoding=cp999 BIG.CPY DATA.DAT", "karto: view: unknown encoding 'cp999'; try 'karto view --help'"},
      {"--recfm=X BIG.CPY DATA.DAT", "karto: view: "},
      {"-o OUT BIG.CPY DATA.DAT", "karto: view: -o is an option of decode, not of view; try 'karto view --help'"},
      {"BIG.CPY", "karto: view: no data file given; try 'karto view --help'"},
      {"BIG.CPY DATA.DAT DATA.DAT", "karto: view: view shows one data file; try 'karto view --help'"},
      {"--record=NOPE BIG.CPY DATA.DAT", "karto: view: "},
      {"--lrecl=10 BIG.CPY DATA.DAT", "karto: view: --lrecl=10 is below the record's minimum size of 100"},
  };
  for (const BadUse& c : cases) {
    const std::string out = test_support::RunCommand(std::string(KARTO_BINARY) + " view " + c.args +
                                                     " </dev/null 2>ERR.TXT >OUT.TXT; echo $?");
    const std::string err = dir.ReadFile("ERR.TXT");
    EXPECT_EQ(out, "8\n") << c.args;
    EXPECT_EQ(err.rfind(c.message, 0), 0u) << c.args << ": " << err;
    EXPECT_EQ(err.find('\n'), err.size() - 1) << "one line: " << err;
    EXPECT_EQ(dir.ReadFile("OUT.TXT"), "") << c.args;
  }
  // A missing data file: the file error, before the screen too.
  const std::string out =
      test_support::RunCommand(std::string(KARTO_BINARY) + " view BIG.CPY NONE.DAT </dev/null 2>ERR.TXT; echo $?");
  EXPECT_NE(out, "0\n");
  EXPECT_NE(dir.ReadFile("ERR.TXT").find("NONE.DAT"), std::string::npos);
  // Without a terminal it says so instead of drawing.
  EXPECT_EQ(test_support::RunCommand(std::string(KARTO_BINARY) + " view BIG.CPY DATA.DAT </dev/null 2>ERR.TXT; echo $?"),
            "2\n");
  EXPECT_NE(dir.ReadFile("ERR.TXT").find("needs a terminal"), std::string::npos);
  EXPECT_NE(test_support::RunCommand(std::string(KARTO_BINARY) + " view --help").find("Usage: karto view"),
            std::string::npos);
}

class ViewCommandTmux : public test_support::TmuxTest {};

TEST_F(ViewCommandTmux, GigabyteFileOpensGoesToItsLastRecordAndQuits) {
  // 10,737,419 records of 100 bytes: just over 1 GiB, all of it a hole but
  // the last record, whose number is in it.
  constexpr int64_t kRecords = 10737419;
  const fs::path data = temp_dir_->Path() / "BIG.DAT";
  { std::ofstream(data, std::ios::binary); }
  fs::resize_file(data, (kRecords - 1) * 100);
  {
    std::ofstream out(data, std::ios::binary | std::ios::app);
    std::string last(100, '\0');
    for (int i = 0; i < 4; ++i) last[static_cast<std::size_t>(i)] = static_cast<char>((kRecords >> (24 - 8 * i)) & 0xFF);
    out << last;
  }
  ASSERT_GE(fs::file_size(data), int64_t{1} << 30);
  temp_dir_->WriteFile("BIG.CPY", kBigRecord);
  const std::string cmd = "cd '" + temp_dir_->Path().string() + "' && env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '" +
                          std::string(KARTO_BINARY) + "' view BIG.CPY BIG.DAT; echo EXITED $?; sleep 30";
  server_->Tmux("-f /dev/null new-session -d -s view -x 80 -y 24 \"" + cmd + "\"");
  auto screen = [&] { return server_->CapturePane("view"); };
  ASSERT_TRUE(server_->WaitForScreen("view", "record 1 of 10737419 ")) << screen();
  EXPECT_NE(screen().find("05 REC-NO"), std::string::npos) << screen();
  server_->Tmux("send-keys -t view g 10737419 Enter");
  ASSERT_TRUE(server_->WaitForScreen("view", "record 10737419 of 10737419 ")) << screen();
  const std::string last = screen();
  EXPECT_NE(last.find("@1073741800"), std::string::npos) << last;
  EXPECT_NE(last.find("00A3D70B 10737419"), std::string::npos) << last;
  server_->Tmux("send-keys -t view q");
  ASSERT_TRUE(server_->WaitForScreen("view", "EXITED 0")) << screen();
  // The viewer's screen is gone: the shell's screen is back as it was.
  EXPECT_EQ(screen().find("REC-NO"), std::string::npos) << screen();
  EXPECT_EQ(server_->Tmux("display -p -t view '#{alternate_on} #{cursor_flag}'"), "0 1\n");
}

TEST_F(ViewCommandTmux, FillsALargerPaneFollowsAResizeAndQuits) {
  std::string data(3 * 100, '\0');
  for (int r = 0; r < 3; ++r) data[static_cast<std::size_t>(r * 100 + 3)] = static_cast<char>(r + 1);
  temp_dir_->WriteFile("BIG.CPY", kBigRecord);
  temp_dir_->WriteFile("SMALL.DAT", data);
  const std::string cmd = "cd '" + temp_dir_->Path().string() + "' && env TERM=xterm-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 '" +
                          std::string(KARTO_BINARY) + "' view BIG.CPY SMALL.DAT; echo EXITED $?; sleep 30";
  server_->Tmux("-f /dev/null new-session -d -s view -x 132 -y 43 \"" + cmd + "\"");
  auto lines = [&] {
    std::vector<std::string> out;
    std::string text = server_->CapturePane("view");
    for (std::size_t at = 0; at <= text.size();) {
      const std::size_t end = std::min(text.find('\n', at), text.size());
      out.push_back(text.substr(at, end - at));
      at = end + 1;
    }
    return out;
  };
  ASSERT_TRUE(server_->WaitForScreen("view", "record 1 of 3 ")) << server_->CapturePane("view");
  std::vector<std::string> shown = lines();
  ASSERT_GE(shown.size(), 43u);
  // The status line on the pane's last row but one, the headings and the
  // values past column 80, and all 25 items down to row 26.
  EXPECT_NE(shown[41].find("record 1 of 3 "), std::string::npos) << shown[41];
  EXPECT_GE(shown[0].find("Value"), 80u) << shown[0];
  EXPECT_NE(shown[25].find("AMOUNTS (24)"), std::string::npos) << shown[25];
  EXPECT_NE(shown[1].find(" 1", 80), std::string::npos) << "REC-NO's value: " << shown[1];
  // A click past row 24 and column 80 selects the row under it: the search
  // prompt names its field.
  server_->Tmux("send-keys -t view -H " + test_support::ToHex("\033[<0;120;26M\033[<0;120;26m"));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  server_->Tmux("send-keys -t view /");
  ASSERT_TRUE(server_->WaitForScreen("view", "for: _")) << server_->CapturePane("view");
  EXPECT_NE(lines()[42].find("AMOUNTS(24)"), std::string::npos) << lines()[42];
  server_->Tmux("send-keys -t view Escape");
  ASSERT_TRUE(server_->WaitFor([&] { return lines()[42].find("for: _") == std::string::npos; }));
  // A smaller window: the viewer redraws at its size.
  server_->Tmux("resize-window -t view -x 90 -y 24");
  ASSERT_TRUE(server_->WaitFor([&] {
    const std::vector<std::string> now = lines();
    return now.size() >= 23 && now[22].find("record 1 of 3 ") != std::string::npos;
  })) << server_->CapturePane("view");
  // The selected row stays in view, on the last row of the table.
  EXPECT_NE(lines()[21].find("AMOUNTS (24)"), std::string::npos) << server_->CapturePane("view");
  EXPECT_EQ(server_->CapturePane("view").find("REC-NO"), std::string::npos) << server_->CapturePane("view");
  server_->Tmux("send-keys -t view q");
  ASSERT_TRUE(server_->WaitForScreen("view", "EXITED 0")) << server_->CapturePane("view");
  EXPECT_EQ(server_->CapturePane("view").find("REC-NO"), std::string::npos) << server_->CapturePane("view");
  EXPECT_EQ(server_->Tmux("display -p -t view '#{alternate_on} #{cursor_flag}'"), "0 1\n");
}

}  // namespace

// A private tmux server for tests that run a program in a real terminal.
// Its socket lives in a directory of the test's, so nothing is left behind.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "support/tempdir.h"

namespace test_support {

bool HasTmux();
// What a shell command writes on its standard output.
std::string RunCommand(const std::string& cmd);
std::string ReadWholeFile(const std::string& path);
// The running test program itself, to be started again in a terminal.
std::string SelfExecutable();
// Bytes as tmux's send-keys -H wants them.
std::string ToHex(const std::string& bytes);

class TmuxServer {
 public:
  explicit TmuxServer(const std::filesystem::path& dir);
  ~TmuxServer();
  TmuxServer(const TmuxServer&) = delete;
  TmuxServer& operator=(const TmuxServer&) = delete;
  // Runs tmux with these arguments against this server; returns its output.
  std::string Tmux(const std::string& args) const;
  // The pane's text (with escape sequences for colours when asked).
  std::string CapturePane(const std::string& target, bool colours = false) const;
  // Polls every 50 ms, about ten seconds at most.
  static bool WaitFor(const std::function<bool()>& done);
  bool WaitForScreen(const std::string& target, const std::string& what) const;

 private:
  std::string socket_;
};

// A test with its own temporary directory (made current) and tmux server;
// skipped where tmux is not installed.
class TmuxTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<TempDir> temp_dir_;
  std::unique_ptr<TmuxServer> server_;
};

}  // namespace TESTSUPPORT

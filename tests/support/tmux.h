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

bool HAVETMUX();
// What a shell command writes on its standard output.
std::string RUNCOMMAND(const std::string& cmd);
std::string SLURP(const std::string& path);
// The running test program itself, to be started again in a terminal.
std::string SELFEXE();

class TMUXSERVER {
 public:
  explicit TMUXSERVER(const std::filesystem::path& dir);
  ~TMUXSERVER();
  TMUXSERVER(const TMUXSERVER&) = delete;
  TMUXSERVER& operator=(const TMUXSERVER&) = delete;
  // Runs tmux with these arguments against this server; returns its output.
  std::string TMUX(const std::string& args) const;
  // The pane's text (with escape sequences for colours when asked).
  std::string CAPTURE(const std::string& target, bool colours = false) const;
  // Polls every 50 ms, about ten seconds at most.
  static bool WAITFOR(const std::function<bool()>& done);
  bool WAITFORSCREEN(const std::string& target, const std::string& what) const;

 private:
  std::string socket_;
};

// A test with its own temporary directory (made current) and tmux server;
// skipped where tmux is not installed.
class TMUXTEST : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  std::unique_ptr<TEMPDIR> temp_dir_;
  std::unique_ptr<TMUXSERVER> server_;
};

}  // namespace TESTSUPPORT

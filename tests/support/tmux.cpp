#include "support/tmux.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace test_support {

bool HAVETMUX() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string RUNCOMMAND(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::string SLURP(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string SELFEXE() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return std::string();
  return std::string(self, static_cast<std::size_t>(n));
}

TMUXSERVER::TMUXSERVER(const std::filesystem::path& dir) : socket_((dir / "tmux.sock").string()) {}

TMUXSERVER::~TMUXSERVER() { std::system(("tmux -S '" + socket_ + "' kill-server >/dev/null 2>&1").c_str()); }

std::string TMUXSERVER::TMUX(const std::string& args) const {
  return RUNCOMMAND("tmux -S '" + socket_ + "' " + args + " 2>/dev/null");
}

std::string TMUXSERVER::CAPTURE(const std::string& target, bool colours) const {
  return TMUX(std::string("capture-pane -p -N") + (colours ? " -e" : "") + " -t " + target);
}

bool TMUXSERVER::WAITFOR(const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TMUXSERVER::WAITFORSCREEN(const std::string& target, const std::string& what) const {
  return WAITFOR([&] { return CAPTURE(target).find(what) != std::string::npos; });
}

void TMUXTEST::SetUp() {
  if (!HAVETMUX()) GTEST_SKIP() << "tmux is not installed";
  temp_dir_ = std::make_unique<TEMPDIR>();
  server_ = std::make_unique<TMUXSERVER>(temp_dir_->PATH());
}

void TMUXTEST::TearDown() {
  server_.reset();
  temp_dir_.reset();
}

}  // namespace TESTSUPPORT

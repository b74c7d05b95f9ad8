/*
 * Runs programs in a tmux terminal and reads back what they show. TmuxTest creates the directory
 * first, then a server whose socket lies in it. Commands go through the shell to that socket, and
 * the wait functions poll the captured screen until a text appears.
 */
#include "support/tmux.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace test_support {

// Bytes as tmux's send-keys -H wants them.
std::string ToHex(const std::string& bytes) {
  std::string out;
  // Two digits, a space and the terminating null.
  char two[4];
  // Unsigned, so bytes above 7f are not sign-extended to eight digits.
  for (unsigned char c : bytes) {
    std::snprintf(two, sizeof two, "%02x ", c);
    out += two;
  }
  return out;
}


bool HasTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

std::string RunCommand(const std::string& cmd) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  // A failed start and a silent command both give an empty string.
  if (!p) return out;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string SelfExecutable() {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return std::string();
  // readlink adds no terminating null, so the length comes from n.
  return std::string(self, static_cast<std::size_t>(n));
}

TmuxServer::TmuxServer(const std::filesystem::path& dir) : socket_((dir / "tmux.sock").string()) {}

TmuxServer::~TmuxServer() { std::system(("tmux -S '" + socket_ + "' kill-server >/dev/null 2>&1").c_str()); }

std::string TmuxServer::Tmux(const std::string& args) const {
  // Arguments reach the shell unquoted; errors are discarded.
  return RunCommand("tmux -S '" + socket_ + "' " + args + " 2>/dev/null");
}

std::string TmuxServer::CapturePane(const std::string& target, bool colours) const {
  return Tmux(std::string("capture-pane -p -N") + (colours ? " -e" : "") + " -t " + target);
}

bool TmuxServer::WaitFor(const std::function<bool()>& done) {
  for (int i = 0; i < 200; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

bool TmuxServer::WaitForScreen(const std::string& target, const std::string& what) const {
  return WaitFor([&] { return CapturePane(target).find(what) != std::string::npos; });
}

void TmuxTest::SetUp() {
  if (!HasTmux()) GTEST_SKIP() << "tmux is not installed";
  temp_dir_ = std::make_unique<TempDir>();
  server_ = std::make_unique<TmuxServer>(temp_dir_->Path());
}

void TmuxTest::TearDown() {
  // The server must stop before its socket's directory is removed.
  server_.reset();
  temp_dir_.reset();
}

}  // namespace TESTSUPPORT

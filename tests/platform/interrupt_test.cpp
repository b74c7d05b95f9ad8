// An interrupt that comes while another thread is between making a file
// and naming it for removal still takes the file with it.
#include "platform/interrupt.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <thread>

#include "platform/worker_thread.h"

namespace fs = std::filesystem;

namespace {

TEST(Interrupt, WaitsForAFileBeingMadeOnAnotherThread) {
  char pattern[] = "/tmp/karto-interrupt-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const fs::path dir = pattern;
  const fs::path early = dir / "EARLY.TMP";
  const fs::path late = dir / "LATE.TMP";

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The first file is named at once, which also puts the handlers in place.
    ::close(::open(early.c_str(), O_CREAT | O_WRONLY, 0600));
    if (interrupt::AddScratchFile(early) < 0) _exit(3);
    worker::Thread maker;
    maker.Start([&] {
      const interrupt::SignalsHeld held;
      ::close(::open(late.c_str(), O_CREAT | O_WRONLY, 0600));
      // A slow moment between the two steps.
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      interrupt::AddScratchFile(late);
    });
    while (!fs::exists(late)) std::this_thread::sleep_for(std::chrono::microseconds(50));
    std::raise(SIGINT);
    _exit(4);  // not reached: the handler ends the program with the signal
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGINT);
  EXPECT_FALSE(fs::exists(early));
  EXPECT_FALSE(fs::exists(late));
  fs::remove_all(dir);
}

}  // namespace

// Chunks worked on several threads come back in order, each thread fills
// only results of its own, and a stop ends the run early.
#include "decode/ordered_chunks.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Text {
  std::string text;
  int filled_by = -1;  // the thread that filled this result first
  bool shared = false;  // another thread filled it later
};

TEST(OrderedChunks, DeliversEveryChunkInOrderWhateverTheThreads) {
  for (const int threads : {1, 2, 7}) {
    std::string joined;
    std::atomic<bool> bad_thread{false};
    const bool completed = OrderedChunks<Text>::Run(
        500, threads, 3,
        [&](int64_t chunk, int thread, Text& r) {
          if (thread < 0 || thread >= threads) bad_thread = true;
          r.text = std::to_string(chunk) + ",";
          // Now and then a slow chunk, so that later ones are done first
          // and wait for it.
          if (chunk % 97 == 3) std::this_thread::sleep_for(std::chrono::milliseconds(2));
        },
        [&](int64_t, Text& r) {
          joined += r.text;
          return true;
        });
    std::string expected;
    for (int i = 0; i < 500; ++i) expected += std::to_string(i) + ",";
    EXPECT_TRUE(completed);
    EXPECT_FALSE(bad_thread) << threads << " threads";
    EXPECT_EQ(joined, expected) << threads << " threads";
  }
}

// What keeps a thread's output in its own cache: a result is filled by one
// thread only, for the whole run.
TEST(OrderedChunks, AResultStaysWithTheThreadThatFillsIt) {
  bool shared = false;
  OrderedChunks<Text>::Run(
      2000, 4, 3,
      [](int64_t chunk, int thread, Text& r) {
        if (r.filled_by >= 0 && r.filled_by != thread) r.shared = true;
        r.filled_by = thread;
        if (chunk % 13 == 0) std::this_thread::yield();
      },
      [&](int64_t, Text& r) {
        shared = shared || r.shared;
        return true;
      });
  EXPECT_FALSE(shared);
}

TEST(OrderedChunks, AStopDeliversNothingAfterIt) {
  for (const int threads : {1, 4}) {
    int64_t last = -1;
    const bool completed = OrderedChunks<Text>::Run(
        1000, threads, 2, [](int64_t, int, Text&) {},
        [&](int64_t chunk, Text&) {
          last = chunk;
          return chunk < 10;
        });
    EXPECT_FALSE(completed);
    EXPECT_EQ(last, 10);
  }
}

}  // namespace

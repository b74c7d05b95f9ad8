// Chunks worked on several threads come back in order, and a stop ends the
// run early.
#include "decode/ordered_chunks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Text {
  std::string text;
};

TEST(OrderedChunks, DeliversEveryChunkInOrderWhateverTheThreads) {
  for (const int threads : {1, 2, 7}) {
    std::string joined;
    const bool completed = OrderedChunks<Text>::Run(
        500, threads, [](int64_t chunk, Text& r) { r.text = std::to_string(chunk) + ","; },
        [&](int64_t, Text& r) {
          joined += r.text;
          return true;
        });
    std::string expected;
    for (int i = 0; i < 500; ++i) expected += std::to_string(i) + ",";
    EXPECT_TRUE(completed);
    EXPECT_EQ(joined, expected) << threads << " threads";
  }
}

TEST(OrderedChunks, AStopDeliversNothingAfterIt) {
  for (const int threads : {1, 4}) {
    int64_t last = -1;
    const bool completed = OrderedChunks<Text>::Run(
        1000, threads, [](int64_t, Text&) {},
        [&](int64_t chunk, Text&) {
          last = chunk;
          return chunk < 10;
        });
    EXPECT_FALSE(completed);
    EXPECT_EQ(last, 10);
  }
}

}  // namespace

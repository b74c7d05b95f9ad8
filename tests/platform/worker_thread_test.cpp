// The processor count follows the processors the process may run on.
#include "platform/worker_thread.h"

#include <gtest/gtest.h>
#include <sched.h>

namespace {

TEST(ProcessorCount, FollowsTheAffinityMask) {
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
  // Picks a processor the thread may already use, since processor 0 can be outside the mask.
  int first = 0;
  while (first < CPU_SETSIZE && !CPU_ISSET(first, &before)) ++first;
  ASSERT_LT(first, CPU_SETSIZE);
  EXPECT_EQ(worker::ProcessorCount(), static_cast<unsigned>(CPU_COUNT(&before)));
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
  // Counted while the mask is narrow but checked after it is restored, so a wrong count does not
  // leave later tests on one processor.
  const unsigned limited = worker::ProcessorCount();
  ASSERT_EQ(sched_setaffinity(0, sizeof(before), &before), 0);
  EXPECT_EQ(limited, 1u);
}

}  // namespace

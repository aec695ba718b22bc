#include "engine/foundation/dw_processor_count.h"

#include <gtest/gtest.h>
#include <sched.h>

#include <thread>

namespace dwsinger2 {
namespace {

// The count follows the affinity mask of the asking thread; a thread of its own keeps the test's mask.
TEST(ProcessorCountTest, FollowsTheAffinityMask) {
  const unsigned all = UsableProcessorCount();
  EXPECT_GE(all, 1u);
  if (std::thread::hardware_concurrency() > 0) {
    EXPECT_LE(all, std::thread::hardware_concurrency());
  }
  unsigned restricted = 0;
  std::thread([&] {
    cpu_set_t mask;
    CPU_ZERO(&mask);
    ASSERT_EQ(sched_getaffinity(0, sizeof(mask), &mask), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
      if (CPU_ISSET(cpu, &mask)) {
        CPU_SET(cpu, &one);
        break;
      }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    restricted = UsableProcessorCount();
  }).join();
  EXPECT_EQ(restricted, 1u);
}

}  // namespace
}  // namespace dwsinger2

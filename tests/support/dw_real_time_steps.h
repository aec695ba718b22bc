#pragma once

// The loop of a host's real-time test: what the host or the user does, then a few blocks on an audio thread of
// their own, none of which may allocate or wait on a lock.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "tests/support/dw_lock_counter.h"

namespace dwtest {

// One thing the host or the user does between blocks ("host seeks", "preview key down").
struct RealTimeStep {
  const char* name;
  std::function<void()> act;
};

// For each of `steps` in order: its act, then `blocks` calls of `block`, which plays one host block (through
// WorkOnAudioThread, after the warm-up the test has done), makes the test's own checks around it, runs the
// message thread's poll and returns what the block did on the audio thread. Across each step's blocks no
// allocation and no blocking lock acquisition is expected; a failure names the step.
inline void ExpectStepsAllocateAndLockNothing(const std::vector<RealTimeStep>& steps, int blocks,
                                              const std::function<AudioThreadWork()>& block) {
  for (const RealTimeStep& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    std::size_t allocations = 0;
    std::size_t locks = 0;
    for (int i = 0; i < blocks; ++i) {
      const AudioThreadWork work = block();
      allocations += work.allocations;
      locks += work.blocking_locks;
    }
    EXPECT_EQ(allocations, 0u) << "allocations on the audio thread";
    EXPECT_EQ(locks, 0u) << "blocking lock acquisitions on the audio thread";
  }
}

}  // namespace dwtest

/*
 * Checks that a RenderSuspension turns audio blocks away while a change is under way. A block
 * enters through a ScopedBlock and asks CanRender; the count kept by Suspend and Resume and the
 * separate freeze flag can each hold it back alone. The last test runs a block and a Suspend on
 * two threads and orders them with gates, so that its result does not hang on timing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "effect/ara/render_suspension.h"
#include "tests/support/dw_gate.h"

namespace dwtest {
namespace {

TEST(RenderSuspension, NestedChangesHoldBlocksBackUntilTheLastResume) {
  RenderSuspension suspension;
  EXPECT_TRUE(RenderSuspension::ScopedBlock(suspension).CanRender());
  suspension.Suspend();
  suspension.Suspend();
  suspension.Resume();
  EXPECT_TRUE(suspension.IsSuspended());
  EXPECT_FALSE(RenderSuspension::ScopedBlock(suspension).CanRender());
  suspension.Resume();
  EXPECT_FALSE(suspension.IsSuspended());
  EXPECT_TRUE(RenderSuspension::ScopedBlock(suspension).CanRender());
  // A resume without its suspend does not bank a later suspend away.
  suspension.Resume();
  suspension.Suspend();
  EXPECT_FALSE(RenderSuspension::ScopedBlock(suspension).CanRender());
}

// The suspend and resume pair brings the count back to 0, so only the flag is left to hold the
// block back.
TEST(RenderSuspension, TheFreezeFlagHoldsBlocksBackApartFromTheCount) {
  RenderSuspension suspension;
  suspension.SetFreezing(true);
  suspension.Suspend();
  suspension.Resume();
  EXPECT_TRUE(suspension.IsSuspended());
  EXPECT_FALSE(RenderSuspension::ScopedBlock(suspension).CanRender());
  suspension.SetFreezing(false);
  EXPECT_TRUE(RenderSuspension::ScopedBlock(suspension).CanRender());
}

TEST(RenderSuspension, ASuspendWaitsForTheBlockInFlight) {
  RenderSuspension suspension;
  Gate entered;
  Gate mayLeave;
  std::atomic<bool> suspended{false};
  // Starts as true, so the check at the end fails unless the audio thread stored what it saw.
  bool suspendedWhileInside = true;
  std::thread audio([&] {
    const RenderSuspension::ScopedBlock block(suspension);
    ASSERT_TRUE(block.CanRender());
    entered.Open();
    mayLeave.Wait();
    suspendedWhileInside = suspended.load();
  });
  // The change may start only once the block is inside; started earlier, Suspend could return at
  // once and the block would be refused.
  entered.Wait();
  std::thread change([&] {
    suspension.Suspend();
    suspended = true;
  });
  // The change has raised the count and now waits for the block.
  while (suspension.GetCount() == 0) std::this_thread::yield();
  mayLeave.Open();
  audio.join();
  change.join();
  EXPECT_FALSE(suspendedWhileInside);
  EXPECT_TRUE(suspended.load());
  EXPECT_FALSE(RenderSuspension::ScopedBlock(suspension).CanRender());
}

}  // namespace
}  // namespace dwtest

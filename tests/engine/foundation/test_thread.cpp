/*
 * Starts a Thread on a function that raises a shared counter and reads the counter after the join,
 * by which time the increments are done.
 */
#include "engine/foundation/dw_thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace dwsinger2 {
namespace {

void* Increment(void* counter) {
  ++*static_cast<std::atomic<int>*>(counter);
  return nullptr;
}

TEST(Thread, RunsTheFunctionWithItsArgumentAndJoins) {
  std::atomic<int> counter{0};
  Thread thread;
  EXPECT_FALSE(thread.IsCreated());
  EXPECT_TRUE(thread.CreateAndStart(Increment, &counter));
  EXPECT_TRUE(thread.IsCreated());
  // Starting again first joins the thread held.
  EXPECT_TRUE(thread.CreateAndStart(Increment, &counter));
  EXPECT_TRUE(thread.WaitAndDestroy());
  EXPECT_FALSE(thread.IsCreated());
  EXPECT_EQ(counter, 2);
  // Waiting with no thread held also succeeds.
  EXPECT_TRUE(thread.WaitAndDestroy());
}

TEST(Thread, DestructorJoinsTheHeldThread) {
  // Declared outside the block, so it outlives the thread that writes to it.
  std::atomic<int> counter{0};
  {
    Thread thread;
    thread.CreateAndStart(Increment, &counter);
  }
  EXPECT_EQ(counter, 1);
}

}  // namespace
}  // namespace dwsinger2

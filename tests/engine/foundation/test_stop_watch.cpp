#include "engine/foundation/dw_stop_watch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace dwsinger2 {
namespace {

using std::chrono::milliseconds;

// sleep_for waits at least as long as asked on the steady clock, so only lower bounds are checked.
TEST(StopWatch, MeasuresAtLeastTheSpanAndHoldsItWhileStopped) {
  StopWatch watch;
  EXPECT_EQ(watch.GetMsec(), 0);
  watch.Restart();
  std::this_thread::sleep_for(milliseconds(5));
  watch.Stop();
  const long long msec = watch.GetMsec();
  const long long usec = watch.GetMicroSec();
  EXPECT_GE(msec, 5);
  EXPECT_GE(usec, 5000);
  EXPECT_EQ(usec / 1000, msec);
  watch.Stop();
  EXPECT_EQ(watch.GetMicroSec(), usec);
  watch.Reset();
  EXPECT_EQ(watch.GetMicroSec(), 0);
}

TEST(StopWatch, SecondStartKeepsTheFirstStartTime) {
  StopWatch watch;
  watch.Start();
  std::this_thread::sleep_for(milliseconds(3));
  watch.Start();
  watch.Stop();
  EXPECT_GE(watch.GetMicroSec(), 3000);
}

TEST(StopWatch, StartAfterStopContinuesTheSameSpan) {
  StopWatch watch;
  watch.Start();
  watch.Stop();
  std::this_thread::sleep_for(milliseconds(3));
  watch.Start();
  watch.Stop();
  EXPECT_GE(watch.GetMicroSec(), 3000);
}

}  // namespace
}  // namespace dwsinger2

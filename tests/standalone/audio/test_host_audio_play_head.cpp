/*
 * Drives a HostAudioPlayHead directly, with no audio device, and reads it back through
 * getPosition(), the call a hosted plugin would make. The tests set its public fields, start and
 * stop it with transportPlay() and change its rate with SetSampleRate(). Positions and loop points
 * are sample counts, so their meaning depends on the stored rate, which starts at 48000.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <mutex>

#include "standalone/audio/host_audio_play_head.h"

namespace {

TEST(HostAudioPlayHeadTest, NewPlayHeadReportsOnlyPositionTempoAndFlags) {
  const HostAudioPlayHead head;
  const auto position = head.getPosition();
  ASSERT_TRUE(position.hasValue());
  EXPECT_EQ(position->getTimeInSamples().orFallback(-1), 0);
  EXPECT_EQ(position->getTimeInSeconds().orFallback(-1.0), 0.0);
  EXPECT_EQ(position->getBpm().orFallback(0.0), 120.0);
  EXPECT_FALSE(position->getIsPlaying());
  EXPECT_FALSE(position->getIsLooping());
  EXPECT_FALSE(position->getIsRecording());
  EXPECT_FALSE(position->getTimeSignature().hasValue());
  EXPECT_FALSE(position->getPpqPosition().hasValue());
  EXPECT_FALSE(position->getPpqPositionOfLastBarStart().hasValue());
  EXPECT_FALSE(position->getLoopPoints().hasValue());
  EXPECT_FALSE(position->getBarCount().hasValue());
  EXPECT_FALSE(position->getFrameRate().hasValue());
  EXPECT_FALSE(position->getEditOriginTime().hasValue());
  EXPECT_FALSE(position->getHostTimeNs().hasValue());
}

TEST(HostAudioPlayHeadTest, ReportsTheStoredStateAndTheTransportFlag) {
  HostAudioPlayHead head;
  {
    // The fields are written under the play head's own mutex, and the scope releases it before the
    // calls below use the play head again.
    std::lock_guard<PluginStatus::Mutex> guard(head.mutex_);
    head.position_ = 24000;
    head.looping_ = true;
  }
  head.transportPlay(true);
  auto position = head.getPosition();
  EXPECT_EQ(position->getTimeInSamples().orFallback(-1), 24000);
  // 24000 samples at the initial 48000 Hz are 0.5 s.
  EXPECT_DOUBLE_EQ(position->getTimeInSeconds().orFallback(-1.0), 0.5);
  EXPECT_TRUE(position->getIsPlaying());
  EXPECT_TRUE(position->getIsLooping());

  head.transportPlay(false);
  EXPECT_FALSE(head.getPosition()->getIsPlaying());
}

// Counts scale by new rate over old and lose their fraction: at 44100 Hz, 3 becomes 2.76 and is
// kept as 2. In the clamping case 1000 and 500 double to 2000 and 1000, and the start is then
// pulled down to 1000.
TEST(HostAudioPlayHeadTest, SetSampleRateRescalesSampleCounts) {
  struct Case {
    const char* name;
    double newRate;
    std::int64_t position, loopStart, loopEnd;
    std::int64_t expectedPosition, expectedLoopStart, expectedLoopEnd;
    double expectedRate;
  };
  // NaN compares false with everything, so it needs a case beside zero and the negative rate.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"down to 44.1 kHz", 44100.0, 96000, 0, 0, 88200, 0, 0, 44100.0},
      {"loop doubles", 96000.0, 0, 48000, 49000, 0, 96000, 98000, 96000.0},
      {"truncated toward zero", 44100.0, 1, 3, 5, 0, 2, 4, 44100.0},
      {"end below start clamps the start", 96000.0, 0, 1000, 500, 0, 1000, 1000, 96000.0},
      {"zero changes nothing", 0.0, 96000, 48000, 49000, 96000, 48000, 49000, 48000.0},
      {"negative changes nothing", -44100.0, 96000, 48000, 49000, 96000, 48000, 49000, 48000.0},
      {"NaN changes nothing", nan, 96000, 48000, 49000, 96000, 48000, 49000, 48000.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HostAudioPlayHead head;
    head.position_ = c.position;
    head.loop_start_ = c.loopStart;
    head.loop_end_ = c.loopEnd;
    // Taken before the rate changes, to compare with the time afterwards.
    const double seconds = head.getPosition()->getTimeInSeconds().orFallback(-1.0);
    head.SetSampleRate(c.newRate);
    EXPECT_EQ(head.position_, c.expectedPosition);
    EXPECT_EQ(head.loop_start_, c.expectedLoopStart);
    EXPECT_EQ(head.loop_end_, c.expectedLoopEnd);
    EXPECT_EQ(head.sample_rate_, c.expectedRate);
    // The time survives the change up to the truncation.
    EXPECT_NEAR(head.getPosition()->getTimeInSeconds().orFallback(-1.0), seconds, 1.0 / c.expectedRate);
  }
}

}  // namespace

/*
 * Checks how sung samples become host floats, singly through ToHostSample and a block at a time
 * through WriteSungBlock.
 */
#include "app/wrapper/host_samples.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

TEST(HostSamples, SungSamplesAreScaledClampedAndSilentWhenNotFinite) {
  struct Case {
    const char* name;
    double in;
    float out;
  };
  // Full scale is 32768, so 16384 gives 0.5. A finite 1e300 has to clamp to 1 although it
  // overflows a float, whereas an infinity gives silence.
  const Case cases[] = {
      {"half scale", 16384.0, 0.5f},
      {"full negative scale", -32768.0, -1.0f},
      {"above full scale", 40000.0, 1.0f},
      {"below full scale", -40000.0, -1.0f},
      {"NaN", std::numeric_limits<double>::quiet_NaN(), 0.0f},
      {"infinity", std::numeric_limits<double>::infinity(), 0.0f},
      {"negative infinity", -std::numeric_limits<double>::infinity(), 0.0f},
      {"beyond float", 1e300, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ToHostSample(c.in), c.out);
  }
}

TEST(HostSamples, ABlockFillsChannelZeroCopiesItToChannelOneAndClearsPastAShortRender) {
  juce::AudioBuffer<float> block(3, 4);
  for (int ch = 0; ch < 3; ++ch) juce::FloatVectorOperations::fill(block.getWritePointer(ch), 0.75f, 4);
  WriteSungBlock({3276.8, 6553.6, 9830.4, 13107.2, 16384.0}, block);  // one sample too many
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(block.getSample(0, i), 0.1f * static_cast<float>(i + 1));
    EXPECT_EQ(block.getSample(1, i), block.getSample(0, i));
    EXPECT_EQ(block.getSample(2, i), 0.75f);
  }
  // One sample for four frames: frames 1 to 3 turn to zero on all three channels, while channel 2
  // keeps its 0.75 at frame 0.
  WriteSungBlock({3276.8}, block);
  EXPECT_EQ(block.getSample(2, 0), 0.75f);
  for (int ch = 0; ch < 3; ++ch) EXPECT_EQ(block.getMagnitude(ch, 1, 3), 0.0f);

  // With no channels there is nowhere to write, and the call has to cope with that.
  juce::AudioBuffer<float> none(0, 4);
  WriteSungBlock({1.0}, none);
}

}  // namespace

/*
 * Sends a steady stereo signal through the track's post processor in blocks of 480 samples and
 * compares the output sample by sample with the expected volume and pan gains. Run appends each
 * processed block to left and right, so an index counts samples since these were last cleared. The
 * order of calls matters: a pan set before Prepare is in force from the first sample, one set
 * after it glides, while a volume applies to the whole next block.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/document/host_tags.h"
#include "standalone/audio/track_post_processor.h"

namespace {

constexpr int kBlock = 480;

class TrackPostProcessorTest : public testing::Test {
 protected:
  void Prepare(double rate) {
    // prepareToPlay does not itself update the rate and block size that the processor reports, so
    // they are set first, as a host does.
    processor.setRateAndBufferSizeDetails(rate, kBlock);
    processor.prepareToPlay(rate, kBlock);
  }

  void SetVolume(float decibels) {
    // Parameter 0 is the volume and parameter 1 the pan. Host values run from 0 to 1, hence the
    // conversion from decibels or pan position.
    processor.getParameters()[0]->setValueNotifyingHost(VOLUME_NORMALIZER.convertTo0to1(decibels));
  }

  void SetPan(float pan) { processor.getParameters()[1]->setValueNotifyingHost(PAN_NORMALIZER.convertTo0to1(pan)); }

  // Runs `samples` samples of a steady input (0.5 left, -0.25 right) through the processor, block by block.
  void Run(int samples) {
    // Only whole blocks are run, so the count is rounded up: 2685 samples take six blocks and
    // yield 2880.
    for (int done = 0; done < samples; done += kBlock) {
      juce::AudioBuffer<float> buffer(2, kBlock);
      for (int i = 0; i < kBlock; ++i) {
        buffer.setSample(0, i, kLeftIn);
        buffer.setSample(1, i, kRightIn);
      }
      processor.processBlock(buffer, midi);
      left.insert(left.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + kBlock);
      right.insert(right.end(), buffer.getReadPointer(1), buffer.getReadPointer(1) + kBlock);
    }
  }

  // The two inputs differ in size and sign, so swapped or mixed channels would show.
  static constexpr float kLeftIn = 0.5f;
  static constexpr float kRightIn = -0.25f;
  TrackPostProcessor processor;
  juce::MidiBuffer midi;
  std::vector<float> left;
  std::vector<float> right;
};

TEST_F(TrackPostProcessorTest, VolumeScalesTheWholeBlock) {
  struct Case {
    const char* name;
    float decibels;
    // Linear gain, 10^(dB/20): -6 dB gives 0.501187. The bottom of the range is the exception,
    // with exact silence in place of 0.00001.
    double gain;
  };
  const Case cases[] = {
      {"bottom of the range", -100.0f, 0.0},
      {"one step above the bottom", -99.9f, 1.0115e-5},
      {"top of the range", 10.0f, 3.16228},
      {"minus six", -6.0f, 0.501187},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    left.clear();
    right.clear();
    Prepare(48000.0);
    SetVolume(c.decibels);
    Run(kBlock);
    for (int i = 0; i < kBlock; ++i) {
      if (c.gain == 0.0) {
        ASSERT_EQ(left[i], 0.0f);
        ASSERT_EQ(right[i], 0.0f);
      } else {
        // Dividing by the input leaves the gain, and the tolerance is relative so that it also
        // suits the tiny gain at -99.9 dB.
        ASSERT_NEAR(left[i] / kLeftIn, c.gain, c.gain * 1e-3);
        ASSERT_NEAR(right[i] / kRightIn, c.gain, c.gain * 1e-3);
      }
    }
  }
}

TEST_F(TrackPostProcessorTest, UnityVolumeAndCentrePanKeepTheBlock) {
  Prepare(48000.0);
  Run(kBlock);
  for (int i = 0; i < kBlock; ++i) {
    // The centre gain of the sine law is 1 to within one float step.
    ASSERT_NEAR(left[i], kLeftIn, kLeftIn * 1.2e-7);
    // The right input is negative; without the minus sign the tolerance would be too and the check
    // could never pass.
    ASSERT_NEAR(right[i], kRightIn, -kRightIn * 1.2e-7);
  }
}

TEST_F(TrackPostProcessorTest, HardLeftPanRampsLinearlyOverFiftyMilliseconds) {
  for (const double rate : {44100.0, 48000.0, 96000.0}) {
    SCOPED_TRACE(rate);
    // Centres the pan before Prepare, because the previous rate left it hard left. The ramp thus
    // rests at the centre until the next SetPan starts the glide.
    SetPan(0.0f);
    Prepare(rate);
    left.clear();
    right.clear();
    SetPan(-1.0f);
    // 2205, 2400 or 4800 samples for the three rates. The extra block run below shows that the
    // target is then held.
    const int ramp = static_cast<int>(std::floor(rate * 0.05));
    Run(ramp + kBlock);
    // The centre has gain 1, so hard left raises the left channel to the square root of 2 while
    // the right one falls to 0.
    const float sqrt2 = std::sqrt(2.0f);
    // Linear up to the float rounding the ramp accumulates; the last ramp sample reaches the target.
    for (int i = 0; i < ramp; ++i) {
      const double progress = static_cast<double>(i + 1) / ramp;
      ASSERT_NEAR(left[i], kLeftIn * (1.0 + progress * (sqrt2 - 1.0)), 1e-4) << i;
      ASSERT_NEAR(right[i], kRightIn * (1.0 - progress), 1e-4) << i;
    }
    // One sample before the end neither channel has arrived, which rules out a shorter ramp.
    EXPECT_NE(left[ramp - 2], kLeftIn * sqrt2);
    EXPECT_NE(right[ramp - 2], 0.0f);
    for (std::size_t i = ramp - 1; i < left.size(); ++i) {
      ASSERT_EQ(left[i], kLeftIn * sqrt2) << i;
      ASSERT_EQ(right[i], 0.0f) << i;
    }
  }
}

TEST_F(TrackPostProcessorTest, PrepareToPlayRestartsThePanRampsAtTheirTargets) {
  const float sqrt2 = std::sqrt(2.0f);
  struct Case {
    const char* name;
    bool midRamp;  // the pan moved and one block glided before the rate changed
  };
  for (const Case c : {Case{"during a glide", true}, Case{"pan set before any block", false}}) {
    SCOPED_TRACE(c.name);
    TrackPostProcessor post;
    post.setRateAndBufferSizeDetails(48000.0, kBlock);
    post.prepareToPlay(48000.0, kBlock);
    post.getParameters()[1]->setValueNotifyingHost(PAN_NORMALIZER.convertTo0to1(-1.0f));
    juce::AudioBuffer<float> buffer(2, kBlock);
    if (c.midRamp) {
      // A silent block is enough here: it only moves the ramp forward, and its output is not
      // examined.
      buffer.clear();
      post.processBlock(buffer, midi);
    }
    post.setRateAndBufferSizeDetails(96000.0, kBlock);
    post.prepareToPlay(96000.0, kBlock);
    for (int i = 0; i < kBlock; ++i) {
      buffer.setSample(0, i, kLeftIn);
      buffer.setSample(1, i, kRightIn);
    }
    post.processBlock(buffer, midi);
    for (int i = 0; i < kBlock; ++i) {
      // Already the first sample has the final gain, so the second prepareToPlay ended the glide
      // instead of going on with it.
      ASSERT_EQ(buffer.getSample(0, i), kLeftIn * sqrt2) << i;
      ASSERT_EQ(buffer.getSample(1, i), 0.0f) << i;
    }
  }
}

TEST_F(TrackPostProcessorTest, VolumeChangeAppliesAtTheNextBlockWithoutRamp) {
  Prepare(48000.0);
  Run(kBlock);
  SetVolume(-20.0f);
  Run(kBlock);
  for (int i = kBlock; i < 2 * kBlock; ++i) {
    // -20 dB is a gain of 0.1, expected from the first sample of the second block onwards.
    ASSERT_NEAR(left[i], kLeftIn * 0.1f, 1e-6) << i;
  }
  SetVolume(0.0f);
  Run(kBlock);
  EXPECT_NEAR(left[2 * kBlock], kLeftIn, 1e-6);
}

}  // namespace

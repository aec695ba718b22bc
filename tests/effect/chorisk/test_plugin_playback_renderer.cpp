/*
 * Plays single blocks through a playback renderer and compares them with the ramp its recordings
 * were generated from. The host owns the track and the recordings; a test hands their regions to
 * the renderer, prepares it and renders from a chosen timeline sample. Recordings at another rate
 * than the renderer's are read through copies on disk, so several tests also follow when those
 * files appear and vanish. The result of processBlock is checked apart from the audio, since a
 * failed block can still carry sound.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "effect/chorisk/plugin_playback_renderer.h"
#include "tests/effect/chorisk/chorisk_host_rig.h"
#include "tests/support/dw_temp_dir.h"

namespace dwtest {
namespace {

constexpr double RENDER_RATE = 48000.0;
constexpr int RENDER_BLOCK = 256;

juce::AudioPlayHead::PositionInfo Playing(std::int64_t sample) {
  juce::AudioPlayHead::PositionInfo position;
  position.setIsPlaying(true);
  position.setTimeInSamples(sample);
  return position;
}

class PlaybackRendererTest : public testing::Test {
 protected:
  // Mono at 48000 with blocks of 256. Recordings made at RENDER_RATE match it and need no copy;
  // those at 44100 do.
  void Prepare() { renderer_.prepareToPlay(RENDER_RATE, RENDER_BLOCK, 1, juce::AudioProcessor::ProcessingPrecision::singlePrecision); }
  // One block from `sample`, the buffer filled with 0.5 first; the renderer's result.
  bool Render(std::int64_t sample, bool playing = true) {
    buffer_.setSize(1, RENDER_BLOCK);
    // The 0.5 shows whether the renderer wrote at all: a block it left untouched would not pass as
    // silent.
    juce::FloatVectorOperations::fill(buffer_.getWritePointer(0), 0.5f, RENDER_BLOCK);
    juce::AudioPlayHead::PositionInfo position = Playing(sample);
    // Overrides the playing state that Playing has just set.
    position.setIsPlaying(playing);
    return renderer_.processBlock(buffer_, juce::AudioProcessor::Realtime::yes, position);
  }
  float At(int i) const { return buffer_.getSample(0, i); }
  bool Silent() const { return buffer_.getMagnitude(0, 0, RENDER_BLOCK) == 0.0f; }
  // A track with one region of a one-second recording at `rate`, at `seconds` on the timeline.
  dwara::ARAPlaybackRegion& Region(GeneratedAudioSource& recording, double seconds) {
    return host_.AddRegion(track_, recording, seconds, 1.0);
  }

  // Members are destroyed in reverse order, so the renderer goes before the host whose regions it
  // holds and before the folder its copies lie in.
  TempDir temp_;
  ChoriskHost host_;
  dwara::ARARegionSequence& track_ = host_.AddTrack();
  PluginPlaybackRenderer renderer_{juce::File(temp_.Path().string())};
  juce::AudioBuffer<float> buffer_;
};

TEST_F(PlaybackRendererTest, StoppedOrNothingUnderTheBlockClearsItAndSucceeds) {
  GeneratedAudioSource& recording = host_.AddRecording(RENDER_RATE, 1, 1.0, RampAudio(1.0f));
  renderer_.addPlaybackRegion(&Region(recording, 1.0));
  Prepare();
  // Sample 48000 is the region's first, so the silence here comes from the stopped transport and
  // not from an empty timeline.
  EXPECT_TRUE(Render(48000, false));
  EXPECT_TRUE(Silent()) << "stopped";
  EXPECT_TRUE(Render(0));
  EXPECT_TRUE(Silent()) << "before the region";
  // The region from one second on: the block straddling its start has zeros before it.
  EXPECT_TRUE(Render(48000 - 100));
  EXPECT_EQ(At(99), 0.0f);
  EXPECT_EQ(At(100), RampAudio(1.0f)(0, 0));
  EXPECT_EQ(At(255), RampAudio(1.0f)(0, 155));
}

TEST_F(PlaybackRendererTest, ARegionWithoutACopyLeavesTheOthersAndFails) {
  // The copies' folder cannot be made under a plain file.
  PluginPlaybackRenderer renderer{juce::File(temp_.Write("not-a-folder", "x"))};
  GeneratedAudioSource& own = host_.AddRecording(RENDER_RATE, 1, 1.0, RampAudio(1.0f));
  GeneratedAudioSource& other = host_.AddRecording(44100.0, 1, 1.0, RampAudio(0.5f));
  renderer.addPlaybackRegion(&Region(own, 0.0));
  renderer.addPlaybackRegion(&Region(other, 0.0));
  renderer.prepareToPlay(RENDER_RATE, RENDER_BLOCK, 1, juce::AudioProcessor::ProcessingPrecision::singlePrecision);
  // Only the 44100 recording needs a copy, so it alone ends up without a reader.
  EXPECT_FALSE(renderer.GetRegionReader().HasReader(&other));
  EXPECT_TRUE(renderer.GetRegionReader().GetCopies().empty());
  buffer_.setSize(1, RENDER_BLOCK);
  // The block reports failure, yet the region that can be read is still rendered into the buffer.
  EXPECT_FALSE(renderer.processBlock(buffer_, juce::AudioProcessor::Realtime::yes, Playing(0)));
  EXPECT_EQ(At(10), RampAudio(1.0f)(0, 10));
}

TEST_F(PlaybackRendererTest, ARegionAddedAfterPreparingIsRead) {
  Prepare();
  GeneratedAudioSource& recording = host_.AddRecording(RENDER_RATE, 1, 1.0, RampAudio(1.0f));
  renderer_.addPlaybackRegion(&Region(recording, 0.0));
  // No second Prepare comes between adding the region and this block. Frame 3 of a block from 512
  // is sample 515.
  EXPECT_TRUE(Render(512));
  EXPECT_EQ(At(3), RampAudio(1.0f)(0, 515));
}

TEST_F(PlaybackRendererTest, RemovingOneOfTwoRegionsOfASourceSilencesTheOtherUntilPrepared) {
  // At 44100 the source needs a copy, and its two regions share that one file.
  GeneratedAudioSource& recording = host_.AddRecording(44100.0, 1, 2.0, RampAudio(1.0f));
  dwara::ARAPlaybackRegion& first = host_.AddRegion(track_, recording, 0.0, 1.0);
  dwara::ARAPlaybackRegion& second = host_.AddRegion(track_, recording, 1.0, 1.0);
  renderer_.addPlaybackRegion(&first);
  renderer_.addPlaybackRegion(&second);
  Prepare();
  // Held by value, so the path can still be checked after the renderer has dropped the copy.
  const std::vector<juce::File> copies = renderer_.GetRegionReader().GetCopies();
  ASSERT_EQ(copies.size(), 1u);
  // Sample 48000 is where the second region starts, so this block and the later ones read that
  // region alone.
  EXPECT_TRUE(Render(48000));
  EXPECT_FALSE(Silent());

  renderer_.removePlaybackRegion(&first);
  EXPECT_FALSE(copies[0].exists()) << "the source's copy goes with its reader";
  // The second region is still assigned but has lost the reader it shared, so the block fails and
  // is silent until Prepare opens the source again.
  EXPECT_FALSE(Render(48000));
  EXPECT_TRUE(Silent());
  Prepare();
  EXPECT_TRUE(Render(48000));
  EXPECT_FALSE(Silent());
}

TEST_F(PlaybackRendererTest, OnlyASourceAtAnotherRateIsCopiedAndTheCopyGoesWithTheNextPrepareOrRelease) {
  GeneratedAudioSource& own = host_.AddRecording(RENDER_RATE, 1, 1.0, RampAudio(1.0f));
  renderer_.addPlaybackRegion(&Region(own, 0.0));
  Prepare();
  EXPECT_TRUE(renderer_.GetRegionReader().GetCopies().empty());

  GeneratedAudioSource& other = host_.AddRecording(44100.0, 2, 1.0, RampAudio(0.5f));
  renderer_.addPlaybackRegion(&Region(other, 2.0));
  // The copy is there as soon as the region is added, because the renderer is already prepared.
  const std::vector<juce::File> copies = renderer_.GetRegionReader().GetCopies();
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_TRUE(copies[0].existsAsFile());
  Prepare();
  // Preparing again writes a new copy under another path: the old file is gone while the list
  // still holds one.
  EXPECT_FALSE(copies[0].exists());
  const std::vector<juce::File> again = renderer_.GetRegionReader().GetCopies();
  ASSERT_EQ(again.size(), 1u);
  renderer_.releaseResources();
  EXPECT_FALSE(again[0].exists());
  EXPECT_TRUE(renderer_.GetRegionReader().GetCopies().empty());
}

}  // namespace
}  // namespace dwtest

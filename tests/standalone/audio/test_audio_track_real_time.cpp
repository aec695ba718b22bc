#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <thread>
#include <string>
#include <vector>

#include "standalone/audio/audio_track_processor.h"
#include "tests/standalone/audio/audio_controller_rig.h"
#include "tests/standalone/audio/sound_file_fixtures.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_real_time_steps.h"

namespace dwtest {
namespace {

constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
// Longer than a feed holds whole, so that jumps leave what the feed has read ahead.
constexpr int kFileSeconds = 20;
const char* const kMissCrumb = "An audio event's file was not read ahead in time.";

// The controller's one audio track.
AudioTrackProcessor* OnlyAudioTrack(AudioController& controller) {
  for (const juce::AudioProcessorGraph::Node* node : controller.GetGraph().getNodes()) {
    if (auto* track = dynamic_cast<AudioTrackProcessor*>(node->getProcessor())) return track;
  }
  return nullptr;
}

// JUCE's graphs take each node's callback lock around the node's block, inside the audio track's graph too: those
// are JUCE's own.
std::vector<const void*> CallbackLocks(juce::AudioProcessorGraph& graph) {
  std::vector<const void*> locks;
  for (const juce::AudioProcessorGraph::Node* node : graph.getNodes()) {
    locks.push_back(&node->getProcessor()->getCallbackLock());
    if (auto* inner = dynamic_cast<juce::AudioProcessorGraph*>(node->getProcessor())) {
      const std::vector<const void*> more = CallbackLocks(*inner);
      locks.insert(locks.end(), more.begin(), more.end());
    }
  }
  return locks;
}

class AudioTrackRealTimeTest : public ControllerTest {
 protected:
  // Adds the one audio track, playing `path` from 0 s, prepared for the device.
  AudioTrackProcessor* AddAudioTrack(const std::string& path) {
    Prepare(kRate);
    EXPECT_TRUE(controller_->AddTrack(ITrackControl::AUDIO, true, -1, path));
    Prepare(kRate);
    DispatchPendingMessages();
    return OnlyAudioTrack(*controller_);
  }

  // The device blocks that fade the old place out after a jump while the track sounds, which leave the position,
  // and the first block at the new place.
  void FadeOut() {
    for (std::int64_t at = controller_->GetPlayHead().position_; ; ) {
      DeviceBlock();
      if (controller_->GetPlayHead().position_ != at) return;
    }
  }
  // One device block on an audio thread of its own.
  AudioThreadWork DeviceBlock() {
    const std::vector<const void*> locks = CallbackLocks(controller_->GetGraph());
    return WorkOnAudioThread(
        [this] {
          buffer_.setSize(2, kBlock, false, false, true);
          buffer_.clear();
          controller_->ProcessBlock(juce::AudioSourceChannelInfo(&buffer_, 0, kBlock));
        },
        locks);
  }
};

// An audio event played through play, seeks, a moved offset, an event added while playing, stop, resume and a seek
// while stopped: the device's blocks allocate nothing, wait on no lock, post nothing and read no file, and the event
// sounds wherever its file does, from the first block after a resume and, after a jump, once its feed has caught
// up.
TEST_F(AudioTrackRealTimeTest, EventsPlayFromTheirFeedsWithoutFileReadsOrLocks) {
  struct Case {
    const char* name;
    std::string file;
    int rate;
    std::string soxOptions;
  };
  const Case cases[] = {
      {"at the device's rate", "a.wav", 48000, "-b 16"},
      {"resampled", "a.flac", 44100, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    controller_ = std::make_unique<AudioController>(command_manager_, reporter_, catalogue_, &component_);
    const std::string path = WriteSoundFile(temp_, c.file, c.rate, std::int64_t{kFileSeconds} * c.rate, c.soxOptions);
    AudioTrackProcessor* const track = AddAudioTrack(path);
    ASSERT_NE(track, nullptr);

    // Where the track sounds, in device samples, and where the transport is.
    SungSpan span{0, std::int64_t{kFileSeconds} * 48000};
    std::int64_t at = 0;
    bool playing = false;
    // Set by a step that jumps: the device plays on until a block takes everything from the feeds.
    bool catchingUp = false;
    const auto play = [&](bool on) {
      controller_->TransportPlay(on, juce::dontSendNotification);
      playing = on;
    };
    const auto seek = [&](double seconds) {
      controller_->SetPlayPosition(seconds);
      at = static_cast<std::int64_t>(seconds * kRate);
      catchingUp = true;
    };
    // A block; a jump or a stop while the track sounds is heard after the blocks that play on and fade out, so
    // `at` follows the transport's own position, which those blocks leave (`advanced` false).
    bool advanced = false;
    const auto one = [&](bool& missed) {
      RealTimeBlock played;
      const std::int64_t before = controller_->GetPlayHead().position_;
      played.sings = playing && span.Covers(at, kBlock);
      played.work = DeviceBlock();
      played.sound.assign(buffer_.getReadPointer(0), buffer_.getReadPointer(0) + kBlock);
      advanced = controller_->GetPlayHead().position_ != before;
      if (playing && advanced) at += kBlock;
      missed = track->TakeFeedMisses();
      return played;
    };

    const std::vector<RealTimeStep> steps = {
        {"play", [&] { play(true); }},
        {"seek into the file", [&] { seek(8.0); }},
        {"seek back", [&] { seek(3.0); }},
        {"offset moved", [&] {
           EXPECT_FALSE(controller_->MoveEvents(0, {0}, 0, 1.0));
           span = {48000, span.end + 48000};
           catchingUp = true;
         }},
        {"event added while playing", [&] {
           EXPECT_TRUE(controller_->AddEvent(0, path, 2.0));
           DispatchPendingMessages();
           catchingUp = true;
         }},
        {"stop", [&] { play(false); }},
        {"resume in place", [&] { play(true); }},
        {"stop again", [&] { play(false); }},
        {"seek while stopped", [&] {
           controller_->SetPlayPosition(15.0);
           at = static_cast<std::int64_t>(15.0 * kRate);
         }},
        // The stopped blocks have had the feeds read ahead from there, but the worker may not be done yet.
        {"play from there", [&] {
           play(true);
           catchingUp = true;
         }},
    };
    ExpectStepsStayRealTime(steps, 8, [&] {
      bool missed = false;
      RealTimeBlock played = one(missed);
      if (!catchingUp) return played;
      // The blocks until the feeds hold the play position are measured too; they may miss, by the feed's design.
      // The first may still fade out from before the jump.
      played.sings = false;
      for (int i = 0; (missed || !advanced) && i < 100000; ++i) played.work += one(missed).work;
      EXPECT_FALSE(missed) << "the feed never caught up";
      catchingUp = false;
      return played;
    });
    EXPECT_EQ(track->events_.size(), 2u);
    controller_.reset();
  }
}

// An audio track plays a sine, and the user seeks and stops while it sounds. The old place fades out and the new
// one fades in from its first sound, where the feed has read ahead, instead of cutting: no sample step of the
// device's output stands beyond the sine's own.
TEST_F(AudioTrackRealTimeTest, ASeekAndAStopWhileItSoundsFadeInsteadOfCutting) {
  constexpr double LEVEL = 0.5;
  constexpr double HERTZ = 440.0;
  const juce::File file(temp_.File("sine.wav"));
  {
    std::unique_ptr<juce::AudioFormatWriter> writer(juce::WavAudioFormat().createWriterFor(
        file.createOutputStream().release(), kRate, 2, 24, {}, 0));
    ASSERT_NE(writer, nullptr);
    juce::AudioBuffer<float> sine(2, static_cast<int>(kFileSeconds * kRate));
    for (int i = 0; i < sine.getNumSamples(); ++i) {
      const auto value = static_cast<float>(LEVEL * std::sin(2.0 * juce::MathConstants<double>::pi * HERTZ * i / kRate));
      sine.setSample(0, i, value);
      sine.setSample(1, i, value);
    }
    ASSERT_TRUE(writer->writeFromAudioSampleBuffer(sine, 0, sine.getNumSamples()));
  }
  AudioTrackProcessor* const track = AddAudioTrack(file.getFullPathName().toStdString());
  ASSERT_NE(track, nullptr);
  controller_->TransportPlay(true, juce::dontSendNotification);
  std::vector<float> heard;
  // Paced as a device paces them: the feed's worker reads the new place ahead meanwhile, as it does for a user.
  const auto period = std::chrono::microseconds(static_cast<int>(1e6 * kBlock / kRate));
  auto next = std::chrono::steady_clock::now();
  const auto play = [&](int blocks) {
    for (int i = 0; i < blocks; ++i) {
      std::this_thread::sleep_until(next);
      next += period;
      DeviceBlock();
      heard.insert(heard.end(), buffer_.getReadPointer(0), buffer_.getReadPointer(0) + kBlock);
    }
  };
  // Until the feed holds the start.
  for (int i = 0; i < 100000 && (i == 0 || track->TakeFeedMisses()); ++i) DeviceBlock();
  next = std::chrono::steady_clock::now();
  play(20);
  controller_->SetPlayPosition(5.3);
  play(120);
  controller_->TransportPlay(false, juce::dontSendNotification);
  play(10);
  double largest = 0.0;
  for (size_t i = 1; i < heard.size(); ++i) largest = std::max(largest, std::abs(double{heard[i]} - heard[i - 1]));
  const double own = LEVEL * 2.0 * std::sin(juce::MathConstants<double>::pi * HERTZ / kRate);
  EXPECT_LE(largest, 1.5 * own);
  // The seek was heard, and the stop.
  EXPECT_TRUE(std::all_of(heard.end() - kBlock, heard.end(), [](float s) { return s == 0.0f; }));
  EXPECT_NE(controller_->GetPlayHead().position_.load(), 0);
}

TEST_F(AudioTrackRealTimeTest, MissesLeaveOneBreadcrumbPerRun) {
  const std::string path = WriteSoundFile(temp_, "a.wav", 48000, std::int64_t{kFileSeconds} * 48000, "-b 16");
  AudioTrackProcessor* const track = AddAudioTrack(path);
  ASSERT_NE(track, nullptr);
  const auto missCrumbs = [this] {
    int count = 0;
    for (const auto& crumb : ProblemsSince(0)) count += crumb.second == kMissCrumb ? 1 : 0;
    return count;
  };
  controller_->TransportPlay(true, juce::dontSendNotification);
  DeviceBlock();
  controller_->PollPlayPosition();
  EXPECT_EQ(missCrumbs(), 0);
  // Far beyond what the feed has read ahead from the start: the next block at the new place misses, after the
  // block that fades the old place out.
  controller_->SetPlayPosition(12.0);
  FadeOut();
  DeviceBlock();
  controller_->PollPlayPosition();
  EXPECT_EQ(missCrumbs(), 1);
  DeviceBlock();
  controller_->PollPlayPosition();
  EXPECT_EQ(missCrumbs(), 1);
  // Once the feed has caught up, a poll that finds no miss ends the run; the next jump starts another.
  bool missed = true;
  for (int i = 0; missed && i < 100000; ++i) {
    DeviceBlock();
    missed = track->TakeFeedMisses();
  }
  ASSERT_FALSE(missed) << "the feed never caught up";
  controller_->PollPlayPosition();
  controller_->SetPlayPosition(2.0);
  FadeOut();
  DeviceBlock();
  controller_->PollPlayPosition();
  EXPECT_EQ(missCrumbs(), 2);
}

// An offline render (an export switches the graph offline) waits for the feed: the file comes back exactly, also
// after jumps beyond what the feed had read ahead.
TEST(AudioFileOfflineTest, OfflineRenderEqualsTheFileAcrossJumps) {
  const TempDir dir;
  const std::int64_t frames = std::int64_t{kFileSeconds} * 48000;
  const std::string path = WriteSoundFile(dir, "a.wav", 48000, frames, "-b 16");
  AudioTrackProcessor track;
  track.AddAudioEvent(path, 0.0);
  track.setNonRealtime(true);
  TrackRenderer renderer(track);
  constexpr std::int64_t block = TrackRenderer::kBlock;
  struct Part {
    std::int64_t from;
    std::int64_t samples;
  };
  // The start, a jump ahead, one back, and the file's end.
  const Part parts[] = {{0, 8 * block}, {15 * 48000, 40 * block}, {2 * 48000, 8 * block}, {frames - 4 * block, 8 * block}};
  std::size_t done = 0;
  for (const Part& part : parts) {
    SCOPED_TRACE(part.from);
    renderer.JumpTo(part.from);
    renderer.Render(part.samples);
    for (std::int64_t i = 0; i < part.samples; ++i) {
      const std::int64_t frame = part.from + i;
      const std::size_t at = done + static_cast<std::size_t>(i);
      ASSERT_EQ(FrameIndexOf(renderer.left[at], renderer.right[at]), frame < frames ? frame : -1) << frame;
    }
    done += static_cast<std::size_t>(part.samples);
  }
}

}  // namespace
}  // namespace dwtest

/*
 * Drives the editor renderer block by block over a fake synthesis engine and checks the samples,
 * the commands and the breadcrumbs that result. The fixture gives one track a note and a
 * constant-level recording, so sung samples (a ramp tied to the song position) and host audio
 * (fixed levels) can be told apart exactly. Render() stands in for the host and the editor: it
 * processes one block, then delivers what the block published into commands_.received. Tests
 * change the track, the transport or the engine's status first, then render and compare. The last
 * case checks the 16-bit input scaling by itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/wrapper/host_samples.h"
#include "effect/ara/vocetta_editor_renderer.h"
#include "effect/shared/sixteen_bit_scale.h"
#include "tests/effect/ara/region_sequence_rig.h"

namespace dwtest {
namespace {

constexpr double RATE = 48000.0;
constexpr int BLOCK = 256;
// Both levels and their mean, 0.375, are exact in binary floating point, so the tests can compare
// samples without a tolerance.
constexpr float LEFT = 0.25f;
constexpr float RIGHT = 0.5f;

// Sample and second positions always agree here: 96000 samples give 2.0 seconds.
juce::AudioPlayHead::PositionInfo HostAt(std::int64_t samples, bool playing) {
  juce::AudioPlayHead::PositionInfo position;
  position.setIsPlaying(playing);
  position.setTimeInSamples(samples);
  position.setTimeInSeconds(static_cast<double>(samples) / RATE);
  return position;
}

// A track singing one note over the fake engine, with a recording of constant left and right levels under it,
// rendered by one editor renderer.
class EditorRendererTest : public RegionSequenceTest {
 protected:
  void SetUp() override {
    RegionSequenceTest::SetUp();
    track_ = &AddTrack();
    ASSERT_TRUE(Singer().GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    SingFakeScore(Singer());
    // The levels differ per channel, so swapped or mixed channels show up in a comparison.
    recording_ = &host_->AddRecording(RATE, 2, 10.0, [](int c, std::int64_t) { return c == 0 ? LEFT : RIGHT; });
    renderer_ = std::make_unique<VocettaEditorRenderer>(controller_, reporter_, root_);
    renderer_->addRegionSequence(track_);
    renderer_->addPlaybackRegion(&host_->AddRegion(*track_, *recording_, 0.0, 10.0));
    renderer_->prepareToPlay(RATE, 1024, 2, juce::AudioProcessor::singlePrecision);
    // Drops the commands caused by the set-up itself, so each test sees only those of its own
    // blocks.
    commands_.received.clear();
  }
  void TearDown() override {
    // The renderer was built from the fixture's controller and reporter, so it goes before the
    // base class takes those down.
    renderer_.reset();
    RegionSequenceTest::TearDown();
  }

  TestSinger& Singer() { return SingerOf(*track_); }

  // A block of `channels` from the host at `samples`, first filled with 9, then the editor's poll of what the
  // block published.
  juce::AudioBuffer<float> Render(std::int64_t samples, bool playing, int channels = 2,
                                  juce::AudioProcessor::Realtime realtime = juce::AudioProcessor::Realtime::no) {
    juce::AudioBuffer<float> block(channels, BLOCK);
    // 9 is none of the constant levels the tests expect, so a channel the renderer fails to write
    // is noticed.
    for (int c = 0; c < channels; ++c) juce::FloatVectorOperations::fill(block.getWritePointer(c), 9.0f, BLOCK);
    // The call must report success even when nothing is sung or the engine fails; those outcomes
    // show only in the samples and commands.
    EXPECT_TRUE(renderer_->processBlock(block, realtime, HostAt(samples, playing)));
    track_->DeliverPublishedCommands();
    return block;
  }

  // Where the fake engine's song sounds, in samples.
  std::int64_t SongStart() const { return static_cast<std::int64_t>(2.0 * RATE); }

  // Compares exactly and stops at the first wrong sample, so a bad block gives one message instead
  // of 256.
  static bool Holds(const juce::AudioBuffer<float>& block, int channel, const std::function<float(int)>& expected) {
    for (int i = 0; i < block.getNumSamples(); ++i) {
      if (block.getSample(channel, i) != expected(i)) {
        ADD_FAILURE() << "channel " << channel << " sample " << i << ": " << block.getSample(channel, i)
                      << " != " << expected(i);
        return false;
      }
    }
    return true;
  }
  // The expected value depends on the absolute song position, so a block rendered from the wrong
  // place does not match. The start is captured by value because the returned function outlives
  // this call.
  static std::function<float(int)> Ramp(std::int64_t from) {
    return [from](int i) { return ToHostSample(FakeEngine::RampSample(from + i)); };
  }
  static std::function<float(int)> Level(float level) {
    return [level](int) { return level; };
  }

  // Built from temp_, which belongs to a base class and therefore already exists when this member
  // is initialised.
  juce::File root_{juce::String(temp_.Path().string())};
  VocettaRegionSequence* track_ = nullptr;
  GeneratedAudioSource* recording_ = nullptr;
  std::unique_ptr<VocettaEditorRenderer> renderer_;
};

TEST_F(EditorRendererTest, APlayingHostHearsTheTrackSungWithItsAudioAsExcitation) {
  // 96000 + 4800 = 100800, a tenth of a second into the song.
  const std::int64_t at = SongStart() + 4800;
  const juce::AudioBuffer<float> block = Render(at, true);
  EXPECT_EQ(commands_.received,
            (std::vector<int>{ProcessorCommandIDs::UPDATE_PLAY_STATE, ProcessorCommandIDs::UPDATE_POSITION}));
  // Both channels carry the song alone: the recording feeds the engine as excitation and is not
  // added to the output.
  EXPECT_TRUE(Holds(block, 0, Ramp(at)));
  EXPECT_TRUE(Holds(block, 1, Ramp(at)));
  // The engine got the host's pair mixed in single precision at 16-bit scale, whitened by the analysis.
  std::vector<double> host(BLOCK, static_cast<double>(0.5f * (LEFT + RIGHT)) * 32768.0);
  // The expected excitation is computed with a fresh state and a zero cepstrum. Each sample here
  // is 0.375 * 32768 = 12288 before the analysis. The state carries over from one sample to the
  // next, so the samples must go through in order.
  const AdaptiveMelCepstralAnalysis analysis;
  AdaptiveMelCepstralAnalysis::Buffer state;
  std::vector<double> cepstrum(30, 0.0);
  std::vector<double> excitation;
  for (double x : host) excitation.push_back(analysis.Run(x, state, cepstrum));
  EXPECT_EQ(FakeEngine::Get().Calls("Excitation").back().numbers, excitation);

  // The same record again changes nothing in the transport and tells nobody.
  commands_.received.clear();
  Render(at, true);
  EXPECT_TRUE(commands_.received.empty());
}

TEST_F(EditorRendererTest, TheBlockPathFollowsTheTracksState) {
  const float silence = 0.0f;
  struct Case {
    const char* name;
    std::function<void()> prepare;
    bool playing;
    int sung;                // samples of the song at the block's start; the rest is `left` and `right`
    float left, right;
  };
  // Each prepare step changes one thing from the defaults the loop restores. With excitation on, a
  // block that cannot be sung keeps the host's audio; with it off, the same block is silent.
  // Suspension silences the block in either mode.
  const Case cases[] = {
      {"suspended: silence", [this] { track_->SuspendRendering(); }, true, 0, silence, silence},
      {"no rate: the host's audio untouched", [this] { track_->prepareToPlay(0.0, 1024); }, true,
       0, LEFT, RIGHT},
      {"excitation off: only the song", [this] { Singer().excitation_mode_ = false; }, true,
       BLOCK, silence, silence},
      {"no voice: the host's audio unchanged",
       [this] { Singer().voice_information_ = juce::ValueTree(); }, true, 0, LEFT, RIGHT},
      {"excitation off, no voice: silence",
       [this] {
         Singer().excitation_mode_ = false;
         Singer().voice_information_ = juce::ValueTree();
       },
       true, 0, silence, silence},
      {"a short render: zeros after it", [] { FakeEngine::Get().SetShortCount(100); }, true, 100,
       silence, silence},
      {"voice check running: the host's audio unchanged", [this] { Singer().is_checking_voice_hash_ = true; }, true,
       0, LEFT, RIGHT},
      {"stopped: the idle preview", [] {}, false, 0, silence, silence},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Everything an earlier case may have changed is put back before prepare runs: the short count
    // of 100, the voice check, the excitation switch, the voice record and the zero sample rate. A
    // new case that touches other state needs its own reset here.
    FakeEngine::Get().SetShortCount(-1);
    Singer().is_checking_voice_hash_ = false;
    Singer().excitation_mode_ = true;
    SingFakeScore(Singer());
    track_->prepareToPlay(RATE, 1024);
    c.prepare();
    // A case that drops the voice record directly publishes it as the end of a change of the track would.
    Singer().PublishPlayableState();
    const std::int64_t at = SongStart() + 9600;
    const juce::AudioBuffer<float> block = Render(at, c.playing);
    const std::function<float(int)> song = Ramp(at);
    // In the short render, samples 0 to 99 follow the ramp and 100 to 255 are zero. Cases with a
    // sung count of 0 or 256 use only one side of the choice.
    EXPECT_TRUE(Holds(block, 0, [&](int i) { return i < c.sung ? song(i) : c.left; }));
    EXPECT_TRUE(Holds(block, 1, [&](int i) { return i < c.sung ? song(i) : c.right; }));
    // Only the suspended case needs this; without it the track would stay silent for the cases
    // after it.
    if (track_->IsSuspended()) track_->ResumeRendering();
    Render(0, false);  // the host stops between the cases
  }
}

TEST_F(EditorRendererTest, TheHostsStartRestartsTheTracksRenderAndAFailureIsReported) {
  // A position that fits neither the song start nor the block length, so the check below proves
  // the host's start replaced it.
  Singer().play_position_ = 5000;
  // The failure is aimed at the next call by counting the calls already made and adding one, so
  // the calls of the set-up do not matter.
  FakeEngine::Get().SetStatus("SetParameters", static_cast<int>(FakeEngine::Get().Calls("SetParameters").size()) + 1,
                              1);
  const std::int64_t at = SongStart();
  Render(at, true);
  // The curves go to the engine at the poll, after the block's own notices.
  EXPECT_EQ(commands_.received,
            (std::vector<int>{ProcessorCommandIDs::UPDATE_PLAY_STATE, ProcessorCommandIDs::UPDATE_POSITION,
                              ProcessorCommandIDs::SYNTHESIS_FAILED}));
  EXPECT_EQ(track_->GetPluginStatus().GetTransportState(), PluginStatus::HOST_PLAYING);
  // 96000 + 256 = 96256: the render restarted at the host's position and moved on by one block,
  // not from 5000.
  EXPECT_EQ(Singer().play_position_, static_cast<int>(at) + BLOCK);

  // A failing render: command 12, and the block keeps the host's audio.
  commands_.received.clear();
  FakeEngine::Get().SetStatus("Synthesize", static_cast<int>(FakeEngine::Get().Calls("Synthesize").size()) + 1, 1);
  const juce::AudioBuffer<float> block = Render(at + BLOCK, true);
  // No play-state command this time, because the host was already playing in the block before.
  EXPECT_EQ(commands_.received, (std::vector<int>{ProcessorCommandIDs::UPDATE_POSITION,
                                                  ProcessorCommandIDs::SYNTHESIS_FAILED}));
  EXPECT_TRUE(Holds(block, 0, Level(LEFT)));
}

TEST_F(EditorRendererTest, TheEditorsPlaybackAdvancesOnlyOnSungBlocks) {
  PluginStatus& status = track_->GetPluginStatus();
  // One block from a stopped host settles the transport before the editor takes over playback.
  Render(0, false);
  status.UpdatePositionFromEditor(2.5);
  status.SetToPlayModeFromEditor();
  ASSERT_EQ(status.GetTransportState(), PluginStatus::EDITOR_PLAYING);
  commands_.received.clear();
  const juce::AudioBuffer<float> block = Render(0, false);
  // The host stands still: the excitation is silence, the song sounds and the editor's position moves on.
  EXPECT_TRUE(Holds(block, 0, Ramp(static_cast<std::int64_t>(2.5 * RATE))));
  // One block adds 256 / 48000, about 0.0053 seconds. A missing position becomes -1.0 and fails
  // the comparison.
  EXPECT_EQ(status.GetPositionSeconds().value_or(-1.0), 2.5 + BLOCK / RATE);
  EXPECT_EQ(commands_.received, std::vector<int>{ProcessorCommandIDs::UPDATE_POSITION});

  commands_.received.clear();
  FakeEngine::Get().SetStatus("Synthesize", static_cast<int>(FakeEngine::Get().Calls("Synthesize").size()) + 1, 1);
  Render(0, false);
  // A failed render sends no position update, so the editor's cursor stays where the last sung
  // block left it.
  EXPECT_EQ(commands_.received, std::vector<int>{ProcessorCommandIDs::SYNTHESIS_FAILED});
  EXPECT_EQ(status.GetPositionSeconds().value_or(-1.0), 2.5 + BLOCK / RATE);
}

TEST_F(EditorRendererTest, APositionPast31BitsIsNotSung) {
  const size_t calls = FakeEngine::Get().Calls("Synthesize").size();
  // 2147483648 is one more than a 32-bit int can hold. The shift starts from a 64-bit one, since
  // an int could not hold the result.
  const juce::AudioBuffer<float> block = Render(std::int64_t{1} << 31, true);
  EXPECT_EQ(FakeEngine::Get().Calls("Synthesize").size(), calls);
  // Far past the region: the host's audio there is silence.
  EXPECT_EQ(block.getMagnitude(0, BLOCK), 0.0f);
}

TEST_F(EditorRendererTest, APlayingHostWithoutASamplePositionIsNotSung) {
  const size_t calls = FakeEngine::Get().Calls("Synthesize").size();
  // Built by hand because HostAt always sets the sample position, which is the value left out
  // here.
  juce::AudioPlayHead::PositionInfo position;
  position.setIsPlaying(true);
  position.setTimeInSeconds(2.5);
  juce::AudioBuffer<float> block(2, BLOCK);
  EXPECT_TRUE(renderer_->processBlock(block, juce::AudioProcessor::Realtime::no, position));
  EXPECT_EQ(FakeEngine::Get().Calls("Synthesize").size(), calls);
  // The regions are read from the timeline's start: the host's audio stays.
  EXPECT_TRUE(Holds(block, 0, Level(LEFT)));
  EXPECT_TRUE(Holds(block, 1, Level(RIGHT)));
}

TEST_F(EditorRendererTest, AStoppedHostHearsThePreviewOnly) {
  // Note 69 on channel 1 is the A at 440 Hz, held on the track's keyboard.
  track_->GetKeyboardState().noteOn(1, 69, 1.0f);
  const juce::AudioBuffer<float> block = Render(SongStart(), false);
  // The first check proves that something sounds. The one on sample 0 relies on a sine starting
  // near zero, where the recording would give 0.25.
  EXPECT_GT(block.getMagnitude(0, BLOCK), 0.01f);
  // A sine of the preview, never the recording's constant levels.
  EXPECT_LT(std::abs(block.getSample(0, 0)), 0.01f);
}

TEST_F(EditorRendererTest, HostAudioNotReadAheadInTimeLeavesOneProblemBreadcrumbPerRun) {
  const std::string text = "The host's audio was not read ahead in time.";
  // Counts by text alone, so other breadcrumbs do not disturb the result.
  const auto count = [&] {
    const auto all = Breadcrumbs();
    return std::count_if(all.begin(), all.end(), [&](const auto& crumb) { return crumb.second == text; });
  };
  const juce::AudioProcessor::Realtime live = juce::AudioProcessor::Realtime::yes;
  // Jumps far beyond what the region's feed holds: real-time blocks miss.
  Render(static_cast<std::int64_t>(8 * RATE), true, 2, live);
  // Every real-time block is followed by a poll, and the breadcrumb is expected only after it.
  renderer_->PollRegionReading();
  EXPECT_EQ(count(), 1);
  Render(static_cast<std::int64_t>(5 * RATE), true, 2, live);
  renderer_->PollRegionReading();
  EXPECT_EQ(count(), 1) << "the same run of misses";
  // A poll with no missed block before it ends the run, so the next miss counts as a new one.
  renderer_->PollRegionReading();
  Render(static_cast<std::int64_t>(9 * RATE), true, 2, live);
  renderer_->PollRegionReading();
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(ProblemsSince(0).back().second, text);
}

TEST_F(EditorRendererTest, TheReaderTableFollowsTheRegionsAndGoesWithTheRenderer) {
  // One second of mono at 44100 Hz, unlike the fixture's stereo recording at the rendering rate.
  // Only this one gets a copy on disk, which is why two regions give a table of one.
  GeneratedAudioSource& other = host_->AddRecording(44100.0, 1, 1.0);
  dwara::ARAPlaybackRegion& region = host_->AddRegion(*track_, other, 1.0, 0.5);
  renderer_->addPlaybackRegion(&region);
  ASSERT_EQ(renderer_->GetRegionReader().GetCopies().size(), 1u);
  EXPECT_TRUE(renderer_->GetRegionReader().HasMixBuffer());
  const juce::File copy = renderer_->GetRegionReader().GetCopies().front();
  EXPECT_EQ(copy.getParentDirectory(), root_.getChildFile("Duskwell"));
  // Taking the region out deletes its file at once. The region itself stays with the host document
  // and can be added again below.
  renderer_->removePlaybackRegion(&region);
  EXPECT_FALSE(copy.exists());
  EXPECT_FALSE(renderer_->GetRegionReader().HasMixBuffer());

  renderer_->addPlaybackRegion(&region);
  const juce::File again = renderer_->GetRegionReader().GetCopies().front();
  // Releasing drops the copies but not the regions: preparing again brings a copy back without
  // adding anything.
  renderer_->releaseResources();
  EXPECT_FALSE(again.exists());
  renderer_->prepareToPlay(RATE, 1024, 2, juce::AudioProcessor::singlePrecision);
  const juce::File last = renderer_->GetRegionReader().GetCopies().front();
  renderer_.reset();
  EXPECT_FALSE(last.exists());
}

TEST_F(EditorRendererTest, TheBoundTrackIsTheFirstTrackElseTheFirstRegionsTrack) {
  EXPECT_EQ(renderer_->GetBoundRegionSequence(), track_);
  VocettaRegionSequence& second = AddTrack();
  renderer_->addRegionSequence(&second);
  EXPECT_EQ(renderer_->GetBoundRegionSequence(), track_);
  // Its region is still in the renderer, yet the remaining track wins over the region's track.
  renderer_->removeRegionSequence(track_);
  EXPECT_EQ(renderer_->GetBoundRegionSequence(), &second);
  renderer_->removeRegionSequence(&second);
  // Only the region is left: its track is bound.
  EXPECT_EQ(renderer_->GetBoundRegionSequence(), track_);
  renderer_->removePlaybackRegion(renderer_->getPlaybackRegions().front());
  EXPECT_EQ(renderer_->GetBoundRegionSequence(), nullptr);
  // With nothing bound the block must still be cleared, or the fill value of 9 would remain.
  const juce::AudioBuffer<float> block = Render(SongStart(), true);
  EXPECT_EQ(block.getMagnitude(0, BLOCK), 0.0f);
}

TEST(SixteenBitScale, InputIsChannelZeroOrThePairsMeanOnTheSixteenBitScale) {
  std::vector<double> input;
  juce::AudioBuffer<float> mono(1, 2);
  mono.setSample(0, 0, 0.5f);
  mono.setSample(0, 1, -1.0f);
  // 0.5 * 32768 = 16384 and -1.0 * 32768 = -32768; a single channel is scaled without halving.
  ToSixteenBitScale(mono, input);
  EXPECT_EQ(input, (std::vector<double>{16384.0, -32768.0}));
  // The pair's sum is rounded to single precision before it is halved.
  juce::AudioBuffer<float> stereo(2, 1);
  stereo.setSample(0, 0, 1.0f);
  // 1e-8 is less than half the float spacing at 1.0, so the sum is exactly 1.0f and the result
  // 16384. Summing in double precision would give about 16384.00016.
  stereo.setSample(1, 0, 1e-8f);
  // The vector still holds two values from the mono case and must come back with one.
  ToSixteenBitScale(stereo, input);
  EXPECT_EQ(input, std::vector<double>{static_cast<double>(0.5f * (1.0f + 1e-8f)) * 32768.0});
  EXPECT_EQ(input.front(), 16384.0);
}

}  // namespace
}  // namespace dwtest

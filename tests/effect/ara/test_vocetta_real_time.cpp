// The effect's block path with the editor window and a command listener on the rendered track, frozen or live: the
// audio thread allocates nothing, waits on no lock and posts nothing across the host's play, seek, loop, stop and rate
// change, the editor's play, the preview keys and edits of the song and its voice, and sings where the host plays the
// note; what it publishes reaches the window from the message thread's poll.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "effect/ara/vocetta_editor_renderer.h"
#include "tests/app/plugin_track/saving_while_editing.h"
#include "tests/effect/ara/vocetta_editor_window_rig.h"
#include "tests/support/dw_lock_counter.h"
#include "tests/support/dw_real_time_steps.h"

namespace dwtest {
namespace {

constexpr double RATE = 48000.0;
constexpr int BLOCK = 256;
// Where the note sings at 120 beats a minute.
constexpr SungSpan SUNG{static_cast<std::int64_t>(2 * RATE), static_cast<std::int64_t>(2.5 * RATE)};

class VocettaRealTimeTest : public EditorWindowTest, public ::testing::WithParamInterface<RealTimeSinging> {};

TEST_P(VocettaRealTimeTest, EveryBlockPathAllocatesAndPostsNothingWithTheWindowAttached) {
  host_->Select({region_a_});
  OpenWindow();
  RecordingCommands commands;
  a_->AddCommandListener(&commands);
  TestSinger& singer = SingerOf(*a_);
  // Without excitation a frozen track reads its file and a live one sings from the engine. The mode is set before
  // the voice is, which it would otherwise set again.
  singer.SetExcitationMode(false);
  ASSERT_TRUE(singer.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
  SingFakeScore(singer);
  if (GetParam() == RealTimeSinging::FROZEN) {
    FreezeOnFile(singer, std::vector<float>(static_cast<size_t>(8 * RATE), 0.25f));
  }
  VocettaEditorRenderer renderer(*controller_, reporter_, juce::File(juce::String(temp_.Path().string())));
  renderer.addRegionSequence(a_);
  // The host's audio of a region is read into the blocks as well.
  renderer.addPlaybackRegion(region_a_);
  renderer.prepareToPlay(RATE, BLOCK, 2, juce::AudioProcessor::singlePrecision);
  ASSERT_TRUE(renderer.GetRegionReader().HasReader(region_a_->getAudioModification()->getAudioSource()));

  juce::AudioPlayHead::PositionInfo host;
  host.setIsPlaying(false);
  const auto moveTo = [&host](std::int64_t samples) {
    host.setTimeInSamples(samples);
    host.setTimeInSeconds(static_cast<double>(samples) / RATE);
  };
  moveTo(0);
  juce::AudioBuffer<float> buffer(2, BLOCK);
  const auto block = [&] {
    RealTimeBlock played;
    const std::int64_t from = *host.getTimeInSamples();
    played.sings = host.getIsPlaying() && SUNG.Covers(from, BLOCK);
    played.work = EngineBlockOnAudioThread([&] {
      buffer.clear();
      renderer.processBlock(buffer, juce::AudioProcessor::Realtime::yes, host);
    });
    played.sound.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + BLOCK);
    if (host.getIsPlaying()) moveTo(from + BLOCK);
    return played;
  };
  // The window's timer turn.
  const auto poll = [&] {
    a_->DeliverPublishedCommands();
    DispatchPendingMessages();
  };
  // Warm-up: one play and stop of the host.
  host.setIsPlaying(true);
  for (int i = 0; i < 4; ++i) {
    block();
    poll();
  }
  host.setIsPlaying(false);
  block();
  poll();

  juce::MidiKeyboardState& keys = a_->GetKeyboardState();
  std::vector<RealTimeStep> steps = {
      {"host plays in a region", [&] { host.setIsPlaying(true); moveTo(static_cast<std::int64_t>(0.25 * RATE)); }},
      {"host seeks back in the region", [&] { moveTo(static_cast<std::int64_t>(0.05 * RATE)); }},
      {"host plays", [&] { host.setIsPlaying(true); moveTo(static_cast<std::int64_t>(2 * RATE)); }},
      {"host seeks", [&] { moveTo(static_cast<std::int64_t>(4 * RATE)); }},
      {"host loops back", [&] { moveTo(static_cast<std::int64_t>(2 * RATE)); }},
      {"key pressed while playing", [&] { keys.noteOn(1, 60, 1.0f); }},
      {"host stops", [&] { host.setIsPlaying(false); }},
      {"preview key down", [&] { keys.noteOn(1, 64, 1.0f); }},
      {"preview key up", [&] { keys.noteOff(1, 64, 0.0f); }},
      {"editor plays", [&] { a_->GetPluginStatus().SetToPlayModeFromEditor(); }},
      {"editor seeks while playing", [&] { a_->GetPluginStatus().UpdatePositionFromEditor(3.0); }},
      {"editor stops", [&] { a_->GetPluginStatus().StopFromEditor(); }},
      {"editor returns to zero", [&] { a_->GetPluginStatus().UpdatePositionFromEditor(0.0); }},
      {"host plays the note again", [&] { host.setIsPlaying(true); moveTo(static_cast<std::int64_t>(2 * RATE)); }},
  };
  for (RealTimeStep& step : SongEditingSteps<Singer>(singer, 0, Note(3840, 960, "lo"), InstalledAnnVoice("2.0"),
                                                    DispatchMessagesUntil)) {
    steps.push_back(std::move(step));
  }
  steps.insert(steps.end(), {
      {"host plays the note after the edits", [&] { moveTo(static_cast<std::int64_t>(2 * RATE)); }},
      {"host changes rate", [&] { renderer.prepareToPlay(44100.0, BLOCK, 2, juce::AudioProcessor::singlePrecision); }},
      {"host returns to its rate",
       [&] { renderer.prepareToPlay(RATE, BLOCK, 2, juce::AudioProcessor::singlePrecision); }},
      {"host stops after the edits", [&] { host.setIsPlaying(false); }},
  });
  ExpectStepsStayRealTime(steps, 8, [&] {
    commands.received.clear();
    RealTimeBlock played = block();
    played.told = commands.received.size();
    poll();
    return played;
  });
  if (GetParam() == RealTimeSinging::LIVE) {
    EXPECT_GT(FakeEngine::Get().InPlaceRenders(), 0) << "no block reached the engine";
  }
  // A played block's position reaches the window at the poll.
  host.setIsPlaying(true);
  handled_.clear();
  block();
  poll();
  EXPECT_NE(std::find(handled_.begin(), handled_.end(), ProcessorCommandIDs::UPDATE_POSITION), handled_.end());
  a_->RemoveCommandListener(&commands);
  renderer.releaseResources();
}

INSTANTIATE_TEST_SUITE_P(Tracks, VocettaRealTimeTest,
                         ::testing::Values(RealTimeSinging::FROZEN, RealTimeSinging::LIVE), RealTimeSingingName);

}  // namespace
}  // namespace dwtest

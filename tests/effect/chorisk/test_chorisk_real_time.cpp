// The effect's block path over the host's audio with an editor and a command listener attached: the audio thread
// allocates nothing, waits on no lock and posts nothing across the host's play, seek, loop, tempo change and
// stop, the editor's play and the preview keys, the preview also with the excitation mode on.
#include <vector>

#include "tests/app/plugin_track/plugin_track_real_time_rig.h"
#include "tests/effect/chorisk/chorisk_processor_rig.h"

namespace dwtest {
namespace {

using ChoriskRealTimeTest = TrackRealTimeTest<ChoriskProcessor, TrackVariant::EFFECT>;

TEST_F(ChoriskRealTimeTest, EveryBlockPathAllocatesAndPostsNothingWithTheEditorAttached) {
  host_audio_ = 0.25f;
  MakeFrozenWithEditor();
  PlayAndStopOnce();

  juce::MidiKeyboardState& keys = processor_->GetKeyboardState();
  std::vector<RealTimeStep> steps = TransportAndPreviewSteps();
  steps.insert(steps.end(), {
      {"excitation on while stopped", [&] { singer_->excitation_mode_ = true; }},
      {"preview key down over the host's audio", [&] { keys.noteOn(1, 67, 1.0f); }},
      {"preview key up over the host's audio", [&] { keys.noteOff(1, 67, 0.0f); }},
      {"excitation off", [&] { singer_->excitation_mode_ = false; }},
      {"host plays again", [&] { host_.setIsPlaying(true); }},
  });
  ExpectStepsAllocateAndLockNothing(steps, 8, [&] { return BlockPostingNothing(); });
}

// A frozen track cannot sing over the host's audio: its blocks leave the breadcrumb to the editor's poll, once for
// each stretch of such blocks.
TEST_F(ChoriskRealTimeTest, AFrozenTrackOverTheHostsAudioLeavesOneBreadcrumbPerStretchToThePoll) {
  host_audio_ = 0.25f;
  MakeFrozenWithEditor();
  ASSERT_NE(processor_->GetCrashReporter(), nullptr);
  PlayAndStopOnce();
  singer_->excitation_mode_ = true;
  const size_t before = Crumbs("invalid state");
  const std::vector<RealTimeStep> steps = {
      {"host plays", [&] { host_.setIsPlaying(true); }},
      {"host stops", [&] { host_.setIsPlaying(false); }},
      {"host plays again", [&] { host_.setIsPlaying(true); }},
  };
  ExpectStepsAllocateAndLockNothing(steps, 8, [&] {
    const AudioThreadWork work = Block();
    Poll();
    return work;
  });
  EXPECT_EQ(Crumbs("invalid state"), before + 2) << "one for each stretch of playing";
}

}  // namespace
}  // namespace dwtest

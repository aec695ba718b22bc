// The effect's block path over the host's audio with an editor and a command listener attached, over a frozen track
// and a live one: the audio thread allocates nothing, waits on no lock and posts nothing across the host's play,
// seek, loop, tempo change and stop, the editor's play and the preview keys, the preview also with the excitation
// mode on; where the host plays the song, every block sings.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/app/plugin_track/plugin_track_real_time_rig.h"
#include "tests/effect/chorisk/chorisk_processor_rig.h"

namespace dwtest {
namespace {

using ChoriskRealTimeTest = TrackRealTimeTest<ChoriskProcessor, TrackVariant::EFFECT>;

class ChoriskTrackRealTimeTest : public ChoriskRealTimeTest, public ::testing::WithParamInterface<RealTimeSinging> {};

TEST_P(ChoriskTrackRealTimeTest, EveryBlockPathAllocatesAndPostsNothingWithTheEditorAttached) {
  host_audio_ = 0.25f;
  MakeWithEditor(GetParam());
  PlayAndStopOnce();

  juce::MidiKeyboardState& keys = processor_->GetKeyboardState();
  std::vector<RealTimeStep> steps = TransportAndPreviewSteps();
  steps.insert(steps.end(), {
      {"excitation on while stopped", [&] { singer_->excitation_mode_ = true; }},
      {"preview key down over the host's audio", [&] { keys.noteOn(1, 67, 1.0f); }},
      {"preview key up over the host's audio", [&] { keys.noteOff(1, 67, 0.0f); }},
      {"excitation off", [&] { singer_->excitation_mode_ = false; }},
      // From where the host stopped, after the editor played elsewhere: a jump for a frozen track's worker.
      {"host plays again", [&] { host_.setIsPlaying(true); JumpHostTo(*host_.getTimeInSamples()); }},
  });
  ExpectStepsStayRealTime(steps, 8, [&] { return BlockThenPoll(); });
  if (GetParam() == RealTimeSinging::LIVE) {
    EXPECT_GT(FakeEngine::Get().InPlaceRenders(), 0) << "no block reached the engine";
  }
}

// Edits while the host plays over the host's audio: the blocks stay real-time and sing on.
TEST_P(ChoriskTrackRealTimeTest, BlocksStayRealTimeWhileTheSongIsEditedAndRestored) {
  host_audio_ = 0.25f;
  MakeWithEditor(GetParam());
  PlayAndStopOnce();
  ExpectStepsStayRealTime(EditingSteps(), 8, [&] { return BlockThenPoll(); });
}

INSTANTIATE_TEST_SUITE_P(Tracks, ChoriskTrackRealTimeTest,
                         ::testing::Values(RealTimeSinging::FROZEN, RealTimeSinging::LIVE), RealTimeSingingName);

// A frozen track cannot sing over the host's audio: its blocks leave the breadcrumb to the editor's poll, once for
// each stretch of such blocks, however often the poll comes between two blocks.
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
      {"excitation off: the freeze plays", [&] { singer_->excitation_mode_ = false; }},
      {"excitation on again", [&] { singer_->excitation_mode_ = true; }},
  };
  ExpectStepsAllocateAndLockNothing(steps, 8, [&] {
    const AudioThreadWork work = Block().work;
    Poll();
    Poll();
    return work;
  });
  EXPECT_EQ(Crumbs("invalid state"), before + 2) << "one for each stretch of refused blocks";
}

// How a frozen track loses its file, and the breadcrumb its blocks then leave.
struct LostFreezeFile {
  const char* name;
  void (*lose)(TestSinger&);
  const char* text;
};

void RemoveFile(TestSinger& singer) {
  singer.freeze_reader_.reset();
  singer.PublishPlayableState();
}

// Half the file is left: the track opening it again refuses it, and plays on without a reader.
void CutFileShort(TestSinger& singer) {
  const juce::File file(singer.freeze_file_path_);
  RemoveFile(singer);
  {
    juce::FileOutputStream out(file);
    ASSERT_TRUE(out.setPosition(file.getSize() / 2));
    ASSERT_TRUE(out.truncate().wasOk());
  }
  ASSERT_FALSE(singer.MapFreezeFile());
}

class ChoriskLostFreezeFileTest : public ChoriskRealTimeTest, public ::testing::WithParamInterface<LostFreezeFile> {};

// A frozen track whose file is gone or cut short fails its blocks: they allocate nothing and write no breadcrumb;
// the editor's poll writes it once while the file stays lost, however often it comes between two blocks.
TEST_P(ChoriskLostFreezeFileTest, LeavesOneBreadcrumbPerStretchToThePoll) {
  MakeFrozenWithEditor();
  ASSERT_NE(processor_->GetCrashReporter(), nullptr);
  PlayAndStopOnce();
  GetParam().lose(*singer_);
  const size_t before = Crumbs(GetParam().text);
  const auto late = static_cast<std::int64_t>(6 * RATE);
  const std::vector<RealTimeStep> steps = {
      {"host plays past the file's half", [&] { host_.setIsPlaying(true); MoveHostTo(late); }},
      {"host stops", [&] { host_.setIsPlaying(false); }},
      {"host plays again", [&] { host_.setIsPlaying(true); MoveHostTo(late); }},
  };
  ExpectStepsAllocateAndLockNothing(steps, 8, [&] {
    const size_t crumbs = Breadcrumbs().size();
    const AudioThreadWork work = Block().work;
    EXPECT_EQ(Breadcrumbs().size(), crumbs) << "written by the block";
    Poll();
    Poll();
    return work;
  });
  EXPECT_EQ(Crumbs(GetParam().text), before + 1) << "one while the file stays lost";
}

INSTANTIATE_TEST_SUITE_P(Files, ChoriskLostFreezeFileTest,
                         ::testing::Values(LostFreezeFile{"gone", RemoveFile, "reader is null"},
                                           LostFreezeFile{"cut_short", CutFileShort, "reader is null"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dwtest

/*
 * Checks how saved timing and curves are brought back into a track and passed on to the engine. A
 * list is first turned into plain values, with X where nothing was saved; timing gaps are then
 * filled from the engine's own timing, and the curves follow. The tests build such trees by hand
 * or have a track write one, load them, and look at the wrapper's fields, the singer's view, the
 * breadcrumbs and the engine's call log. The song has to be sung before the parameters are loaded,
 * since without a voice the tree is only kept for later.
 */
#include <map>
#include <utility>
#include <vector>

#include "app/document/song_limits.h"
#include "app/wrapper/saved_track_load.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

using Crumbs = std::vector<std::pair<std::string, std::string>>;

// Goes through the program's own formatter, so the tests read lists in the form that the program
// writes.
juce::ValueTree CurveList(const juce::Identifier& type, const std::vector<double>& values) {
  return SingerParameterFormatter::CreateFrameParameterChanges(type, values);
}

// Builds a list of the given length with one entry, leaving every other index without a saved
// value.
juce::ValueTree TimingList(int length, int index, double value) {
  juce::ValueTree timing(TAG_TIMING);
  timing.setProperty(ATTRIBUTE_LENGTH, length, nullptr);
  juce::ValueTree data(TAG_DATA);
  data.setProperty(ATTRIBUTE_INDEX, index, nullptr);
  data.setProperty(ATTRIBUTE_VALUE, value, nullptr);
  timing.appendChild(data, nullptr);
  return timing;
}

// A "Timing" list: "Length" unless `length` is void; per entry an "Index" unless void, and a "Value".
juce::ValueTree Timing(const juce::var& length, const std::vector<std::pair<juce::var, juce::var>>& entries) {
  juce::ValueTree timing(TAG_TIMING);
  if (!length.isVoid()) timing.setProperty(ATTRIBUTE_LENGTH, length, nullptr);
  for (const auto& [index, value] : entries) {
    juce::ValueTree data(TAG_DATA);
    if (!index.isVoid()) data.setProperty(ATTRIBUTE_INDEX, index, nullptr);
    data.setProperty(ATTRIBUTE_VALUE, value, nullptr);
    timing.appendChild(data, nullptr);
  }
  return timing;
}

// An entry without an index takes the one after the entry before it. In the first case 1.0 goes to
// 0, 2.0 to its given 3 and 4.0 to 4, while 1 and 2 stay X. A bad entry costs only its own slot,
// but a bad length empties the whole result.
TEST(StoredTimingValues, ReadsRunningIndicesWithinTheLength) {
  // A void var, which makes Timing leave out the "Index" property.
  const juce::var running;
  struct Case {
    const char* name;
    juce::ValueTree timing;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {"running and given indices", Timing(5, {{running, 1.0}, {3, 2.0}, {running, 4.0}}), {1.0, X, X, 2.0, 4.0}},
      {"index past the end", Timing(5, {{7, 1.0}}), {X, X, X, X, X}},
      {"negative index", Timing(5, {{-1, 1.0}}), {X, X, X, X, X}},
      {"value not a double", Timing(2, {{running, "1.0"}}), {X, X}},
      {"no length", Timing({}, {{running, 1.0}}), {}},
      {"length not an int", Timing("5", {{running, 1.0}}), {}},
      {"negative length", Timing(-1, {}), {}},
      {"length beyond the cap", Timing((1 << 22) + 1, {}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(StoredTimingValues(c.timing), c.expected);
  }
  // 1 << 22 is the largest length accepted; one more, in the last case above, gives an empty list.
  EXPECT_EQ(StoredTimingValues(Timing(1 << 22, {})).size(), size_t{1} << 22) << "a list at the cap";
}

class WrapperRestore : public WrapperTest {
 protected:
  // A track singing a song whose five states end every 0.2 s.
  void SetUp() override {
    WrapperTest::SetUp();
    reference_ = {0.2, 0.4, 0.6, 0.8, 1.0};
    // Must come before SingScore, so that the song is sung with these five state ends.
    FakeEngine::Get().SetTiming(reference_);
    wrapper_ = std::make_unique<TestWrapper>(reporter_);
    wrapper_->SingScore();
  }
  void TearDown() override {
    // The wrapper goes first, while the rig it was built on is still up.
    wrapper_.reset();
    WrapperTest::TearDown();
  }
  std::vector<double> reference_;
  std::unique_ptr<TestWrapper> wrapper_;
};

TEST_F(WrapperRestore, AppliesTheVocoderShiftTimingAndCurves) {
  juce::ValueTree tree(TAG_PARAMETER);
  tree.setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.25, nullptr);
  // Only index 2 is saved. The other four values come from the default timing, which gives 0.2,
  // 0.4, 0.65, 0.8, 1.0 below.
  tree.appendChild(TimingList(5, 2, 0.65), nullptr);
  // Both forms of C0 are present with different values, to show that the coarse-tick list is
  // preferred over the frame list.
  tree.appendChild(CurveList(TAG_C0, {9, 9}), nullptr);
  tree.appendChild(CurveList(TAG_C0_CTICK, {X, 0.5}), nullptr);
  tree.appendChild(CurveList(TAG_HUSKY, {1, 2, 4, 8}), nullptr);
  wrapper_->frame_parameter_changes_[1] = {0.75};  // LogF0: not in the tree
  wrapper_->LoadParameterChanges(tree);

  EXPECT_EQ(wrapper_->vocoder_log_f0_shift_, 0.25);
  EXPECT_EQ(wrapper_->singer_.GetVocoderLogF0Shift(), 0.25);
  EXPECT_EQ(wrapper_->elapsed_time_, (std::vector<double>{0.2, 0.4, 0.65, 0.8, 1.0}));
  EXPECT_EQ(ViewOf(wrapper_->singer_).timing, wrapper_->elapsed_time_);
  std::vector<double> c0 = wrapper_->frame_parameter_changes_[0];
  ASSERT_GE(c0.size(), 2u);
  EXPECT_EQ(c0[1], 0.5);  // from "C0CTick", not "C0"
  EXPECT_TRUE(wrapper_->frame_parameter_changes_[1].empty() ||
              wrapper_->frame_parameter_changes_[1] == std::vector<double>(wrapper_->frame_parameter_changes_[1].size(), X));
  // "Husky" alone: frames at ticks 0, 10, 19, 29 (120 bpm) back onto coarse ticks 0, 10, 20.
  const std::vector<double> husky = wrapper_->frame_parameter_changes_[5];
  ASSERT_GE(husky.size(), 3u);
  EXPECT_EQ(husky[0], 1);
  EXPECT_EQ(husky[1], 2);
  // Coarse tick 20 lies one tenth of the way from the frame at tick 19, value 4, to the frame at
  // tick 29, value 8: 4 + 0.1 * 4 = 4.4.
  EXPECT_NEAR(husky[2], 4.4, 1e-12);
  EXPECT_EQ(ViewOf(wrapper_->singer_).parameters.at(12).front(), 1);
}

TEST_F(WrapperRestore, WithoutTimingTheTimingStaysAndMissingCurvesAreReset) {
  // Differs from the engine's timing only in the last value, so falling back to the default would
  // show.
  wrapper_->elapsed_time_ = {0.2, 0.4, 0.6, 0.8, 0.9};
  wrapper_->frame_parameter_changes_[0] = {0.5};
  const size_t timingPushes = FakeEngine::Get().Calls("UnsetParameters").size();
  // An empty but valid tree: it has no timing to apply, yet it still clears the curves that it
  // does not name.
  wrapper_->LoadParameterChanges(juce::ValueTree(TAG_PARAMETER));
  EXPECT_EQ(wrapper_->elapsed_time_, (std::vector<double>{0.2, 0.4, 0.6, 0.8, 0.9}));
  EXPECT_EQ(FakeEngine::Get().Calls("UnsetParameters").size(), timingPushes);
  EXPECT_TRUE(wrapper_->frame_parameter_changes_[0].empty() ||
              wrapper_->frame_parameter_changes_[0] == std::vector<double>(wrapper_->frame_parameter_changes_[0].size(), X));
}

// Ten saved values cannot belong to five states, so the whole list is dropped rather than cut to
// fit. elapsed_time_ ends up empty and the engine keeps its reference timing.
TEST_F(WrapperRestore, ATimingOfAnotherLengthLeavesTheEngineItsOwn) {
  juce::ValueTree tree(TAG_PARAMETER);
  tree.appendChild(TimingList(10, 2, 0.65), nullptr);
  wrapper_->LoadParameterChanges(tree);
  EXPECT_TRUE(wrapper_->elapsed_time_.empty());
  EXPECT_EQ(ViewOf(wrapper_->singer_).timing, reference_);
}

// With no voice to apply it to, a tree is copied into pending_parameter_changes_ and a later one
// replaces it, without touching the shift or the engine. An invalid tree does not replace the
// pending one, but it still marks the end time as no longer valid.
TEST_F(WrapperRestore, WaitsForAVoiceKeepingTheLatestTree) {
  TestWrapper voiceless(reporter_);
  juce::ValueTree first(TAG_PARAMETER);
  first.setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.1, nullptr);
  juce::ValueTree second(TAG_PARAMETER);
  second.setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.2, nullptr);
  voiceless.is_end_time_valid_ = true;
  const size_t calls = FakeEngine::Get().Calls().size();
  voiceless.LoadParameterChanges(first);
  voiceless.LoadParameterChanges(second);
  EXPECT_FALSE(voiceless.is_end_time_valid_);
  // isEquivalentTo compares contents while != compares the shared object behind the handle, so
  // together the two checks show a deep copy.
  EXPECT_TRUE(voiceless.pending_parameter_changes_.isEquivalentTo(second));
  EXPECT_NE(voiceless.pending_parameter_changes_, second);  // a copy
  EXPECT_EQ(voiceless.vocoder_log_f0_shift_, 0.0);

  voiceless.is_end_time_valid_ = true;
  voiceless.LoadParameterChanges(juce::ValueTree());
  EXPECT_FALSE(voiceless.is_end_time_valid_);
  EXPECT_TRUE(voiceless.pending_parameter_changes_.isEquivalentTo(second));
  EXPECT_EQ(FakeEngine::Get().Calls().size(), calls);
}

// A failure in one step of the load must not stop the steps after it. Call 8 of SetParameters
// falls on C0 with its own values: the timing is call 1, and a first round of curves follows it.
TEST_F(WrapperRestore, GoesOnAfterEachRefusal) {
  struct Case {
    const char* name;
    const char* op;
    int nth;
    bool forgetDefault;
    Crumbs crumbs;
  };
  const Case cases[] = {
      {"default timing unreadable", "UnsetParameters", 1, true,
       {{"Problem", "Failed to unset parameter."}, {"Problem", "Failed to get timing parameter."}}},
      {"timing refused", "SetParameters", 1, false,
       {{"Problem", "Failed to set duration parameter."}, {"Problem", "Failed to set timing parameter."}}},
      {"curve refused", "SetParameters", 8, false,
       {{"Problem", "Failed to set C0 parameter."}, {"Problem", "Failed to set frame parameters."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> reference;
    // Makes sure the default timing is known before the engine is reset, so that only the case
    // that forgets it has to ask the engine during the load.
    wrapper_->GetElapsedTimeParameter(reference, true);
    if (c.forgetDefault) wrapper_->default_elapsed_time_.clear();
    // Restarts the call count, so that nth counts from the load and not from the singing in SetUp.
    FakeEngine::Get().Reset();
    FakeEngine::Get().SetStatus(c.op, c.nth, 6);
    juce::ValueTree tree(TAG_PARAMETER);
    tree.appendChild(TimingList(5, 0, 0.1), nullptr);
    tree.appendChild(CurveList(TAG_HUSKY_CTICK, {0.5}), nullptr);
    const size_t crumbs = Breadcrumbs().size();
    wrapper_->LoadParameterChanges(tree);
    const Crumbs problems = ProblemsSince(crumbs);
    ASSERT_GE(problems.size(), c.crumbs.size());
    // Only the first problems are compared, since the steps that still run may report more.
    EXPECT_EQ(Crumbs(problems.begin(), problems.begin() + static_cast<std::ptrdiff_t>(c.crumbs.size())), c.crumbs);
    EXPECT_EQ(wrapper_->frame_parameter_changes_[5].front(), 0.5);  // the curves are loaded whatever failed
  }
}

// Tracks singing an installed voice over the fake engine's own timing, so that a song lasts as long as its notes.
class LateSongLoad : public WrapperTest {
 protected:
  void TearDown() override {
    for (const auto& track : tracks_) {
      // Waits without a time limit, so that no check thread is still running when its track is
      // destroyed and the voice folder is deleted.
      if (track->voice_hash_check_thread_ != nullptr) track->voice_hash_check_thread_->waitForThreadToExit(-1);
    }
    tracks_.clear();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    WrapperTest::TearDown();
  }

  // The tracks are held by pointer, so a returned reference stays valid when the vector grows, and
  // each track lives until TearDown.
  TestWrapper& Track() {
    tracks_.push_back(std::make_unique<TestWrapper>(reporter_));
    TestWrapper& track = *tracks_.back();
    track.voice_language_id_ = SingerConstants::ENGLISH;
    // The qualified name calls the base class's LoadVoice directly, whatever TestWrapper declares
    // under that name.
    EXPECT_TRUE(track.DWSingerWrapper::LoadVoice(voice_));
    return track;
  }

  // Installed while the fixture is being constructed, so the voice is there before any call to
  // Track.
  const juce::ValueTree voice_ = InstallVoice("a.voice", "1.0").setProperty(ATTRIBUTE_CHARACTER_NAME, "A", nullptr);
  std::vector<std::unique_ptr<TestWrapper>> tracks_;
};

// A saved state as a track writes it: a quarter note in the second measure and one ending a tick before the latest
// song clock, with 20 coarse ticks of C0 drawn on the first note; and the same with its lists as long as the song,
// as they were once saved. Brought back by a host's restore or as an undoable import, the track stores each curve
// only as far as its points reach, hands the engine only the frames up to them, pushes each curve to the engine at
// most twice (after the timing, which clears the engine's curves, and with its own values) and allocates less in
// all than one curve as long as the song would take.
TEST_F(LateSongLoad, ACurveCostsItsPointsNotTheSongsEnd) {
  constexpr int DRAWN_AT = 384;  // coarse ticks: clock 3840
  juce::ValueTree saved(TAG_PLUGIN_ROOT);
  {
    TestWrapper& writer = Track();
    ASSERT_TRUE(writer.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    ASSERT_TRUE(writer.GetScore().note_track_.AddEvent(Note(MAX_SONG_CLOCK - 961, 960, "la"), nullptr));
    ASSERT_TRUE(writer.SetScoreToDWSinger());
    // Fills coarse ticks 384 to 403, so the stored curve needs 404 values however late the second
    // note is.
    ASSERT_TRUE(writer.ChangeFrameParameterInCoarseTicks(7, std::vector<double>(20, 0.25), DRAWN_AT));
    writer.AddStateInformation(saved, false);
  }
  // createCopy is deep, so the new lengths do not reach saved. The list in the loop is only a
  // handle, and setting its property changes padded itself.
  juce::ValueTree padded = saved.createCopy();
  for (juce::ValueTree list : padded.getChildWithName(TAG_PARAMETER)) {
    list.setProperty(ATTRIBUTE_LENGTH, MAX_SONG_CLOCK / 10, nullptr);
  }
  struct Case {
    const char* name;
    std::function<void(TestWrapper&, const juce::ValueTree&)> load;
  };
  const Case cases[] = {
      {"host restore",
       [](TestWrapper& track, const juce::ValueTree& tree) {
         // The score is loaded and sung first, because the parameters are fitted to the sung song.
         // A failing ASSERT_TRUE leaves only this lambda; the test body goes on.
         track.GetScore().LoadScore(tree.getChildWithName(TAG_SONG), nullptr, false, false);
         ASSERT_TRUE(track.SetScoreToDWSinger());
         track.LoadParameterChanges(tree.getChildWithName(TAG_PARAMETER));
       }},
      {"track import",
       [](TestWrapper& track, const juce::ValueTree& tree) {
         SavedTrackLoadRules rules;
         rules.applyExcitation = [](const juce::ValueTree&) {};
         // Turns any problem reported during the import into a test failure.
         rules.report = [](const juce::String& problem) { ADD_FAILURE() << problem; };
         LoadSavedTrack(track, tree, track.GetVoiceInformation().createCopy(), false, rules);
       }},
  };
  for (const auto& [form, state] : {std::pair{"as written", saved}, std::pair{"padded", padded}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << form);
      TestWrapper& track = Track();
      // The log is shared by all tracks, so this marks where the pushes of this load begin.
      const size_t before = FakeEngine::Get().Calls("SetParameters").size();
      // Started right before the load and read right after it, so that the vectors and maps of the
      // checks are not counted.
      const AllocationCounter counter;
      c.load(track, state);
      EXPECT_LT(counter.Bytes(), size_t{MAX_SONG_CLOCK / 10} * sizeof(double));
      // Guards the limits around it: with a short song they would hold even if curves were stored
      // up to its end.
      ASSERT_GT(track.GetSynthesizedDataSizeInCoarseTicks(), MAX_SONG_CLOCK / 10 - 1000) << "the song is long";
      const std::vector<FakeEngineCall> pushes = FakeEngine::Get().Calls("SetParameters");
      std::map<double, int> pushesOfKind;
      // The first number of a push is its parameter id, which the loop below looks up by kind; a
      // kind never pushed counts as 0.
      for (size_t i = before; i < pushes.size(); ++i) ++pushesOfKind[pushes[i].numbers.at(0)];
      for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
        SCOPED_TRACE(kind.frame_tag);
        EXPECT_LE(pushesOfKind[static_cast<double>(kind.id)], 2);
        const size_t row = static_cast<size_t>(FrameParamRow(kind.id));
        // Capacity is checked rather than size, so that memory reserved but unused counts too.
        // Kind 7, the C0 drawn above, may hold 384 + 20 = 404 values and the others none.
        EXPECT_LE(track.frame_parameter_changes_[row].capacity(), kind.id == 7 ? size_t{DRAWN_AT + 20} : size_t{0});
        // The frames up to the points' end at 120 bpm: 4,040 ticks are 2.1 s, 421 frames.
        EXPECT_LE(ViewOf(track.singer_).parameters[kind.id].size(), size_t{425});
      }
      const std::vector<double>& c0 = track.frame_parameter_changes_[0];
      // Index 403 must exist before it is read below. With the capacity limit above, this pins the
      // size to exactly 404.
      ASSERT_GT(c0.size(), size_t{DRAWN_AT + 19});
      EXPECT_EQ(c0[DRAWN_AT], 0.25);
      EXPECT_EQ(c0[DRAWN_AT + 19], 0.25);
    }
  }
}

}  // namespace
}  // namespace dwtest

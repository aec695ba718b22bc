/*
 * Checks what the wrapper sends to the engine and in which order: the score, the state timing, the
 * frame curves and the global parameters. The fake engine records its calls and can refuse a
 * chosen one, so tests see both the order of a push and how far it got. A score push analyzes the
 * song, hands it over, then analyzes again for the default phonemes. A timing push takes the
 * curves out, sends the repaired timing and puts the curves back. After a refusal the tests
 * compare breadcrumbs, notes, cached timings and the engine's own view.
 */
#include <thread>

#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

using Crumbs = std::vector<std::pair<std::string, std::string>>;

// The operation names of the calls after the first `from`.
std::vector<std::string> OpsSince(size_t from) {
  std::vector<std::string> ops;
  const std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
  for (size_t i = from; i < calls.size(); ++i) ops.push_back(calls[i].op);
  return ops;
}

using WrapperPush = WrapperTest;

// A note can keep phonemes that differ from what its lyric gives. The engine sings the kept "x",
// while a second analysis of the plain lyric yields the default "l,a"; the note ends up with both.
TEST_F(WrapperPush, TheEngineSingsTheWrittenPhonemesAndTheNotesLearnBoth) {
  FakeEngine::Get().SetPhonemes("la[x]", {"x"});
  FakeEngine::Get().SetPhonemes("la", {"l", "a"});
  TestWrapper wrapper(reporter_);
  juce::ValueTree note = Note(3840, 960, "la");
  note.setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, "x", nullptr);
  ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(note, nullptr));
  wrapper.LoadVoice();
  // Filled by hand so that their clearing can be seen: a new score makes both timings and the
  // cached end out of date.
  wrapper.default_elapsed_time_ = {1};
  wrapper.elapsed_time_ = {1};
  wrapper.is_end_time_valid_ = true;

  ASSERT_TRUE(wrapper.SetScoreToDWSinger());
  EXPECT_EQ(wrapper.phoneme_sequence_, (std::vector<std::string>{"sil", "x", "sil"}));
  // The three phonemes sil, x and sil have five states each, which makes 15 entries.
  EXPECT_EQ(ViewOf(wrapper.singer_).timing.size(), 15u);
  const juce::ValueTree sung = wrapper.GetScore().note_track_.events_.getChild(0);
  EXPECT_EQ(sung[ATTRIBUTE_PHONEME].toString(), "x");
  EXPECT_EQ(sung[ATTRIBUTE_DEFAULT_PHONEME].toString(), "l,a");
  EXPECT_TRUE(wrapper.default_elapsed_time_.empty());
  EXPECT_TRUE(wrapper.elapsed_time_.empty());
  EXPECT_FALSE(wrapper.is_end_time_valid_);
  EXPECT_EQ(FakeEngine::Get().Calls("SetScore").size(), 1u);
  // One analysis is for the score that is sung and one for the defaults; only the first is handed
  // over.
  EXPECT_EQ(FakeEngine::Get().Calls("Analyze").size(), 2u);
}

// SingScore uses up the first Analyze and the first SetScore, so the push consists of Analyze 2,
// SetScore 2 and Analyze 3. A refusal at either of the first two leaves the engine and the note
// alone. At the third, the engine already has the new score and the note its phoneme, but no
// default is written.
TEST_F(WrapperPush, ARefusedScoreStepLeavesWhatCameBefore) {
  struct Case {
    const char* name;
    const char* op;
    int nth;
    const char* crumb;
    bool engineChanged;
    bool phonemeWritten;
  };
  const Case cases[] = {
      {"engine analysis", "Analyze", 2, "Failed to analyze score.", false, false},
      {"engine refuses the score", "SetScore", 2, "Failed to set analyzed score.", false, false},
      {"default analysis", "Analyze", 3, "Failed to analyze score.", true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine::Get().Reset();
    TestWrapper wrapper(reporter_);
    ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(Note(3840, 960, "ab"), nullptr));
    wrapper.SingScore();  // the first Analyze and SetScore: "sil a b sil"
    // The same lyric now gives one phoneme instead of two, so that an applied score can be told
    // from the old one.
    FakeEngine::Get().SetPhonemes("ab", {"q"});
    wrapper.default_elapsed_time_ = {1};
    FakeEngine::Get().SetStatus(c.op, c.nth, 5);
    const size_t crumbs = Breadcrumbs().size();
    EXPECT_FALSE(wrapper.SetScoreToDWSinger());
    EXPECT_EQ(ProblemsSince(crumbs), (Crumbs{{"Problem", c.crumb}}));
    const juce::ValueTree note = wrapper.GetScore().note_track_.events_.getChild(0);
    EXPECT_EQ(note.hasProperty(ATTRIBUTE_PHONEME), c.phonemeWritten);
    EXPECT_FALSE(note.hasProperty(ATTRIBUTE_DEFAULT_PHONEME));
    // The cached default timing is dropped only when the whole push succeeds.
    EXPECT_EQ(wrapper.default_elapsed_time_, std::vector<double>{1});
    // The old song has 4 * 5 = 20 states, the new one 3 * 5 = 15.
    EXPECT_EQ(ViewOf(wrapper.singer_).timing.size(), c.engineChanged ? 15u : 20u);
  }

  FakeEngine::Get().Reset();
  TestWrapper voiceless(reporter_);
  // Without a voice the push fails before it reaches the engine.
  EXPECT_FALSE(voiceless.SetScoreToDWSinger());
  EXPECT_TRUE(FakeEngine::Get().Calls().empty());
}

// Curve points and timing beyond the written end make the sung song longer. At 11520 ticks in 6 s,
// a second has 1920 ticks and a coarse tick is 10 of them, so a point on coarse tick 2000 reaches
// to 2001 * 10 / 1920 = 10.42 s.
TEST_F(WrapperPush, TheSungSongRunsToTheLastStoredCurvePointOrUserTiming) {
  // One note, 3840 to 4800: the written song closes with rests to 11520 ticks, 6 s at 120 bpm.
  const double scoreEnd = 6.0;
  struct Case {
    const char* name;
    size_t curve;
    int lastTick;             // coarse tick of the last drawn curve value; -1: none
    std::vector<double> timing;  // the timing in force before the score is sung again, over the default
    double sungEnd;              // at least this many seconds are sung
  };
  const std::vector<double> defaults{2.0, scoreEnd};
  const Case cases[] = {
      {"nothing past the end", 0, 100, defaults, scoreEnd},
      {"a pitch point past the end", 0, 2000, {}, 10.42},
      {"a point of the last curve past the end", 5, 1500, {}, 7.81},
      {"the song's end moved later by the user", 0, -1, {2.0, 9.0}, 9.0},
      {"a boundary moved past the end", 0, -1, {9.0, scoreEnd}, 9.0},
      {"a timing sentinel says nothing", 0, -1, {2.0, X}, scoreEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine::Get().Reset();
    TestWrapper wrapper(reporter_);
    ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(Note(3840, 960, "la"), nullptr));
    wrapper.SingScore();
    if (c.lastTick >= 0) {
      std::vector<double>& curve = wrapper.frame_parameter_changes_[c.curve];
      // One entry more than lastTick makes lastTick the last index, and only that entry gets the
      // value 0.5.
      curve.assign(static_cast<size_t>(c.lastTick) + 1, X);
      curve.back() = 0.5;
    }
    wrapper.elapsed_time_ = c.timing;
    // Both timings are set, since only what departs from the default can come from the user: 9.0
    // against 6.0 moves the end, 2.0 against 2.0 does not.
    wrapper.default_elapsed_time_ = defaults;
    ASSERT_TRUE(wrapper.SetScoreToDWSinger());
    const std::vector<double> sung = ViewOf(wrapper.singer_).timing;
    ASSERT_FALSE(sung.empty());
    EXPECT_GE(sung.back(), c.sungEnd - 1e-9);
    // Past the last point by no more than the closing rests: to the next measure and one more (4 s at most).
    EXPECT_LE(sung.back(), std::max(scoreEnd, c.sungEnd + 4.0));
    double end = 0;
    ASSERT_TRUE(wrapper.GetEndTime(end));
    // GetEndTime has to agree with the engine's last timing entry, extension included.
    EXPECT_EQ(end, sung.back());
  }
}

// Fixes the engine's default timing to ten even steps, so that the effect of each timing edit can
// be worked out by hand.
class TimingPush : public WrapperPush {
 protected:
  // Ten states ending every 0.1 s, a C0 curve drawn over the first coarse ticks.
  void SetUp() override {
    WrapperPush::SetUp();
    reference_ = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
    // Set before the score is sung, so that the song is sung with this timing.
    FakeEngine::Get().SetTiming(reference_);
    wrapper_ = std::make_unique<TestWrapper>(reporter_);
    wrapper_->SingScore();
    wrapper_->frame_parameter_changes_[0] = {0.5, 0.5};
  }
  void TearDown() override {
    wrapper_.reset();
    WrapperPush::TearDown();
  }
  std::vector<double> reference_;
  std::unique_ptr<TestWrapper> wrapper_;
};

// Entries within 5 ms of their default take the default, and each state keeps at least 5 ms. With
// 0.3 before it, 0.25 is raised to 0.305, still short of its default 0.4. When 0.55 is followed by
// 0.552, which is already past its default 0.5, the earlier entry moves back to 0.547 instead.
TEST_F(TimingPush, SnapsAndRepairsTheTimingBeforeTheEngineGetsIt) {
  struct Case {
    const char* name;
    std::vector<std::pair<size_t, double>> edits;
    std::vector<std::pair<size_t, double>> expected;  // entries that differ from the default afterwards
  };
  const Case cases[] = {
      {"0.003 away snaps, 0.006 stays", {{1, 0.203}, {2, 0.306}}, {{2, 0.306}}},
      {"too early first state", {{0, 0.002}}, {{0, 0.005}}},
      {"collapsed before its default is pushed", {{3, 0.25}}, {{3, 0.305}}},
      {"collapsed past its default pulls the predecessor", {{3, 0.55}, {4, 0.552}}, {{3, 0.547}, {4, 0.552}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<double> timing = reference_;
    for (const auto& [index, value] : c.edits) timing[index] = value;
    ASSERT_TRUE(wrapper_->SetElapsedTimeParameterToDWSinger(timing));
    std::vector<double> expected = reference_;
    for (const auto& [index, value] : c.expected) expected[index] = value;
    ASSERT_EQ(wrapper_->elapsed_time_.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(wrapper_->elapsed_time_[i], expected[i], 1e-12) << i;
    // Id 1 is the timing. The engine must hold the same repaired values that the wrapper keeps.
    EXPECT_EQ(ViewOf(wrapper_->singer_).parameters.at(1), wrapper_->elapsed_time_);
  }
  EXPECT_EQ(wrapper_->elapsed_time_[0], 0.1);  // snapped entries take the default exactly
}

TEST_F(TimingPush, UnsetsTheCurvesSendsTheTimingThenTheCurves) {
  const size_t from = FakeEngine::Get().Calls().size();
  ASSERT_TRUE(wrapper_->SetElapsedTimeParameterToDWSinger(reference_));
  const std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
  std::vector<std::pair<std::string, double>> pushes;
  for (size_t i = from; i < calls.size(); ++i) {
    // Leaves out the other engine calls; the first number of these two is the parameter's id.
    if (calls[i].op == "UnsetParameters" || calls[i].op == "SetParameters") {
      pushes.emplace_back(calls[i].op, calls[i].numbers[0]);
    }
  }
  // The default timing is read first (dropping any forced one); every curve goes, undrawn ones empty.
  const std::vector<std::pair<std::string, double>> expected{
      {"UnsetParameters", 1}, {"UnsetParameters", 7}, {"UnsetParameters", 8}, {"UnsetParameters", 9},
      {"UnsetParameters", 10}, {"UnsetParameters", 6}, {"UnsetParameters", 12}, {"SetParameters", 1},
      {"SetParameters", 7}, {"SetParameters", 8}, {"SetParameters", 9}, {"SetParameters", 10},
      {"SetParameters", 6}, {"SetParameters", 12}};
  EXPECT_EQ(pushes, expected);
  // C0's two coarse ticks (20 clock ticks at 120 bpm) are the frames at ticks 0, 9 and 19; no frame past them.
  const FakeSingerView view = ViewOf(wrapper_->singer_);
  // At 1920 ticks a second, ticks 0, 9 and 19 are frames 9.6 ticks or 5 ms apart, rounded down.
  // The next would be at 28.8, past the 20 ticks drawn.
  EXPECT_EQ(view.parameters.at(7), (std::vector<double>{0.5, 0.5, 0.5}));
  EXPECT_TRUE(view.parameters.at(8).empty());
}

// How far a push gets decides what it leaves behind. A timing of the wrong length is turned down
// before anything is touched and without a breadcrumb. A default with a 1 ms state, 0.1 to 0.101,
// cannot be repaired, which comes out only after the curves were unset.
TEST_F(TimingPush, RefusesWhatCannotBeApplied) {
  struct Case {
    const char* name;
    std::vector<double> reference;
    std::vector<double> timing;
    const char* failingOp;
    int nth;
    Crumbs crumbs;
    bool unset;  // the curves were taken out of the engine
  };
  const std::vector<double> tight{0.1, 0.101, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
  const Case cases[] = {
      {"another phoneme sequence's timing", reference_, {0.1, 0.2}, "", 0, {}, false},
      {"a default tighter than 5 ms", tight, tight, "", 0,
       {{"Problem", "Failed to set changes of duration parameter."}}, true},
      {"an unset refused", reference_, reference_, "UnsetParameters", 3,
       {{"Problem", "Failed to unset LogF0 parameter."}, {"Problem", "Failed to unset parameters."}}, false},
      {"the timing refused", reference_, reference_, "SetParameters", 1,
       {{"Problem", "Failed to set duration parameter."}}, true},
      {"a curve refused", reference_, reference_, "SetParameters", 2,
       {{"Problem", "Failed to set C0 parameter."}, {"Problem", "Failed to set parameters."}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine::Get().Reset();
    FakeEngine::Get().SetTiming(c.reference);
    TestWrapper wrapper(reporter_);
    wrapper.SingScore();
    wrapper.frame_parameter_changes_[0] = {0.5};
    std::vector<double> reference;
    // Reads the default ahead of time, so that the call numbers in the table hold: unset 1 happens
    // here, 2 is C0 and 3 is LogF0. For SetParameters, 1 is the timing and 2 is C0.
    wrapper.GetElapsedTimeParameter(reference, true);  // the first UnsetParameters
    const size_t unsetsBefore = FakeEngine::Get().Calls("UnsetParameters").size();
    if (*c.failingOp != '\0') FakeEngine::Get().SetStatus(c.failingOp, c.nth, 6);
    const size_t crumbs = Breadcrumbs().size();
    EXPECT_FALSE(wrapper.SetElapsedTimeParameterToDWSinger(c.timing));
    EXPECT_EQ(ProblemsSince(crumbs), c.crumbs);
    // Six curves make six unsets, so a full six means that all were taken out; a refused unset
    // ends the round early.
    EXPECT_EQ(FakeEngine::Get().Calls("UnsetParameters").size() - unsetsBefore == 6, c.unset);
  }
}

// The second curve is refused, yet all six are sent. The result is false, but the curves after the
// refusal still reach the engine.
TEST_F(TimingPush, CurvesGoOnPastARefusalAndReportIt) {
  wrapper_->frame_parameter_changes_[1] = {0.25};
  wrapper_->frame_parameter_changes_[5] = {0.75};
  FakeEngine::Get().SetStatus("SetParameters", 2, 6);
  const size_t crumbs = Breadcrumbs().size();
  EXPECT_FALSE(wrapper_->SetFrameParametersToDWSinger());
  EXPECT_EQ(ProblemsSince(crumbs), (Crumbs{{"Problem", "Failed to set LogF0 parameter."}}));
  std::vector<double> ids;
  for (const FakeEngineCall& call : FakeEngine::Get().Calls("SetParameters")) ids.push_back(call.numbers[0]);
  // The ids in curve order: curve 0 is id 7, curve 1 is id 8 and curve 5 is id 12.
  EXPECT_EQ(ids, (std::vector<double>{7, 8, 9, 10, 6, 12}));
  EXPECT_EQ(ViewOf(wrapper_->singer_).parameters.count(12), 1u);
}

TEST_F(TimingPush, StreamsTheVoiceLacksAreSkippedAndTheOthersPushed) {
  FakeEngine::Get().SetLackingStreams({9, 10});
  // Curve 2 belongs to id 9, which this voice lacks. Even a drawn curve is then skipped, not
  // reported as a failure.
  wrapper_->frame_parameter_changes_[2] = {0.25};
  wrapper_->frame_parameter_changes_[5] = {0.75};
  const size_t crumbs = Breadcrumbs().size();
  EXPECT_TRUE(wrapper_->SetFrameParametersToDWSinger());
  std::vector<double> timing = reference_;
  // Far enough from its default 0.4 and from its neighbours 0.3 and 0.5 to be neither snapped nor
  // repaired.
  timing[3] = 0.45;
  EXPECT_TRUE(wrapper_->SetElapsedTimeParameterToDWSinger(timing));
  EXPECT_EQ(ProblemsSince(crumbs), Crumbs{});
  const FakeSingerView view = ViewOf(wrapper_->singer_);
  EXPECT_EQ(view.timing[3], 0.45);
  for (const unsigned long id : {7ul, 8ul, 6ul, 12ul}) EXPECT_EQ(view.parameters.count(id), 1u) << id;
  EXPECT_EQ(view.parameters.count(9), 0u);
  EXPECT_EQ(view.parameters.at(12).front(), 0.75);
}

// Off the message thread the call only queues the push. Its true means accepted, not applied, and
// a later refusal cannot come back through it.
TEST_F(TimingPush, CurvesSentFromAnotherThreadGoThroughTheMessageThread) {
  const size_t from = FakeEngine::Get().Calls().size();
  bool result = false;
  std::thread audio([&] { result = wrapper_->SetFrameParametersToDWSinger(); });
  // Joined before any check, so `result` and the call record are read after the thread is done,
  // and no message has been dispatched yet.
  audio.join();
  EXPECT_TRUE(result);
  EXPECT_TRUE(OpsSince(from).empty());
  DispatchMessagesUntil([&] { return !FakeEngine::Get().Calls("SetParameters").empty(); });
  EXPECT_EQ(ViewOf(wrapper_->singer_).parameters.count(7), 1u);
  EXPECT_EQ(ViewOf(wrapper_->singer_).parameters.at(7).front(), 0.5);
}

TEST_F(WrapperPush, GlobalParametersGoToTheirEngineSetters) {
  TestWrapper wrapper(reporter_);
  wrapper.SingScore();
  const std::pair<DWGlobalParameterID, const char*> setters[] = {
      {GLOBAL_TUNE, "SetGlobalTuneShift"},
      {GLOBAL_VIBRATO_AMPLITUDE, "SetGlobalVibratoAmplitudeRatio"},
      {GLOBAL_VIBRATO_FREQUENCY, "SetGlobalVibratoFrequencyRatio"},
      {GLOBAL_ALPHA, "SetGlobalAlphaShift"},
      {GLOBAL_HUSKINESS, "SetGlobalHuskyShift"}};
  for (const auto& [id, op] : setters) {
    SCOPED_TRACE(op);
    // Raised before each call, because a global parameter can change the song's length and must
    // drop the cached end.
    wrapper.is_end_time_valid_ = true;
    const size_t from = FakeEngine::Get().Calls().size();
    EXPECT_EQ(wrapper.SetGlobalParameter(id, 0.5), 0u);
    EXPECT_EQ(OpsSince(from), std::vector<std::string>{op});
    EXPECT_EQ(wrapper.GetGlobalParameter(id), 0.5);
    EXPECT_FALSE(wrapper.is_end_time_valid_);
  }
  wrapper.is_end_time_valid_ = true;
  const size_t from = FakeEngine::Get().Calls().size();
  // An id outside the five is answered with 5 and no engine call, but the cached end is dropped
  // all the same.
  EXPECT_EQ(wrapper.SetGlobalParameter(static_cast<DWGlobalParameterID>(5), 0.5), 5u);
  EXPECT_TRUE(OpsSince(from).empty());
  EXPECT_FALSE(wrapper.is_end_time_valid_);

  EXPECT_EQ(wrapper.SetVocoderLogF0Shift(0.25), 0u);
  EXPECT_EQ(wrapper.GetVocoderLogF0Shift(), 0.25);
  EXPECT_EQ(wrapper.singer_.GetVocoderLogF0Shift(), 0.25);
}

// Without voice information, or without an emotion list in it, the result is an invalid tree
// rather than an empty list.
TEST_F(WrapperPush, StyleRatiosAreACopyOfTheVoicesEmotionList) {
  TestWrapper wrapper(reporter_);
  EXPECT_FALSE(wrapper.GetGlobalInterpolationRatio().isValid());
  wrapper.voice_information_ = juce::ValueTree(TAG_VOICE_INFORMATION);
  EXPECT_FALSE(wrapper.GetGlobalInterpolationRatio().isValid());
  juce::ValueTree styles(TAG_EMOTION_LIST);
  wrapper.voice_information_.appendChild(styles, nullptr);
  juce::ValueTree copy = wrapper.GetGlobalInterpolationRatio();
  EXPECT_TRUE(copy.isEquivalentTo(styles));
  // ValueTree compares identity here and content in isEquivalentTo. Both checks together show a
  // separate copy, so changing it leaves the voice's own list alone.
  EXPECT_NE(copy, styles);
}

// A kept phoneme is worth storing only while it differs from the lyric's default. Equal ones go,
// and so does an empty one on a note without a default.
TEST_F(WrapperPush, DropsKeptPhonemesThatTheLyricGivesToday) {
  struct Case {
    const char* name;
    juce::var past;
    juce::var defaults;
    bool kept;
  };
  const Case cases[] = {
      {"equal", "l,a", "l,a", false},
      {"different", "x", "l,a", true},
      {"empty and no default", "", juce::var(), false},
  };
  TestWrapper wrapper(reporter_);
  int clock = 3840;
  for (const Case& c : cases) {
    juce::ValueTree note = Note(clock, 480, "la");
    note.setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, c.past, nullptr);
    // For the void case the property is left off entirely, so the note really has no default.
    if (!c.defaults.isVoid()) note.setProperty(ATTRIBUTE_DEFAULT_PHONEME, c.defaults, nullptr);
    ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(note, nullptr));
    clock += 480;
  }
  // A fourth note with no kept phoneme at all; the clean-up must pass over it without adding the
  // property.
  ASSERT_TRUE(wrapper.GetScore().note_track_.AddEvent(Note(clock, 480, "lo"), nullptr));
  wrapper.CheckAndRemovePastAnalyzedPhoneme();
  // The notes start 480 ticks apart in table order, so child i belongs to case i.
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(wrapper.GetScore().note_track_.events_.getChild(static_cast<int>(i)).hasProperty(
                  ATTRIBUTE_PAST_ANALYZED_PHONEME),
              cases[i].kept);
  }
  EXPECT_FALSE(wrapper.GetScore().note_track_.events_.getChild(3).hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME));
}

}  // namespace
}  // namespace dwtest

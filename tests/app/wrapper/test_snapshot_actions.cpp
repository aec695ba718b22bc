/*
 * Checks that edits and project loads on a singing track can be undone and redone with the track's
 * timing and frame curves intact. A fixture puts a sung note, a shifted state and a flat curve on
 * the track and records them as the picture an undo must give back. The tests push a pair of
 * actions sharing one buffer onto a juce::UndoManager, one before the change and one after it.
 * Results are read from the wrapper and from the fake engine, whose call log also shows the order
 * of the steps.
 */
#include <functional>

#include "app/wrapper/snapshot_actions.h"
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

constexpr size_t SNAP_LOGF0_ROW = 1;  // storage row of curve kind 8

// The operation names of the engine calls after the first `from`.
std::vector<std::string> SnapshotOpsSince(size_t from) {
  std::vector<std::string> ops;
  const std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
  for (size_t i = from; i < calls.size(); ++i) ops.push_back(calls[i].op);
  return ops;
}

// Position of the first call named `op` with first number `id` at or after `from` in `calls`; npos when none.
size_t FirstCall(const std::vector<FakeEngineCall>& calls, size_t from, const std::string& op, double id) {
  // A negative id matches on the name alone; otherwise a call without numbers is passed over. With
  // `from` at npos the loop does not run and npos comes back, so one search can start from the
  // result of another.
  for (size_t i = from; i < calls.size(); ++i) {
    if (calls[i].op == op && (id < 0 || (!calls[i].numbers.empty() && calls[i].numbers[0] == id))) return i;
  }
  return std::string::npos;
}

class SnapshotActions : public WrapperTest {
 protected:
  // "ab" in the second measure, sung, with a's third state 10 ms later and a LogF0 curve of 1s.
  void SetUp() override {
    WrapperTest::SetUp();
    ASSERT_TRUE(wrapper_.GetScore().note_track_.AddEvent(Note(3840, 960, "ab"), nullptr));
    wrapper_.LoadVoice();
    ASSERT_TRUE(wrapper_.SetScoreToDWSinger());
    std::vector<double> timing;
    wrapper_.GetElapsedTimeParameter(timing, true);
    // Each phoneme has five states, so 5 + 2 is the third state of the second phoneme, the one
    // after the opening silence. at() throws if the analysis gave fewer values.
    timing.at(5 + 2) += 0.01;
    ASSERT_TRUE(wrapper_.SetElapsedTimeParameterToDWSinger(timing));
    const size_t size = static_cast<size_t>(wrapper_.GetSynthesizedDataSizeInCoarseTicks());
    wrapper_.frame_parameter_changes_[SNAP_LOGF0_ROW] = std::vector<double>(size, 1.0);
    ASSERT_TRUE(wrapper_.SetFrameParametersToDWSinger());
    saved_timing_ = Timing();
    saved_curves_ = wrapper_.frame_parameter_changes_;
  }

  std::vector<double> Timing() {
    std::vector<double> timing;
    wrapper_.GetElapsedTimeParameter(timing, false);
    return timing;
  }

  // Runs one edit of the note track between a score-change pair with the given modes.
  bool EditBetweenPair(unsigned long timingMode, unsigned long curveMode,
                       const std::function<void(NoteTrack&, juce::UndoManager*)>& edit) {
    // One buffer serves both actions. The note edit goes through the same UndoManager in between,
    // so undo runs the after action, the edit, then the before action, and the old score is back
    // by the time the before action runs.
    BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(wrapper_, timingMode, curveMode);
    undo_.beginNewTransaction("Change Note");
    const size_t calls = FakeEngine::Get().Calls().size();
    EXPECT_TRUE(undo_.perform(new ParameterSaveActionBeforeScoreChange(wrapper_, buffer)));
    // The before action must leave the engine alone when performed; a call refused in a test is
    // then first met by the after action.
    EXPECT_EQ(FakeEngine::Get().Calls().size(), calls);
    edit(wrapper_.GetScore().note_track_, &undo_);
    return undo_.perform(new ParameterSaveActionAfterScoreChange(wrapper_, buffer));
  }

  void ExpectSaved() {
    EXPECT_EQ(Timing(), saved_timing_);
    EXPECT_EQ(ViewOf(wrapper_.singer_).timing, saved_timing_);
    EXPECT_EQ(wrapper_.frame_parameter_changes_, saved_curves_);
  }

  TestWrapper wrapper_{reporter_};
  // Declared after wrapper_, so it is destroyed first and its actions go while the wrapper still
  // exists.
  juce::UndoManager undo_;
  std::vector<double> saved_timing_;
  std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()> saved_curves_;
};

TEST_F(SnapshotActions, ALyricChangeIsUndoneByAnalysisThenTimingThenCurves) {
  ASSERT_TRUE(EditBetweenPair(0, 0, [](NoteTrack& notes, juce::UndoManager* um) {
    notes.events_.getChild(0).setProperty(ATTRIBUTE_LYRIC, "ax", um);
  }));
  const std::vector<double> carried = Timing();
  EXPECT_EQ(wrapper_.frame_parameter_changes_, saved_curves_);

  const size_t from = FakeEngine::Get().Calls().size();
  ASSERT_TRUE(undo_.undo());
  const std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
  const size_t analysis = FirstCall(calls, from, "Analyze", -1);
  const size_t timing = FirstCall(calls, from, "SetParameters", 1);
  // Searched from the timing call on, so a hit proves the curve came later; a missing timing call
  // would give npos here too.
  const size_t curve = FirstCall(calls, timing, "SetParameters", 8);
  ASSERT_NE(curve, std::string::npos);
  EXPECT_LT(analysis, timing);
  EXPECT_EQ(FirstCall(calls, from, "SetScore", -1) < timing, true);
  EXPECT_EQ(SnapshotOpsSince(from).front(), "Analyze");
  EXPECT_EQ(wrapper_.GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_LYRIC].toString(), "ab");
  ExpectSaved();

  ASSERT_TRUE(undo_.redo());
  EXPECT_EQ(Timing(), carried);
  EXPECT_EQ(ViewOf(wrapper_.singer_).timing, carried);
  // The second undo must restore the same state through new engine calls: the first one may not
  // use up the buffer.
  size_t afterRedo = FakeEngine::Get().Calls().size();
  EXPECT_TRUE(undo_.undo());
  ExpectSaved();
  EXPECT_GT(FakeEngine::Get().Calls().size(), afterRedo);
}

TEST_F(SnapshotActions, ModesDecideWhatTheChangedSongKeeps) {
  struct Case {
    unsigned long timingMode;
    unsigned long curveMode;
    bool timingCarried;
    bool curvesKept;
  };
  // Mode 0 carries the user's values over and mode 1 drops them, for timing and curves separately.
  // The new note at 5760 follows "ab", so index 7 is still a's third state.
  for (const Case c : {Case{0, 0, true, true}, Case{0, 1, true, false}, Case{1, 1, false, false}}) {
    SCOPED_TRACE(testing::Message() << c.timingMode << "," << c.curveMode);
    undo_.clearUndoHistory();
    ASSERT_TRUE(EditBetweenPair(c.timingMode, c.curveMode, [](NoteTrack& notes, juce::UndoManager* um) {
      ASSERT_TRUE(notes.AddEvent(Note(5760, 480, "c"), um));
    }));
    std::vector<double> reference;
    wrapper_.GetElapsedTimeParameter(reference, true);
    // The shift was 10 ms, so half of that tells a carried state from the reference.
    EXPECT_EQ(std::abs(Timing().at(7) - reference.at(7)) > 0.005, c.timingCarried);
    const std::vector<double>& logF0 = wrapper_.frame_parameter_changes_[SNAP_LOGF0_ROW];
    EXPECT_EQ(!logF0.empty() && logF0.front() == 1.0, c.curvesKept);
    if (!c.curvesKept) {
      // all_of is true for an empty vector, so a removed curve passes as well as one filled with
      // X.
      EXPECT_TRUE(std::all_of(logF0.begin(), logF0.end(), [](double v) { return v == X; }));
    }
    ASSERT_TRUE(undo_.undo());
    EXPECT_EQ(wrapper_.GetScore().note_track_.events_.getNumChildren(), 1);
    ExpectSaved();
  }
}

TEST_F(SnapshotActions, AnUndoWhoseAnalysisFailsTouchesNoTimingOrCurve) {
  ASSERT_TRUE(EditBetweenPair(0, 0, [](NoteTrack& notes, juce::UndoManager* um) {
    ASSERT_TRUE(notes.AddEvent(Note(5760, 480, "c"), um));
  }));
  RefuseNextCall("Analyze");
  const size_t from = FakeEngine::Get().Calls().size();
  // undo() also returns true when an action fails, so the dropped history below is what shows the
  // failure.
  undo_.undo();
  EXPECT_EQ(SnapshotOpsSince(from), std::vector<std::string>{"Analyze"});
  EXPECT_EQ(FirstCall(FakeEngine::Get().Calls(), from, "SetParameters", -1), std::string::npos);
  EXPECT_EQ(FirstCall(FakeEngine::Get().Calls(), from, "UnsetParameters", -1), std::string::npos);
  EXPECT_FALSE(undo_.canUndo());  // the framework drops a history it cannot undo
  EXPECT_FALSE(undo_.canRedo());

  BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(wrapper_, 0, 0);
  ParameterSaveActionBeforeScoreChange before(wrapper_, buffer);
  RefuseNextCall("Analyze");
  EXPECT_FALSE(before.undo());
}

TEST_F(SnapshotActions, ARefusedAfterActionIsUndoneThroughTheBeforeAction) {
  RefuseNextCall("Analyze");
  EXPECT_FALSE(EditBetweenPair(0, 0, [](NoteTrack& notes, juce::UndoManager* um) {
    ASSERT_TRUE(notes.AddEvent(Note(5760, 480, "c"), um));
  }));
  // The refused after action never entered the history. The transaction holds the before action
  // and the added note, and that is enough to restore the song.
  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(wrapper_.GetScore().note_track_.events_.getNumChildren(), 1);
  ExpectSaved();
}

// Powers of two are exact as doubles, so they compare with ==, and five different values would
// show a swapped id.
const std::array<double, 5> LOADED_GLOBALS{1.0, 0.5, 0.25, 0.125, 0.0625};

// Global values of the track's tree, id 0 to 4.
std::array<double, 5> TreeGlobals(const TestWrapper& wrapper) {
  std::array<double, 5> values{};
  for (size_t id = 0; id < values.size(); ++id) values[id] = wrapper.global_parameters_[global_param_attributes[id]];
  return values;
}

TEST_F(SnapshotActions, AProjectLoadIsRedoneWithItsValuesAndUndoneToThePrevious) {
  for (size_t id = 0; id < 5; ++id) {
    ASSERT_EQ(wrapper_.SetGlobalParameter(static_cast<DWGlobalParameterID>(id), 0.0), 0u);
  }
  // The old values are read as the buffer is built, so the zeros must be set before this line.
  BufferForProjectLoadAction::Ptr buffer = new BufferForProjectLoadAction(wrapper_, LOADED_GLOBALS, 0.7);
  undo_.beginNewTransaction("Load Project");
  ASSERT_TRUE(undo_.perform(new ParameterChangeActionBeforeProjectLoad(wrapper_, buffer)));
  ASSERT_TRUE(undo_.perform(new ParameterChangeActionAfterProjectLoad(wrapper_, buffer)));
  EXPECT_EQ(wrapper_.GetVocoderLogF0Shift(), 0.7);
  EXPECT_EQ(TreeGlobals(wrapper_), LOADED_GLOBALS);
  EXPECT_TRUE(wrapper_.frame_parameter_changes_[SNAP_LOGF0_ROW].empty() ||
              wrapper_.frame_parameter_changes_[SNAP_LOGF0_ROW].front() == X);

  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(wrapper_.GetVocoderLogF0Shift(), 0.0);
  EXPECT_EQ(TreeGlobals(wrapper_), (std::array<double, 5>{}));
  EXPECT_EQ(wrapper_.GetGlobalParameter(GLOBAL_HUSKINESS), 0.0);
  ExpectSaved();
  ASSERT_TRUE(undo_.redo());
  EXPECT_EQ(wrapper_.GetVocoderLogF0Shift(), 0.7);
  EXPECT_EQ(wrapper_.GetGlobalParameter(GLOBAL_HUSKINESS), 0.0625);
  EXPECT_EQ(TreeGlobals(wrapper_), LOADED_GLOBALS);
}

TEST_F(SnapshotActions, AQpxLoadAlsoCarriesTheStyleRatios) {
  // A juce::ValueTree is a handle to a shared node, so `styles` still shows what the actions write
  // after it is appended.
  juce::ValueTree styles(TAG_EMOTION_LIST);
  for (int i = 0; i < 2; ++i) styles.appendChild(juce::ValueTree("Emotion").setProperty(ATTRIBUTE_RATIO, 0.5, nullptr), nullptr);
  wrapper_.voice_information_.appendChild(styles, nullptr);
  ASSERT_EQ(wrapper_.singer_.SetGlobalInterpolationRatio({0.5, 0.5}, false), 0u);
  BufferForQPXLoadAction::Ptr buffer = new BufferForQPXLoadAction(wrapper_, LOADED_GLOBALS, {0.9, 0.1}, 0.7);
  undo_.beginNewTransaction("Load QPX File");
  ASSERT_TRUE(undo_.perform(new ParameterChangeActionBeforeQPXLoad(wrapper_, buffer)));
  ASSERT_TRUE(undo_.perform(new ParameterChangeActionAfterQPXLoad(wrapper_, buffer)));
  EXPECT_EQ(static_cast<double>(styles.getChild(0)[ATTRIBUTE_RATIO]), 0.9);
  // Two rounds, as one would not show that undo and redo leave the buffer fit for use again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(undo_.undo());
    EXPECT_EQ(static_cast<double>(styles.getChild(0)[ATTRIBUTE_RATIO]), 0.5);
    EXPECT_EQ(wrapper_.GetVocoderLogF0Shift(), 0.0);
    ExpectSaved();
    ASSERT_TRUE(undo_.redo());
    EXPECT_EQ(static_cast<double>(styles.getChild(1)[ATTRIBUTE_RATIO]), 0.1);
    EXPECT_EQ(wrapper_.GetVocoderLogF0Shift(), 0.7);
    EXPECT_EQ(TreeGlobals(wrapper_), LOADED_GLOBALS);
  }
}

TEST_F(WrapperTest, AProjectLoadUndoOnAVoicelessTrackCallsNothing) {
  TestWrapper voiceless(reporter_);
  BufferForProjectLoadAction::Ptr buffer = new BufferForProjectLoadAction(voiceless, LOADED_GLOBALS, 0.7);
  // Without a voice the buffer pairs each global with itself as old and new, so replaying it
  // changes nothing.
  for (const auto& global : buffer->globals_) EXPECT_EQ(global->old_value_, global->new_value_);
  ParameterChangeActionBeforeProjectLoad before(voiceless, buffer);
  const size_t calls = FakeEngine::Get().Calls().size();
  // The calls report success although there is nothing to do, since a false would make the
  // UndoManager drop its history.
  EXPECT_TRUE(before.perform());
  EXPECT_TRUE(before.undo());
  ParameterChangeActionAfterProjectLoad after(voiceless, buffer);
  EXPECT_TRUE(after.undo());
  EXPECT_EQ(FakeEngine::Get().Calls().size(), calls);
}

}  // namespace
}  // namespace dwtest

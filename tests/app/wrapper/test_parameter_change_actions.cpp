/*
 * Runs the undoable parameter actions against a wrapper with a fake engine and checks what
 * perform, undo and redo leave in the wrapper, in the engine and in the undo history. TrackPicture
 * takes the state to compare, ExpectUndoRedoUndo walks one action through its whole cycle, and
 * CurvesSentSince reads the engine's call log from a remembered position. Some actions store
 * curves when they are made, not when they are performed, so several tests change a curve between
 * the two moments to tell the stored state from the current one.
 */
#include <functional>
#include <map>

#include "app/wrapper/parameter_change_actions.h"
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

constexpr size_t LOGF0_ROW = 1;  // storage row of curve kind 8

// What an undo step must bring back: timing, curves, global values and what the engine holds.
struct TrackPicture {
  std::vector<double> timing;
  std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()> curves;
  // Kept as text because a juce::ValueTree is a handle to shared data: a stored tree would change
  // along with the wrapper's and compare equal to itself.
  juce::String globals;
  // Keyed by the engine's parameter id, so the curve of kind 8 is found under 8.
  std::map<unsigned long, std::vector<double>> engine;
  double shift = 0.0;

  static TrackPicture Of(TestWrapper& wrapper) {
    TrackPicture picture;
    picture.timing = wrapper.elapsed_time_;
    picture.curves = wrapper.frame_parameter_changes_;
    picture.globals = wrapper.global_parameters_.toXmlString();
    picture.engine = ViewOf(wrapper.singer_).parameters;
    picture.shift = wrapper.vocoder_log_f0_shift_;
    return picture;
  }
  // Compares each member exactly, doubles included, so an undo that calculates a value again and
  // lands slightly beside it counts as a failure.
  bool operator==(const TrackPicture&) const = default;
};

// The engine's curve ids that SetParameters received after the first `from` calls.
std::vector<double> CurvesSentSince(size_t from) {
  // `from` is the length of the log before the step under test; if no call followed, the loop does
  // not run and the list is empty.
  std::vector<double> ids;
  const std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
  for (size_t i = from; i < calls.size(); ++i) {
    // The first number of the call is the parameter id. Id 1 is passed over because it is no
    // curve; the actions for curves refuse that kind too.
    if (calls[i].op == "SetParameters" && calls[i].numbers.at(0) != 1) ids.push_back(calls[i].numbers.at(0));
  }
  return ids;
}

// The order is part of the check, since lists are compared element by element: 6 follows 10 and
// does not come first.
const std::vector<double> ALL_CURVES{7, 8, 9, 10, 6, 12};

// Performs `action` in its own transaction, then undo, redo and undo, checking that each undo returns the track
// to the picture before the edit and the redo to the picture after it.
void ExpectUndoRedoUndo(TestWrapper& wrapper, juce::UndoManager& undo, std::unique_ptr<juce::UndoableAction> action) {
  const TrackPicture before = TrackPicture::Of(wrapper);
  undo.beginNewTransaction("Edit");
  // The UndoManager takes ownership and deletes the action even when perform refuses it, hence the
  // release.
  ASSERT_TRUE(undo.perform(action.release()));
  const TrackPicture after = TrackPicture::Of(wrapper);
  ASSERT_TRUE(undo.undo());
  EXPECT_TRUE(TrackPicture::Of(wrapper) == before);
  ASSERT_TRUE(undo.redo());
  EXPECT_TRUE(TrackPicture::Of(wrapper) == after);
  // The second undo shows that redo left the action able to go back once more. It also leaves the
  // track as it was found, so several calls can follow each other on one wrapper.
  ASSERT_TRUE(undo.undo());
  EXPECT_TRUE(TrackPicture::Of(wrapper) == before);
}

class ParameterActions : public WrapperTest {
 protected:
  // A sung note "ab" in the second measure; `size` coarse ticks of song.
  void SetUp() override {
    WrapperTest::SetUp();
    ASSERT_TRUE(wrapper_.GetScore().note_track_.AddEvent(Note(3840, 960, "ab"), nullptr));
    // The note has to be in the score before it goes to the engine, and the length is read last
    // because it is that of the song the engine was given.
    wrapper_.LoadVoice();
    ASSERT_TRUE(wrapper_.SetScoreToDWSinger());
    size_ = static_cast<size_t>(wrapper_.GetSynthesizedDataSizeInCoarseTicks());
    // Leaves room for the fixed positions the tests write, which go up to tick 3.
    ASSERT_GT(size_, 10u);
  }
  void TearDown() override {
    // The voice files lie on disk and would otherwise still be there for the next test.
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    WrapperTest::TearDown();
  }

  // A curve of the song's length: 0, 1, 2 ...
  std::vector<double> Ramp() const {
    // Each value equals its own index, so a value that ends up at another tick is noticed.
    std::vector<double> curve(size_);
    for (size_t i = 0; i < size_; ++i) curve[i] = static_cast<double>(i);
    return curve;
  }

  // Members are destroyed in reverse order, so undo_ goes first, together with the actions it owns
  // that were made for this wrapper.
  TestWrapper wrapper_{reporter_};
  juce::UndoManager undo_;
  size_t size_ = 0;
};

TEST_F(ParameterActions, CurveStretchesKeepEveryValueAndResendTheirCurve) {
  struct Case {
    const char* name;
    bool emptyCurve;
    // Counted from the end, 1 means the last tick: in a song of 20 ticks the stretch starts at 19.
    size_t start;  // from the song end when `fromEnd`
    bool fromEnd;
    std::vector<double> values;
    // Gets the ramp by value, even for the case with an empty curve, and returns the whole curve
    // expected after perform.
    std::function<std::vector<double>(std::vector<double>)> expected;
    std::vector<double> sent;  // the curves that go to the engine
  };
  const Case cases[] = {
      {"inside", false, 2, false, {-1, -2}, [](std::vector<double> c) { c[2] = -1; c[3] = -2; return c; }, {8}},
      // Values past the end of the song lengthen the curve and sing the song again, which all curves follow;
      // undo takes the added length back.
      {"past the end", false, 1, true, {-1, -2, -3}, [](std::vector<double> c) {
         // The first value replaces the last tick and the other two are added behind it, so a
         // curve of 20 ticks becomes 22 long.
         c.back() = -1;
         c.insert(c.end(), {-2, -3});
         return c;
       }, ALL_CURVES},
      // The first drawing on a track whose curve is still empty is kept; undo leaves the curve empty again.
      {"at the end of an empty curve", true, 1, true, {-1}, [](std::vector<double> c) {
         // Drawing one value gives the empty curve the full length of the song, with X in the
         // ticks that were not drawn.
         std::vector<double> drawn(c.size(), X);
         drawn.back() = -1;
         return drawn;
       }, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    undo_.clearUndoHistory();
    // The starting curve is set directly, so the history holds nothing but the action under test.
    wrapper_.frame_parameter_changes_[LOGF0_ROW] = c.emptyCurve ? std::vector<double>{} : Ramp();
    const size_t start = c.fromEnd ? size_ - c.start : c.start;
    const size_t calls = FakeEngine::Get().Calls().size();
    undo_.beginNewTransaction("Change LogF0");
    ASSERT_TRUE(undo_.perform(new FrameParameterChange(wrapper_, 8, c.values, start)));
    EXPECT_EQ(wrapper_.frame_parameter_changes_[LOGF0_ROW], c.expected(Ramp()));
    EXPECT_EQ(CurvesSentSince(calls), c.sent);
    ASSERT_TRUE(undo_.undo());
    EXPECT_EQ(wrapper_.frame_parameter_changes_[LOGF0_ROW], c.emptyCurve ? std::vector<double>{} : Ramp());
    // The checks above look at one curve. This run starts from the restored curve with a new
    // action and also covers the timing, the other curves, the global values and the engine's
    // copy.
    ExpectUndoRedoUndo(wrapper_, undo_, std::make_unique<FrameParameterChange>(wrapper_, 8, c.values, start));
  }
}

TEST_F(ParameterActions, ActionsForNoCurveAreRefusedAndLeaveNoStep) {
  // Kind 11 lies in the gap between 10 and 12, and 13 is beyond the highest curve, so a plain
  // range check from 6 to 12 would not be enough.
  for (std::uint64_t kind : {1u, 11u, 13u}) {
    SCOPED_TRACE(kind);
    const auto curves = wrapper_.frame_parameter_changes_;
    const size_t calls = FakeEngine::Get().Calls().size();
    undo_.beginNewTransaction("Change");
    EXPECT_FALSE(undo_.perform(new FrameParameterChange(wrapper_, kind, {1, 2}, 0)));
    EXPECT_FALSE(undo_.perform(new FrameParameterSave(wrapper_, kind, 0)));
    // Made outside the UndoManager, because it does not keep a refused action and so would not
    // call its undo.
    FrameParameterChange change(wrapper_, kind, {1, 2}, 0);
    EXPECT_FALSE(change.undo());
    FrameParameterSave save(wrapper_, kind, 1);
    EXPECT_FALSE(save.undo());
    EXPECT_FALSE(undo_.canUndo());
    EXPECT_EQ(wrapper_.frame_parameter_changes_, curves);
    // The log has the same length, so the refusal comes before the engine is asked.
    EXPECT_EQ(FakeEngine::Get().Calls().size(), calls);
  }
}

TEST_F(ParameterActions, TwoWritesOfOneCurveStayTwoSteps) {
  wrapper_.frame_parameter_changes_[LOGF0_ROW] = Ramp();
  undo_.beginNewTransaction("Change LogF0");
  ASSERT_TRUE(undo_.perform(new FrameParameterChange(wrapper_, 8, {-1}, 0)));
  ASSERT_TRUE(undo_.perform(new FrameParameterChange(wrapper_, 8, {-2}, 0)));
  // A count of 1 would mean the UndoManager had merged the two writes into one action.
  EXPECT_EQ(undo_.getNumActionsInCurrentTransaction(), 2);
  // One undo takes back the whole transaction, newest action first: tick 0 goes from -2 to -1 and
  // then to 0, its value in the ramp.
  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(wrapper_.frame_parameter_changes_[LOGF0_ROW], Ramp());
}

TEST_F(ParameterActions, CurveSavesRestoreEmptyOrKeepByMode) {
  // Mode 0 brings back the saved curve on perform and on undo. Mode 1 empties the curve on perform
  // and brings the saved one back on undo. Mode 2 leaves the current curve alone both times.
  struct Case {
    std::uint64_t mode;
    bool emptiedByPerform;
    bool keptByPerform;
  };
  for (const Case c : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}}) {
    SCOPED_TRACE(c.mode);
    undo_.clearUndoHistory();
    wrapper_.frame_parameter_changes_[LOGF0_ROW] = Ramp();
    // The save takes the curve as it is now, the plain ramp. The edit that follows puts -7 at tick
    // 0, so the two can be told apart after perform.
    auto save = std::make_unique<FrameParameterSave>(wrapper_, 8, c.mode);
    std::vector<double> edited = Ramp();
    edited[0] = -7;
    wrapper_.frame_parameter_changes_[LOGF0_ROW] = edited;
    undo_.beginNewTransaction("Load");
    ASSERT_TRUE(undo_.perform(save.release()));
    const std::vector<double> performed = c.emptiedByPerform ? std::vector<double>{} : c.keptByPerform ? edited : Ramp();
    // An emptied curve stays empty: the engine gets it as nothing drawn.
    EXPECT_EQ(wrapper_.frame_parameter_changes_[LOGF0_ROW], performed);
    EXPECT_EQ(ViewOf(wrapper_.singer_).parameters.at(8).empty(), c.emptiedByPerform);
    ASSERT_TRUE(undo_.undo());
    EXPECT_EQ(wrapper_.frame_parameter_changes_[LOGF0_ROW], c.keptByPerform ? edited : Ramp());
  }
}

class TimingActions : public ParameterActions {
 protected:
  std::vector<double> Timing() {
    std::vector<double> timing;
    // With false this gives the timing in use, including what the user has moved.
    wrapper_.GetElapsedTimeParameter(timing, false);
    return timing;
  }
};

TEST_F(TimingActions, ATimingChangeBringsBackTheCurvesOfItsMakingBothWays) {
  const std::vector<double> before = Timing();
  wrapper_.frame_parameter_changes_[LOGF0_ROW] = Ramp();
  const std::vector<double> made = wrapper_.frame_parameter_changes_[LOGF0_ROW];
  std::vector<double> moved{before[7] + 0.01};
  // Made while the ramp is in place; the flat curve of 3.0 set next must give way to the ramp when
  // the action is performed.
  auto change = std::make_unique<DurationParameterChange>(wrapper_, moved, 7, true);
  wrapper_.frame_parameter_changes_[LOGF0_ROW] = std::vector<double>(size_, 3.0);

  undo_.beginNewTransaction("Change Timing");
  ASSERT_TRUE(undo_.perform(change.release()));
  EXPECT_NEAR(Timing()[7], before[7] + 0.01, 1e-9);
  EXPECT_EQ(wrapper_.frame_parameter_changes_[LOGF0_ROW], made);
  // A different flat curve shows that undo, too, writes the curves from the action's making and
  // not those from just before perform.
  wrapper_.frame_parameter_changes_[LOGF0_ROW] = std::vector<double>(size_, 4.0);
  ASSERT_TRUE(undo_.undo());
  // Compared exactly, while the moved time above has a small tolerance: undo has to return the old
  // numbers themselves.
  EXPECT_EQ(Timing(), before);
  EXPECT_EQ(wrapper_.frame_parameter_changes_[LOGF0_ROW], made);

  undo_.clearUndoHistory();
  // Both values of the last argument have to survive the full cycle; the second run starts from
  // the track the first one restored.
  ExpectUndoRedoUndo(wrapper_, undo_, std::make_unique<DurationParameterChange>(wrapper_, moved, 7, true));
  ExpectUndoRedoUndo(wrapper_, undo_, std::make_unique<DurationParameterChange>(wrapper_, moved, 7, false));
}

TEST_F(TimingActions, ARefusedTimingLeavesCurvesAndHistoryAlone) {
  const std::vector<double> before = Timing();
  wrapper_.frame_parameter_changes_[LOGF0_ROW] = Ramp();
  // Holds the ramp, while the wrapper goes on to the flat curve of 3.0. If the refused perform
  // left its stored curves behind, the ramp would show up in the check.
  auto change = std::make_unique<DurationParameterChange>(wrapper_, std::vector<double>{before[7] + 0.01}, 7, true);
  const std::vector<double> edited(size_, 3.0);
  wrapper_.frame_parameter_changes_[LOGF0_ROW] = edited;
  RefuseNextCall("SetParameters");
  undo_.beginNewTransaction("Change Timing");
  EXPECT_FALSE(undo_.perform(change.release()));
  EXPECT_EQ(wrapper_.frame_parameter_changes_[LOGF0_ROW], edited);
  EXPECT_FALSE(undo_.canUndo());
}

TEST_F(TimingActions, AStretchBeyondTheTimingResendsItUnchanged) {
  const std::vector<double> before = Timing();
  const size_t calls = FakeEngine::Get().Calls().size();
  undo_.beginNewTransaction("Change Timing");
  // The start is one past the last time, so the value 1.0 has no place and is dropped. The action
  // still succeeds, sends the curves again and leaves a step to undo.
  ASSERT_TRUE(undo_.perform(new DurationParameterChange(wrapper_, {1.0}, before.size(), false)));
  EXPECT_EQ(Timing(), before);
  EXPECT_EQ(CurvesSentSince(calls), ALL_CURVES);
  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(Timing(), before);
}

// Counts the ratio notices and keeps the last one.
struct RatioListener : DWSingerWrapper::VoiceListener {
  void VoiceChanged(juce::ValueTree, juce::ValueTree) override {}
  void VoiceHashCheckStarted() override {}
  void VoiceHashCheckCompleted(bool) override {}
  void GlobalInterpolationRatioChanged(juce::ValueTree styles) override {
    ++count;
    last = styles;
  }
  int count = 0;
  juce::ValueTree last;
};

TEST_F(ParameterActions, StyleRatiosGoToTheRecordTheEngineAndTheListeners) {
  juce::ValueTree styles(TAG_EMOTION_LIST);
  for (int i = 0; i < 2; ++i) styles.appendChild(juce::ValueTree("Emotion").setProperty(ATTRIBUTE_RATIO, 0.5, nullptr), nullptr);
  wrapper_.voice_information_.appendChild(styles, nullptr);
  // The engine starts with the same two ratios as the record, so both have the same state to
  // return to.
  ASSERT_EQ(wrapper_.singer_.SetGlobalInterpolationRatio({0.5, 0.5}, false), 0u);
  RatioListener listener;
  wrapper_.voice_listeners_.add(&listener);
  // `styles` shares its data with the child in the voice record, so reading it here shows what the
  // action wrote there.
  const auto ratioOf = [&](int i) { return static_cast<double>(styles.getChild(i)[ATTRIBUTE_RATIO]); };

  // Ratios for another voice, or none, change nothing.
  for (const std::vector<double>& ratios : {std::vector<double>{0.2, 0.3, 0.5}, std::vector<double>{}}) {
    const size_t calls = FakeEngine::Get().Calls("SetGlobalInterpolationRatio").size();
    GlobalInterpolationRatioChange change(wrapper_, ratios);
    EXPECT_TRUE(change.perform());
    EXPECT_EQ(FakeEngine::Get().Calls("SetGlobalInterpolationRatio").size(), calls);
    EXPECT_EQ(ratioOf(0), 0.5);
  }

  // With the engine refusing, neither the record nor the listeners may learn of the new ratios.
  RefuseNextCall("SetGlobalInterpolationRatio");
  undo_.beginNewTransaction("Change Emotion Parameters");
  EXPECT_FALSE(undo_.perform(new GlobalInterpolationRatioChange(wrapper_, {0.8, 0.2})));
  EXPECT_EQ(ratioOf(0), 0.5);
  EXPECT_EQ(listener.count, 0);

  undo_.beginNewTransaction("Change Emotion Parameters");
  ASSERT_TRUE(undo_.perform(new GlobalInterpolationRatioChange(wrapper_, {0.9, 0.1})));
  EXPECT_EQ(listener.count, 1);
  EXPECT_EQ(static_cast<double>(listener.last.getChild(1)[ATTRIBUTE_RATIO]), 0.1);
  // Comparing two ValueTrees asks whether they share the same data, not whether the contents
  // match, so unequal means the listener got its own tree.
  EXPECT_FALSE(listener.last == styles);  // a copy
  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(ratioOf(0), 0.5);
  std::vector<double> engine;
  wrapper_.GetGlobalInterpolationRatio(engine);
  EXPECT_EQ(engine, (std::vector<double>{0.5, 0.5}));
  wrapper_.voice_listeners_.remove(&listener);
}

// Counts the property changes of a tree.
struct PropertyCounter : juce::ValueTree::Listener {
  void valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier& property) override { changed.push_back(property); }
  std::vector<juce::Identifier> changed;
};

TEST_F(ParameterActions, GlobalValuesAndTheShiftGoToTheEngineAndTheTree) {
  // Makes sure that the picture before the edit has the property with 0.0, the old value that undo
  // writes back.
  wrapper_.global_parameters_.setProperty("GlobalAlpha", 0.0, nullptr);
  PropertyCounter counter;
  wrapper_.AddListenerToGlobalParameterTree(&counter);
  ExpectUndoRedoUndo(wrapper_, undo_, std::make_unique<GlobalParameterChange>(wrapper_, GLOBAL_ALPHA, 0.0, 0.25));
  // Perform, undo, redo and undo alternate between 0.25 and 0.0. JUCE reports a property only when
  // its value really changes, and here it does all four times.
  EXPECT_EQ(counter.changed.size(), 4u);
  EXPECT_EQ(counter.changed.at(0), juce::Identifier("GlobalAlpha"));
  EXPECT_EQ(static_cast<double>(wrapper_.global_parameters_["GlobalAlpha"]), 0.0);
  EXPECT_EQ(wrapper_.GetGlobalParameter(GLOBAL_ALPHA), 0.0);
  EXPECT_EQ(FakeEngine::Get().Calls("SetGlobalAlphaShift").size(), 4u);

  GlobalParameterChange beyond(wrapper_, static_cast<DWGlobalParameterID>(5), 0.0, 1.0);
  const size_t calls = FakeEngine::Get().Calls().size();
  // For id 5 perform and undo report success without a call to the engine.
  EXPECT_TRUE(beyond.perform());
  EXPECT_TRUE(beyond.undo());
  EXPECT_EQ(FakeEngine::Get().Calls().size(), calls);

  RefuseNextCall("SetGlobalTuneShift");
  GlobalParameterChange refused(wrapper_, GLOBAL_TUNE, 0.0, 1.0);
  EXPECT_FALSE(refused.perform());
  // The value must not appear in the tree when the engine has refused it; otherwise the two would
  // disagree.
  EXPECT_FALSE(wrapper_.global_parameters_.hasProperty("GlobalTune"));
  wrapper_.RemoveListenerToGlobalParameterTree(&counter);

  ExpectUndoRedoUndo(wrapper_, undo_, std::make_unique<VocoderLogF0ShiftChange>(wrapper_, 0.0, 0.3));
  // The last call comes from the final undo, so it carries the old shift.
  EXPECT_EQ(FakeEngine::Get().Calls("SetVocoderLogF0Shift").back().numbers, std::vector<double>{0.0});
}

TEST_F(ParameterActions, AVoiceChangeKeepsTheShiftAndUndoesToNoVoice) {
  TestWrapper voiceless(reporter_);
  // Set before any voice is loaded, so the first voice change has to send the shift to the engine
  // itself.
  voiceless.vocoder_log_f0_shift_ = 0.3;
  const juce::ValueTree first = InstallVoice("a.voice", "1.0");
  undo_.beginNewTransaction("Load Voice");
  ASSERT_TRUE(undo_.perform(new VoiceChange(voiceless, first)));
  EXPECT_EQ(voiceless.voice_information_[ATTRIBUTE_VOICE_FILE_NAME].toString(), "a.voice");
  EXPECT_EQ(voiceless.GetVocoderLogF0Shift(), 0.3);
  EXPECT_EQ(FakeEngine::Get().Calls("SetVocoderLogF0Shift").back().numbers, std::vector<double>{0.3});

  const juce::ValueTree second = InstallVoice("b.voice", "1.0");
  undo_.beginNewTransaction("Load Voice");
  ASSERT_TRUE(undo_.perform(new VoiceChange(voiceless, second)));
  EXPECT_EQ(voiceless.voice_information_[ATTRIBUTE_VOICE_FILE_NAME].toString(), "b.voice");
  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(voiceless.voice_information_[ATTRIBUTE_VOICE_FILE_NAME].toString(), "a.voice");
  EXPECT_EQ(voiceless.GetVocoderLogF0Shift(), 0.3);
  ASSERT_TRUE(undo_.undo());
  // The first action was performed with no voice present, so undoing it has to leave an invalid
  // record.
  EXPECT_FALSE(voiceless.voice_information_.isValid());
  ASSERT_TRUE(undo_.redo());
  EXPECT_EQ(voiceless.voice_information_[ATTRIBUTE_VOICE_FILE_NAME].toString(), "a.voice");

  // A refused voice leaves no step.
  undo_.beginNewTransaction("Load Voice");
  // canUndo could not show a difference, because the step for a.voice is still in the history; the
  // stored units would grow if the refused action were kept.
  const int steps = undo_.getNumberOfUnitsTakenUpByStoredCommands();
  // The files are installed as version 1.0 and then the record is changed to 9, so it names a
  // voice that is not on disk.
  EXPECT_FALSE(undo_.perform(new VoiceChange(voiceless, InstallVoice("c.voice", "1.0").setProperty(ATTRIBUTE_VOICE_VERSION, "9", nullptr))));
  EXPECT_EQ(undo_.getNumberOfUnitsTakenUpByStoredCommands(), steps);
  // The thread works for this wrapper, so it has to end before the wrapper goes out of scope; -1
  // waits without a time limit.
  if (voiceless.voice_hash_check_thread_ != nullptr) voiceless.voice_hash_check_thread_->waitForThreadToExit(-1);
}

}  // namespace
}  // namespace dwtest

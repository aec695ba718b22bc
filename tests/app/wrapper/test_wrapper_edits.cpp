#include <functional>

#include "app/wrapper/edit_names.h"
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

// What an undo step must bring back: song, timing, curves, global values, style ratios and the engine's values.
struct EditPicture {
  juce::String song;
  std::vector<double> timing;
  std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()> curves;
  juce::String globals;
  juce::String voice;
  std::vector<double> engineTiming;
  std::map<unsigned long, std::vector<double>> engineCurves;
  double shift = 0.0;

  static EditPicture Of(TestWrapper& wrapper) {
    EditPicture picture;
    for (EventTrack* track : std::initializer_list<EventTrack*>{wrapper.GetScore().tempo_track_, wrapper.GetScore().key_track_,
                                                                &wrapper.GetScore().dynamics_track_,
                                                                &wrapper.GetScore().note_track_}) {
      picture.song += track->events_.toXmlString();
    }
    wrapper.GetElapsedTimeParameter(picture.timing, false);
    picture.curves = wrapper.frame_parameter_changes_;
    picture.globals = wrapper.global_parameters_.toXmlString();
    picture.voice = wrapper.voice_information_.toXmlString();
    picture.engineTiming = ViewOf(wrapper.singer_).timing;
    picture.engineCurves = ViewOf(wrapper.singer_).parameters;
    picture.shift = wrapper.GetVocoderLogF0Shift();
    return picture;
  }
  bool operator==(const EditPicture&) const = default;
};

class WrapperEdits : public WrapperTest {
 protected:
  void SetUp() override {
    WrapperTest::SetUp();
    ASSERT_TRUE(wrapper_.GetScore().note_track_.AddEvent(Note(3840, 960, "ab"), nullptr));
    ASSERT_TRUE(wrapper_.GetScore().dynamics_track_.AddEvent(DynamicsTrack::CreateSuddenDynamicsMark(1920, 3), nullptr));
    wrapper_.LoadVoice();
    juce::ValueTree styles(TAG_EMOTION_LIST);
    for (int i = 0; i < 2; ++i) {
      styles.appendChild(juce::ValueTree("Emotion").setProperty(ATTRIBUTE_RATIO, 0.5, nullptr), nullptr);
    }
    wrapper_.voice_information_.appendChild(styles, nullptr);
    ASSERT_EQ(wrapper_.singer_.SetGlobalInterpolationRatio({0.5, 0.5}, false), 0u);
    for (const juce::Identifier& global : global_param_attributes) {
      wrapper_.global_parameters_.setProperty(global, 0.0, nullptr);
    }
    ASSERT_TRUE(wrapper_.SetScoreToDWSinger());
    // The engine holds the timing in force as a user timing, as it does after any timing edit.
    std::vector<double> timing;
    wrapper_.GetElapsedTimeParameter(timing, true);
    ASSERT_TRUE(wrapper_.SetElapsedTimeParameterToDWSinger(timing));
    wrapper_.undo_manager_ = &undo_;
    // The changes and mark changes the wrapper tells its track of, from here on.
    recorder_.on = [this](const std::string& notice) {
      if (notice != "voice set") hooks_.push_back(notice);
    };
  }

  std::vector<double> Timing() {
    std::vector<double> timing;
    wrapper_.GetElapsedTimeParameter(timing, false);
    return timing;
  }

  TestWrapper wrapper_{reporter_};
  juce::UndoManager undo_;
  TrackChangeRecorder recorder_{wrapper_};
  std::vector<std::string> hooks_;
};

using Hooks = std::vector<std::string>;
const Hooks PLAIN{"before", "after"};
const Hooks MARKS{"before", "before mark", "after mark", "after"};

TEST_F(WrapperEdits, EachEditIsOneNamedStepThatUndoesAndRedoes) {
  struct Case {
    const char* transaction;
    std::function<void(TestWrapper&)> edit;
    Hooks hooks;
    const char* refusedOp;  // engine call to refuse; empty: none
    const char* failure;    // its problem breadcrumb; empty: none
  };
  const Case cases[] = {
      {"Change Timing", [](TestWrapper& w) {
         std::vector<double> timing;
         w.GetElapsedTimeParameter(timing, false);
         ASSERT_TRUE(w.ChangeElapsedTimeParameter({timing.at(7) + 0.01}, 7));
       }, PLAIN, "", ""},
      {"Change Pitch", [](TestWrapper& w) { ASSERT_TRUE(w.ChangeFrameParameterInCoarseTicks(8, {1, 2}, 3)); }, PLAIN,
       "", ""},
      {"Change Vibrato", [](TestWrapper& w) { w.ChangeFrameVibratoParameterInCoarseTicks(9, {1, 2}, 3, 10, {4}, 5); },
       PLAIN, "SetParameters", "Failed to change vibrato."},
      {"Change Emotion Parameters", [](TestWrapper& w) { w.ChangeGlobalInterpolationRatio({0.9, 0.1}); }, PLAIN,
       "SetGlobalInterpolationRatio", "Failed to change global interpolaion ratio"},
      {"Change Global Tune", [](TestWrapper& w) { w.ChangeGlobalParameter(GLOBAL_TUNE, 0.5); }, PLAIN,
       "SetGlobalTuneShift", "Failed to change Global Tune"},
      {"Change Tuning Pitch", [](TestWrapper& w) { w.ChangeVocoderLogF0Shift(0.25); }, PLAIN, "SetVocoderLogF0Shift",
       "Failed to change tuning pitch"},
      {"Add Tempo", [](TestWrapper& w) { ASSERT_TRUE(w.AddMark(TempoTrack::CreateTempoMark(1920, 90), false)); },
       MARKS, "", ""},
      {"Add Mark", [](TestWrapper& w) {
         ASSERT_TRUE(w.AddMarks({TempoTrack::CreateTempoMark(1920, 90), DynamicsTrack::CreateSuddenDynamicsMark(960, 2)},
                                false));
       }, MARKS, "", ""},
      {"Change Key Signature", [](TestWrapper& w) { ASSERT_TRUE(w.ChangeMark(0, KeyTrack::CreateKeyMark(0, 0, 2), false)); },
       MARKS, "", ""},
      {"Change Mark", [](TestWrapper& w) {
         ASSERT_TRUE(w.ChangeMarks({0}, {TempoTrack::CreateTempoMark(0, 100)}, false));
       }, MARKS, "", ""},
      {"Delete Dynamic", [](TestWrapper& w) { ASSERT_TRUE(w.DeleteMark(1, TAG_DYNAMICS, false)); }, PLAIN, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.transaction);
    undo_.clearUndoHistory();
    hooks_.clear();
    const EditPicture before = EditPicture::Of(wrapper_);
    c.edit(wrapper_);
    EXPECT_EQ(hooks_, c.hooks);
    EXPECT_EQ(undo_.getUndoDescription(), c.transaction);
    const EditPicture after = EditPicture::Of(wrapper_);
    EXPECT_FALSE(after == before);
    ASSERT_TRUE(undo_.undo());
    EXPECT_TRUE(EditPicture::Of(wrapper_) == before);
    EXPECT_FALSE(undo_.canUndo());
    ASSERT_TRUE(undo_.redo());
    EXPECT_TRUE(EditPicture::Of(wrapper_) == after);
    ASSERT_TRUE(undo_.undo());
    EXPECT_TRUE(EditPicture::Of(wrapper_) == before);

    if (std::string(c.refusedOp).empty()) continue;
    RefuseNextCall(c.refusedOp);
    const size_t crumbs = Breadcrumbs().size();
    c.edit(wrapper_);
    const auto problems = ProblemsSince(crumbs);
    EXPECT_NE(std::find(problems.begin(), problems.end(), std::pair<std::string, std::string>{"Problem", c.failure}),
              problems.end());
  }
}

TEST_F(WrapperEdits, RefusedInputsChangeNothing) {
  struct Case {
    const char* name;
    std::function<bool(TestWrapper&)> edit;
    const char* crumb;  // empty: none
  };
  const Case cases[] = {
      {"curve kind 11", [](TestWrapper& w) { return w.ChangeFrameParameterInCoarseTicks(11, {1}, 0); }, ""},
      {"mark without a track", [](TestWrapper& w) { return w.ChangeMark(0, juce::ValueTree("Note"), false); },
       "Invalid input"},
      {"mixed mark types", [](TestWrapper& w) {
         return w.ChangeMarks({0, 1}, {TempoTrack::CreateTempoMark(0, 90), KeyTrack::CreateKeyMark(0, 0, 1)}, false);
       }, "More than one type of TAG is included."},
      {"no marks", [](TestWrapper& w) { return w.ChangeMarks({}, {}, false); }, ""},
      {"lists of two lengths", [](TestWrapper& w) {
         return w.ChangeMarks({0, 1}, {TempoTrack::CreateTempoMark(0, 90)}, false);
       }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const EditPicture before = EditPicture::Of(wrapper_);
    const size_t crumbs = Breadcrumbs().size();
    EXPECT_FALSE(c.edit(wrapper_));
    EXPECT_TRUE(hooks_.empty());
    EXPECT_FALSE(undo_.canUndo());
    EXPECT_TRUE(EditPicture::Of(wrapper_) == before);
    const auto problems = ProblemsSince(crumbs);
    if (std::string(c.crumb).empty()) {
      EXPECT_TRUE(problems.empty());
    } else {
      EXPECT_EQ(problems, (std::vector<std::pair<std::string, std::string>>{{"Problem", c.crumb}}));
    }
  }
  // The same mark again is no edit; an id above 4 is none either.
  EXPECT_TRUE(wrapper_.ChangeMark(0, wrapper_.GetScore().tempo_track_->CreateCopyOfEvent(0), false));
  wrapper_.ChangeGlobalParameter(static_cast<DWGlobalParameterID>(5), 1.0);
  EXPECT_TRUE(hooks_.empty());
  EXPECT_FALSE(undo_.canUndo());
}

TEST_F(WrapperEdits, MarksAreDeletedHighestFirstAndOnceEach) {
  for (int clock : {960, 2880, 4800, 5760}) {
    ASSERT_TRUE(wrapper_.GetScore().dynamics_track_.AddEvent(DynamicsTrack::CreateSuddenDynamicsMark(clock, 1), nullptr));
  }
  // Marks now at 0, 960, 1920, 2880, 4800, 5760.
  std::vector<int> removed;
  struct Removal : juce::ValueTree::Listener {
    explicit Removal(std::vector<int>& into) : removed(into) {}
    void valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree& child, int) override {
      removed.push_back(child[ATTRIBUTE_CLOCK]);
    }
    std::vector<int>& removed;
  } listener(removed);
  wrapper_.GetScore().dynamics_track_.events_.addListener(&listener);
  ASSERT_TRUE(wrapper_.DeleteMarks({2, 3, 5, 3}, TAG_DYNAMICS, false));
  EXPECT_EQ(removed, (std::vector<int>{5760, 2880, 1920}));
  EXPECT_EQ(undo_.getUndoDescription(), "Delete Dynamic");
  wrapper_.GetScore().dynamics_track_.events_.removeListener(&listener);
}

TEST_F(WrapperEdits, AGlobalValueWithoutItsReadableOldValueUndoesToItself) {
  wrapper_.is_analyzer_valid_ = false;  // no value in force can be read
  wrapper_.ChangeGlobalParameter(GLOBAL_ALPHA, 0.5);
  EXPECT_EQ(static_cast<double>(wrapper_.global_parameters_["GlobalAlpha"]), 0.5);
  undo_.undo();
  EXPECT_EQ(static_cast<double>(wrapper_.global_parameters_["GlobalAlpha"]), 0.5);
}

TEST_F(WrapperEdits, DoremiLyricsFollowTheKey) {
  struct Case {
    const char* name;
    unsigned long mode;
    int fifths;
    unsigned long pitch;
    const char* lyric;
  };
  const Case cases[] = {
      {"D in D major", 0, 2, 62, "Do"},
      {"A in D major", 0, 2, 69, "So"},
      {"B-flat in B-flat minor", 1, -5, 70, "Do"},
  };
  wrapper_.voice_language_id_ = SingerConstants::ENGLISH;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    undo_.clearUndoHistory();
    wrapper_.GetScore().note_track_.Clear(nullptr);
    ASSERT_TRUE(wrapper_.GetScore().note_track_.AddEvent(
        NoteTrack::CreateNote(3840, 480, "la", c.pitch, 0, 0, false, false, false, true), nullptr));
    ASSERT_TRUE(wrapper_.GetScore().note_track_.AddEvent(
        NoteTrack::CreateNote(4800, 480, "la", c.pitch, 0, 0, false, false, false, false), nullptr));
    wrapper_.GetScore().note_track_.events_.getChild(0).setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, "l,a", nullptr);

    // Without doremi the lyrics stay.
    ASSERT_TRUE(wrapper_.ChangeMark(0, KeyTrack::CreateKeyMark(0, c.mode, c.fifths), false));
    EXPECT_EQ(wrapper_.GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_LYRIC].toString(), "la");
    undo_.undo();

    ASSERT_TRUE(wrapper_.ChangeMark(0, KeyTrack::CreateKeyMark(0, c.mode, c.fifths), true));
    const juce::ValueTree doremi = wrapper_.GetScore().note_track_.events_.getChild(0);
    EXPECT_EQ(doremi[ATTRIBUTE_LYRIC].toString(), juce::String(c.lyric));
    EXPECT_FALSE(doremi.hasProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME));
    EXPECT_EQ(wrapper_.GetScore().note_track_.events_.getChild(1)[ATTRIBUTE_LYRIC].toString(), "la");

    // A lyric that already is the syllable keeps its phonemes.
    juce::ValueTree(doremi).setProperty(ATTRIBUTE_PAST_ANALYZED_PHONEME, "d,o", nullptr);
    wrapper_.UpdateDoremiLyrics();
    EXPECT_EQ(doremi[ATTRIBUTE_PAST_ANALYZED_PHONEME].toString(), "d,o");
    undo_.undo();
    EXPECT_EQ(wrapper_.GetScore().note_track_.events_.getChild(0)[ATTRIBUTE_LYRIC].toString(), "la");
  }
  EXPECT_EQ(GetMusicalMarkName(TAG_SOUND), "Tempo");
  EXPECT_EQ(GetMusicalMarkName(TAG_TIME), "Time Signature");
  EXPECT_EQ(GetMusicalMarkName("Note"), "");
}

}  // namespace
}  // namespace dwtest

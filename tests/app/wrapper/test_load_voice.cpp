/*
 * Drives LoadVoice against a fake engine and voice files installed for the test. A first voice is
 * set directly and leaves no undo step; a later one is a single undoable step that carries the
 * user's timing, curve and pitch edits over; a refused one must leave the previous voice and its
 * edits in force. The fixture counts the before and after notices, and LoadEditedFirstVoice stores
 * the snapshots that ExpectEditsKept compares with, so it has to run first.
 */
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

using LoadCrumbs = std::vector<std::pair<std::string, std::string>>;

// An installed voice record that LoadVoice accepts.
juce::ValueTree Choosable(const juce::String& fileName) {
  juce::ValueTree voice = InstallVoice(fileName, "1.0");
  // LoadVoice refuses a record without a character name, so one is added to what InstallVoice
  // returns.
  voice.setProperty(ATTRIBUTE_CHARACTER_NAME, "Singer " + fileName, nullptr);
  return voice;
}

class LoadVoiceTest : public WrapperTest {
 protected:
  // The note is added without an undo manager, so the history starts empty and canUndo() can tell
  // whether a load recorded a step.
  void SetUp() override {
    WrapperTest::SetUp();
    ASSERT_TRUE(wrapper_.GetScore().note_track_.AddEvent(Note(3840, 960, "ab"), nullptr));
    wrapper_.undo_manager_ = &undo_;
    recorder_.on = [this](const std::string& notice) {
      before_ += notice == "before" ? 1 : 0;
      after_ += notice == "after" ? 1 : 0;
    };
  }
  void TearDown() override {
    // The order matters: the hash check thread is waited for without a time limit, pending
    // messages are then delivered while wrapper_ still exists, and the voice directory is deleted
    // once no check is running on its files.
    if (wrapper_.voice_hash_check_thread_ != nullptr) wrapper_.voice_hash_check_thread_->waitForThreadToExit(-1);
    DispatchPendingMessages();
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    WrapperTest::TearDown();
  }

  // First voice "a.voice", then a timing edit, a LogF0 curve and a tuning pitch.
  void LoadEditedFirstVoice() {
    ASSERT_TRUE(wrapper_.LoadVoice(Choosable("a.voice")));
    std::vector<double> timing;
    wrapper_.GetElapsedTimeParameter(timing, true);
    // A shift of 0.01 s is about 19 times the 1/1920 s that ExpectEditsKept tolerates, so a lost
    // edit cannot pass for rounding.
    timing.at(7) += 0.01;
    ASSERT_TRUE(wrapper_.SetElapsedTimeParameterToDWSinger(timing));
    wrapper_.frame_parameter_changes_[1] =
        std::vector<double>(static_cast<size_t>(wrapper_.GetSynthesizedDataSizeInCoarseTicks()), 1.0);
    ASSERT_TRUE(wrapper_.SetFrameParametersToDWSinger());
    ASSERT_EQ(wrapper_.SetVocoderLogF0Shift(0.3), 0u);
    // Taken after all three edits are in, and read through the same getter that ExpectEditsKept
    // uses.
    timing_ = Timing();
    curves_ = wrapper_.frame_parameter_changes_;
  }

  std::vector<double> Timing() {
    std::vector<double> timing;
    wrapper_.GetElapsedTimeParameter(timing, false);
    return timing;
  }

  juce::String VoiceName() const { return wrapper_.voice_information_[ATTRIBUTE_VOICE_FILE_NAME].toString(); }

  // The first voice's edits are in force, in the wrapper and in the engine; a carried-over timing may lie a clock
  // tick away.
  void ExpectEditsKept() {
    const std::vector<double> timing = Timing();
    ASSERT_EQ(timing.size(), timing_.size());
    for (size_t i = 0; i < timing.size(); ++i) EXPECT_NEAR(timing[i], timing_[i], 1.0 / 1920) << i;
    // Exact, unlike the loop above: whatever rounding the carry-over brings, wrapper and engine
    // have to hold the same numbers.
    EXPECT_EQ(ViewOf(wrapper_.singer_).timing, timing);
    EXPECT_EQ(wrapper_.frame_parameter_changes_, curves_);
    EXPECT_EQ(wrapper_.GetVocoderLogF0Shift(), 0.3);
  }

  // Must stay ahead of recorder_, which is built from it; being declared first, it is also
  // destroyed last.
  TestWrapper wrapper_{reporter_};
  juce::UndoManager undo_;
  TrackChangeRecorder recorder_{wrapper_};
  int before_ = 0;
  int after_ = 0;
  std::vector<double> timing_;
  std::array<std::vector<double>, FRAME_PARAM_ATTRIBUTE_TABLE.size()> curves_;
};

TEST_F(LoadVoiceTest, RecordsWithoutNamesAreRefusedBeforeAnyHook) {
  const juce::ValueTree good = Choosable("a.voice");
  juce::ValueTree noCharacter = good.createCopy();
  noCharacter.removeProperty(ATTRIBUTE_CHARACTER_NAME, nullptr);
  juce::ValueTree noFile = good.createCopy();
  noFile.removeProperty(ATTRIBUTE_VOICE_FILE_NAME, nullptr);
  juce::ValueTree wrongType("Voice");
  wrongType.copyPropertiesFrom(good, nullptr);
  // The default tree is invalid, wrongType carries the same properties under another tag, and the
  // other two lack one name each. No notice and an empty engine log show that the check comes
  // before any change.
  for (const juce::ValueTree& record : {juce::ValueTree(), wrongType, noCharacter, noFile}) {
    EXPECT_FALSE(wrapper_.LoadVoice(record));
  }
  EXPECT_EQ(before_, 0);
  EXPECT_EQ(after_, 0);
  EXPECT_TRUE(FakeEngine::Get().Calls().empty());
}

TEST_F(LoadVoiceTest, TheFirstVoiceIsSetAtOnceWithTheKeptParameters) {
  juce::ValueTree kept(TAG_PARAMETER);
  kept.setProperty(ATTRIBUTE_VOCODER_LOGF0, 0.4, nullptr);
  // With no voice loaded yet the parameters are held in pending_parameter_changes_; the first
  // successful LoadVoice applies and clears them.
  wrapper_.LoadParameterChanges(kept);
  ASSERT_TRUE(wrapper_.pending_parameter_changes_.isValid());

  ASSERT_TRUE(wrapper_.LoadVoice(Choosable("a.voice")));
  EXPECT_EQ(VoiceName(), "a.voice");
  EXPECT_EQ(wrapper_.GetVocoderLogF0Shift(), 0.4);
  EXPECT_FALSE(wrapper_.pending_parameter_changes_.isValid());
  EXPECT_FALSE(undo_.canUndo());
  EXPECT_EQ(before_, 1);
  EXPECT_EQ(after_, 1);
  const std::vector<FakeEngineCall> calls = FakeEngine::Get().Calls();
  // Both start at 0, so if the shift of 0.4 never reaches the engine, the comparison below fails
  // instead of passing by accident.
  size_t lastScore = 0, shift = 0;
  for (size_t i = 0; i < calls.size(); ++i) {
    if (calls[i].op == "SetScore") lastScore = i;
    if (calls[i].op == "SetVocoderLogF0Shift" && calls[i].numbers == std::vector<double>{0.4}) shift = i;
  }
  EXPECT_GT(shift, lastScore);  // applied after the song's analysis
}

TEST_F(LoadVoiceTest, AFirstVoiceThatFailsLeavesTheNextChoiceAFirstLoad) {
  const size_t crumbs = Breadcrumbs().size();
  // Version 1.0 is installed but the record asks for 2.0, so the load fails.
  EXPECT_FALSE(wrapper_.LoadVoice(InstallVoice("a.voice", "1.0")
                                      .setProperty(ATTRIBUTE_CHARACTER_NAME, "A", nullptr)
                                      .setProperty(ATTRIBUTE_VOICE_VERSION, "2.0", nullptr)));
  EXPECT_EQ(wrapper_.GetLastError(), "Failed to set voice.");
  EXPECT_EQ(ProblemsSince(crumbs).back(), (std::pair<std::string, std::string>{"Problem", "Failed to set voice."}));
  // The after notice comes on failure too, so a listener is not left waiting between the two.
  EXPECT_EQ(after_, 1);

  // The scripted engine failure costs one load: the same record is refused once and then accepted.
  // The empty undo history shows that this success still counts as a first load.
  FakeEngine::Get().SetStatus("AnalyzerLoad", 1, 5);
  EXPECT_FALSE(wrapper_.LoadVoice(Choosable("a.voice")));
  EXPECT_TRUE(wrapper_.LoadVoice(Choosable("a.voice")));
  EXPECT_EQ(VoiceName(), "a.voice");
  EXPECT_FALSE(undo_.canUndo());
}

TEST_F(LoadVoiceTest, ASecondVoiceIsOneStepThatKeepsTheEdits) {
  LoadEditedFirstVoice();
  ASSERT_TRUE(wrapper_.LoadVoice(Choosable("b.voice")));
  EXPECT_EQ(VoiceName(), "b.voice");
  ExpectEditsKept();
  EXPECT_EQ(undo_.getUndoDescription(), "Load Voice");

  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(VoiceName(), "a.voice");
  ExpectEditsKept();
  // A single undo empties the history: the voice and its carried-over edits share one step, and
  // the first load recorded none.
  EXPECT_FALSE(undo_.canUndo());
  ASSERT_TRUE(undo_.redo());
  EXPECT_EQ(VoiceName(), "b.voice");
  ExpectEditsKept();
  ASSERT_TRUE(undo_.undo());
  EXPECT_EQ(VoiceName(), "a.voice");
  ExpectEditsKept();
}

TEST_F(LoadVoiceTest, ARefusedSecondVoiceBringsThePreviousOneBack) {
  struct Case {
    const char* name;
    std::function<juce::ValueTree()> record;
    std::function<void()> script;
  };
  // Records come from functions so that each file is installed in its own round. The engine's
  // refusal is armed after the record is built and covers one call, which leaves the engine free
  // to take a.voice back.
  const Case cases[] = {
      {"missing file", [] { return Choosable("c.voice").setProperty(ATTRIBUTE_VOICE_VERSION, "9.0", nullptr); }, [] {}},
      {"newer editor needed",
       [] { return Choosable("c.voice").setProperty(ATTRIBUTE_ACTIVE_AFTER_THIS_VERSION, "99.0", nullptr); }, [] {}},
      {"engine refuses the voice", [] { return Choosable("c.voice"); },
       [] { RefuseNextCall("VoiceLoad"); }},
  };
  LoadEditedFirstVoice();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const juce::ValueTree record = c.record();
    c.script();
    const size_t crumbs = Breadcrumbs().size();
    EXPECT_FALSE(wrapper_.LoadVoice(record));
    EXPECT_EQ(ProblemsSince(crumbs).back(),
              (std::pair<std::string, std::string>{"Problem", "Failed to load voice: c.voice"}));
    EXPECT_EQ(VoiceName(), "a.voice");
    EXPECT_TRUE(ViewOf(wrapper_.singer_).initialized);
    // The entry for this instance has to name the restored voice, not the refused c.voice.
    EXPECT_EQ(wrapper_.GetVoicesInUse().at(wrapper_.GetInstanceId()).getFileName(), "a.voice");
    ExpectEditsKept();
    EXPECT_FALSE(undo_.canUndo()) << "a refused voice records nothing";
  }
  // Choosing the first voice again keeps its edits too.
  ASSERT_TRUE(wrapper_.LoadVoice(Choosable("a.voice")));
  ExpectEditsKept();
}

TEST_F(LoadVoiceTest, ALoadedVoiceWithoutAnalyserIsRefused) {
  LoadEditedFirstVoice();
  // The refusal has to come before anything changes, so both the voice name and the undo history
  // stay as they were.
  wrapper_.is_analyzer_valid_ = false;
  EXPECT_FALSE(wrapper_.LoadVoice(Choosable("b.voice")));
  EXPECT_EQ(wrapper_.GetLastError(), "Analyzer is not valid");
  EXPECT_EQ(VoiceName(), "a.voice");
  EXPECT_FALSE(undo_.canUndo());
}

}  // namespace
}  // namespace dwtest

/*
 * Hands voice records to SetVoice and checks which are accepted, in what order the engine is
 * called, and what ends up in the record, the map of voices in use, the listeners and the
 * breadcrumbs. Records come from voices installed on disk, and the tests then change single
 * properties so that the record and the files disagree. The file check runs on its own thread
 * after a successful load, so its result can be read once FinishCheck has waited for it. The fake
 * engine's log outlives a wrapper, so the loops that read it per case reset it first.
 */
#include "tests/app/wrapper/wrapper_test_rig.h"

namespace dwtest {
namespace {

using Crumbs = std::vector<std::pair<std::string, std::string>>;

class SetVoiceTest : public WrapperTest {
 protected:
  void TearDown() override {
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
    WrapperTest::TearDown();
  }

  static juce::ValueTree Install(const juce::String& fileName, const juce::String& version,
                                 const juce::String& library = {}) {
    return InstallVoice(fileName, version, library);
  }

  // Lets the voice-file check of the wrapper finish.
  static void FinishCheck(TestWrapper& wrapper) {
    // The wait comes first: the result reaches the listeners through the message queue, and
    // dispatching earlier could find the queue still empty.
    if (wrapper.voice_hash_check_thread_ != nullptr) wrapper.voice_hash_check_thread_->waitForThreadToExit(-1);
    DispatchPendingMessages();
  }
};

TEST_F(SetVoiceTest, RefusesRecordsThatDoNotNameAnInstalledUsableVoice) {
  struct Case {
    const char* name;
    // A function and not a finished record, because the installation has to happen inside the
    // loop, after the files of the case before were deleted.
    std::function<juce::ValueTree()> record;
    Crumbs crumbs;
  };
  const Crumbs invalid{{"Problem", "voice_information is invalid"}};
  const Crumbs missing{{"Problem", "voice file is not exist"}};
  const Crumbs old{{"Problem", "Editor version is old."}};
  // Changes the record and not the installed files; that is how a voice installed as 1.0 can be
  // asked for as 2.0.
  auto with = [](juce::ValueTree voice, const juce::Identifier& name, const juce::var& value) {
    voice.setProperty(name, value, nullptr);
    return voice;
  };
  // The cases fall into three groups by the problem they report. A name or version that is empty,
  // starts with a dot or leads to a parent folder is invalid in itself. A well-formed one whose
  // files are absent, or whose library has another hash, counts as a missing file. The last two
  // ask for a newer editor.
  const Case cases[] = {
      {"leading dot", [&] { return Install(".voice", "1.0"); }, invalid},
      {"no version", [&] { return with(Install("a.voice", "1.0"), ATTRIBUTE_VOICE_VERSION, ""); }, invalid},
      {"parent folder in the name", [&] { return with(Install("a.voice", "1.0"), ATTRIBUTE_VOICE_FILE_NAME, "../x"); },
       invalid},
      {"parent folder as version", [&] { return with(Install("a.voice", "1.0"), ATTRIBUTE_VOICE_VERSION, ".."); },
       invalid},
      {"library outside", [&] { return with(Install("a.voice", "1.0"), ATTRIBUTE_VOICE_LIB_FILE_NAME, "../l.so"); },
       invalid},
      {"voice missing", [&] { return with(Install("a.voice", "1.0"), ATTRIBUTE_VOICE_VERSION, "2.0"); }, missing},
      {"library missing", [&] { return with(Install("a.voice", "1.0"), ATTRIBUTE_VOICE_LIB_FILE_NAME, "l.so"); },
       missing},
      {"library changed", [&] { return with(Install("a.voice", "1.0", "l.so"), ATTRIBUTE_VOICE_LIB_HASH, "0"); },
       missing},
      {"1.12.3", [&] { return with(Install("a.voice", "1.0"), ATTRIBUTE_ACTIVE_AFTER_THIS_VERSION, "1.12.3"); }, old},
      {"1.13", [&] { return with(Install("a.voice", "1.0"), ATTRIBUTE_ACTIVE_AFTER_THIS_VERSION, "1.13"); }, old},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine::Get().Reset();
    TestWrapper wrapper(reporter_);
    juce::SharedResourcePointer<AllSelectedVoicesMap> voices;
    // Plays a voice loaded earlier. The shared pointer gives the same map the wrapper reads, so
    // the check below shows that a refusal also removes an old entry.
    voices->SetVoice(wrapper.GetInstanceId(), juce::File("/earlier.voice"));
    const size_t crumbs = Breadcrumbs().size();
    EXPECT_FALSE(wrapper.SetVoice(c.record()));
    EXPECT_EQ(ProblemsSince(crumbs), c.crumbs);
    EXPECT_FALSE(wrapper.voice_information_.isValid());
    EXPECT_EQ(wrapper.GetVoicesInUse().count(wrapper.GetInstanceId()), 0u);
    EXPECT_TRUE(FakeEngine::Get().Calls("VoiceLoad").empty());  // a changed library is never opened
    EXPECT_EQ(FakeEngine::Get().Calls().back().op, "Finalize");
    // Otherwise the files of this case could satisfy a later one that needs them to be absent.
    DEFAULT_SONG_VOICE_DIR().deleteRecursively();
  }
}

TEST_F(SetVoiceTest, FindsTheVoiceFolderByTheNameBeforeTheLastDot) {
  // A name without a dot is used whole, and "a.b.voice" leads to the folder "a.b", not "a".
  for (const char* fileName : {"Singer", "a.b.voice"}) {
    for (const char* active : {"", "1.12.2.1", "1.12.2"}) {
      SCOPED_TRACE(testing::Message() << fileName << " active after " << active);
      TestWrapper wrapper(reporter_);
      juce::ValueTree voice = Install(fileName, "1.0");
      voice.setProperty(ATTRIBUTE_ACTIVE_AFTER_THIS_VERSION, active, nullptr);
      EXPECT_TRUE(wrapper.SetVoice(voice));
      FinishCheck(wrapper);
    }
  }
}

TEST_F(SetVoiceTest, LoadsInOrderAndTellsTheListeners) {
  class Heard : public DWSingerWrapper::VoiceListener {
   public:
    void VoiceChanged(juce::ValueTree voice, juce::ValueTree styles) override {
      changed.push_back(voice[ATTRIBUTE_VOICE_FILE_NAME].toString());
      styles_ = styles;
    }
    void VoiceHashCheckStarted() override {}
    void VoiceHashCheckCompleted(bool ok) override { completed.push_back(ok); }
    std::vector<juce::String> changed;
    std::vector<bool> completed;
    juce::ValueTree styles_;
  } heard;
  TestWrapper wrapper(reporter_);
  wrapper.voice_listeners_.add(&heard);
  int voiceSet = 0;
  TrackChangeRecorder recorder(wrapper);
  // The recorder passes on other notices too; they add 0, so the count is that of "voice set"
  // alone.
  recorder.on = [&voiceSet](const std::string& notice) { voiceSet += notice == "voice set" ? 1 : 0; };
  const juce::ValueTree voice = Install("a.voice", "1.0", "model.so");
  ASSERT_TRUE(wrapper.SetVoice(voice));
  std::vector<std::string> ops;
  for (const FakeEngineCall& call : FakeEngine::Get().Calls()) {
    // Repeats in a row are folded into one, so the check depends on the order of the operations
    // and not on how often, say, GetParameters is called.
    if (ops.empty() || ops.back() != call.op) ops.push_back(call.op);
  }
  const std::vector<std::string> start{"Finalize", "VoiceLoad", "Initialize", "SetSamplingFrequency", "AnalyzerLoad",
                                       "Analyze", "SetScore", "GetParameters", "GetGlobalInterpolationRatio"};
  // Has to stop the test, because the next line takes as many elements from ops as start has.
  ASSERT_GE(ops.size(), start.size());
  // Compares just the beginning; what the engine is asked after these steps is left open.
  EXPECT_EQ(std::vector<std::string>(ops.begin(), ops.begin() + static_cast<std::ptrdiff_t>(start.size())), start);
  EXPECT_EQ(FakeEngine::Get().Calls("GetParameters").front().numbers[0], 101);
  EXPECT_EQ(voiceSet, 1);
  EXPECT_EQ(heard.changed, std::vector<juce::String>{"a.voice"});
  EXPECT_TRUE(heard.styles_.isValid());
  EXPECT_TRUE(wrapper.is_analyzer_valid_);
  EXPECT_EQ(wrapper.GetVoicesInUse().at(wrapper.GetInstanceId()).getFileName(), "a.voice");
  EXPECT_TRUE(Breadcrumbs().size() >= 2);
  EXPECT_EQ(Breadcrumbs()[1], (std::pair<std::string, std::string>{"Normal", "Voice:a.voice, Lib:model.so, Ver:1.0"}));
  // The listener stays registered up to here, since the result of the file check arrives after
  // SetVoice has returned.
  FinishCheck(wrapper);
  EXPECT_EQ(heard.completed, std::vector<bool>{true});
  wrapper.voice_listeners_.remove(&heard);
}

TEST_F(SetVoiceTest, ReportsEachEngineRefusal) {
  struct Case {
    const char* name;
    const char* op;
    Crumbs crumbs;
    const char* lastError;
    bool initialized;  // the engine keeps its synthesizer
  };
  // The cases follow the order of loading, so each refusal happens one step later than the one
  // before. Each leaves two problems, and the last error repeats the first of them, except for the
  // analyser, where it is the second.
  const Case cases[] = {
      {"voice load", "VoiceLoad",
       {{"Problem", "Failed to load voice."}, {"Problem", "Filename = a.voice, result = 2"}}, "Failed to load voice.",
       false},
      {"initialise", "Initialize", {{"Problem", "Failed to initialize"}, {"Problem", "result = 2"}},
       "Failed to initialize", false},
      {"analyser", "AnalyzerLoad",
       {{"Problem", "Failed to initialize analyzer."}, {"Problem", "Faild to initialize analyzer."}},
       "Faild to initialize analyzer.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine::Get().Reset();
    // The status 2 given here is the number that appears as "result = 2" in the breadcrumbs.
    FakeEngine::Get().SetStatus(c.op, 1, 2);
    TestWrapper wrapper(reporter_);
    // Set by hand so that the analyser case proves the flag is cleared; a flag that was false from
    // the start would prove nothing.
    wrapper.is_analyzer_valid_ = true;
    const size_t crumbs = Breadcrumbs().size();
    EXPECT_FALSE(wrapper.SetVoice(Install("a.voice", "1.0")));
    EXPECT_EQ(ProblemsSince(crumbs), c.crumbs);
    EXPECT_EQ(wrapper.GetLastError(), c.lastError);
    EXPECT_FALSE(wrapper.voice_information_.isValid());
    EXPECT_EQ(wrapper.GetVoicesInUse().count(wrapper.GetInstanceId()), 0u);
    EXPECT_EQ(ViewOf(wrapper.singer_).initialized, c.initialized);
    // The other two refusals come before the analyser is loaded, so nothing is said about the flag
    // there.
    if (std::string(c.op) == "AnalyzerLoad") {
      EXPECT_FALSE(wrapper.is_analyzer_valid_);
    }
  }
}

TEST_F(SetVoiceTest, NormalisesStyleRatiosAndKeepsLabels) {
  struct Case {
    const char* name;
    std::vector<double> ratios;
    std::vector<double> expected;
  };
  // Ratios are divided by their sum: 2 and 2 add up to 4 and become 0.5 each. A sum of 0 cannot be
  // divided by, so the first style gets 1 and the rest stay 0.
  const Case cases[] = {
      {"2 and 2", {2, 2}, {0.5, 0.5}}, {"0 and 0", {0, 0}, {1, 0}}, {"1", {1.0}, {1.0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestWrapper wrapper(reporter_);
    juce::ValueTree voice = Install("a.voice", "1.0");
    juce::ValueTree styles(TAG_EMOTION_LIST);
    for (size_t i = 0; i < c.ratios.size(); ++i) {
      juce::ValueTree style(TAG_EMOTION);
      // Just the first style has a label. The second must get one from its position, counted from
      // 1, which gives "Style2".
      if (i == 0) style.setProperty(ATTRIBUTE_LABEL, "Bright", nullptr);
      style.setProperty(ATTRIBUTE_RATIO, c.ratios[i], nullptr);
      styles.appendChild(style, nullptr);
    }
    voice.appendChild(styles, nullptr);
    ASSERT_TRUE(wrapper.SetVoice(voice));
    const juce::ValueTree settled = wrapper.voice_information_.getChildWithName(TAG_EMOTION_LIST);
    std::vector<double> ratios;
    for (const juce::ValueTree& style : settled) ratios.push_back(style[ATTRIBUTE_RATIO]);
    EXPECT_EQ(ratios, c.expected);
    EXPECT_EQ(settled.getChild(0)[ATTRIBUTE_LABEL].toString(), "Bright");
    if (settled.getNumChildren() > 1) {
      EXPECT_EQ(settled.getChild(1)[ATTRIBUTE_LABEL].toString(), "Style2");
    }
    std::vector<double> engine;
    ASSERT_EQ(wrapper.singer_.GetGlobalInterpolationRatio(engine, false), 0u);
    EXPECT_EQ(engine, c.expected);

    // A record without styles lists the engine's.
    ASSERT_TRUE(wrapper.SetVoice(Install("b.voice", "1.0")));
    const juce::ValueTree listed = wrapper.voice_information_.getChildWithName(TAG_EMOTION_LIST);
    ASSERT_EQ(listed.getNumChildren(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(listed.getChild(0)[ATTRIBUTE_LABEL].toString(), "Style1");

    // An empty list is filled where it stands: the record keeps its order.
    juce::ValueTree emptyFirst = Install("c.voice", "1.0");
    emptyFirst.appendChild(juce::ValueTree(TAG_EMOTION_LIST), nullptr);
    emptyFirst.appendChild(juce::ValueTree(TAG_SPECIAL_SYMBOL), nullptr);
    ASSERT_TRUE(wrapper.SetVoice(emptyFirst));
    // A third child would mean that a new list had been added beside the empty one.
    ASSERT_EQ(wrapper.voice_information_.getNumChildren(), 2);
    EXPECT_EQ(wrapper.voice_information_.getChild(0).getType(), TAG_EMOTION_LIST);
    EXPECT_EQ(wrapper.voice_information_.getChild(0).getNumChildren(), static_cast<int>(c.expected.size()));
    EXPECT_EQ(wrapper.voice_information_.getChild(1).getType(), TAG_SPECIAL_SYMBOL);
    FinishCheck(wrapper);
  }
}

TEST_F(SetVoiceTest, SendsOnlyGlobalValuesTheEngineLacksAndTakesTheRest) {
  TestWrapper wrapper(reporter_);
  // The engine already has 0.0 for this value, so nothing is sent. The 2.0 on the next line
  // differs from the engine's value and is sent once.
  wrapper.global_parameters_.setProperty("GlobalTune", 0.0, nullptr);
  wrapper.global_parameters_.setProperty("GlobalVibAmp", 2.0, nullptr);
  ASSERT_TRUE(wrapper.SetVoice(Install("a.voice", "1.0")));
  EXPECT_TRUE(FakeEngine::Get().Calls("SetGlobalTuneShift").empty());
  EXPECT_EQ(FakeEngine::Get().Calls("SetGlobalVibratoAmplitudeRatio").size(), 1u);
  EXPECT_EQ(wrapper.GetGlobalParameter(GLOBAL_VIBRATO_AMPLITUDE), 2.0);
  // The record had no such value before, so it is taken from the engine and not sent to it.
  EXPECT_EQ(static_cast<double>(wrapper.global_parameters_["GlobalVibFrq"]), 1.0);
  // Checks the type as well: a value that is absent or stored as text would not be a double.
  EXPECT_TRUE(wrapper.global_parameters_["GlobalHusky"].isDouble());
  FinishCheck(wrapper);
}

}  // namespace
}  // namespace dwtest

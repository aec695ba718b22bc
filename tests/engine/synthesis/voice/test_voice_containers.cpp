#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/parameters/dw_hmm_voice.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/voice/dw_neural_voice.h"
#include "engine/synthesis/voice/dw_voice_set.h"
#include "tests/engine/synthesis/neural/dw_test_library_log.h"
#include "tests/support/dw_temp_dir.h"
#include "tests/support/dw_test_voice_writer.h"

namespace dwsinger2 {
namespace {

using dwtest::TestVoiceWriter;
using Settings = TestVoiceWriter::Settings;
constexpr StatusCode OK = StatusCode::CODE_SUCCESS;
constexpr StatusCode IO = StatusCode::CODE_IO_ERROR;

// A vocoder section over the test vocoder library, changed by `changes`.
std::string LibraryVocoder(const Settings& changes = {}) {
  Settings settings = {{"NEURAL_VOCODER_TYPE", "1"}, {"SEGMENT_LENGTH", "100"},      {"FRAME_PERIOD", "240"},
                       {"SAMPLING_FREQUENCY", "48000"}, {"LIBRARY_NAME", "dw_vocoder_lib"}, {"MIN_ALPHA", "0.5"},
                       {"MAX_ALPHA", "0.6"},          {"ACOUSTIC_FEATURES", "lf0"},   {"ACOUSTIC_FEATURE_DIMENSIONS", "1"}};
  for (const auto& [key, value] : changes) settings[key] = value;
  return TestVoiceWriter::VocoderSection(settings);
}

// A voice without networks whose one feature fits the library vocoder.
TestVoiceWriter SmallVoice() {
  TestVoiceWriter voice;
  voice.Set("ACOUSTIC_FEATURES", "lf0").Set("ACOUSTIC_FEATURE_DIMENSIONS", "1");
  return voice;
}

class NeuralVoiceTest : public ::testing::Test {
 protected:
  StatusCode Load(const std::string& file) { return voice_.Load(folder_.Write("voice", file), {dwtest::TEST_LIBRARY_DIR}); }
  StatusCode Load(const std::string& file, const std::string& vocoder_file) {
    return voice_.Load(folder_.Write("voice", file), folder_.Write("vocoder", vocoder_file), {dwtest::TEST_LIBRARY_DIR});
  }

  void ExpectEmpty() {
    EXPECT_EQ(voice_.GetLabelType(), nullptr);
    EXPECT_EQ(voice_.GetLabelAnalyzer().GetFieldCount(), 0u);
    EXPECT_EQ(voice_.GetDnnVoice().GetDnnManager(), nullptr);
    EXPECT_EQ(voice_.GetHmmVoiceSetManager().GetNumModules(), 0u);
    EXPECT_EQ(voice_.GetNeuralVocoder().GetType(), NeuralVocoderType::NO_USE);
  }

  dwtest::TempDir folder_;
  NeuralVoice voice_;
};

TEST_F(NeuralVoiceTest, LoadsAVoiceWithItsVocoderSectionAndDurationSets) {
  TestVoiceWriter voice = SmallVoice();
  voice.Languages({AnalysisLanguage::JAPANESE, AnalysisLanguage::ENGLISH})
      .Set("ja_JP_HMM_DUR_CODE", "0.5")
      .LabelKind(1)
      .Vocoder(LibraryVocoder());
  // The context networks are absent, so the networks are never compared.
  ASSERT_EQ(Load(voice.File()), OK);
  EXPECT_STREQ(voice_.GetLabelType(), LabelType::TALKER);
  EXPECT_EQ(voice_.GetLabelAnalyzer().GetFieldCount(), LabelAnalyzer(LabelFormat::TALKER).GetFieldCount());
  std::vector<AnalysisLanguage> languages;
  voice_.GetLanguages(languages);
  EXPECT_EQ(languages, (std::vector{AnalysisLanguage::JAPANESE, AnalysisLanguage::ENGLISH}));
  const HmmVoiceSetManager& sets = voice_.GetHmmVoiceSetManager();
  ASSERT_EQ(sets.GetNumModules(), 2u);
  EXPECT_EQ(sets.GetLanguageModule(0)->GetLanguage(), AnalysisLanguage::JAPANESE);
  EXPECT_EQ(sets.GetLanguageModule(0)->GetRatioMatrix(), (std::vector<std::vector<double>>{{0.5}}));
  EXPECT_EQ(sets.GetLanguageModule(1)->GetRatioMatrix(), (std::vector<std::vector<double>>{{1.0}}));
  EXPECT_EQ(voice_.GetNeuralVocoder().GetType(), NeuralVocoderType::BASIC);
  voice_.Clear();
  ExpectEmpty();
}

TEST_F(NeuralVoiceTest, ABodyEndingAfterTheDurationSetsHasNoNeuralVocoder) {
  ASSERT_EQ(Load(SmallVoice().File()), OK);
  EXPECT_EQ(voice_.GetNeuralVocoder().GetType(), NeuralVocoderType::NO_USE);
  EXPECT_STREQ(voice_.GetLabelType(), LabelType::SINGER);
  EXPECT_TRUE(voice_.CheckRequirements());
  ASSERT_EQ(voice_.GetHmmVoiceSetManager().GetNumModules(), 1u);
  EXPECT_EQ(voice_.GetHmmVoiceSetManager().GetLanguageModule(0)->GetLanguage(), AnalysisLanguage::UNKNOWN);
}

TEST_F(NeuralVoiceTest, ChecksThatTheVocoderFitsTheVoice) {
  struct Case {
    const char* name;
    Settings voice;
    Settings vocoder;
    bool fits;
  };
  const Settings two_emotions = {{"EMOTION_CONTEXT_DIMENSIONS", "2"}, {"AVAILABLE_EMOTION_INDICES", "0,1"}};
  auto with = [](Settings settings, const Settings& more) {
    settings.insert(more.begin(), more.end());
    return settings;
  };
  const Case cases[] = {
      {"same gamma", {{"GAMMA", "3"}}, {{"GAMMA", "3"}}, true},
      {"other gamma", {{"GAMMA", "3"}}, {}, false},
      {"alpha ranges of the emotions cover the vocoder's",
       with(two_emotions, {{"MIN_ALPHA", "0.45,0.5"}, {"MAX_ALPHA", "0.6,0.65"}}), {}, true},
      {"alpha range narrower than the vocoder's", {{"MIN_ALPHA", "0.5"}, {"MAX_ALPHA", "0.6"}},
       {{"MIN_ALPHA", "0.45"}, {"MAX_ALPHA", "0.65"}}, false},
      {"feature and its first part", {{"ACOUSTIC_FEATURES", "lf0,lf00"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "1,1"}},
       {{"ACOUSTIC_FEATURE_DIMENSIONS", "2"}}, true},
      {"feature in numbered parts", {{"ACOUSTIC_FEATURES", "lf00,lf01"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "1,1"}},
       {{"ACOUSTIC_FEATURE_DIMENSIONS", "2"}}, true},
      {"numbered parts with a gap", {{"ACOUSTIC_FEATURES", "lf00,lf02"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "1,1"}},
       {{"ACOUSTIC_FEATURE_DIMENSIONS", "2"}}, false},
      {"feature missing from the voice", {{"ACOUSTIC_FEATURES", "mgc"}}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TestVoiceWriter voice = SmallVoice();
    for (const auto& [key, value] : c.voice) voice.Set(key, value);
    voice.Vocoder(LibraryVocoder(c.vocoder));
    EXPECT_EQ(Load(voice.File()), c.fits ? OK : IO);
    if (!c.fits) ExpectEmpty();
  }
}

TEST_F(NeuralVoiceTest, ReadsTheVocoderFromItsOwnFile) {
  ASSERT_EQ(Load(SmallVoice().File(), TestVoiceWriter::VocoderFile(3, LibraryVocoder())), OK);
  EXPECT_EQ(voice_.GetNeuralVocoder().GetType(), NeuralVocoderType::BASIC);

  struct Case {
    const char* name;
    std::string voice;
    std::string vocoder;
  };
  const Case cases[] = {
      {"vocoder file of kind 0", SmallVoice().File(), TestVoiceWriter::VocoderFile(0, LibraryVocoder())},
      {"vocoder file of kind 2", SmallVoice().File(), TestVoiceWriter::VocoderFile(2, LibraryVocoder())},
      {"voice file with vocoder bytes left", SmallVoice().Vocoder(LibraryVocoder()).File(),
       TestVoiceWriter::VocoderFile(3, LibraryVocoder())},
      {"vocoder that does not fit", SmallVoice().File(),
       TestVoiceWriter::VocoderFile(3, LibraryVocoder({{"GAMMA", "1"}}))},
      {"vocoder file cut inside its header", SmallVoice().File(), std::string(5, '\0')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Load(c.voice, c.vocoder), IO);
    ExpectEmpty();
  }
  EXPECT_EQ(voice_.Load(folder_.Write("voice", SmallVoice().File()), "", {}), IO);
}

TEST_F(NeuralVoiceTest, EveryFailureLeavesTheVoiceEmpty) {
  const std::string duration_set = TestVoiceWriter::DurationSet();
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"header kind 3", SmallVoice().LabelKind(3).File()},
      {"file shorter than its header", std::string(6, '\0')},
      {"refused voice record", SmallVoice().Set("DUR_EXTENSION_TYPE", "spread").File()},
      {"duration set that does not load", SmallVoice().DurationSets({TestVoiceWriter::DurationSet("no voice")}).File()},
      {"body ending inside the duration set", SmallVoice().FileCutBy(duration_set.size() / 2)},
      // Reading the duration sets throws at the end of the body, after the voice record has loaded.
      {"body ending after the voice record", SmallVoice().DurationSets({}).File()},
      {"refused vocoder section", SmallVoice().Vocoder(LibraryVocoder({{"NEURAL_VOCODER_TYPE", "3"}})).File()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Load(SmallVoice().Languages({AnalysisLanguage::KOREAN}).File()), OK);
    EXPECT_EQ(Load(c.file), IO);
    ExpectEmpty();
  }
  EXPECT_EQ(voice_.Load("", {}), IO);
  EXPECT_EQ(voice_.Load(folder_.File("missing"), {}), IO);
}

TEST_F(NeuralVoiceTest, GivesNoSynthesizerForARefusedConfiguration) {
  ASSERT_EQ(Load(SmallVoice().File()), OK);
  Configuration refused;
  refused.Set("SYNTHESIZER_FORCED_FRAME_PARAMETERS", "yes");
  EXPECT_EQ(voice_.CreateSynthesizer(refused), nullptr);
}

TEST(VoiceSetTest, TakesTheLabelFormatOfItsFiles) {
  dwtest::TempDir folder;
  const std::string singer = folder.Write("singer", TestVoiceWriter::HmmVoice("HTS_SVSS_1.0"));
  const std::string japanese = folder.Write("japanese", TestVoiceWriter::HmmVoice("HTS_TTS_JPN"));
  const std::string talker = folder.Write("talker", TestVoiceWriter::HmmVoice("HTS_TTS_KOR"));
  const std::string unknown = folder.Write("unknown", TestVoiceWriter::HmmVoice("HTK"));
  const std::string whole = TestVoiceWriter::HmmVoice();
  const std::string cut = folder.Write("cut", whole.substr(0, whole.size() - 4));
  // Its models throw while loading, after the heads have set the label format.
  const std::string short_models = folder.Write("short", TestVoiceWriter::HmmVoice("HTS_SVSS", 3));
  VoiceSet set;
  ASSERT_EQ(set.Load({singer, singer}), OK);
  EXPECT_STREQ(set.GetLabelType(), LabelType::SINGER);
  EXPECT_EQ(set.GetLabelAnalyzer().GetFieldCount(), LabelAnalyzer(LabelFormat::SINGER).GetFieldCount());
  EXPECT_EQ(set.GetHmmVoiceSetManager().GetLanguageModule(0)->GetVoiceSet().GetNumVoices(), 2u);
  ASSERT_EQ(set.Load({japanese}), OK);
  EXPECT_STREQ(set.GetLabelType(), LabelType::TALKER_ja_JP);
  ASSERT_EQ(set.Load({talker}), OK);
  EXPECT_STREQ(set.GetLabelType(), LabelType::TALKER);

  struct Case {
    const char* name;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {"no files", {}},
      {"Japanese and other talker labels", {japanese, talker}},
      {"unknown label format", {unknown}},
      {"missing file", {singer, folder.File("missing")}},
      {"head that loads but models that do not", {cut}},
      {"models shorter than they announce", {singer, short_models}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(set.Load(c.paths), IO);
    EXPECT_EQ(set.GetLabelType(), nullptr);
    EXPECT_EQ(set.GetHmmVoiceSetManager().GetNumModules(), 0u);
    EXPECT_EQ(set.GetLabelAnalyzer().GetFieldCount(), 0u);
  }
}

#ifdef DW_SLT_HTS_VOICE
TEST(VoiceSetTest, RefusesDebiansTalkerVoiceBesideAJapaneseOne) {
  dwtest::TempDir folder;
  const LabelAnalyzer no_format;
  HmmVoice head(no_format);
  ASSERT_TRUE(head.Load(DW_SLT_HTS_VOICE, true));
  EXPECT_EQ(head.GetGlobalOptions().fullcontext_format, "HTS_TTS_ENG");
  VoiceSet set;
  EXPECT_EQ(set.Load({DW_SLT_HTS_VOICE, folder.Write("japanese", TestVoiceWriter::HmmVoice("HTS_TTS_JPN"))}), IO);
  EXPECT_EQ(set.GetLabelType(), nullptr);
}
#endif

}  // namespace
}  // namespace dwsinger2

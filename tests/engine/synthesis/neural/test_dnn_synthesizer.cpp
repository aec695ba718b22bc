/*
 * Drives a DnnSynthesizer through opening, reading, seeking, releasing and clearing without a real
 * network. A rig joins a filled voice, an HMM voice manager, a vocoder and the synthesizer, and
 * the tests then plug in ramp nodes, spies and prefetchers through a test view. The spies of a rig
 * append to one shared log, so comparing that log checks both which calls arrived and their order.
 * Tests with background workers hold a pass at a latch, which makes the moment of overlap
 * repeatable. The remaining tests check engine setup, voice checks, feature widths, name
 * registries and the overwriter map through their return values.
 */
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/foundation/dw_string_input_stream.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_parameter_cache.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer_internal.h"
#include "engine/synthesis/neural/dw_dnn_timing_generator.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/vocoder/dw_excitation_generator.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/engine/synthesis/neural/dnn_timing_voice.h"
#include "tests/engine/synthesis/neural/dw_test_library_log.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_dnn_manager.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_hmm_voice_writer.h"
#include "tests/support/dw_latch_node.h"
#include "tests/support/dw_scripted_node.h"
#include "tests/support/dw_synthesizer_spies.h"

namespace dwsinger2 {
namespace {

using dwtest::DnnVoiceBuilder;
using dwtest::FakeLabel;
using dwtest::RampNode;
using dwtest::SpyLog;
using CacheLevel = DnnSynthesizer::CacheLevel;
using Log = std::vector<std::string>;
constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
constexpr AnalysisLanguage JA = AnalysisLanguage::JAPANESE;
constexpr AnalysisLanguage EN = AnalysisLanguage::ENGLISH;
constexpr StatusCode OK = StatusCode::CODE_SUCCESS;
constexpr StatusCode INVALID = StatusCode::CODE_INVALID_INPUT_ERROR;
// State count of the HMM voice that AddHmmVoices loads. It equals the NUM_STATES that
// ThreeEmotions sets, so the two must change together.
constexpr unsigned S = 3;

// A voice of three states and three emotions, without networks.
DnnVoiceBuilder ThreeEmotions() {
  // The three codes make three emotions, so weight lists in the tests below are padded to three
  // entries and AddHmmVoices passes three rows.
  return DnnVoiceBuilder().Set("NUM_STATES", "3").Set("EMOTION_CONTEXT_DIMENSIONS", "1").Set("EMOTION_CODE", "1;2;3");
}

// A voice whose networks fit one another: languages ja_JP and en_US, a common context network, FFNN, CNN1
// and CNN2; `drop` leaves networks out (without CNN2 the voice skips the size check the others need).
DnnVoiceBuilder Networks(const std::vector<ModelType>& drop = {}) {
  // Tells whether a network stays in the voice; an empty drop list keeps the whole set.
  const auto has = [&](ModelType type) {
    for (ModelType dropped : drop) {
      if (dropped == type) return false;
    }
    return true;
  };
  DnnVoiceBuilder voice;
  voice.Set("LANGUAGE", "ja_JP, en_US")
      .Set("PHONEME_CONTEXT_DIMENSIONS", "1")
      .Set("STATE_CONTEXT_DIMENSIONS", "1")
      .Set("FRAME_CONTEXT_DIMENSIONS", "1")
      .Set("ACOUSTIC_FEATURES", "MGC0,MGC1")
      .Set("ACOUSTIC_FEATURE_DIMENSIONS", "1,3");
  if (has(UNIQUE_CTXNN)) voice.Model(UNIQUE_CTXNN, JA, 2, 2, 400).Model(UNIQUE_CTXNN, EN, 2, 2, 400);
  // Whether this network is present decides the input width of the FFNN: 1 phoneme value, 1 state
  // value, 2 unique outputs and 1 common output make 5, and without the common one 4 remain.
  if (has(COMMON_CTXNN)) voice.Model(COMMON_CTXNN, NONE, 2, 1, 400);
  // FFNN reads the phoneme and state contexts and every context network's output.
  voice.Model(FFNN, NONE, has(COMMON_CTXNN) ? 5 : 4, 3, 400);
  voice.Model(CNN1, NONE, 4, 2, 400);
  if (has(CNN2)) voice.Model(CNN2, NONE, 6, 2, 400);
  return voice;
}

// A synthesizer over a voice and what the tests hand-build around it; every spy writes to `log`.
struct Rig {
  // With `fill` false the voice stays as constructed, which gives the tests a voice with no
  // emotions. A failed fill throws because a fatal gtest assertion cannot be used in a
  // constructor.
  explicit Rig(const DnnVoiceBuilder& builder = DnnVoiceBuilder(), bool fill = true) {
    if (fill && !(builder.Fill(voice) == OK)) throw std::runtime_error("Rig: the voice does not fill");
    // The synthesizer keeps looking at these objects after construction: tests load HMM voices and
    // the vocoder into the rig later and expect it to see them.
    synthesizer = std::make_unique<DnnSynthesizer>(voice, hmm, vocoder, analyzer);
  }

  detail::DnnSynthesizerTestView View() { return detail::DnnSynthesizerTestView(*synthesizer); }
  DnnSynthesizer& operator*() { return *synthesizer; }
  // `rig->` reaches the synthesizer while `rig.` reaches the rig itself, so a test line shows
  // which of the two it talks to.
  DnnSynthesizer* operator->() { return synthesizer.get(); }

  // One set of one HMM voice of S states, each state `mean` frames long, taking every emotion's weight.
  void AddHmmVoices(float mean = 2) {
    ConverterFromStringToInputStream stream(
        dwtest::HmmVoiceWriter::Packed({dwtest::HmmVoiceWriter::TimingVoice(S, mean)}));
    // One row per emotion, each giving weight 1 to the single voice: three emotions yield {{1},
    // {1}, {1}}. The lower bound of one row covers a voice that was not filled and so has no
    // emotions.
    const std::vector<std::vector<double>> one_voice(std::max<std::size_t>(voice.GetNumEmotions(), 1), {1.0});
    if (!hmm.AddVoiceSet(JA, analyzer, one_voice, stream))
      throw std::runtime_error("Rig: the voice set does not load");
  }
  // A ramp of one frame period per frame as the graph's output.
  RampNode& Output(std::size_t frames = 100) {
    // The synthesizer takes ownership and the raw pointer stays usable until the node is dropped,
    // so a reference returned from here must not be used after Clear or after the rig is gone.
    RampNode* ramp = View().OwnNode(std::make_unique<RampNode>(240, frames));
    View().SetOutput(ramp);
    return *ramp;
  }
  dwtest::SpyTimingGenerator& Timing() {
    auto spy = std::make_unique<dwtest::SpyTimingGenerator>(log);
    // The reference is taken before the move, because the unique_ptr is null afterwards. The spy
    // lives as long as the synthesizer keeps its timing generator.
    dwtest::SpyTimingGenerator& timing = *spy;
    View().SetTimingGenerator(std::move(spy));
    return timing;
  }
  void Releaser(CacheLevel level, const std::string& name) {
    View().AddReleaser(level, releasers.emplace_back(name, log));
  }
  void Async(const std::string& name) { View().AddAsyncGenerator(asyncs.emplace_back(name, log)); }

  LabelAnalyzer analyzer{LabelFormat::SINGER};
  // Built from `analyzer`, which therefore has to be declared first.
  DnnVoice voice{analyzer};
  HmmVoiceSetManager hmm;
  NeuralVocoder vocoder;
  SpyLog log;
  // A deque leaves references to its elements valid when emplace_back adds another one. The
  // synthesizer is handed such references, and a growing vector would move the spies away from
  // under it.
  std::deque<dwtest::SpyReleaser> releasers;
  std::deque<dwtest::SpyAsyncGenerator> asyncs;
  // Declared last so that it is destroyed first: the voice, the log and the spies it refers to are
  // still alive while it shuts down.
  std::unique_ptr<DnnSynthesizer> synthesizer;
};

// Two phonemes: 0 to 0.5 s and 0.5 s to an unset end.
FakeLabel TwoPhonemes() { return FakeLabel({{"xx-a+i", 0, 0.5, JA}, {"a-i+xx", 0.5, -1, JA}}); }

// Follows one label from Open to Close: times turn from seconds into frames, the graph opens on
// the synthesizer's own copy, and Close undoes both.
TEST(DnnSynthesizerTest, OpenStoresTheLabelInFramesAndOpensTheGraph) {
  Rig rig;
  RampNode& output = rig.Output();
  rig.Timing();
  const FakeLabel label = TwoPhonemes();
  ASSERT_TRUE(rig->Open(label));
  const ILabelWithTime& stored = rig->GetLabel();
  ASSERT_EQ(stored.GetNumPhonemes(), 2u);
  EXPECT_EQ(stored.GetBeginTime(0), 0.0);
  EXPECT_EQ(stored.GetEndTime(0), 100.0);  // 0.5 s at 48000 Hz and 240 samples per frame
  EXPECT_EQ(stored.GetBeginTime(1), 100.0);
  // The unset end stays -1; it is a marker and is not scaled to frames like the other times.
  EXPECT_EQ(stored.GetEndTime(1), -1.0);
  EXPECT_EQ(stored.GetLanguage(1), JA);
  // Compares addresses: the output node must see the label converted to frames, which the
  // synthesizer holds, and not the caller's label in seconds.
  EXPECT_EQ(output.OpenLabel(), &stored);
  EXPECT_EQ(rig.log, Log{"timing open"});
  // Two phonemes of five states give indices 0 to 9, so a valid entry at 9 shows that the
  // positions reach the last state.
  EXPECT_TRUE(rig.View().PdfTiming().GetTimingInfo(2 * 5 - 1).IsValid());  // five states a phoneme

  // An empty label is refused and the stored one stays.
  EXPECT_FALSE(rig->Open(FakeLabel({})));
  EXPECT_EQ(rig->GetLabel().GetNumPhonemes(), 2u);
  // The refusal comes before the current session is closed, so the output node has not been closed
  // yet.
  EXPECT_EQ(output.Closes(), 0u);

  rig.log.clear();
  rig->Close();
  // Close releases the timing generator's cache before it closes the generator.
  EXPECT_EQ(rig.log, (Log{"release timing", "timing close"}));
  EXPECT_EQ(output.Closes(), 1u);
  EXPECT_EQ(rig->GetLabel().GetNumPhonemes(), 0u);
  EXPECT_FALSE(rig.View().PdfTiming().GetTimingInfo(0).IsValid());
}

// Shows the order inside Open by letting one step fail at a time: phoneme positions, then the
// timing generator, then the output. A step after the failing one must leave no trace in the log
// or in the open count.
TEST(DnnSynthesizerTest, OpenStopsAtTheFirstRefusal) {
  struct Case {
    const char* name;
    const char* states;
    bool timing_refuses;
    bool output_refuses;
    Log log;
    std::size_t output_opens;
  };
  const Case cases[] = {
      {"phoneme positions", "0", false, false, {}, 0},
      {"timing generator", "5", true, false, {"timing open"}, 0},
      {"output", "5", false, true, {"timing open"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zero states make the phoneme positions fail; the other two rows use five states, so that
    // step passes and the refusal comes from the spy or the ramp.
    Rig rig(DnnVoiceBuilder().Set("NUM_STATES", c.states));
    RampNode& output = rig.Output();
    output.RefuseOpen(c.output_refuses);
    rig.Timing().RefuseOpen(c.timing_refuses);
    EXPECT_FALSE(rig->Open(TwoPhonemes()));
    EXPECT_EQ(rig.log, c.log);
    EXPECT_EQ(output.Opens(), c.output_opens);
  }
}

TEST(DnnSynthesizerTest, ASecondOpenClosesTheFirstAndDropsItsRatioEdits) {
  Rig rig(ThreeEmotions());
  rig.AddHmmVoices();
  // Builds the phoneme ratio that the test edits below; without this call there is none to fetch
  // from the view.
  ASSERT_EQ(rig->CreateCommonStructure(SynthesisConfiguration()), OK);
  RampNode& output = rig.Output();
  ASSERT_TRUE(rig->Open(TwoPhonemes()));
  InterpolationRatio& phonemes = *rig.View().PhonemeRatio();
  // Puts the whole weight on the second emotion. The edit belongs to the first label and must not
  // leak into the next one.
  phonemes.SetOverwritingParameters({0, 1, 0});
  ASSERT_TRUE(rig->Open(FakeLabel({{"xx-a+xx", 0, 0.25, JA}})));
  EXPECT_EQ(output.Closes(), 1u);
  // The same ratio object serves both sessions. Comparing it with an empty edit list reports no
  // difference, so the second Open has dropped the edit.
  EXPECT_FALSE(phonemes.IsOverwritingParametersUpdated({}));
  EXPECT_EQ(rig->GetLabel().GetNumPhonemes(), 1u);
  // 0.25 s at 48000 Hz and 240 samples per frame is 12000 / 240 = 50 frames.
  EXPECT_EQ(rig->GetLabel().GetEndTime(0), 50.0);
}

// Each row makes one wrong call and pins the exception text. The text does not always carry the
// name of the method called: Open can report Synthesize(), and ReadPartOfFrameWithGivenExcitation
// reports Read().
TEST(DnnSynthesizerTest, ReportsMisuseWithItsMessages) {
  struct Case {
    const char* name;
    const char* setting;  // a voice setting of the form KEY=VALUE, or ""
    // When true, the rig gets an output node, which is what makes the synthesizer count as
    // constructed.
    bool built;
    std::function<void(DnnSynthesizer&)> call;
    const char* message;
  };
  const FakeLabel label = TwoPhonemes();
  const Case cases[] = {
      {"open unbuilt", "", false, [&](DnnSynthesizer& s) { s.Open(label); }, "DnnSynthesizer::Open() Not constructed."},
      {"read unbuilt", "", false,
       [](DnnSynthesizer& s) {
         std::vector<double> frame(240);
         VectorParameterWrapper<double> out(frame.data(), 240);
         s.Read(1, out);
       },
       "DnnSynthesizer::Read() Not opened."},
      {"seek unbuilt", "", false, [](DnnSynthesizer& s) { s.Seek(0, std::ios_base::beg); },
       "DnnSynthesizer::Seek() Not opened."},
      {"position unbuilt", "", false, [](DnnSynthesizer& s) { s.GetPosition(); },
       "DnnSynthesizer::GetPosition() Not opened."},
      {"frame period unbuilt", "", false, [](DnnSynthesizer& s) { s.GetFramePeriod(); },
       "DnnSynthesizer::GetFramePeriod() Not constructed."},
      {"sampling frequency unbuilt", "", false, [](DnnSynthesizer& s) { s.GetSamplingFrequency(); },
       "DnnSynthesizer::GetSamplingFrequency() Not constructed."},
      {"no voice", "SAMPLING_FREQUENCY=0", true, [&](DnnSynthesizer& s) { s.Open(label); },
       "DnnSynthesizer::Open() No voice is loaded."},
      {"frame period 0", "FRAME_PERIOD=0", true,
       [&](DnnSynthesizer& s) {
         // The empty label is refused through the return value even with a frame period of zero,
         // so that check comes before the one that throws for the real label.
         EXPECT_FALSE(s.Open(FakeLabel({})));
         s.Open(label);
       },
       "DnnSynthesizer::Synthesize() Frame period is zero."},
      {"given excitation without vocoder", "", true,
       [](DnnSynthesizer& s) {
         double samples[4] = {};
         s.ReadPartOfFrameWithGivenExcitation(0, 0, 4, samples);
       },
       "DnnSynthesizer::Read() Not opened."},
      {"speed without timing", "", true, [](DnnSynthesizer& s) { s.SetGlobalSpeedRatio(2); },
       "DnnSynthesizer::SetGlobalSpeedRatio() Not constructed."},
      {"speed read without timing", "", true, [](DnnSynthesizer& s) { s.GetGlobalSpeedRatio(); },
       "DnnSynthesizer::GetGlobalSpeedRatio() Not constructed."},
      {"tune without timing", "", true, [](DnnSynthesizer& s) { s.SetGlobalTimingTune(0.5); },
       "DnnSynthesizer::SetGlobalTimingTune() Not constructed."},
      {"tune read without timing", "", true, [](DnnSynthesizer& s) { s.GetGlobalTimingTune(); },
       "DnnSynthesizer::GetGlobalTimingTune() Not constructed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DnnVoiceBuilder voice;
    const std::string setting = c.setting;
    // Splits at the first equals sign: FRAME_PERIOD=0 becomes the key FRAME_PERIOD and the value
    // 0. An empty setting leaves the builder's defaults.
    if (!setting.empty()) voice.Set(setting.substr(0, setting.find('=')), setting.substr(setting.find('=') + 1));
    // A sampling frequency or frame period of zero still fills the voice, otherwise the rig would
    // throw here; the synthesizer notices it when a label is opened.
    Rig rig(voice);
    if (c.built) rig.Output();
    dwtest::ExpectThrowWithText<SynthesizerException>([&] { c.call(*rig); }, c.message);
  }
  // The null overwriter stands outside the table because it throws std::invalid_argument and not
  // SynthesizerException.
  Rig rig;
  dwtest::ExpectThrowWithText<std::invalid_argument>([&] { rig.View().Overwriters().Add("C0", nullptr); },
                                                     "DnnSynthesizer::Overwriter::Set() Null pointer.");
}

// A vocoder section that loads with the test vocoder library at 24000 Hz and 256 samples per frame.
std::string BasicVocoderSection() {
  Configuration settings;
  settings.Set("NEURAL_VOCODER_TYPE", "1");
  settings.Set("SEGMENT_LENGTH", "100");
  settings.Set("FRAME_PERIOD", "256");
  settings.Set("SAMPLING_FREQUENCY", "24000");
  settings.Set("LIBRARY_NAME", "dw_vocoder_lib");
  MemoryStream stream;
  // Writes the settings in the form that a configuration section has in a stream, so the loader
  // parses them as it would a stored one.
  stream << settings;
  const std::vector<unsigned char>& bytes = stream.GetBuffer();
  // Copies the bytes into a string of their own, because the buffer belongs to the local stream.
  return std::string(bytes.begin(), bytes.end());
}

// Keeps two rates apart: what the synthesizer reports for its output may come from the neural
// vocoder, while label times stay in frames of the voice.
TEST(DnnSynthesizerTest, OutputRateFollowsTheNeuralVocoderWhileLabelsKeepTheVoiceFrames) {
  Rig plain;
  plain.Output();
  EXPECT_EQ(plain->GetFramePeriod(), 240u);
  EXPECT_EQ(plain->GetSamplingFrequency(), 48000u);

  Rig basic;
  ConverterFromStringToInputStream section(BasicVocoderSection());
  ASSERT_EQ(basic.vocoder.Load(section, {dwtest::TEST_LIBRARY_DIR}, 2), OK);
  ASSERT_EQ(basic.vocoder.GetType(), NeuralVocoderType::BASIC);
  basic.Output();
  EXPECT_EQ(basic->GetFramePeriod(), 256u);
  EXPECT_EQ(basic->GetSamplingFrequency(), 24000u);
  ASSERT_TRUE(basic->Open(TwoPhonemes()));
  // At the vocoder's rate 0.5 s would be 0.5 * 24000 / 256 = 46.875 frames. The expected 100 comes
  // from the voice's 48000 Hz and 240 samples.
  EXPECT_EQ(basic->GetLabel().GetEndTime(0), 100.0);
}

// Checks that seeking to frame 0 brings back the very same noise, and that a seek elsewhere, or
// one by a non-blocking reader, leaves the vocoder side alone.
TEST(DnnSynthesizerTest, SeekToTheStartRestartsTheVocoderSide) {
  // The input nodes are declared before the rig so that they outlive the excitation generator,
  // which refers to them. Noise matters here: frame 0 can repeat exactly only if the generator's
  // state was restarted.
  RampNode log_f0(1, 100, [](std::size_t, std::size_t) { return SYNTHESIZER_NO_DATA; });  // unvoiced: noise
  RampNode bap(22, 100, [](std::size_t, std::size_t) { return 0.0; });
  Rig rig;
  ExcitationGenerator* excitation = rig.View().OwnNode(std::make_unique<ExcitationGenerator>(
      log_f0, bap, 48000, ExcitationGenerator::SIMPLE, true, MixedExcitation::GAUSSIAN, 22));
  rig.View().SetOutput(excitation);
  // The same node serves as output and as excitation generator; this second registration tells the
  // synthesizer which node to restart.
  rig.View().SetExcitationGenerator(excitation);
  rig.View().SetVocoderFilter(std::make_unique<dwtest::SpyVocoderFilter>(rig.log));
  rig.Async("prefetcher");
  // Sits one level before the vocoder. Its name must be missing from the log after the restart,
  // which shows that edited features stay cached.
  rig.Releaser(CacheLevel::MODIFIED_ACOUSTIC_FEATURE, "edited");
  rig.Releaser(CacheLevel::VOCODER, "vocoder");
  ASSERT_TRUE(rig->Open(TwoPhonemes()));

  std::vector<double> frames(10 * 240);
  VectorParameterWrapper<double> ten(frames.data(), 240);
  // Reading ten frames moves the noise well past frame 0, so a later match with the first frame
  // cannot come from a generator that never advanced.
  ASSERT_EQ(rig->Read(10, ten), 10u);
  const std::vector<double> first(frames.begin(), frames.begin() + 240);
  rig.log.clear();

  EXPECT_EQ(rig->Seek(5, std::ios_base::beg), 5u);
  EXPECT_EQ(rig.log, Log{});
  EXPECT_EQ(rig->Seek(0, std::ios_base::beg), 0u);
  // The worker stops before the vocoder cache is released and the filter is reset, so no pass runs
  // on state that is being restarted.
  EXPECT_EQ(rig.log, (Log{"stop prefetcher", "release vocoder", "filter reset"}));
  std::vector<double> again(240);
  VectorParameterWrapper<double> one(again.data(), 240);
  ASSERT_EQ(rig->Read(1, one), 1u);
  EXPECT_EQ(again, first);

  // A real-time reader never waits for the workers to stop: its restart keeps the vocoder side.
  rig->SetBlockFlag(false);
  rig.log.clear();
  EXPECT_EQ(rig->Seek(0, std::ios_base::beg), 0u);
  EXPECT_EQ(rig.log, Log{});
}

// One releaser per level, two background workers and a timing generator, all on the rig's log.
void AddLevels(Rig& rig) {
  const CacheLevel levels[] = {CacheLevel::CONVERTED_LANGUAGE_FEATURE, CacheLevel::GENERATED_TIMING,
                               CacheLevel::MODIFIED_TIMING,            CacheLevel::GENERATED_ACOUSTIC_FEATURE,
                               CacheLevel::ORIGINAL_ACOUSTIC_FEATURE,  CacheLevel::MODIFIED_ACOUSTIC_FEATURE,
                               CacheLevel::VOCODER};
  // Names come from the enum value plus one, so the values must run from 0 to 6 in cache order for
  // From to predict the log.
  for (CacheLevel level : levels) rig.Releaser(level, "L" + std::to_string(static_cast<int>(level) + 1));
  // A second releaser on the last level shows that one level can hold several and that they run in
  // the order of registration.
  rig.Releaser(CacheLevel::VOCODER, "L7b");
  rig.Async("first");
  rig.Async("second");
}

// The releases from level `from` (1 to 7) on.
Log From(int from) {
  // From(6), for example, gives release L6, release L7 and release L7b; the extra vocoder releaser
  // comes last whatever the starting level.
  Log log;
  for (int level = from; level <= 7; ++level) log.push_back("release L" + std::to_string(level));
  log.push_back("release L7b");
  return log;
}

// The methods for single levels release caches and nothing else: the log shows neither a worker
// being stopped nor the timing generator being released. ReleaseCache is the one that does both.
TEST(DnnSynthesizerTest, EachLevelReleasesItselfAndTheLaterOnes) {
  struct Case {
    const char* name;
    void (DnnSynthesizer::*release)();
    int from;
  };
  const Case cases[] = {
      {"converted language feature", &DnnSynthesizer::ReleaseCacheAfterConvertedLanguageFeatureLevel, 1},
      {"generated timing", &DnnSynthesizer::ReleaseCacheAfterGeneratedTimingLevel, 2},
      {"modified timing", &DnnSynthesizer::ReleaseCacheAfterModifiedTimingLevel, 3},
      {"generated acoustic feature", &DnnSynthesizer::ReleaseCacheAfterGeneratedAcousticFeatureLevel, 4},
      {"original acoustic feature", &DnnSynthesizer::ReleaseCacheAfterOriginalAcousticFeatureLevel, 5},
      {"modified acoustic feature", &DnnSynthesizer::ReleaseCacheAfterModifiedAcousticFeatureLevel, 6},
      {"vocoder", &DnnSynthesizer::ReleaseCacheAfterVocoderLevel, 7},
  };
  Rig rig;
  AddLevels(rig);
  rig.Timing();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.log.clear();
    ((*rig).*c.release)();
    EXPECT_EQ(rig.log, From(c.from));
  }
  rig.log.clear();
  rig->ReleaseCache();
  // Workers are stopped in the reverse order of their registration, and before the first cache is
  // released.
  Log all{"stop second", "stop first"};
  for (const std::string& entry : From(1)) all.push_back(entry);
  all.push_back("release timing");
  EXPECT_EQ(rig.log, all);
}

// The song-wide setters stop the workers, release from the level they affect, and for speed and
// tune then pass the value to the timing generator. The weights start at level 2, speed and tune
// at level 3.
TEST(DnnSynthesizerTest, SongWideSettingsReleaseFromTheirLevel) {
  Rig rig(DnnVoiceBuilder().Set("TIMBRE_CONTEXT_DIMENSIONS", "2"));
  AddLevels(rig);
  rig.Timing();
  Log stop_then = {"stop second", "stop first"};
  const auto stopped_from = [&](int level, const Log& after) {
    Log log = stop_then;
    for (const std::string& entry : From(level)) log.push_back(entry);
    for (const std::string& entry : after) log.push_back(entry);
    return log;
  };
  // The mixing weights release always, even when they do not change.
  for (int i = 0; i < 2; ++i) {
    rig.log.clear();
    EXPECT_TRUE(rig->SetGlobalInterpolationRatio({1}));
    EXPECT_EQ(rig.log, stopped_from(2, {}));
    rig.log.clear();
    EXPECT_TRUE(rig->SetGlobalTimbreInterpolationRatio({1, 1}));
    EXPECT_EQ(rig.log, stopped_from(2, {}));
  }
  // Speed and tune release only a change.
  rig.log.clear();
  // 1.0 and 0.0 are the values already in force, so these two calls must neither stop a worker nor
  // release a cache.
  rig->SetGlobalSpeedRatio(1.0);
  rig->SetGlobalTimingTune(0.0);
  EXPECT_EQ(rig.log, Log{});
  rig->SetGlobalSpeedRatio(2.0);
  // The speed entry comes last: the timing generator gets the new value after the workers are
  // stopped and the caches from level 3 on are released.
  EXPECT_EQ(rig.log, stopped_from(3, {"speed 2.000000"}));
  EXPECT_EQ(rig->GetGlobalSpeedRatio(), 2.0);
  rig.log.clear();
  rig->SetGlobalTimingTune(-0.5);
  EXPECT_EQ(rig.log, stopped_from(3, {"tune -0.500000"}));
  EXPECT_EQ(rig->GetGlobalTimingTune(), -0.5);
}

// Given weights are padded with zeros to the number of emotions or timbres and divided by their
// sum: {2} becomes {2, 0, 0} and then {1, 0, 0}, and {1, 1, 2} becomes {0.25, 0.25, 0.5}. An empty
// or all-zero list gives equal shares.
TEST(DnnSynthesizerTest, GlobalWeightsAreCompletedAndNormalised) {
  using ::testing::DoubleNear;
  using ::testing::Pointwise;
  const double third = 1.0 / 3.0;
  struct Case {
    const char* name;
    DnnVoiceBuilder voice;
    bool fill;
    bool timbre;
    std::vector<double> weights;
    // A refused list leaves the stored weights at their initial {1}, which is why the refused rows
    // expect that value.
    bool accepted;
    std::vector<double> stored;
  };
  const Case cases[] = {
      {"none given", ThreeEmotions(), true, false, {}, true, {third, third, third}},
      {"all zero", ThreeEmotions(), true, false, {0, 0}, true, {third, third, third}},
      {"short list", ThreeEmotions(), true, false, {2}, true, {1, 0, 0}},
      {"full list", ThreeEmotions(), true, false, {1, 1, 2}, true, {0.25, 0.25, 0.5}},
      {"too many", ThreeEmotions(), true, false, {1, 2, 3, 4}, false, {1}},
      {"no voice loaded", ThreeEmotions().Set("SAMPLING_FREQUENCY", "0"), true, false, {1}, false, {1}},
      {"two timbres", DnnVoiceBuilder().Set("TIMBRE_CONTEXT_DIMENSIONS", "2"), true, true, {}, true, {0.5, 0.5}},
      {"two timbres, one weight", DnnVoiceBuilder().Set("TIMBRE_CONTEXT_DIMENSIONS", "2"), true, true, {0, 3}, true,
       {0, 1}},
      {"no timbres", DnnVoiceBuilder(), true, true, {}, false, {1}},
      {"no emotions", DnnVoiceBuilder(), false, false, {}, false, {1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.voice, c.fill);
    // This releaser tells acceptance from refusal: accepted weights release it once, refused ones
    // must not touch a cache.
    rig.Releaser(CacheLevel::GENERATED_TIMING, "timing");
    const bool accepted = c.timbre ? rig->SetGlobalTimbreInterpolationRatio(c.weights)
                                   : rig->SetGlobalInterpolationRatio(c.weights);
    EXPECT_EQ(accepted, c.accepted);
    EXPECT_EQ(rig.log, accepted ? Log{"release timing"} : Log{});
    const std::vector<double>& stored =
        c.timbre ? rig->GetGlobalTimbreInterpolationRatio() : rig->GetGlobalInterpolationRatio();
    EXPECT_THAT(stored, Pointwise(DoubleNear(1e-12), c.stored));
  }
}

// A prefetcher over `latch` as the rig's output, on a pool of one worker: the latch holds its passes.
ParameterPrefetcher<double>* LatchedOutput(Rig& rig, dwtest::LatchNode& latch) {
  // With a single worker, one pass held at the latch occupies the whole pool and no second pass
  // can run beside it.
  rig.View().TaskPool().Initialize(1);
  auto* prefetcher = rig.View().OwnNode(
      std::make_unique<ParameterPrefetcher<double>>(latch, &rig.View().TaskPool(), 240, 20));
  // Registration as an asynchronous generator is what lets the synthesizer stop, pause and wait
  // for this prefetcher.
  rig.View().AddAsyncGenerator(*prefetcher);
  rig.View().SetOutput(prefetcher);
  return prefetcher;
}

// The return value of SetBlockFlag depends on the final prefetcher: without one it echoes the
// flag, with one it is the prefetcher's answer, so passing false can return true.
TEST(DnnSynthesizerTest, BlockFlagGoesToTheFinalPrefetcher) {
  // The ramp and the latch are declared before the rig because the prefetcher inside it refers to
  // them until it is destroyed.
  RampNode ramp(240, 100);
  dwtest::LatchNode latch(ramp);
  Rig rig;
  rig.Output();
  EXPECT_FALSE(rig->SetBlockFlag(false));  // no prefetcher: the flag itself
  EXPECT_TRUE(rig->SetBlockFlag(true));

  ParameterPrefetcher<double>* prefetcher = LatchedOutput(rig, latch);
  rig.View().SetFinalPrefetcher(prefetcher);
  ASSERT_TRUE(rig->Open(TwoPhonemes()));
  rig->Seek(1, std::ios_base::beg);  // starts a pass, which the latch holds
  latch.WaitUntilEntered();
  EXPECT_TRUE(rig->SetBlockFlag(false));
  std::vector<double> frame(240);
  VectorParameterWrapper<double> out(frame.data(), 240);
  EXPECT_EQ(rig->Read(1, out), 0u);  // nothing is ready and the reader may not wait
  // The latch has to open before the blocking read below; that read waits for the worker, and the
  // worker waits for the latch.
  latch.Release();
  EXPECT_TRUE(rig->SetBlockFlag(true));
  EXPECT_EQ(rig->Read(1, out), 1u);
  // The read that returned 0 frames did not move the position, so the first frame delivered is
  // still frame 1, where the seek went.
  EXPECT_EQ(frame[0], RampNode::Ramp(1, 0));
}

TEST(DnnSynthesizerTest, DestructionWaitsForARunningPass) {
  RampNode ramp(240, 100);
  dwtest::LatchNode latch(ramp);
  auto rig = std::make_unique<Rig>();
  rig->View().TaskPool().Initialize(1);
  auto* prefetcher = rig->View().OwnNode(
      std::make_unique<ParameterPrefetcher<double>>(latch, &rig->View().TaskPool(), 240, 20));
  rig->View().AddAsyncGenerator(*prefetcher);
  rig->View().SetOutput(prefetcher);
  ASSERT_TRUE((*rig)->Open(TwoPhonemes()));
  (*rig)->Seek(1, std::ios_base::beg);
  // Without this wait the rig could be destroyed before the pass starts, and the test would not
  // cover a running one.
  latch.WaitUntilEntered();
  // Destruction runs on its own thread because it blocks on the held pass. On this thread it would
  // never return, since the latch is opened on the next line.
  std::thread destroy([&] { rig.reset(); });  // blocks until the pass ends
  latch.Release();
  destroy.join();
  EXPECT_EQ(rig, nullptr);
}

// Reading the timing, as every note edit does, never waits for a worker's pass: the pass reads the timing under
// the timing manager's lock, so it goes on meanwhile and playback keeps the frames it makes.
TEST(DnnSynthesizerTest, TheTimingReadsWhileAPassRuns) {
  RampNode ramp(240, 100);
  dwtest::LatchNode latch(ramp);
  Rig rig(ThreeEmotions());
  rig.AddHmmVoices();
  SynthesisConfiguration configuration;
  configuration.NUM_THREADS = 1;
  ASSERT_EQ(rig->CreateCommonStructure(configuration), OK);
  LatchedOutput(rig, latch);
  ASSERT_TRUE(rig->Open(TwoPhonemes()));
  // Read before any pass is held, as the reference for the read made during the pass.
  std::vector<double> idle;
  ASSERT_TRUE(rig->GetStateParameters(ParameterType::TIMING, idle));
  ASSERT_FALSE(idle.empty());
  rig->Seek(1, std::ios_base::beg);  // starts a pass, which the latch holds
  latch.WaitUntilEntered();
  std::vector<double> during;
  // The async launch policy is needed: a deferred task would not start until get(), and wait_for
  // would never report it as ready.
  auto read = std::async(std::launch::async, [&] { return rig->GetStateParameters(ParameterType::TIMING, during); });
  // A read that waits for the pass would wait for the latch: the test lets the pass go after a while either way.
  const bool answered = read.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
  // Opens the latch before the result is judged. If the read did wait for the pass, read.get()
  // below would otherwise hang and the test would not report a failure.
  latch.Release();
  EXPECT_TRUE(answered) << "the timing read waited for the pass";
  EXPECT_TRUE(read.get());
  EXPECT_EQ(during, idle);
}

// Pausing the workers, as a new label does before it takes the session, waits for the running pass and starts no
// pass until they are resumed; then the next prefetch starts one again.
TEST(DnnSynthesizerTest, PausedWorkersStartNoPassUntilResumed) {
  RampNode ramp(240, 100);
  dwtest::LatchNode latch(ramp);
  Rig rig;
  ParameterPrefetcher<double>* prefetcher = LatchedOutput(rig, latch);
  rig.View().SetFinalPrefetcher(prefetcher);
  ASSERT_TRUE(rig->Open(TwoPhonemes()));
  rig->Seek(1, std::ios_base::beg);  // starts a pass, which the latch holds
  latch.WaitUntilEntered();
  // Pausing blocks until the pass ends, so it needs a thread of its own while this one still holds
  // the latch.
  auto paused = std::async(std::launch::async, [&] { rig->PauseAsyncProcessing(); });
  EXPECT_EQ(paused.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "did not wait for the pass";
  latch.Release();
  paused.get();
  // Taken after the pause has returned, so the held pass is already counted and any further read
  // belongs to a pass started later.
  const std::size_t reads = latch.FinishedReads();
  // The seek and the prefetch both ask for new frames; while the workers are paused neither may
  // start a pass.
  rig->Seek(40, std::ios_base::beg);
  rig->Prefetch();
  // Gives a wrongly started pass time to reach the latch node, which no longer holds anything,
  // before the count is compared.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(latch.FinishedReads(), reads) << "a pass ran while paused";
  EXPECT_FALSE(rig->IsPrefetched());
  rig->ResumeAsyncProcessing();
  rig->Prefetch();
  // Returns once a pass has read from the node again; if resuming had no effect, the test would
  // hang here.
  latch.WaitForFinishedReads(reads + 1);
}

// Fills the weights, registries, releasers, workers, nodes and caches first, so that an empty
// result afterwards shows that Clear emptied them.
TEST(DnnSynthesizerTest, ClearReturnsToTheStateAfterConstruction) {
  Rig rig(ThreeEmotions().Set("TIMBRE_CONTEXT_DIMENSIONS", "2"));
  rig.AddHmmVoices();
  ASSERT_EQ(rig->CreateCommonStructure(SynthesisConfiguration()), OK);
  ASSERT_TRUE(rig->SetGlobalTimbreInterpolationRatio({0, 1}));
  RampNode& output = rig.Output();
  // Also registers the owned node by name. Clear destroys the node, so the map entry has to go
  // too, and `output` must not be used after that call.
  ASSERT_TRUE(rig->AddGeneratorToMap("LF0", output));
  ParameterCache<double>* cache =
      rig.View().OwnCache(std::make_unique<ParameterCache<double>>(&output, 240, 16));
  ASSERT_TRUE(rig->AddCacheToMap("LF0", cache));
  AddLevels(rig);
  rig.View().TaskPool().Initialize(1);

  rig->Clear();
  EXPECT_EQ(rig->GetGlobalInterpolationRatio(), std::vector<double>{1.0});
  EXPECT_EQ(rig->GetGlobalTimbreInterpolationRatio(), std::vector<double>{1.0});
  EXPECT_EQ(rig->GetGenerator("LF0"), nullptr);
  EXPECT_EQ(rig->GetCache("LF0"), nullptr);
  for (int level = 0; level < 7; ++level) {
    EXPECT_TRUE(rig.View().Releasers(static_cast<CacheLevel>(level)).empty());
  }
  EXPECT_TRUE(rig.View().AsyncGenerators().empty());
  EXPECT_EQ(rig.View().TimingGenerator(), nullptr);
  EXPECT_EQ(rig.View().PhonemeRatio(), nullptr);
  EXPECT_EQ(rig.View().OwnedNodes(), 0u);
  EXPECT_EQ(rig.View().OwnedCaches(), 0u);
  EXPECT_FALSE(rig->RealtimeSpeedControl());
  // The output node is gone, so the synthesizer counts as not constructed again and asking for its
  // rate throws.
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { rig->GetFramePeriod(); },
                                                    "DnnSynthesizer::GetFramePeriod() Not constructed.");
  // Clear stopped and released everything before it let go.
  EXPECT_EQ(rig.log.front(), "stop second");
}

// Initialize creates an engine per network of the voice and fails when a required one is missing.
// The blocks run through a full set, an absent optional network, a missing CNN2 and a language
// without its context network.
TEST(DnnSynthesizerTest, EnginesFollowTheVoiceNetworks) {
  {
    Rig rig(Networks());
    DnnSynthesizer::EngineManager engines;
    ASSERT_EQ(engines.Initialize(rig.voice), OK);
    EXPECT_NE(engines.GetEngine(UNIQUE_CTXNN, JA), nullptr);
    EXPECT_NE(engines.GetEngine(UNIQUE_CTXNN, EN), nullptr);
    EXPECT_NE(engines.GetEngine(UNIQUE_CTXNN, JA), engines.GetEngine(UNIQUE_CTXNN, EN));
    EXPECT_EQ(engines.GetEngine(UNIQUE_CTXNN, NONE), nullptr);  // no language fits language 0
    EXPECT_NE(engines.GetEngine(COMMON_CTXNN, NONE), nullptr);
    EXPECT_NE(engines.GetEngine(FFNN, NONE), nullptr);
    // A network shared by the languages is found under any of them: asking with English returns
    // the same engine as asking without a language.
    EXPECT_EQ(engines.GetEngine(FFNN, EN), engines.GetEngine(FFNN, NONE));
    EXPECT_NE(engines.GetEngine(CNN2, NONE), nullptr);
    EXPECT_EQ(engines.GetEngine(DURNN, NONE), nullptr);
    EXPECT_EQ(engines.SetEngine(rig.voice, FFNN, NONE), INVALID);  // the key is taken
    engines.Finalize();
    EXPECT_EQ(engines.GetEngine(FFNN, NONE), nullptr);
  }
  {
    // The common context network is optional.
    Rig rig(Networks({COMMON_CTXNN}));
    DnnSynthesizer::EngineManager engines;
    ASSERT_EQ(engines.Initialize(rig.voice), OK);
    EXPECT_EQ(engines.GetEngine(COMMON_CTXNN, NONE), nullptr);
    EXPECT_NE(engines.GetEngine(CNN2, NONE), nullptr);
  }
  {
    Rig rig(Networks({CNN2}));
    DnnSynthesizer::EngineManager engines;
    EXPECT_EQ(engines.Initialize(rig.voice), INVALID);
    // Engines created before the failure stay in the manager, so a failed Initialize does not mean
    // an empty one.
    EXPECT_NE(engines.GetEngine(CNN1, NONE), nullptr);
  }
  {
    // A language without its network stops before the later networks are asked for.
    Rig rig(Networks({CNN2, UNIQUE_CTXNN}).Model(UNIQUE_CTXNN, JA, 2, 2, 400));
    DnnSynthesizer::EngineManager engines;
    EXPECT_EQ(engines.Initialize(rig.voice), INVALID);
    // The voice lists Japanese and English but has a context network for Japanese alone: that
    // engine exists, and the search ends at English before the FFNN is reached.
    EXPECT_NE(engines.GetEngine(UNIQUE_CTXNN, JA), nullptr);
    EXPECT_EQ(engines.GetEngine(FFNN, NONE), nullptr);
  }
}

// A voice passes with or without a duration network, but a missing CNN2 or a language without its
// context network makes it incomplete.
TEST(DnnSynthesizerTest, CheckVoiceWantsEveryNetworkButTheDurationOne) {
  struct Case {
    const char* name;
    DnnVoiceBuilder voice;
    bool complete;
  };
  const Case cases[] = {
      {"complete, no duration network", Networks(), true},
      {"with a duration network", Networks().Model(DURNN, NONE, 2, 8, 10), true},
      {"no CNN2", Networks({CNN2}), false},
      {"no networks", DnnVoiceBuilder(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.voice);
    EXPECT_EQ(rig->CheckVoice(), c.complete);
  }
  // A language without its context network; CNN2 comes after the fill, past the size check.
  Rig rig(Networks({CNN2, UNIQUE_CTXNN}).Model(UNIQUE_CTXNN, JA, 2, 2, 400));
  // The cast relies on the builder having put a FakeDnnManager into the voice. With CNN2 added,
  // the missing English context network is the remaining reason for the refusal.
  static_cast<dwtest::FakeDnnManager*>(rig.voice.GetDnnManager())->AddModel(CNN2, NONE, 6, 2, 400);
  EXPECT_FALSE(rig->CheckVoice());
}

// Building the timing from HMM voices needs a filled voice, a loaded voice set, and settings that
// do not call for realignment: a reproducibility of 1 is accepted, while 0.5 or configured timing
// gaps are refused.
TEST(DnnSynthesizerTest, CommonStructureTimesWithTheHmmVoices) {
  struct Case {
    const char* name;
    DnnVoiceBuilder voice;
    bool fill;
    bool hmm;
    StatusCode expected;
  };
  const Case cases[] = {
      {"reproducibility exactly 1", ThreeEmotions().Set("TIMING_REPRODUCIBILITY", "1"), true, true, OK},
      {"reproducibility without realignment", ThreeEmotions().Set("TIMING_REPRODUCIBILITY", "0.5"), true, true,
       INVALID},
      {"gaps without realignment", ThreeEmotions().Set("BASIC_TIMING_GAPS", "*-a+*:2"), true, true, INVALID},
      {"no HMM voices", ThreeEmotions(), true, false, INVALID},
      {"no emotions", DnnVoiceBuilder(), false, true, INVALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(c.voice, c.fill);
    if (c.hmm) rig.AddHmmVoices();
    SynthesisConfiguration configuration;
    // Switched on so that the check of RealtimeSpeedControl below can tell a stored setting from
    // the value that Clear leaves behind.
    configuration.REALTIME_SPEED_CONTROL = true;
    EXPECT_EQ(rig->CreateCommonStructure(configuration), c.expected);
    IAdvancedTimingGenerator* timing = rig.View().TimingGenerator();
    // A refused build must leave neither a timing generator nor a releaser behind; the checks
    // further down need the generator, so these rows end here.
    if (!(c.expected == OK)) {
      EXPECT_EQ(timing, nullptr);
      EXPECT_TRUE(rig.View().Releasers(CacheLevel::MODIFIED_TIMING).empty());
      continue;
    }
    ASSERT_NE(timing, nullptr);
    EXPECT_EQ(rig.View().Releasers(CacheLevel::MODIFIED_TIMING), DnnSynthesizer::ReleaseList{timing});
    // A fresh build gives the whole weight to the first emotion. This differs from setting an
    // empty list, which shares the weight equally.
    EXPECT_EQ(rig->GetGlobalInterpolationRatio(), (std::vector<double>{1, 0, 0}));
    EXPECT_TRUE(rig->RealtimeSpeedControl());
    EXPECT_NE(rig.View().PhonemeRatio(), nullptr);
  }
}

// The timing generator and the phoneme ratio are what later nodes hold on to: a second build over
// them is refused until Clear, and the first one stays whole.
TEST(DnnSynthesizerTest, SecondCommonStructureWaitsForClear) {
  Rig rig(ThreeEmotions());
  rig.AddHmmVoices();
  ASSERT_EQ(rig->CreateCommonStructure(SynthesisConfiguration()), OK);
  IAdvancedTimingGenerator* timing = rig.View().TimingGenerator();
  InterpolationRatio* phonemes = rig.View().PhonemeRatio();
  EXPECT_EQ(rig->CreateCommonStructure(SynthesisConfiguration()), StatusCode::CODE_LOGIC_ERROR);
  EXPECT_EQ(rig.View().TimingGenerator(), timing);
  EXPECT_EQ(rig.View().PhonemeRatio(), phonemes);
  EXPECT_EQ(rig.View().Releasers(CacheLevel::MODIFIED_TIMING), DnnSynthesizer::ReleaseList{timing});
  rig->ReleaseCache();  // reaches every registered releaser
  rig->Clear();
  // Clear removed the generator and the ratio, so nothing holds on to the old ones and building is
  // allowed again.
  EXPECT_EQ(rig->CreateCommonStructure(SynthesisConfiguration()), OK);
}

// With a duration network in the voice the build succeeds without HMM voices. The generator then
// splits its caches over two levels, so an edit to the timing does not run the network again.
TEST(DnnSynthesizerTest, CommonStructureTimesWithTheDurationNetwork) {
  dwtest::DnnTimingVoice voice({});
  HmmVoiceSetManager no_hmm_voices;
  NeuralVocoder vocoder;
  DnnSynthesizer synthesizer(voice.Voice(), no_hmm_voices, vocoder, voice.Analyzer());
  ASSERT_EQ(synthesizer.CreateCommonStructure(SynthesisConfiguration()), OK);
  detail::DnnSynthesizerTestView view(synthesizer);
  auto* timing = dynamic_cast<DnnTimingGenerator*>(view.TimingGenerator());
  ASSERT_NE(timing, nullptr);
  EXPECT_EQ(view.Releasers(CacheLevel::GENERATED_TIMING), DnnSynthesizer::ReleaseList{&timing->GetNetworkCache()});
  EXPECT_EQ(view.Releasers(CacheLevel::MODIFIED_TIMING),
            DnnSynthesizer::ReleaseList{&timing->GetDecidedTimingCache()});

  view.SetOutput(view.OwnNode(std::make_unique<RampNode>(240, 100)));
  ASSERT_TRUE(synthesizer.Open(FakeLabel::FromPhonemes({"k", "a", "i"}, {0.1, 0.2, 0.3})));
  std::vector<unsigned long> ends;
  ASSERT_TRUE(timing->GetTimingParameters(ends));
  // The fake network records its segments, so the size of that list serves as a counter of the
  // work it has done.
  const std::size_t runs = voice.Network().Segments().size();
  ASSERT_GT(runs, 0u);
  synthesizer.ReleaseCacheAfterModifiedTimingLevel();
  ASSERT_TRUE(timing->GetTimingParameters(ends));
  // Releasing the modified timing drops only the decided timing; it is worked out again from the
  // cached network output, so the counter stays put.
  EXPECT_EQ(voice.Network().Segments().size(), runs);
  synthesizer.ReleaseCacheAfterGeneratedTimingLevel();  // the network runs again
  ASSERT_TRUE(timing->GetTimingParameters(ends));
  // The same label needs the same segments, so one full rerun exactly doubles the count.
  EXPECT_EQ(voice.Network().Segments().size(), 2 * runs);
}

// A name is looked up whole or as parts numbered from 0: MGC0 and MGC1 give 1 + 59 = 60. Counting
// ends at the first missing number, so MGC0 and MGC2 give 1, and an unknown name gives 0.
TEST(DnnSynthesizerTest, DimensionsAddUpNumberedParts) {
  struct Case {
    const char* name;
    const char* features;
    const char* widths;
    const char* asked;
    std::size_t expected;
  };
  const Case cases[] = {
      {"in parts", "MGC0,MGC1,LF0", "1,59,2", "MGC", 60},
      {"whole", "LF0,MGC", "2,60", "MGC", 60},
      {"parts stop at a gap", "MGC0,MGC2", "1,59", "MGC", 1},
      {"absent", "LF0", "2", "BAP", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(DnnVoiceBuilder().Set("ACOUSTIC_FEATURES", c.features).Set("ACOUSTIC_FEATURE_DIMENSIONS", c.widths));
    EXPECT_EQ(rig->GetDimensions(c.asked), c.expected);
  }
}

// Generators and caches are kept under separate names, so LF0 can be a known generator and still
// have no cache. The first entry under a name stays when a second one is refused.
TEST(DnnSynthesizerTest, RegistriesRefuseTakenAndEmptyNames) {
  RampNode node(1, 10);
  RampNode other(1, 10);
  ParameterCache<double> cache(&node, 1, 16);
  Rig rig;
  EXPECT_TRUE(rig->AddGeneratorToMap("LF0", node));
  EXPECT_FALSE(rig->AddGeneratorToMap("LF0", other));
  EXPECT_EQ(rig->GetGenerator("LF0"), &node);
  EXPECT_EQ(rig->GetGenerator("VIB"), nullptr);
  EXPECT_FALSE(rig->AddCacheToMap("C0", nullptr));
  EXPECT_FALSE(rig->AddCacheToMap("", &cache));
  EXPECT_TRUE(rig->AddCacheToMap("C0", &cache));
  // The name is taken even though it is the same cache, so registering twice is refused and not
  // treated as a repeat without effect.
  EXPECT_FALSE(rig->AddCacheToMap("C0", &cache));
  EXPECT_EQ(rig->GetCache("C0"), &cache);
  EXPECT_EQ(rig->GetCache("LF0"), nullptr);
}

TEST(DnnSynthesizerTest, TimeShiftAcceptsTypesZeroAndOne) {
  struct Case {
    const char* type;
    bool accepted;
    std::size_t shift;
  };
  const Case cases[] = {{"0", true, 0}, {"1", true, 1}, {"2", false, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    LabelAnalyzer analyzer{LabelFormat::SINGER};
    DnnVoice voice(analyzer);
    ASSERT_EQ(DnnVoiceBuilder().Set("MLSA_TIME_INTERPOLATION_TYPE", c.type).Fill(voice), OK);
    // Starts at a value that no accepted type produces, so the refused row can show that the
    // output argument is left untouched.
    std::size_t shift = 7;
    EXPECT_EQ(GetTimeShift(voice, shift), c.accepted);
    EXPECT_EQ(shift, c.shift);
  }
}

// Logs what the overwriter map hands it.
class SpyOverwriter : public IParameterOverwriter<double> {
 public:
  SpyOverwriter(std::string name, Log& log) : name_(std::move(name)), log_(log) {}

  bool IsOverwritingParameterSequenceUpdated(std::size_t dimension,
                                             const std::vector<double>* sequence) const override {
    log_.push_back(name_ + " updated? " + std::to_string(dimension) + (sequence ? " values" : " null"));
    // Returns whatever the test put into `updated_`, so a changed result shows that the map passes
    // on the overwriter's answer.
    return updated_;
  }
  void SetSubstitutionParameterSequence(std::size_t dimension, const std::vector<double>* sequence) override {
    log_.push_back(name_ + " set " + std::to_string(dimension) + (sequence ? " values" : " null"));
  }
  void ClearSubstitutionParameterSequences() override { log_.push_back(name_ + " clear"); }

  bool updated_ = true;

 private:
  std::string name_;
  // A reference, so several spies write to one log; it also lets the const method above append.
  // The log has to outlive the spies.
  Log& log_;
};

// The map forwards an edit to the overwriter registered under the name and answers false for a
// name it does not know. The log at the end shows which calls got through.
TEST(DnnSynthesizerOverwriterTest, RoutesEditsByName) {
  Log log;
  SpyOverwriter c0("C0", log);
  SpyOverwriter other("other", log);
  SpyOverwriter lf0("LF0", log);
  DnnSynthesizer::Overwriter map;
  EXPECT_TRUE(map.Add("C0", &c0));
  EXPECT_FALSE(map.Add("C0", &other));  // the first keeps the name
  EXPECT_TRUE(map.Add("LF0", &lf0));
  EXPECT_TRUE(map.HasOverwriter("C0"));
  EXPECT_FALSE(map.HasOverwriter("VIB"));

  const std::vector<double> values{1.0};
  EXPECT_TRUE(map.IsOverwritingParameterUpdated("C0", 0, &values));
  c0.updated_ = false;
  EXPECT_FALSE(map.IsOverwritingParameterUpdated("C0", 0, &values));
  EXPECT_FALSE(map.IsOverwritingParameterUpdated("VIB", 0, &values));
  EXPECT_TRUE(map.SetParameter("C0", 1, &values));
  EXPECT_FALSE(map.SetParameter("VIB", 1, &values));
  // Clearing one dimension reaches the overwriter as a set call with a null sequence, which the
  // log shows as LF0 set 0 null.
  map.ClearParameter("LF0", 0);
  map.ClearParameter("VIB", 0);
  map.ClearAllParameters();
  // Neither VIB nor the refused second overwriter for C0 appears: calls under an unknown name
  // reach nobody, and the refused one was never registered.
  EXPECT_EQ(log, (Log{"C0 updated? 0 values", "C0 updated? 0 values", "C0 set 1 values", "LF0 set 0 null",
                      "C0 clear", "LF0 clear"}));
}

}  // namespace
}  // namespace dwsinger2

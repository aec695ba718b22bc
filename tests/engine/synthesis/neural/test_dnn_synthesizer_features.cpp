/*
 * Builds the pieces of the neural synthesizer's node graph one step at a time and checks what each
 * step returns, refuses or registers. Scripted nodes with known values take the place of networks
 * where a test looks at numbers. Where it looks at structure, the steps run in build order:
 * timing, engines, context networks, first networks, then the feature structures. The results are
 * seen through the maps and lists the steps share: generators by name, caches, overwriters and the
 * releasers of each cache level. A refused step should leave these without half-built entries.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_vibrato_manager.h"
#include "engine/score/dw_label_context_extractor.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer_internal.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/engine/synthesis/neural/dnn_whole_voice.h"
#include "tests/support/dw_fake_dnn_manager.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"
#include "tests/support/dw_synthesizer_spies.h"

namespace dwsinger2 {
namespace {

using dwtest::DnnVoiceBuilder;
using dwtest::RampNode;
using Node = DnnSynthesizer::Node;
constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
constexpr StatusCode OK = StatusCode::CODE_SUCCESS;
constexpr StatusCode MISSING = StatusCode::CODE_IO_ERROR;
constexpr StatusCode INVALID = StatusCode::CODE_INVALID_INPUT_ERROR;

// A synthesizer over a voice filled from the builder.
struct Rig {
  // The voice is filled before the synthesizer is made over it. Failure throws, as googletest's
  // ASSERT macros cannot be used in a constructor.
  explicit Rig(const DnnVoiceBuilder& builder) {
    if (!(builder.Fill(voice) == OK)) throw std::runtime_error("Rig: the voice does not fill");
    synthesizer = std::make_unique<DnnSynthesizer>(voice, hmm, vocoder, analyzer);
  }
  detail::DnnSynthesizerTestView View() { return detail::DnnSynthesizerTestView(*synthesizer); }
  // The synthesizer owns the node, so the raw pointer is valid as long as the synthesizer lives.
  // In its first frame each column holds its own index, which makes moved or overwritten columns
  // visible.
  RampNode* Ramp(std::size_t width) { return View().OwnNode(std::make_unique<RampNode>(width, 10)); }

  // Spy timing and started engines, then the context networks, FFNN and CNN1; the first refusal.
  StatusCode BuildFirstNetworks() {
    // Goes first so that the networks built afterwards find a timing generator. Each later step
    // runs only if the one before succeeded, so the first refusal is what the caller sees.
    View().SetTimingGenerator(std::make_unique<dwtest::SpyTimingGenerator>(log));
    StatusCode status = View().Engines().Initialize(voice);
    if (status == OK) status = synthesizer->CreateContextNetworks();
    if (status == OK) status = synthesizer->CreateFfnnAndCnn1(SynthesisConfiguration());
    return status;
  }

  // Members are destroyed in reverse order, so the log outlasts the synthesizer and its spy
  // timing, which may still write to it. The voice, HMM set, vocoder and analyzer outlast the
  // synthesizer for the same reason.
  dwtest::SpyLog log;
  LabelAnalyzer analyzer{LabelFormat::SINGER};
  DnnVoice voice{analyzer};
  HmmVoiceSetManager hmm;
  NeuralVocoder vocoder;
  std::unique_ptr<DnnSynthesizer> synthesizer;
};

// The first frame of a node opened on a one-phoneme label.
std::vector<double> FirstFrame(Node& node, std::size_t width) {
  const dwtest::FakeLabel label({{"xx-a+xx", 0, 0.5, NONE}});
  // This helper returns a value, so ASSERT cannot be used here and failures are thrown.
  if (!node.Open(label)) throw std::runtime_error("FirstFrame: the node does not open");
  GeneratedParameters<double> frames(1, width);
  if (node.Read(1, frames) != 1) throw std::runtime_error("FirstFrame: no frame");
  const double* values = frames.FrameParameterVector(0);
  // Copied out because `frames` ends with the function.
  return std::vector<double>(values, values + width);
}

// Each step must answer null for an input it cannot use, and must do so before it creates a node
// of its own or joins a release list.
TEST(DnnSynthesizerFeaturesTest, NullInputsBuildNothing) {
  Rig rig(DnnVoiceBuilder().Set("SPEAKER_CONTEXT_DIMENSIONS", "3").Set("SPEAKER_CODE", "0.5"));
  DnnSynthesizer& s = *rig.synthesizer;
  dwtest::FakeTimingGetter timing(std::vector<std::vector<std::size_t>>{{10}});
  std::vector<DnnSynthesizer::ReleaseList> lists(1);
  const std::size_t owned = rig.View().OwnedNodes();
  EXPECT_EQ(s.CreateSpeakerContextGenerator(nullptr), nullptr);
  EXPECT_EQ(s.CreateParameterSlicer(nullptr, 3, 0, 1), nullptr);
  EXPECT_EQ(s.CreateCrossfader(nullptr, timing, 2, 200, 200, lists[0]), nullptr);
  // One missing node among several is enough to refuse the whole concatenation; so are no nodes at
  // all and a list of widths that does not match the nodes.
  EXPECT_EQ(s.CreateParameterConcatenator({rig.Ramp(1), nullptr}, {1, 1}), nullptr);
  EXPECT_EQ(s.CreateParameterConcatenator({}, {}), nullptr);
  EXPECT_EQ(s.CreateParameterConcatenator({rig.Ramp(1)}, {1, 1}), nullptr);
  EXPECT_EQ(s.CreateLanguageSelector(timing, {AnalysisLanguage::JAPANESE}, {}), nullptr);
  EXPECT_EQ(s.CreateLanguageSelector(timing, {}, {}), nullptr);
  EXPECT_EQ(s.CreateBapShifter(nullptr, rig.Ramp(1), 2, 11), nullptr);
  // The range 11 to 2 runs backwards, so it is refused although both nodes are there.
  EXPECT_EQ(s.CreateBapShifter(rig.Ramp(22), rig.Ramp(1), 11, 2), nullptr);  // refused range
  // Five ramps were handed in above: one to each concatenation that has a node, one as a huskiness
  // shift and two for the reversed range. Any further node would be a leftover of a refused step.
  EXPECT_EQ(rig.View().OwnedNodes(), owned + 5);                              // only the ramps
  EXPECT_TRUE(lists[0].empty());
}

TEST(DnnSynthesizerFeaturesTest, SpeakerCodeIsPaddedIntoItsPlace) {
  // L 1, T 2, E 2: the speaker code starts at 5.
  Rig rig(DnnVoiceBuilder()
              .Set("LF0_CONTEXT_DIMENSIONS", "1")
              .Set("TIMBRE_CONTEXT_DIMENSIONS", "2")
              .Set("EMOTION_CONTEXT_DIMENSIONS", "2")
              .Set("EMOTION_CODE", "1,0;0,1")
              .Set("SPEAKER_CONTEXT_DIMENSIONS", "3")
              .Set("SPEAKER_CODE", "0.5"));
  Node* node = rig.synthesizer->CreateSpeakerContextGenerator(rig.Ramp(9));
  ASSERT_NE(node, nullptr);
  // The widths 1 + 2 + 2 put the code at column 5. It has one value for a place of three, so
  // columns 5 to 7 become 0.5, 0, 0. The columns before and column 8 keep the ramp's values.
  EXPECT_EQ(FirstFrame(*node, 9), (std::vector<double>{0, 1, 2, 3, 4, 0.5, 0, 0, 8}));
}

// The default voice has none of these contexts or features, so each step returns the node it was
// given. Callers can chain the steps without asking which ones are active.
TEST(DnnSynthesizerFeaturesTest, SwitchedOffWritersPassTheNodeOn) {
  Rig rig{DnnVoiceBuilder()};
  DnnSynthesizer& s = *rig.synthesizer;
  dwtest::FakeTimingGetter timing(std::vector<std::vector<std::size_t>>{{10}});
  Node* ramp = rig.Ramp(2);
  EXPECT_EQ(s.CreateSpeakerContextGenerator(ramp), ramp);
  EXPECT_EQ(s.CreateEmotionContextGenerator(ramp, timing), ramp);
  EXPECT_EQ(s.CreateTimbreContextGenerator(ramp, timing), ramp);
  EXPECT_EQ(s.CreateScoreLogF0Generator(ramp, timing, LabelContextExtractor()), ramp);
  EXPECT_EQ(s.CreatePitchTuner(ramp, timing, LabelContextExtractor(), 1.0, 0), ramp);
  EXPECT_EQ(s.CreateSpectrumChanger(ramp, 0, true, 1.0), ramp);
  EXPECT_EQ(s.CreateVuvMedianFilter(ramp, 2, 1, 0, 0.5), ramp);
  EXPECT_EQ(s.CreateMcepBapConverter(ramp, 0), ramp);
  // Bands without a shift pass through, whereas a shift without bands gives null as tested above.
  EXPECT_EQ(s.CreateBapShifter(ramp, nullptr, 2, 11), ramp);
  // Over a spectrum, the changer comes in for any steps or any averaging other than 1.
  Rig spectrum(DnnVoiceBuilder().Set("ACOUSTIC_FEATURES", "MGC").Set("ACOUSTIC_FEATURE_DIMENSIONS", "4"));
  Node* mgc = spectrum.Ramp(4);
  // The steps and the averaging are switched on separately, one per call. Both results must be new
  // nodes: the ramp coming back would mean the setting was ignored.
  Node* stepped = spectrum.synthesizer->CreateSpectrumChanger(mgc, 1, true, 1.0);
  Node* averaged = spectrum.synthesizer->CreateSpectrumChanger(mgc, 0, true, 0.5);
  EXPECT_NE(stepped, nullptr);
  EXPECT_NE(stepped, mgc);
  EXPECT_NE(averaged, nullptr);
  EXPECT_NE(averaged, mgc);
}

// A crossfader keeps frames, so it has to be in the release list of its level, or an edit would
// leave old frames in it.
TEST(DnnSynthesizerFeaturesTest, CrossfaderJoinsItsReleaseList) {
  Rig rig{DnnVoiceBuilder()};
  dwtest::FakeTimingGetter timing(std::vector<std::vector<std::size_t>>{{10}});
  DnnSynthesizer::ReleaseList list;
  Node* crossfader = rig.synthesizer->CreateCrossfader(rig.Ramp(2), timing, 2, 200, 200, list);
  ASSERT_NE(crossfader, nullptr);
  ASSERT_EQ(list.size(), 1u);
  // The list stores releasers and the step returns a node. The cast brings both to the same type,
  // so that the object itself is compared.
  EXPECT_EQ(dynamic_cast<Node*>(list[0]), crossfader);
}

TEST(DnnSynthesizerFeaturesTest, BapShiftedByNegatedHuskinessStaysWithinOneAndItsRange) {
  Rig rig{DnnVoiceBuilder()};
  // 22 bands of 0.5; a huskiness shift of 0.7 on every frame.
  Node* bands = rig.View().OwnNode(std::make_unique<RampNode>(22, 10, [](std::size_t, std::size_t) { return 0.5; }));
  Node* shift = rig.View().OwnNode(std::make_unique<RampNode>(1, 10, [](std::size_t, std::size_t) { return 0.7; }));
  Node* node = rig.synthesizer->CreateBapShifter(bands, shift, 2, 11);
  ASSERT_NE(node, nullptr);
  // Bands 2 to 10 reach the cap of 1.0, since 0.5 and 0.7 together would make 1.2. Bands 0, 1 and
  // 11 to 21 lie outside the range and keep 0.5; the upper end 11 is not included.
  const std::vector<double> frame = FirstFrame(*node, 22);
  for (std::size_t i = 0; i < 22; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(frame[i], i >= 2 && i < 11 ? 1.0 : 0.5);
  }
}

// The three steps are called one after the other on the same rig, whatever the one before
// answered. The status tells an absent feature from one with an unusable width, and no refusal may
// leave a generator behind.
TEST(DnnSynthesizerFeaturesTest, StructuresRefuseMissingOrMalformedFeatures) {
  struct Case {
    const char* name;
    const char* features;
    const char* dimensions;
    StatusCode lf0;
    StatusCode husky;
    StatusCode bap;
  };
  const Case cases[] = {
      {"no LF0, no BAP", "MGC", "4", MISSING, MISSING, MISSING},
      {"22-band BAP of 20", "LF0,BAP", "1,20", INVALID, MISSING, MISSING},
      {"BAP0 of 2", "LF0,BAP0,BAP1", "1,2,4", INVALID, INVALID, INVALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(DnnVoiceBuilder().Set("ACOUSTIC_FEATURES", c.features).Set("ACOUSTIC_FEATURE_DIMENSIONS", c.dimensions));
    const SynthesisConfiguration configuration;
    EXPECT_EQ(rig.synthesizer->CreateLogF0Structure(configuration), c.lf0);
    EXPECT_EQ(rig.synthesizer->CreateHuskyStructure(configuration), c.husky);
    EXPECT_EQ(rig.synthesizer->CreateBapStructure(configuration), c.bap);
    EXPECT_TRUE(rig.View().Generators().empty());
  }
}

// A voice without languages: FFNN reads the state and phoneme contexts, CNN1 and CNN2 run in segments.
DnnVoiceBuilder Chain(const std::string& segment, const std::string& input_type) {
  // The segment length arrives as text so that a case table can hold it; std::stoull throws if it
  // does not start with a number.
  const std::uint64_t frames = std::stoull(segment);
  // The widths fit together: FFNN takes 1 phoneme and 1 state value, CNN1 its 3 outputs and 1
  // frame value, CNN2 those 4 and the 2 outputs of CNN1. The 2 + 2 outputs of the CNNs cover MGC0
  // and MGC1, 1 + 3.
  return DnnVoiceBuilder()
      .Set("PHONEME_CONTEXT_DIMENSIONS", "1")
      .Set("STATE_CONTEXT_DIMENSIONS", "1")
      .Set("FRAME_CONTEXT_DIMENSIONS", "1")
      .Set("ACOUSTIC_FEATURES", "MGC0,MGC1")
      .Set("ACOUSTIC_FEATURE_DIMENSIONS", "1,3")
      .Set("INPUT_EDITABLE_PARAMETER_TYPE", input_type)
      .Model(FFNN, NONE, 2, 3, 400)
      .Model(CNN1, NONE, 4, 2, frames)
      .Model(CNN2, NONE, 6, 2, frames)
      .LabelCompiler(FFNN, NONE, dwtest::PHONEME_A_QUESTIONS)
      .LabelCompiler(CNN1, NONE, dwtest::PHONEME_A_QUESTIONS);
}

// A voice without frame context: the frame-context step leaves the frame as it is, rather than writing every
// dimension of the label compiler over it (past its end when the compiler answers more).
TEST(DnnSynthesizerFeaturesTest, NoFrameContextLeavesTheFrameAsItIs) {
  Rig rig(DnnVoiceBuilder()
              .Set("STATE_CONTEXT_DIMENSIONS", "1")
              .Set("PHONEME_CONTEXT_DIMENSIONS", "2")
              .LabelCompiler(CNN1, NONE, dwtest::PHONEME_A_QUESTIONS));
  // The compiler is a real one with questions of its own, so there is something that could be
  // written wrongly over the frame.
  const DnnLabelCompiler* compiler = rig.voice.GetDnnManager()->GetLabelCompiler(CNN1, NONE);
  ASSERT_NE(compiler, nullptr);
  dwtest::FakeTimingGetter timing(std::vector<std::vector<std::size_t>>{{10}});
  Node* ramp = rig.Ramp(2);
  Node* node = rig.synthesizer->CreateFrameContextConverter(ramp, timing, *compiler);
  ASSERT_NE(node, nullptr);
  // Only the values are compared, so the step is free to return the ramp itself or a node around
  // it.
  EXPECT_EQ(FirstFrame(*node, 2), FirstFrame(*ramp, 2));
}

// The releasers have to sit at the level whose change makes their frames stale. With edited input
// CNN2 depends on the user's C0, so two of its releasers move from the generated to the modified
// level: 4 and 1 become 2 and 3, five in total both times.
TEST(DnnSynthesizerFeaturesTest, NetworkStepsReleaseTheirCachesAtTheirLevels) {
  using Level = DnnSynthesizer::CacheLevel;
  struct Case {
    const char* name;
    const char* segment;
    const char* input_type;
    StatusCode status;
    std::size_t generated;  // crossfaders and caches released with the generated features
    std::size_t modified;   // the edited C0's cache is one of these
  };
  const Case cases[] = {
      {"segment of 200", "200", "original", INVALID, 0, 0},
      {"original input", "400", "original", OK, 4, 1},
      {"edited input", "400", "edited", OK, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(Chain(c.segment, c.input_type));
    // The rig's own log outlives the synthesizer, whose destruction still writes to it.
    rig.View().SetTimingGenerator(std::make_unique<dwtest::SpyTimingGenerator>(rig.log));
    ASSERT_EQ(rig.View().Engines().Initialize(rig.voice), OK);
    ASSERT_EQ(rig.synthesizer->CreateContextNetworks(), OK);
    // Counted after the context networks, so that the refused case can be checked for nodes added
    // by the later steps alone.
    const std::size_t owned = rig.View().OwnedNodes();
    StatusCode status = rig.synthesizer->CreateFfnnAndCnn1(SynthesisConfiguration());
    // The edited CNN1 output that CNN2 reads needs the edited C0.
    if (status == OK) status = rig.synthesizer->CreateC0Structure(SynthesisConfiguration());
    if (status == OK) status = rig.synthesizer->CreateCnn2(SynthesisConfiguration());
    EXPECT_EQ(status, c.status);
    // A segment of 200 is refused before any node is made for the first networks.
    if (!(c.status == OK)) {
      EXPECT_EQ(rig.View().OwnedNodes(), owned);
    }
    EXPECT_EQ(rig.View().Releasers(Level::GENERATED_ACOUSTIC_FEATURE).size(), c.generated);
    EXPECT_EQ(rig.View().Releasers(Level::MODIFIED_ACOUSTIC_FEATURE).size(), c.modified);
  }
}

// Which generators, editable curves and caches exist follows from the features of the voice and
// from two settings of the configuration. Each case lists the complete set of names, so an extra
// stream fails as surely as a missing one.
TEST(DnnSynthesizerFeaturesTest, FirstStageRegistersTheStreamsOfItsFeatures) {
  using Names = std::vector<std::string>;
  struct Case {
    const char* name;
    const char* features;
    const char* dimensions;
    // Outputs are the sums of the feature widths. In the second case CNN1 covers MGC0, LF0, VIB
    // and BAP0, 1 + 2 + 3 + 1 = 7, and CNN2 covers MGC1 and BAP1, 3 + 4 = 7.
    std::uint64_t cnn1_outputs;
    std::uint64_t cnn2_outputs;
    bool tone_and_forced;   // a tone extractor and forced frame parameters
    Names generators;
    // Needs an LF0 of width 2, which only the second case has; with width 1 there is no flag to
    // cache.
    bool with_vuv;          // the unedited log F0 with its voicing flag is cached
    bool vibrato_manager;
  };
  const Case cases[] = {
      {"LF0 of 1, nothing else", "MGC0,LF0,BAP0,MGC1,BAP1", "1,1,1,3,4", 3, 7, false,
       {"C0", "HUSKY", "LF0", "LF0_WITH_VIBRATO"}, false, false},
      {"VIB, LF0 of 2", "MGC0,LF0,VIB,BAP0,MGC1,BAP1", "1,2,3,1,3,4", 7, 7, false,
       {"C0", "HUSKY", "LF0", "LF0_WITH_VIBRATO", "ORIGINAL_VIB", "ORIGINAL_VIB_WITH_VUV", "VIB"}, true, true},
      {"tone extractor, forced frame parameters", "MGC0,LF0,BAP0,MGC1,BAP1", "1,1,1,3,4", 3, 7, true,
       {"C0", "HUSKY", "LF0", "LF0_WITH_VIBRATO", "ORIGINAL_PITCH_TUNE", "PITCH_TUNE"}, false, false},
      {"22 bands", "MGC0,LF0,MGC1,BAP", "1,1,3,22", 2, 25, false,
       {"C0", "HUSKY", "LF0", "LF0_WITH_VIBRATO"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(DnnVoiceBuilder()
                .Set("PHONEME_CONTEXT_DIMENSIONS", "1")
                .Set("STATE_CONTEXT_DIMENSIONS", "1")
                .Set("FRAME_CONTEXT_DIMENSIONS", "1")
                .Set("ACOUSTIC_FEATURES", c.features)
                .Set("ACOUSTIC_FEATURE_DIMENSIONS", c.dimensions)
                .Set("LF0_VUV_MAJORITY_FILTER_SIZE", "3")
                .Set("VIB_VUV_MAJORITY_FILTER_SIZE", "3")
                .Model(FFNN, NONE, 2, 3, 400)
                .Model(CNN1, NONE, 4, c.cnn1_outputs, 400)
                .Model(CNN2, NONE, 4 + c.cnn1_outputs, c.cnn2_outputs, 400)
                .LabelCompiler(FFNN, NONE, dwtest::PHONEME_A_QUESTIONS)
                .LabelCompiler(CNN1, NONE, dwtest::PHONEME_A_QUESTIONS));
    ASSERT_EQ(rig.BuildFirstNetworks(), OK);
    SynthesisConfiguration configuration;
    if (c.tone_and_forced) {
      // The pitch tune streams exist only with a tone extractor, and their curve becomes editable
      // only with the forced frame parameters. This table switches both together.
      configuration.tone_extractor = LabelContextExtractor::Create(rig.analyzer, "/E:", "]");
      configuration.FORCED_FRAME_PARAMETERS = true;
    }
    DnnSynthesizer& s = *rig.synthesizer;
    ASSERT_EQ(s.CreateC0Structure(configuration), OK);
    ASSERT_EQ(s.CreateVibratoStructure(configuration), OK);
    ASSERT_EQ(s.CreateLogF0Structure(configuration), OK);
    ASSERT_EQ(s.CreateHuskyStructure(configuration), OK);
    Names names;
    // Names come out in the map's order, which is why the expected lists are alphabetical.
    for (const auto& [name, node] : rig.View().Generators()) names.push_back(name);
    EXPECT_EQ(names, c.generators);
    // C0, LF0 and VIB are always editable; pitch tune and huskiness only with forced frame parameters.
    DnnSynthesizer::Overwriter& overwriters = rig.View().Overwriters();
    EXPECT_TRUE(overwriters.HasOverwriter("C0"));
    EXPECT_TRUE(overwriters.HasOverwriter("LF0"));
    // The vibrato curve can be edited exactly when a vibrato generator was registered.
    EXPECT_EQ(overwriters.HasOverwriter("VIB"), rig.View().Generators().count("VIB") == 1);
    EXPECT_EQ(overwriters.HasOverwriter("PITCH_TUNE"), c.tone_and_forced);
    EXPECT_EQ(overwriters.HasOverwriter("HUSKY"), c.tone_and_forced);
    EXPECT_EQ(rig.View().Caches().count("ORIGINAL_LF0_WITH_VUV"), c.with_vuv ? 1u : 0u);
    const auto& modified = rig.View().Releasers(DnnSynthesizer::CacheLevel::MODIFIED_ACOUSTIC_FEATURE);
    // The list mixes different releasers, so the vibrato manager is found by its type and not by
    // its position.
    EXPECT_EQ(std::any_of(modified.begin(), modified.end(),
                          [](IParameterCacheReleaser* r) { return dynamic_cast<VibratoManager*>(r) != nullptr; }),
              c.vibrato_manager);
  }
}

// The shift is added first, then the part above the threshold is scaled by the rate. 0.2 becomes
// 0.7 and stays below 1; 2 becomes 2.5 and then 1 + (2.5 - 1) * 0.5 = 1.75.
TEST(DnnSynthesizerFeaturesTest, C0IsTheFirstSpectrumValueThroughTheCompressor) {
  struct Case {
    const char* name;
    const char* features;
    const char* dimensions;
    bool compressed;  // threshold 1, shift 0.5, rate 0.5
    std::vector<std::vector<double>> expected;
  };
  const Case cases[] = {
      {"MGC, compressed", "LF0,MGC", "1,2", true, {{0.7}, {1.75}}},
      {"MGC0 after MGC1, compressed", "LF0,MGC1,MGC0", "1,1,1", true, {{1.75}, {0.7}}},
      {"MGC, no compressor", "LF0,MGC", "1,2", false, {{0.2}, {2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DnnVoiceBuilder voice = DnnVoiceBuilder()
                                .Set("ACOUSTIC_FEATURES", c.features)
                                .Set("ACOUSTIC_FEATURE_DIMENSIONS", c.dimensions)
                                .Model(CNN1, NONE, 1, 3, 400);
    if (c.compressed) {
      voice.Set("COMPRESSOR_THRESHOLD", "1").Set("COMPRESSOR_SHIFT", "0.5").Set("COMPRESSOR_RATE", "0.5");
    }
    Rig rig(voice);
    rig.View().SetTimingGenerator(std::make_unique<dwtest::SpyTimingGenerator>(rig.log));
    DnnSynthesizer::ReleaseList releasers;
    // Column 0 is LF0, and its 9 would betray a wrong offset. The other columns swap their values
    // between the two rows, so reading MGC1 in place of MGC0 gives the expected rows in reverse.
    Node* cnn1 = rig.View().OwnNode(std::make_unique<dwtest::RowTableNode<double>>(
        std::vector<std::vector<double>>{{9, 0.2, 2}, {9, 2, 0.2}}));
    // Set as the output of CNN1, this cache lets the C0 structure be built and read without
    // running a network.
    rig.View().SetCnn1Cache(rig.synthesizer->CreatePartialParameterCache(cnn1, 3, releasers, ""));
    ASSERT_EQ(rig.synthesizer->CreateC0Structure(SynthesisConfiguration()), OK);
    Node* c0 = rig.View().Generators().at("C0");
    const dwtest::FakeLabel label({{"xx-a+xx", 0, 0.5, NONE}});
    ASSERT_TRUE(c0->Open(label));
    EXPECT_EQ(dwtest::ReadRows(*c0, 2, 1), c.expected);
  }
}

// The inputs of CNN1 and CNN2 are widened by 2 to match, so the models fit the voice and the
// refusal comes from the score log F0 itself.
TEST(DnnSynthesizerFeaturesTest, ScoreLogF0WiderThanOneStopsTheFirstNetworks) {
  Rig rig(Chain("400", "original")
              .Set("LF0_CONTEXT_DIMENSIONS", "2")
              .Model(CNN1, NONE, 6, 2, 400)
              .Model(CNN2, NONE, 8, 2, 400));
  EXPECT_EQ(rig.BuildFirstNetworks(), INVALID);
  // Neither crossfader nor cache stands over the missing node.
  EXPECT_TRUE(rig.View().Releasers(DnnSynthesizer::CacheLevel::GENERATED_ACOUSTIC_FEATURE).empty());
}

// Registering a name twice has to fail the build and not replace the node that other parts may
// already point to. Each case blocks one name, and the last case blocks none, which shows that the
// setup itself is sound.
TEST(DnnSynthesizerFeaturesTest, StructuresRefuseATakenNameOrRefusedVibratoPatterns) {
  struct Case {
    const char* taken;     // registered before the structures are built
    const char* patterns;  // vibrato patterns to divide
  };
  const Case cases[] = {
      {"C0", ""},
      {"ORIGINAL_VIB_WITH_VUV", ""},
      {"ORIGINAL_VIB", ""},
      {"VIB", ""},
      {"ORIGINAL_PITCH_TUNE", ""},
      {"PITCH_TUNE", ""},
      {"LF0", ""},
      {"LF0_WITH_VIBRATO", ""},
      {"HUSKY", ""},
      {"SHIFTED_ALPHA", ""},
      {"MGC", ""},
      {"BAP", ""},
      {"LAT", ""},
      {"", "*-a"},
      {"", ""},  // nothing in the way: the whole build succeeds
  };
  using Step = StatusCode (DnnSynthesizer::*)(const SynthesisConfiguration&);
  // Held in build order as member pointers. The loop below stops calling them after the first
  // refusal, so that status reaches the check unchanged.
  const Step structures[] = {&DnnSynthesizer::CreateC0Structure,    &DnnSynthesizer::CreateVibratoStructure,
                             &DnnSynthesizer::CreateLogF0Structure, &DnnSynthesizer::CreateHuskyStructure,
                             &DnnSynthesizer::CreateCnn2,           &DnnSynthesizer::CreateAlphaStructure,
                             &DnnSynthesizer::CreateMgcStructure,   &DnnSynthesizer::CreateBapStructure,
                             &DnnSynthesizer::CreateLatentVariableStructure};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.taken) + c.patterns);
    // Every stream there is: VIB, LF0 with its voicing flag, LAT, and pitch tune by a tone extractor.
    dwtest::WholeRig rig(dwtest::WholeVoice()
                             .Set("ACOUSTIC_FEATURES", "LF0,VIB,MGC0,BAP0,MGC1,BAP1,LAT")
                             .Set("ACOUSTIC_FEATURE_DIMENSIONS", "2,3,1,1,24,4,2")
                             .Model(CNN1, NONE, 5, 7, 400)
                             .Model(CNN2, NONE, 12, 30, 400));
    // The widths add up to what the models emit: LF0, VIB, MGC0 and BAP0 give 2 + 3 + 1 + 1 = 7
    // for CNN1, and MGC1, BAP1 and LAT give 24 + 4 + 2 = 30 for CNN2.
    SynthesisConfiguration configuration;
    configuration.tone_extractor = LabelContextExtractor::Create(rig.analyzer, "/E:", "]");
    configuration.VIBRATO_PATTERNS_TO_DIVIDE = c.patterns;
    DnnSynthesizer& s = *rig.synthesizer;
    ASSERT_EQ(s.PrepareStructure(configuration), OK);
    Node* taken = rig.View().OwnNode(std::make_unique<RampNode>(1, 10));
    // An empty name means that nothing is registered in advance.
    if (*c.taken != '\0') {
      ASSERT_TRUE(s.AddGeneratorToMap(c.taken, *taken));
    }
    StatusCode status = s.CreateContextNetworks();
    if (status == OK) status = s.CreateFfnnAndCnn1(configuration);
    for (Step step : structures) {
      if (status == OK) status = (s.*step)(configuration);
    }
    EXPECT_EQ(status, *c.taken == '\0' && *c.patterns == '\0' ? OK : StatusCode::CODE_LOGIC_ERROR);
    if (*c.taken != '\0') {
      // The node registered first must still hold the name after the refusal.
      EXPECT_EQ(rig.View().Generators().at(c.taken), taken);
    }
  }
}

// The weights {0, 1, 0} select the second style alone, so alpha is 0.6 and may move between that
// style's limits 0.5 and 0.8. The limits of the other styles would give other results.
TEST(DnnSynthesizerFeaturesTest, AlphaFollowsTheEmotionMixAndTheUsersEditWithinItsRange) {
  // The whole-build rig's HMM voice times the common structure.
  dwtest::WholeRig rig(DnnVoiceBuilder()
                           .Set("NUM_STATES", "3")
                           .Set("EMOTION_CONTEXT_DIMENSIONS", "1")
                           .Set("EMOTION_CODE", "1;2;3")
                           .Set("ALPHA", "0.55,0.6,0.65")
                           .Set("MIN_ALPHA", "0.4,0.5,0.6")
                           .Set("MAX_ALPHA", "0.7,0.8,0.9"));
  const SynthesisConfiguration configuration;
  DnnSynthesizer& s = *rig.synthesizer;
  ASSERT_EQ(s.CreateCommonStructure(configuration), OK);
  // The alpha structure mixes by the frame weights, so these have to exist before it is built.
  rig.View().MakeFrameRatio();
  ASSERT_EQ(s.CreateAlphaStructure(configuration), OK);
  ASSERT_TRUE(s.SetGlobalInterpolationRatio({0, 1, 0}));
  // The synthesizer needs an output to open. A ramp is enough, because the test reads the alpha
  // node and not the output.
  rig.View().SetOutput(rig.View().OwnNode(std::make_unique<RampNode>(1, 10)));
  const dwtest::FakeLabel label({{"xx-a+xx", 0, 0.5, AnalysisLanguage::JAPANESE}});
  ASSERT_TRUE(s.Open(label));
  Node* alpha = rig.View().Generators().at("SHIFTED_ALPHA");
  struct Case {
    const char* name;
    double change;
    double expected;
  };
  const Case cases[] = {
      {"unchanged", 0.0, 0.6},
      {"raised to the top", 1.0, 0.8},
      {"lowered to the bottom", -1.0, 0.5},
  };
  // A change of 1.0 asks for 1.6 and ends at 0.8; a change of -1.0 asks for -0.4 and ends at 0.5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::Changers(rig.View().GlobalChangers(), "ALPHA").SetChange(0, c.change);
    // The change is set on the changer directly, which bypasses SetGlobalChange and its release.
    // Without this call the cached alpha of the previous case could be read again.
    s.ReleaseCacheAfterOriginalAcousticFeatureLevel();
    ASSERT_TRUE(alpha->Open(label));
    const auto rows = dwtest::ReadRows(*alpha, 2, 1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_DOUBLE_EQ(rows[0][0], c.expected);
    EXPECT_DOUBLE_EQ(rows[1][0], c.expected);
  }
}

// Column 1 holds BAP0, after the one LF0 column. 0.3 reads back as -0.3 and -0.25 as 0.25, while
// the 5 in column 0 would show a read from the wrong place.
TEST(DnnSynthesizerFeaturesTest, HuskinessIsTheNegatedFirstAperiodicityBand) {
  Rig rig(DnnVoiceBuilder()
              .Set("ACOUSTIC_FEATURES", "LF0,BAP0,BAP1")
              .Set("ACOUSTIC_FEATURE_DIMENSIONS", "1,1,4")
              .Model(CNN1, NONE, 1, 6, 400));
  DnnSynthesizer::ReleaseList releasers;
  Node* cnn1 = rig.View().OwnNode(std::make_unique<dwtest::RowTableNode<double>>(
      std::vector<std::vector<double>>{{5, 0.3, 0, 0, 0, 0}, {5, -0.25, 0, 0, 0, 0}}));
  rig.View().SetCnn1Cache(rig.synthesizer->CreatePartialParameterCache(cnn1, 6, releasers, ""));
  ASSERT_EQ(rig.synthesizer->CreateHuskyStructure(SynthesisConfiguration()), OK);
  Node* husky = rig.View().Generators().at("HUSKY");
  const dwtest::FakeLabel label({{"xx-a+xx", 0, 0.5, NONE}});
  ASSERT_TRUE(husky->Open(label));
  EXPECT_EQ(dwtest::ReadRows(*husky, 2, 1), (std::vector<std::vector<double>>{{-0.3}, {0.25}}));
}

// Two statuses tell how far the step came: MISSING means the features were turned down, INVALID
// that they were accepted and the build stopped later. The last two cases are thus the ones with
// usable features.
TEST(DnnSynthesizerFeaturesTest, MgcWantsAOneWideC0AndTheRest) {
  struct Case {
    const char* name;
    const char* features;
    const char* dimensions;
    StatusCode status;
  };
  // Past the feature check the structure stops at the missing emotion mix.
  const Case cases[] = {
      {"MGC of 1", "MGC", "1", MISSING},
      {"MGC0 of 2", "MGC0,MGC1", "2,3", MISSING},
      {"MGC0 without MGC1", "MGC0", "1", MISSING},
      {"MGC of 4", "MGC", "4", INVALID},
      {"MGC0 and MGC1", "MGC0,MGC1", "1,3", INVALID},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(DnnVoiceBuilder()
                .Set("ACOUSTIC_FEATURES", c.features)
                .Set("ACOUSTIC_FEATURE_DIMENSIONS", c.dimensions)
                .Model(CNN1, NONE, 1, 1, 400)
                .Model(CNN2, NONE, 1, 3, 400));
    EXPECT_EQ(rig.synthesizer->CreateMgcStructure(SynthesisConfiguration()), c.status);
    // Neither kind of refusal may leave a generator behind.
    EXPECT_TRUE(rig.View().Generators().empty());
  }
}

// A voice without latent variables is no error: the step succeeds and registers nothing.
TEST(DnnSynthesizerFeaturesTest, LatentVariablesRegisterOnlyWhenTheVoiceHasThem) {
  struct Case {
    const char* name;
    const char* features;
    const char* dimensions;
    StatusCode status;
    bool registered;
  };
  // CNN1 emits two values. In the second case LAT starts at column 2, just after them; in the
  // third it starts at column 0, among them, and is refused.
  const Case cases[] = {
      {"no LAT", "MGC0,MGC1", "1,3", OK, false},
      {"LAT after CNN1's outputs", "MGC0,MGC1,LAT", "1,1,2", OK, true},
      {"LAT inside CNN1's outputs", "LAT,MGC0,MGC1", "1,1,2", INVALID, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Rig rig(Chain("400", "original")
                .Set("ACOUSTIC_FEATURES", c.features)
                .Set("ACOUSTIC_FEATURE_DIMENSIONS", c.dimensions));
    ASSERT_EQ(rig.BuildFirstNetworks(), OK);
    const SynthesisConfiguration configuration;
    DnnSynthesizer& s = *rig.synthesizer;
    // With "original" input the second network does not read the edited C0, so it can be built
    // here without the C0 structure.
    ASSERT_EQ(s.CreateCnn2(configuration), OK);
    EXPECT_EQ(s.CreateLatentVariableStructure(configuration), c.status);
    EXPECT_EQ(rig.View().Generators().count("LAT"), c.registered ? 1u : 0u);
  }
}

}  // namespace
}  // namespace dwsinger2

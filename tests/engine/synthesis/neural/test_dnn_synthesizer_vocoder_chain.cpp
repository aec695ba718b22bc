/*
 * Tests how a DnnSynthesizer puts together its output end: the excitation, the MLSA or basic
 * neural vocoder, then volume, skippers and prefetcher. ChainRig prepares the structure, feeds
 * table rows under the stream names that the build steps look up, and runs those steps in order,
 * stopping at the first bad status. Tests then inspect the graph through View(), or open the
 * synthesizer on a two-phoneme label and read frames. BasicRig swaps the filter for a fake module
 * that records its inputs, so that features can be checked by position.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/parameters/dw_generation_skipper.h"
#include "engine/parameters/dw_parameter_prefetcher.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer_internal.h"
#include "engine/synthesis/neural/dw_dnn_synthesizer_vocoder_internal.h"
#include "engine/synthesis/neural/dw_dnn_voice.h"
#include "engine/synthesis/neural/dw_excitation_prenet.h"
#include "engine/synthesis/neural/dw_neural_vocoder.h"
#include "engine/synthesis/vocoder/dw_excitation_generator.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "engine/synthesis/vocoder/dw_vocoder.h"
#include "tests/engine/synthesis/neural/dnn_whole_voice.h"
#include "tests/support/dw_fake_dnn_manager.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_vocoder_module.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::DnnVoiceBuilder;
using Rows = std::vector<std::vector<double>>;
using Settings = std::map<std::string, std::string>;
constexpr StatusCode OK = StatusCode::CODE_SUCCESS;
constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
// Rows in the streams fed to the MLSA chain, and the number of frames read back from it.
constexpr std::size_t FRAMES = 6;
constexpr std::size_t PERIOD = 240;

// A voice whose networks fit one another, without languages: 48000 Hz, 240 samples per frame. CNN1
// gives the first two feature values, CNN2 the rest.
DnnVoiceBuilder ChainVoice(const char* features = "LF0,MGC0,MGC1,BAP", const char* widths = "1,1,3,1",
                           std::uint64_t second_outputs = 4) {
  // The feature widths must add up to the outputs of both CNNs: 1 + 1 + 3 + 1 = 6 = 2 + 4. A
  // caller that changes the widths passes second_outputs to match, for example 1 + 1 + 3 + 1 + 4 =
  // 10 = 2 + 8.
  return dwtest::FrameVoice()
      .Set("ACOUSTIC_FEATURES", features)
      .Set("ACOUSTIC_FEATURE_DIMENSIONS", widths)
      .Model(FFNN, NONE, 2, 1, 400)
      .Model(CNN1, NONE, 3, 2, 400)
      .Model(CNN2, NONE, 5, second_outputs, 400);
}

// A synthesizer set up over ChainVoice (changed by the caller) and one HMM timing voice, with
// streams fed from rows under the names the output end looks up.
struct ChainRig : dwtest::WholeRig {
  explicit ChainRig(const DnnVoiceBuilder& builder = ChainVoice(), const Settings* neural = nullptr)
      : WholeRig(builder) {
    // A constructor cannot use the ASSERT macros, so a failed load is thrown. A null neural leaves
    // the vocoder without settings.
    if (neural != nullptr && !(dwtest::LoadNeuralVocoder(vocoder, *neural) == OK))
      throw std::runtime_error("ChainRig: the neural vocoder does not load");
  }

  // The graph takes ownership of the node, and the returned pointer is only borrowed: it ends when
  // the graph is cleared or destroyed. A name can be fed once; a second node under it throws.
  dwtest::RowTableNode<double>* Feed(const std::string& name, const Rows& rows) {
    auto* node = View().OwnNode(std::make_unique<dwtest::RowTableNode<double>>(rows));
    if (!synthesizer->AddGeneratorToMap(name, *node)) throw std::runtime_error("ChainRig: name taken");
    return node;
  }
  static Rows LogF0() { return Rows(FRAMES, {std::log(200.0)}); }
  // Set-up, excitation and MLSA vocoder over voiced log F0 at 200 Hz, zero BAP in every band, zero spectrum
  // and alpha 0.
  StatusCode BuildMlsa() {
    // The order matters: the excitation step looks up the log F0 and BAP streams, and the vocoder
    // step looks up MGC, so the streams have to be in the map before those steps run.
    const StatusCode prepared = synthesizer->PrepareStructure(configuration);
    if (!(prepared == OK)) return prepared;
    Feed("LF0_WITH_VIBRATO", LogF0());
    Feed("BAP", Rows(FRAMES, std::vector<double>(detail::BAND_APERIODICITY_BANDS, 0.0)));
    // Four values per frame, the width of MGC0 and MGC1 together (1 + 3).
    Feed("MGC", Rows(FRAMES, std::vector<double>(4, 0.0)));
    Feed("SHIFTED_ALPHA", Rows(FRAMES, {0.0}));
    // The excitation is built before the vocoder, which filters it.
    const StatusCode excitation = synthesizer->CreateExcitationStructure(configuration);
    if (!(excitation == OK)) return excitation;
    return synthesizer->CreateVocoder(configuration);
  }
  // Opens the synthesizer on the label and reads frames of `width` values.
  Rows ReadOutput(std::size_t frames = FRAMES, std::size_t width = PERIOD) {
    // Throws on a refused Open, so a test does not go on to compare rows that were never rendered.
    if (!synthesizer->Open(label)) throw std::runtime_error("ChainRig: the synthesizer does not open");
    return dwtest::ReadRows(*synthesizer, frames, width);
  }

  // Tests change this before they build, as the build steps take their settings from it.
  SynthesisConfiguration configuration;
  // The first phoneme lasts to 0.5 s, which is 100 frames at 240 samples each, so the six frames
  // read stay inside it. The second has no fixed end (-1).
  dwtest::FakeLabel label{{{"xx-a+i", 0, 0.5, AnalysisLanguage::JAPANESE}, {"a-i+xx", 0.5, -1, AnalysisLanguage::JAPANESE}}};
};

// The excitation alone over the same inputs the chain gets.
Rows ExcitationAlone(ChainRig& rig) {
  // The input nodes are declared ahead of the generator that refers to them, so they outlive it.
  dwtest::RowTableNode<double> log_f0(ChainRig::LogF0());
  dwtest::RowTableNode<double> bap(Rows(FRAMES, std::vector<double>(detail::BAND_APERIODICITY_BANDS, 0.0)));
  // The random algorithm comes from the rig's configuration, so that any noise is drawn as in the
  // chain. The type is fixed to SIMPLE, and a test comparing against this must configure the same
  // type.
  ExcitationGenerator excitation(log_f0, bap, 48000, ExcitationGenerator::SIMPLE, true,
                                 rig.configuration.RANDOM_ALGORITHM, detail::BAND_APERIODICITY_BANDS);
  // Weights, threshold and gain are read from the rig's voice, since a differing value could
  // change the samples.
  excitation.SetWeights(rig.voice.GetVoicedExcitationPitchWeight(), rig.voice.GetVoicedExcitationNoiseWeight(),
                        rig.voice.GetUnvoicedExcitationNoiseWeight());
  excitation.SetBapThreshold(rig.voice.GetBapThreshold());
  excitation.SetBapSigmoidGain(rig.voice.GetBapSigmoidGain());
  // The label is the one the rig's synthesizer holds, so the caller reads the rig's output first.
  if (!excitation.Open(rig->GetLabel())) throw std::runtime_error("ExcitationAlone: refused");
  return dwtest::ReadRows(excitation, FRAMES, PERIOD);
}

// A failed ASSERT leaves only this helper, and the calling test runs on. The tolerance is
// absolute, and the frame number is printed on failure.
void ExpectScaled(const Rows& actual, const Rows& expected, double scale) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t f = 0; f < actual.size(); ++f) {
    ASSERT_EQ(actual[f].size(), expected[f].size());
    for (std::size_t i = 0; i < actual[f].size(); ++i) ASSERT_NEAR(actual[f][i], expected[f][i] * scale, 1e-9) << f;
  }
}

TEST(DnnSynthesizerSetUp, RefusesVoiceFormatsNewerThanOneOne) {
  struct Case {
    const char* name;
    DnnVoiceBuilder voice;
    StatusCode expected;
  };
  // The version counts as a pair: 1.2 is refused for its minor number, and 2.0 is refused although
  // its minor number is below that of 1.1.
  const Case cases[] = {
      {"0.9", ChainVoice().Set("MAJOR_VERSION", "0").Set("MINOR_VERSION", "9"), OK},
      {"1.1", ChainVoice().Set("MAJOR_VERSION", "1").Set("MINOR_VERSION", "1"), OK},
      {"1.2", ChainVoice().Set("MAJOR_VERSION", "1").Set("MINOR_VERSION", "2"), StatusCode::CODE_INVALID_INPUT_ERROR},
      {"2.0", ChainVoice().Set("MAJOR_VERSION", "2").Set("MINOR_VERSION", "0"), StatusCode::CODE_INVALID_INPUT_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChainRig rig(c.voice);
    EXPECT_EQ(rig->PrepareStructure(rig.configuration), c.expected);
    // Only a set-up that succeeds leaves timing and the frame-level ratio behind.
    EXPECT_EQ(rig.View().TimingGenerator() != nullptr, c.expected == OK);
    EXPECT_EQ(rig.View().FrameRatio() != nullptr, c.expected == OK);
  }
}

TEST(DnnSynthesizerVocoderChain, FlatSpectrumPassesTheExcitationAndVolumeScalesIt) {
  // An empty VOLUME means no scaling, so the expected factor is 1.
  for (const char* volume : {"", "0.5"}) {
    SCOPED_TRACE(volume);
    ChainRig rig(ChainVoice().Set("VOLUME", volume));
    // Has to match the SIMPLE type that ExcitationAlone uses.
    rig.configuration.EXCITATION_TYPE = ExcitationType::SIMPLE;
    ASSERT_EQ(rig.BuildMlsa(), OK);
    // The configuration asks for no workers here, so neither a final prefetcher nor any other
    // asynchronous node may be built.
    EXPECT_EQ(rig.View().FinalPrefetcher(), nullptr);
    EXPECT_TRUE(rig.View().AsyncGenerators().empty());
    // Reading comes first because it opens the synthesizer, and ExcitationAlone takes its label
    // from there.
    const Rows output = rig.ReadOutput();
    const Rows expected = ExcitationAlone(rig);
    ASSERT_EQ(expected.size(), FRAMES);
    // A cepstrum of zeros is a log spectrum of 0, so the filter's gain is exp(0) = 1 and the
    // excitation passes unchanged, up to the volume.
    ExpectScaled(output, expected, std::string(volume).empty() ? 1.0 : 0.5);
  }
}

TEST(DnnSynthesizerVocoderChain, PrefetchesTheOutputBetweenSkippers) {
  ChainRig rig;
  // The prefetcher needs both a worker and a prefetch time.
  rig.configuration.NUM_THREADS = 1;
  rig.configuration.VOCODER_PREFETCHING_TIME = 0.5;
  // The pattern wants xx as the middle phoneme, while the label has a and i there. The skippers
  // are therefore built but skip nothing, and the read below still gives six frames.
  rig.configuration.GENERATION_SKIPPING_PATTERNS = "*-xx+*";
  ASSERT_EQ(rig.BuildMlsa(), OK);
  ParameterPrefetcher<double>* prefetcher = rig.View().FinalPrefetcher();
  ASSERT_NE(prefetcher, nullptr);
  EXPECT_EQ(rig.View().AsyncGenerators(), std::vector<IAsyncGenerator*>{prefetcher});
  const auto& vocoder_level = rig.View().Releasers(DnnSynthesizer::CacheLevel::VOCODER);
  // Prefetched samples are a cache too: being listed at the vocoder level, they are dropped when
  // that level is released.
  EXPECT_NE(std::find(vocoder_level.begin(), vocoder_level.end(), prefetcher), vocoder_level.end());
  // The last node is a skipper and not the prefetcher, so the prefetcher sits further inside the
  // chain.
  EXPECT_NE(dynamic_cast<GenerationSkipper<double>*>(rig.View().Output()), nullptr);
  EXPECT_EQ(rig.ReadOutput().size(), FRAMES);
}

TEST(DnnSynthesizerVocoderChain, GivenExcitationLeavesTheVocoderLast) {
  ChainRig rig(ChainVoice().Set("VOLUME", "0.5"));
  rig.configuration.USE_GIVEN_EXCITATION = true;
  rig.configuration.NUM_THREADS = 1;
  rig.configuration.VOCODER_PREFETCHING_TIME = 0.5;
  rig.configuration.GENERATION_SKIPPING_PATTERNS = "*-xx+*";
  ASSERT_EQ(rig.BuildMlsa(), OK);
  // Volume, skipping and prefetching are all asked for above, yet none of them follows the vocoder
  // when the excitation is given.
  EXPECT_NE(dynamic_cast<Vocoder*>(rig.View().Output()), nullptr);
  EXPECT_EQ(rig.View().FinalPrefetcher(), nullptr);
}

TEST(DnnSynthesizerVocoderChain, RefusesWhatTheFilterCannotTake) {
  struct Case {
    const char* name;
    DnnVoiceBuilder voice;
    bool feed_mgc;
    StatusCode expected;
  };
  // A missing stream is a logic error of the build order, while voice values that the filter
  // cannot use are IO errors.
  const Case cases[] = {
      {"no spectrum", ChainVoice(), false, StatusCode::CODE_LOGIC_ERROR},
      {"interpolation type 2", ChainVoice().Set("MLSA_TIME_INTERPOLATION_TYPE", "2"), true, StatusCode::CODE_IO_ERROR},
      {"frame period 0", ChainVoice().Set("FRAME_PERIOD", "0"), true, StatusCode::CODE_IO_ERROR},
      {"gamma 1", ChainVoice().Set("GAMMA", "1"), true, StatusCode::CODE_IO_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChainRig rig(c.voice);
    // Prefetch lengths come from the frame period: 0 must not divide.
    rig.configuration.NUM_THREADS = 1;
    rig.configuration.EXCITATION_PREFETCHING_TIME = 0.5;
    rig.configuration.VOCODER_PREFETCHING_TIME = 0.5;
    // The set-up accepts all four voices, frame period 0 included. The refusal comes from the
    // steps after it.
    ASSERT_EQ(rig->PrepareStructure(rig.configuration), OK);
    rig.Feed("LF0_WITH_VIBRATO", ChainRig::LogF0());
    rig.Feed("BAP", Rows(FRAMES, std::vector<double>(22, 0.0)));
    if (c.feed_mgc) rig.Feed("MGC", Rows(FRAMES, std::vector<double>(4, 0.0)));
    StatusCode status = rig->CreateExcitationStructure(rig.configuration);
    // The vocoder step runs only if the excitation step succeeded, so status holds the first
    // refusal.
    if (status == OK) status = rig->CreateVocoder(rig.configuration);
    EXPECT_EQ(status, c.expected);
    // A failed build leaves no output node to read from.
    EXPECT_EQ(rig.View().Output(), nullptr);
    // Without a frame period no prefetch length can be worked out, so no prefetcher is built
    // although a worker and two prefetch times are set.
    if (rig.voice.GetFramePeriod() == 0) {
      EXPECT_TRUE(rig.View().AsyncGenerators().empty());
    }
  }
  // The filter takes mel-cepstra only: the graph is cleared.
  ChainRig gamma(ChainVoice().Set("GAMMA", "1"));
  EXPECT_EQ(gamma.BuildMlsa(), StatusCode::CODE_IO_ERROR);
  // The streams fed by BuildMlsa are gone as well, so pointers returned by Feed are dead after
  // such a refusal.
  EXPECT_EQ(gamma.View().OwnedNodes(), 0u);
  EXPECT_TRUE(gamma.View().Generators().empty());
}

TEST(DnnSynthesizerVocoderChain, ExcitationChainNeedsLogF0) {
  ChainRig rig;
  ASSERT_EQ(rig->PrepareStructure(rig.configuration), OK);
  rig.Feed("BAP", Rows(FRAMES, std::vector<double>(22, 0.0)));
  // BAP has been fed, which leaves log F0 as the missing input.
  EXPECT_EQ(rig->CreateExcitationStructure(rig.configuration), StatusCode::CODE_LOGIC_ERROR);
}

TEST(DnnSynthesizerVocoderChain, PrenetRefinesTheExcitationAtTheVocoderLevel) {
  // Type 2 adds a prenet to the excitation, and the MLSA filter is still built after it.
  const Settings prenet = {{"NEURAL_VOCODER_TYPE", "2"}};
  ChainRig rig(ChainVoice(), &prenet);
  ASSERT_EQ(rig.BuildMlsa(), OK);
  const auto& vocoder_level = rig.View().Releasers(DnnSynthesizer::CacheLevel::VOCODER);
  // No workers are configured, so no prefetcher shares this level and the prenet is its only
  // entry.
  ASSERT_EQ(vocoder_level.size(), 1u);
  EXPECT_NE(dynamic_cast<ExcitationPrenet*>(vocoder_level.front()), nullptr);
}

// The basic neural vocoder over a fake module: frame features are the voicing flag, then log F0 (the
// continuous one where unvoiced), MGC, BAP and alpha.
struct BasicRig : ChainRig {
  // A function-local static, because ChainRig's constructor reads the settings before any member
  // of BasicRig exists.
  static const Settings& Section() {
    static const Settings section = {{"ACOUSTIC_FEATURES", "MGC,BAP"}, {"ACOUSTIC_FEATURE_DIMENSIONS", "4,1"}};
    return section;
  }
  BasicRig() : ChainRig(ChainVoice(), &Section()) {}
  // The graph reads the module: it goes first.
  ~BasicRig() { synthesizer.reset(); }
  // The caller chooses the name under which log F0 is fed. Call it once per rig, since a second
  // Feed of the same name throws.
  StatusCode Build(const char* log_f0_name) {
    const StatusCode prepared = synthesizer->PrepareStructure(configuration);
    if (!(prepared == OK)) return prepared;
    // The first frame is voiced; the second has no log F0 and counts as unvoiced.
    Feed(log_f0_name, {{5.0}, {SYNTHESIZER_NO_DATA}});
    // The value 6 on the unvoiced frame appears in no other stream, so a test can tell that it
    // came from here.
    Feed("CONTINUOUS_LF0", {{5.0}, {6.0}});
    Feed("MGC", Rows(2, std::vector<double>(4, 0.0)));
    Feed("BAP", Rows(2, {0.0}));
    Feed("SHIFTED_ALPHA", Rows(2, {0.0}));
    // Frame features 1 + 1 + 4 + 1 + 1, three sample features, state 2, segments of 2 frames.
    vocoder.GetModel().Set(&module, 8, 3, 2, 48000, PERIOD, 2, 0, 0);
    return synthesizer->CreateNeuralVocoder(configuration);
  }
  // Members of a derived class are destroyed before its base, so the destructor above has to reset
  // the base's synthesizer while this module still exists.
  dwtest::FakeVocoderModule module;
};

TEST(DnnSynthesizerVocoderChain, BasicVocoderTakesLogF0AndOneChangeMovesBothInputs) {
  for (const char* name : {"LF0_WITH_VIBRATO", "LF0"}) {
    SCOPED_TRACE(name);
    BasicRig rig;
    ASSERT_EQ(rig.Build(name), OK);
    // One change of 0.1 must reach plain and continuous log F0 alike, or pitch would jump between
    // voiced and unvoiced frames.
    dwtest::Changers(rig.View().VocoderChangers(), "LF0").SetChange(0, 0.1);
    ASSERT_EQ(rig.ReadOutput(2).size(), 2u);
    const auto runs = rig.module.Runs();
    ASSERT_FALSE(runs.empty());
    // Eight features per frame put the second frame at index 8. Frame one has flag 1 and 5.0 + 0.1
    // = 5.1; frame two has flag 0 and 6.0 + 0.1 = 6.1.
    const std::vector<float>& features = runs.front().frame_features;
    ASSERT_GE(features.size(), 10u);
    EXPECT_EQ(features[0], 1.0f);
    EXPECT_FLOAT_EQ(features[1], 5.1f);
    EXPECT_EQ(features[8], 0.0f);
    EXPECT_FLOAT_EQ(features[9], 6.1f);
  }
}

TEST(DnnSynthesizerVocoderChain, BasicVocoderNeedsEveryStreamButTheLatentOnes) {
  BasicRig rig;
  ASSERT_EQ(rig->PrepareStructure(rig.configuration), OK);
  rig.Feed("LF0", {{5.0}});
  rig.Feed("MGC", {{0, 0, 0, 0}});
  rig.Feed("BAP", {{0.0}});
  rig.Feed("SHIFTED_ALPHA", {{0.0}});
  // Of the streams that BasicRig::Build feeds, only CONTINUOUS_LF0 is absent here. Build succeeds
  // without any latent stream, so those are optional.
  EXPECT_EQ(rig->CreateNeuralVocoder(rig.configuration), StatusCode::CODE_LOGIC_ERROR);
}

TEST(DnnSynthesizerVocoderChain, BapWidthFollowsTheVocoderAndExcitation) {
  // Names and widths are paired by position, so BAP, the second name, takes the second width, 5.
  // Without BAP in the list the answer is 22.
  EXPECT_EQ(detail::NeuralVocoderBapDimensions({"MGC", "BAP"}, {60, 5}), 5u);
  EXPECT_EQ(detail::NeuralVocoderBapDimensions({"MGC"}, {60}), 22u);
  // Caught by hand because the message matters as well as the type.
  try {
    detail::NeuralVocoderBapDimensions({"MGC", "BAP"}, {60});
    ADD_FAILURE() << "unequal lists were taken";
  } catch (const SynthesizerException& e) {
    EXPECT_STREQ(e.what(), "Acoustic feature setting in neural vocoder is wrong.");
  }
  BasicRig basic;
  // The neural vocoder's own section gives BAP one value, and the answer needs no PrepareStructure
  // call first.
  EXPECT_EQ(basic->GetBapDimensionsForVocoder(), 1u);

  struct Case {
    const char* excitation;
    const char* features;
    const char* widths;
    std::uint64_t second_outputs;
    std::size_t expected;
  };
  // With the MLSA-based excitation the widths of the BAP streams add up: 1 + 4 = 5 and 1 + 2 = 3.
  // Mixed excitation answers 22 whatever the voice's widths are.
  const Case cases[] = {
      {"mlsa_filter_based", "LF0,MGC0,MGC1,BAP0,BAP1", "1,1,3,1,4", 8, 5},
      {"mlsa_filter_based", "LF0,MGC0,MGC1,BAP0,BAP", "1,1,3,1,2", 6, 3},
      {"mixed", "LF0,MGC0,MGC1,BAP0,BAP1", "1,1,3,1,4", 8, 22},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.features);
    ChainRig rig(ChainVoice(c.features, c.widths, c.second_outputs).Set("EXCITATION_TYPE", c.excitation));
    ASSERT_EQ(rig->PrepareStructure(rig.configuration), OK);
    EXPECT_EQ(rig->GetBapDimensionsForVocoder(), c.expected);
  }
}

}  // namespace
}  // namespace dwsinger2

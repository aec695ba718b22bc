/*
 * Builds whole synthesizer graphs from small made-up voices and checks which ones build, which
 * status a refused build returns and what the graph holds afterwards. A voice builder describes
 * the networks and features, a WholeRig makes a synthesizer over them, and CreateStructure or
 * CreateTimingStructure builds the graph. After that the tests either open a label and read
 * frames, or inspect the registries through the test view. A graph has to be built before it is
 * opened, and opened before it is read. Every test makes its own rigs, so no graph carries over
 * from one test to another.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/parameters/dw_hmm_voice_set.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/engine/synthesis/neural/dnn_whole_voice.h"
#include "tests/support/dw_fake_dnn_manager.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_read_rows.h"

namespace dwsinger2 {
namespace {

using dwtest::DnnVoiceBuilder;
using dwtest::WholeRig;
using dwtest::WholeVoice;
using CacheLevel = DnnSynthesizer::CacheLevel;
using Rows = std::vector<std::vector<double>>;
constexpr StatusCode OK = StatusCode::CODE_SUCCESS;
constexpr StatusCode INVALID = StatusCode::CODE_INVALID_INPUT_ERROR;
constexpr AnalysisLanguage NONE = AnalysisLanguage::UNKNOWN;
constexpr AnalysisLanguage JA = AnalysisLanguage::JAPANESE;
constexpr std::size_t PERIOD = 240;

// FFNN label features that tell the frame, state and phoneme parts apart for phoneme "a": the frame part
// is 1, the state part (s + 2) / 4 for state s, the phoneme part 1.
constexpr const char* FFNN_QUESTIONS = "F-a {*-a+*}\nPos_C-State_in_Phone(Fw) MIN=0 MAX=4\nP-a {*-a+*}\n";

dwtest::FakeLabel HalfASecond() { return dwtest::FakeLabel({{"xx-a+xx", 0, 0.5, JA}}); }

// Throws instead of asserting, because gtest's ASSERT macros can only be used in functions that
// return void. The exception fails the running test.
Rows Render(WholeRig& rig, std::size_t frames) {
  if (!rig->Open(HalfASecond())) throw std::runtime_error("Render: the synthesizer does not open");
  return dwtest::ReadRows(*rig.synthesizer, frames, rig->GetFramePeriod());
}

// The names come out in the map's iteration order. The failing-feature test compares them with a
// literal list, so that list has to be in the same, sorted order.
template <typename Map>
std::vector<std::string> Names(const Map& map) {
  std::vector<std::string> names;
  for (const auto& entry : map) names.push_back(entry.first);
  return names;
}

// What one build leaves behind: the registries by name and how much the graph owns and lists.
struct Footprint {
  std::vector<std::string> generators, caches, global_changers, vocoder_changers;
  std::size_t nodes, owned_caches, async;
  // One count per cache level, in level order.
  std::vector<std::size_t> releasers;

  // Copies only names and counts, no pointers into the graph, so a footprint can still be compared
  // after the graph it describes has been replaced.
  explicit Footprint(detail::DnnSynthesizerTestView view)
      : generators(Names(view.Generators())),
        caches(Names(view.Caches())),
        global_changers(Names(view.GlobalChangers())),
        vocoder_changers(Names(view.VocoderChangers())),
        nodes(view.OwnedNodes()),
        owned_caches(view.OwnedCaches()),
        async(view.AsyncGenerators().size()) {
    // The cast relies on the cache levels being numbered from 0 to CACHE_LEVELS - 1.
    for (std::size_t level = 0; level < DnnSynthesizer::CACHE_LEVELS; ++level)
      releasers.push_back(view.Releasers(static_cast<CacheLevel>(level)).size());
  }
  // Compares field by field. A new field has to be added here too, or the rebuild test would miss
  // a difference in it.
  bool operator==(const Footprint& o) const {
    return generators == o.generators && caches == o.caches && global_changers == o.global_changers &&
           vocoder_changers == o.vocoder_changers && nodes == o.nodes && owned_caches == o.owned_caches &&
           async == o.async && releasers == o.releasers;
  }
};

TEST(DnnSynthesizerConstructionTest, AWholeGraphOpensAndReads) {
  WholeRig rig(WholeVoice());
  ASSERT_EQ(rig->CreateStructure(SynthesisConfiguration()), OK);
  EXPECT_EQ(Render(rig, 100).size(), 100u);
}

TEST(DnnSynthesizerConstructionTest, BuildsKnownFormatsAndRefusesWhatItCannotTimeOrMix) {
  // The enum is scoped, so Change::NONE can stand beside the language constant NONE that the
  // table's Model calls use.
  enum class Change { NONE, NO_NETWORKS, NO_HMM_VOICES };
  struct Case {
    const char* name;
    DnnVoiceBuilder voice;
    Change change;
    StatusCode expected;
  };
  const auto format = [](const char* major, const char* minor) {
    return WholeVoice().Set("MAJOR_VERSION", major).Set("MINOR_VERSION", minor);
  };
  // The version cases lie on both sides of the limit: 1.1 builds, 1.2 does not. In the timbre case
  // the widths have to agree with each other: CNN2 takes CNN1's 7 inputs and 4 outputs, which
  // makes 11.
  const Case cases[] = {
      {"0.9", format("0", "9"), Change::NONE, OK},
      {"1.0", format("1", "0"), Change::NONE, OK},
      {"1.1", format("1", "1"), Change::NONE, OK},
      {"1.2", format("1", "2"), Change::NONE, INVALID},
      {"2.0", format("2", "0"), Change::NONE, INVALID},
      {"a network missing", WholeVoice(), Change::NO_NETWORKS, INVALID},
      {"no duration network and no HMM voices", WholeVoice(), Change::NO_HMM_VOICES, INVALID},
      // The first timbre's code is the default timbre mix: two weights for one timbre are refused.
      {"default timbre mix longer than the timbres",
       WholeVoice()
           .Set("TIMBRE_CONTEXT_DIMENSIONS", "2")
           .Set("TIMBRE_CODE", "1,0")
           .Model(CNN1, NONE, 7, 4, 400)
           .Model(CNN2, NONE, 11, 28, 400),
       Change::NONE, StatusCode::CODE_UNKNOWN_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRig rig(c.voice);
    // The networks are removed after the rig is made but before the build, so it is
    // CreateStructure that has to notice.
    if (c.change == Change::NO_NETWORKS) rig.Networks().Clear();
    HmmVoiceSetManager no_voices;
    // Shares the rig's voice, vocoder and analyzer and differs only in its empty HMM voice set.
    // Being declared after both the rig and the set, it is destroyed before them.
    DnnSynthesizer without_hmm(rig.voice, no_voices, rig.vocoder, rig.analyzer);
    DnnSynthesizer& synthesizer = c.change == Change::NO_HMM_VOICES ? without_hmm : *rig.synthesizer;
    // Wraps the synthesizer chosen for this case; rig.View() would show the rig's own one even
    // when the other is under test.
    detail::DnnSynthesizerTestView view(synthesizer);

    EXPECT_EQ(synthesizer.CreateStructure(SynthesisConfiguration()), c.expected);
    if (c.expected == OK) {
      EXPECT_NE(view.Output(), nullptr);
      continue;
    }
    // A refused build must leave nothing half made: no nodes, caches, generators or timing
    // generator, and both interpolation ratios hold a single weight of 1.
    EXPECT_EQ(view.Output(), nullptr);
    EXPECT_EQ(view.OwnedNodes(), 0u);
    EXPECT_EQ(view.OwnedCaches(), 0u);
    EXPECT_TRUE(view.Generators().empty());
    EXPECT_EQ(view.TimingGenerator(), nullptr);
    EXPECT_EQ(synthesizer.GetGlobalInterpolationRatio(), std::vector<double>{1.0});
    EXPECT_EQ(synthesizer.GetGlobalTimbreInterpolationRatio(), std::vector<double>{1.0});
  }
}

TEST(DnnSynthesizerConstructionTest, OnlyTheBasicNeuralVocoderReadsAContinuousLogF0) {
  struct Case {
    const char* name;
    const char* type;  // null: no neural vocoder section
    const char* lf0_width;
    StatusCode expected;
  };
  const Case cases[] = {
      {"no neural vocoder", nullptr, "2", OK},
      {"basic", "1", "2", OK},
      {"excitation prenet", "2", "2", OK},
      // Without a voicing flag there is no unedited log F0 with voicing to read it from.
      {"basic over log F0 without voicing", "1", "1", INVALID},
      {"prenet over log F0 without voicing", "2", "1", OK},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Width 2 means log F0 plus a voicing flag, width 1 log F0 alone.
    const bool flag = std::string(c.lf0_width) == "2";
    // The network widths follow the feature widths. With the flag, CNN1 gives 2 + 1 + 1 = 4 values
    // and CNN2 takes 5 + 4 = 9; without it these are 3 and 8. CNN2's 28 outputs are the remaining
    // 24 + 4.
    WholeRig rig(WholeVoice()
                     .Set("ACOUSTIC_FEATURE_DIMENSIONS", std::string(c.lf0_width) + ",1,1,24,4")
                     .Model(CNN1, NONE, 5, flag ? 4 : 3, 400)
                     .Model(CNN2, NONE, flag ? 9 : 8, 28, 400));
    // The vocoder section is loaded before the build, since the build decides from it whether to
    // make the continuous log F0.
    if (c.type != nullptr) {
      ASSERT_EQ(dwtest::LoadNeuralVocoder(rig.vocoder, {{"NEURAL_VOCODER_TYPE", c.type}}), OK);
    }

    EXPECT_EQ(rig->CreateStructure(SynthesisConfiguration()), c.expected);
    const auto& generators = rig.View().Generators();
    EXPECT_EQ(generators.count("CONTINUOUS_LF0"), c.type != nullptr && std::string(c.type) == "1" && flag ? 1u : 0u);
    // This cache depends on the voicing flag alone, so it is expected even without a neural
    // vocoder.
    EXPECT_EQ(rig.View().Caches().count("ORIGINAL_LF0_WITH_VUV"), flag ? 1u : 0u);
    EXPECT_EQ(rig.View().Output() != nullptr, c.expected == OK);
  }
}

TEST(DnnSynthesizerConstructionTest, AFailingFeatureStructureEndsTheBuildWithItsStatus) {
  struct Case {
    const char* name;
    const char* features;
    std::vector<std::string> registered;
  };
  // The registered names show how far each build got. C0 is made before log F0 is looked up, so it
  // is there even when the voice has no LF0 feature.
  const Case cases[] = {
      {"no log F0", "F0,MGC0,BAP0,MGC1,BAP1", {"C0"}},
      {"no spectrum past C0", "LF0,MGC0,BAP0,SP1,BAP1",
       {"C0", "HUSKY", "LF0", "LF0_WITH_VIBRATO", "SHIFTED_ALPHA"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WholeRig rig(WholeVoice().Set("ACOUSTIC_FEATURES", c.features));
    EXPECT_EQ(rig->CreateStructure(SynthesisConfiguration()), StatusCode::CODE_IO_ERROR);
    // Unlike the refusals in the version table, this failure leaves the generators made so far
    // registered; only the output stays null.
    EXPECT_EQ(Names(rig.View().Generators()), c.registered);
    EXPECT_EQ(rig.View().Output(), nullptr);
  }
}

TEST(DnnSynthesizerConstructionTest, BuildingAgainLeavesOneGraphThatReadsTheSame) {
  WholeRig rig(WholeVoice());
  SynthesisConfiguration configuration;
  configuration.NUM_THREADS = 2;
  configuration.EXCITATION_PREFETCHING_TIME = 0.1;
  configuration.VOCODER_PREFETCHING_TIME = 0.1;
  // The streams the vocoder end reads, over one utterance.
  const auto streams = [&rig] {
    // Opening on each call starts the utterance over, so the reads before and after the rebuild
    // cover the same frames.
    if (!rig->Open(HalfASecond())) throw std::runtime_error("the synthesizer does not open");
    std::vector<Rows> read;
    const std::pair<const char*, std::size_t> widths[] = {
        {"LF0_WITH_VIBRATO", 1}, {"MGC", 25}, {"BAP", rig->GetBapDimensionsForVocoder()}, {"SHIFTED_ALPHA", 1}};
    for (const auto& [name, width] : widths) {
      // at() throws on a name that is not registered, so a stream lost in the rebuild fails the
      // test.
      read.push_back(dwtest::ReadRows(*rig.View().Generators().at(name), 100, width));
    }
    return read;
  };
  ASSERT_EQ(rig->CreateStructure(configuration), OK);
  const Footprint first(rig.View());
  // Makes sure the comparison below does not pass on empty async lists.
  EXPECT_FALSE(first.async == 0);
  const std::vector<Rows> read = streams();

  ASSERT_EQ(rig->CreateStructure(configuration), OK);
  EXPECT_TRUE(Footprint(rig.View()) == first);
  // The values have to match exactly, not just within a tolerance.
  EXPECT_EQ(streams(), read);

  // A timing-only build drops the whole graph first.
  ASSERT_EQ(rig->CreateTimingStructure(configuration), OK);
  EXPECT_TRUE(rig.View().Generators().empty());
  EXPECT_TRUE(rig.View().Caches().empty());
  EXPECT_EQ(rig.View().OwnedCaches(), 0u);
  EXPECT_TRUE(rig.View().AsyncGenerators().empty());
  EXPECT_EQ(rig.View().Engines().GetEngine(FFNN, NONE), nullptr);
}

TEST(DnnSynthesizerConstructionTest, TimingStructureGivesTheFfnnStateAndPhonemeContext) {
  WholeRig rig(WholeVoice().LabelCompiler(FFNN, NONE, FFNN_QUESTIONS), dwtest::FakeLabel::FORMAT);
  ASSERT_EQ(rig->CreateTimingStructure(SynthesisConfiguration()), OK);
  ASSERT_NE(rig.View().TimingGenerator(), nullptr);
  ASSERT_TRUE(rig->Open(dwtest::FakeLabel({{"xx-a+i", 0, 0.25, JA}, {"a-i+xx", 0.25, 0.5, JA}})));
  // One position per state; the frame part of the vector is left as it was.
  constexpr double UNTOUCHED = -7;
  // Four positions of three values each: frame, state and phoneme part.
  std::vector<double> buffer(4 * 3, UNTOUCHED);
  VectorParameterWrapper<double> out(buffer.data(), 3);
  ASSERT_EQ(rig->Read(4, out), 4u);
  // The three states of "a" give (0 + 2) / 4 = 0.5, then 0.75 and 1, with a phoneme part of 1. The
  // fourth position is state 0 of "i": the state part starts again at 0.5 and the phoneme part is
  // 0.
  EXPECT_EQ(buffer, (std::vector<double>{UNTOUCHED, 0.5, 1, UNTOUCHED, 0.75, 1, UNTOUCHED, 1, 1, UNTOUCHED, 0.5, 0}));
}

TEST(DnnSynthesizerConstructionTest, AVoiceWithoutLanguagesRunsNoContextNetwork) {
  WholeRig rig(WholeVoice().Model(UNIQUE_CTXNN, NONE, 2, 2, 400));
  ASSERT_EQ(rig->CreateStructure(SynthesisConfiguration()), OK);
  EXPECT_EQ(rig.View().Engines().GetEngine(UNIQUE_CTXNN, NONE), nullptr);
  EXPECT_EQ(rig.View().Engines().GetEngine(COMMON_CTXNN, NONE), nullptr);
  ASSERT_EQ(Render(rig, 10).size(), 10u);
  // The FFNN segments prove that the fake networks record their runs, so the empty list on the
  // next line means the context network did not run.
  EXPECT_FALSE(rig.Networks().GetProcessor(FFNN, NONE).Segments().empty());
  EXPECT_TRUE(rig.Networks().GetProcessor(UNIQUE_CTXNN, NONE).Segments().empty());
}

TEST(DnnSynthesizerConstructionTest, AVoiceWithoutFramePeriodIsRefusedNotDividedBy) {
  for (const bool given_excitation : {false, true}) {
    SCOPED_TRACE(given_excitation ? "given excitation" : "own excitation");
    WholeRig rig(WholeVoice().Set("FRAME_PERIOD", "0"));
    SynthesisConfiguration configuration;
    configuration.USE_GIVEN_EXCITATION = given_excitation;
    EXPECT_EQ(rig->CreateStructure(configuration), StatusCode::CODE_IO_ERROR);
    EXPECT_EQ(rig.View().Output(), nullptr);
    // Caches are listed as async generators too, so equal counts leave no room for a prefetcher.
    EXPECT_EQ(rig.View().AsyncGenerators().size(), rig.View().OwnedCaches());  // caches only, no prefetcher
  }
}

}  // namespace
}  // namespace dwsinger2

/*
 * Packs small voices in memory, loads them into voice sets and checks the state end times that the
 * timing generator derives from them, along with its statuses and its tuning calls. A generator is
 * used in a fixed order: CreateStructure() with a configuration, Open() with a label, then
 * GetTimingParameters(). The voices give one constant duration to every state and the labels fix
 * no times, so the expected ends can be added up by hand.
 */
#include "engine/parameters/dw_hmm_timing_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_label_format.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_hmm_voice_writer.h"
#include "tests/support/dw_table_ratio.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeLabel;
using dwtest::HmmVoiceWriter;

constexpr unsigned S = 3;

// A voice of S states whose every state lasts `mean` frames; 0 leaves the duration model out.
std::string Voice(float mean, bool realignment_c = false, bool realignment_s = false) {
  return HmmVoiceWriter::TimingVoice(S, mean, realignment_c, realignment_s);
}

// Phonemes without fixed times, so that every state lasts its decided mean.
FakeLabel FreeLabel(const std::vector<AnalysisLanguage>& languages) {
  std::vector<FakeLabel::Line> lines;
  // The text is the same for each phoneme and -1 stands for a time that is not given, so the
  // language is what can make two phonemes differ.
  for (AnalysisLanguage language : languages) lines.push_back({"xx-a+xx", -1, -1, language});
  return FakeLabel(lines);
}

class HmmTimingGeneratorTest : public ::testing::Test {
 protected:
  // The voices of one call form one set and are mixed by the ratio; sets added under different
  // languages are picked per phoneme.
  void AddSet(AnalysisLanguage language, const std::vector<std::string>& voices) {
    ConverterFromStringToInputStream stream(HmmVoiceWriter::Packed(voices));
    ASSERT_TRUE(manager_.AddVoiceSet(language, analyzer_, {}, stream));
  }

  // Expects instead of asserting, because GoogleTest's ASSERT macros return without a value and
  // cannot be used in a function that returns one. The ends are cumulative frames, one per state,
  // so two phonemes give 2 * S entries.
  std::vector<unsigned long> Timing(HmmTimingGenerator& generator, const ILabelWithTime& label) {
    EXPECT_EQ(generator.CreateStructure(config_), StatusCode::CODE_SUCCESS);
    EXPECT_TRUE(generator.Open(label));
    std::vector<unsigned long> ends;
    EXPECT_TRUE(generator.GetTimingParameters(ends));
    return ends;
  }

  LabelAnalyzer analyzer_{LabelFormat::SINGER};
  // GoogleTest builds a new fixture for each test, so a test starts without voice sets and with a
  // default configuration.
  HmmVoiceSetManager manager_;
  SynthesisConfiguration config_;
};

TEST_F(HmmTimingGeneratorTest, BadVoiceDataAnswersAStatus) {
  dwtest::TableRatio one({{1}, {1}});
  HmmTimingGenerator empty(manager_, analyzer_, one);
  // No set has been added yet. Bad voice data is answered by a status, whereas opening the
  // generator after that failure throws.
  EXPECT_EQ(empty.CreateStructure(config_), StatusCode::CODE_INVALID_INPUT_ERROR);
  const FakeLabel label = FreeLabel({AnalysisLanguage::JAPANESE});
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { empty.Open(label); },
                                                    "HmmTimingGenerator::GetTimingInfo() Not constructed.");

  AddSet(AnalysisLanguage::JAPANESE, {Voice(0)});
  HmmTimingGenerator without_durations(manager_, analyzer_, one);
  EXPECT_EQ(without_durations.CreateStructure(config_), StatusCode::CODE_INVALID_INPUT_ERROR);

  // A manager of its own keeps this pair apart from the set already held by `manager_`.
  HmmVoiceSetManager mixed;
  ConverterFromStringToInputStream stream(HmmVoiceWriter::Packed({Voice(2), Voice(0)}));
  ASSERT_TRUE(mixed.AddVoiceSet(AnalysisLanguage::JAPANESE, analyzer_, {}, stream));
  dwtest::TableRatio two({{0.5, 0.5}, {0.5, 0.5}});
  HmmTimingGenerator partly(mixed, analyzer_, two);
  // One voice without durations is enough to refuse the set, even though its partner has them.
  EXPECT_EQ(partly.CreateStructure(config_), StatusCode::CODE_INVALID_INPUT_ERROR);
}

TEST_F(HmmTimingGeneratorTest, RefusedLimitsAreLogicErrors) {
  AddSet(AnalysisLanguage::JAPANESE, {Voice(2)});
  dwtest::TableRatio one({{1}, {1}});
  HmmTimingGenerator generator(manager_, analyzer_, one);
  config_.MAX_DURATION_VARIANCE = 0;
  // Limits are told apart from voice data: a bad limit gives a logic error, not an invalid input
  // error. The rate is still at its default here.
  EXPECT_EQ(generator.CreateStructure(config_), StatusCode::CODE_LOGIC_ERROR);
  config_.MAX_DURATION_VARIANCE = -1e10;
  // The variance has been moved off 0 before the rate is changed.
  config_.MAX_DURATION_RATE = -1;
  EXPECT_EQ(generator.CreateStructure(config_), StatusCode::CODE_LOGIC_ERROR);
}

TEST_F(HmmTimingGeneratorTest, MixedVoicesTimeLikeTheirMean) {
  const FakeLabel label = FreeLabel({AnalysisLanguage::JAPANESE, AnalysisLanguage::JAPANESE});
  HmmVoiceSetManager single;
  // The reference voice lasts 4 frames per state, the mean of the mixed pair: 0.5 * 2 + 0.5 * 6.
  ConverterFromStringToInputStream stream(HmmVoiceWriter::Packed({Voice(4)}));
  ASSERT_TRUE(single.AddVoiceSet(AnalysisLanguage::JAPANESE, analyzer_, {}, stream));
  dwtest::TableRatio one({{1}, {1}});
  HmmTimingGenerator reference(single, analyzer_, one);

  AddSet(AnalysisLanguage::JAPANESE, {Voice(2), Voice(6)});
  dwtest::TableRatio half({{0.5, 0.5}, {0.5, 0.5}});
  HmmTimingGenerator mixed(manager_, analyzer_, half);
  const std::vector<unsigned long> expected = Timing(reference, label);
  // Six states of 4 frames end at 24. Pinning the reference to literal numbers keeps two equally
  // wrong results from passing as equal.
  EXPECT_EQ(expected, (std::vector<unsigned long>{4, 8, 12, 16, 20, 24}));
  EXPECT_EQ(Timing(mixed, label), expected);
}

TEST_F(HmmTimingGeneratorTest, EachPhonemeUsesItsLanguageModule) {
  AddSet(AnalysisLanguage::JAPANESE, {Voice(2)});
  AddSet(AnalysisLanguage::ENGLISH, {Voice(6)});
  dwtest::TableRatio one({{1}, {1}});
  HmmTimingGenerator generator(manager_, analyzer_, one);
  const FakeLabel label = FreeLabel({AnalysisLanguage::ENGLISH, AnalysisLanguage::JAPANESE});
  // The label puts English first although its set was added second. Its three states take 6 frames
  // each up to 18, then the Japanese ones add 2 each: 20, 22, 24.
  EXPECT_EQ(Timing(generator, label), (std::vector<unsigned long>{6, 12, 18, 20, 22, 24}));
}

TEST_F(HmmTimingGeneratorTest, TunerExistsOnlyWithTheSecondRealignmentModel) {
  struct Case {
    const char* name;
    // The configuration switch; `realignment_s` says whether the voice carries the second model,
    // and `tuner` is the expected outcome.
    bool realign;
    bool realignment_s;
    bool tuner;
  };
  const Case cases[] = {
      {"realignment off", false, true, false},
      {"only the first realignment model", true, false, false},
      {"both realignment models", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HmmVoiceSetManager manager;
    ConverterFromStringToInputStream stream(HmmVoiceWriter::Packed({Voice(2, true, c.realignment_s)}));
    ASSERT_TRUE(manager.AddVoiceSet(AnalysisLanguage::JAPANESE, analyzer_, {}, stream));
    dwtest::TableRatio one({{1}, {1}});
    HmmTimingGenerator generator(manager, analyzer_, one);
    // Has to be set before Timing(), which hands the configuration to CreateStructure().
    config_.REALIGN_TIMING = c.realign;
    const FakeLabel label = FreeLabel({AnalysisLanguage::JAPANESE, AnalysisLanguage::JAPANESE});
    // Timing itself works in all three cases; the missing tuner shows only in the calls that
    // follow.
    EXPECT_EQ(Timing(generator, label).size(), 2 * S);
    // Without a tuner these two setters answer false, while SetTimingTune() and GetTimingTune()
    // throw.
    EXPECT_EQ(generator.SetBasicGaps({}), c.tuner);
    EXPECT_EQ(generator.SetTimingReproducibility(0.5), c.tuner);
    if (c.tuner) {
      EXPECT_TRUE(generator.SetTimingTune(0.5));
      // A refused value must leave the earlier 0.5 in place, which the getter confirms.
      EXPECT_FALSE(generator.SetTimingTune(1.5));
      EXPECT_DOUBLE_EQ(generator.GetTimingTune(), 0.5);
    } else {
      dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.SetTimingTune(0.5); },
                                                        "DnnTimingGenerator::SetTimingTune() Not constructed.");
      dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.GetTimingTune(); },
                                                        "DnnTimingGenerator::GetTimingTune() Not constructed.");
    }
  }
}

}  // namespace
}  // namespace dwsinger2

/*
 * Checks how DnnTimingGenerator turns a duration network's output into the end times of states.
 * Tests make a small voice from settings, build a generator over its voice, its analyzer and a
 * table of style weights, and call CreateStructure before opening a label. The network records the
 * segments it is given, which shows the layout of its input and how often it ran. The generator
 * caches the network output and the decided timing separately, so a change of timing can be
 * applied without running the network again.
 */
#include "engine/synthesis/neural/dw_dnn_timing_generator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/engine/synthesis/neural/dnn_timing_voice.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_table_ratio.h"

namespace dwsinger2 {
namespace {

using dwtest::DnnTimingVoice;
using dwtest::FakeLabel;
using dwtest::TableRatio;

class DnnTimingGeneratorTest : public ::testing::Test {
 protected:
  // Opens the generator and reads its decided timing.
  std::vector<unsigned long> Timing(DnnTimingGenerator& generator, const ILabelWithTime& label) {
    EXPECT_TRUE(generator.Open(label));
    // One end per state, so a label of three phonemes with three states gives nine values.
    std::vector<unsigned long> ends;
    EXPECT_TRUE(generator.GetTimingParameters(ends));
    return ends;
  }

  // The fixture is made anew for each test, but inside a test's loop a changed setting stays until
  // it is set again.
  SynthesisConfiguration config_;
  // Eight rows with the single weight 1: one style throughout.
  TableRatio one_{TableRatio::Rows(8, {1})};
  // Three phonemes with fixed ends at 4, 8 and 12.
  FakeLabel label_ = FakeLabel::FromPhonemes({"k", "a", "i"}, {4, 8, 12});
};

TEST_F(DnnTimingGeneratorTest, BadVoiceDataAnswersAStatus) {
  struct Case {
    const char* name;
    DnnTimingVoice::Settings settings;
    StatusCode expected;
  };
  DnnTimingVoice::Settings no_states;
  no_states.states = 0;
  DnnTimingVoice::Settings too_many_states;
  too_many_states.states = 256;
  DnnTimingVoice::Settings no_network;
  no_network.network = false;
  DnnTimingVoice::Settings narrow_output;
  // With S = 3 states the network has to give 2 * 3 + 2 = 8 values; 7 is one short.
  narrow_output.outputs = 2 * 3 + 1;
  DnnTimingVoice::Settings narrow_input;
  narrow_input.speaker_code = "0.5,0.5";
  narrow_input.inputs = 3;  // the phoneme context is 2 wide, the codes 2 more
  DnnTimingVoice::Settings wide_input;
  // More inputs than the context and codes fill are accepted; only a shortage is refused.
  wide_input.inputs = 5;
  const Case cases[] = {
      {"no states", no_states, StatusCode::CODE_INVALID_INPUT_ERROR},
      {"more states than a timing record counts", too_many_states, StatusCode::CODE_INVALID_INPUT_ERROR},
      {"no duration network", no_network, StatusCode::CODE_INVALID_INPUT_ERROR},
      {"output narrower than 2S + 2", narrow_output, StatusCode::CODE_INVALID_INPUT_ERROR},
      {"input narrower than the context and the codes", narrow_input, StatusCode::CODE_INVALID_INPUT_ERROR},
      {"input wider than needed", wide_input, StatusCode::CODE_SUCCESS},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DnnTimingVoice voice(c.settings);
    DnnTimingGenerator generator(voice.Voice(), voice.Analyzer(), one_);
    EXPECT_EQ(generator.CreateStructure(config_), c.expected);
    if (c.expected != StatusCode::CODE_SUCCESS) {
      // A refused CreateStructure leaves the generator unbuilt, and Open then throws instead of
      // returning false.
      dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.Open(label_); },
                                                        "DnnTimingGenerator::GetTimingInfo() Not constructed.");
    }
  }
}

TEST_F(DnnTimingGeneratorTest, RefusedDurationSettingsAreLogicErrors) {
  DnnTimingVoice::Settings one_speed;
  // A single speed, to be matched against the number of styles in the ratio table.
  one_speed.speed_ratio = "2";
  DnnTimingVoice voice(one_speed);
  struct Case {
    const char* name;
    double max_variance;
    double max_rate;
    std::size_t sources;  // of the ratio, against the voice's one speed
    StatusCode expected;
  };
  // The first row is accepted, and each other row changes one value of it, so a refusal points at
  // that value. These answer a logic error, unlike the voice data faults of the test before.
  const Case cases[] = {
      {"accepted", -1e10, 0, 1, StatusCode::CODE_SUCCESS},
      {"variance limit 0", 0, 0, 1, StatusCode::CODE_LOGIC_ERROR},
      {"negative duration rate", -1e10, -1, 1, StatusCode::CODE_LOGIC_ERROR},
      {"a speed for one of two styles", -1e10, 0, 2, StatusCode::CODE_LOGIC_ERROR},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both limits are set on each round, as config_ would otherwise keep those of the previous
    // case.
    config_.MAX_DURATION_VARIANCE = c.max_variance;
    config_.MAX_DURATION_RATE = c.max_rate;
    // The weights of a row add up to 1: one source of 1.0, or two of 0.5.
    const TableRatio ratio(TableRatio::Rows(8, std::vector<double>(c.sources, 1.0 / c.sources)));
    DnnTimingGenerator generator(voice.Voice(), voice.Analyzer(), ratio);
    EXPECT_EQ(generator.CreateStructure(config_), c.expected);
  }
}

TEST_F(DnnTimingGeneratorTest, RefusedCorePhonemesFailOnlyWithRealignment) {
  DnnTimingVoice::Settings settings;
  settings.core_phonemes = "*-a";  // not of the label's format
  DnnTimingVoice voice(settings);
  // Core phonemes are only needed for realignment, so without it the unusable pattern goes
  // unnoticed and the structure is built.
  for (bool realign : {false, true}) {
    SCOPED_TRACE(realign);
    config_.REALIGN_TIMING = realign;
    DnnTimingGenerator generator(voice.Voice(), voice.Analyzer(), one_);
    EXPECT_EQ(generator.CreateStructure(config_),
              realign ? StatusCode::CODE_IO_ERROR : StatusCode::CODE_SUCCESS);
  }
}

TEST_F(DnnTimingGeneratorTest, NetworkInputIsPhonemeContextThenEmotionMixThenSpeakerCode) {
  DnnTimingVoice::Settings settings;
  // Two emotions of two values each. With the phoneme context of 2 and a speaker code of 3, a
  // phoneme takes 2 + 2 + 3 = 7 inputs.
  settings.emotion_codes = "1,2;3,4";
  settings.speaker_code = "5,6,7";
  DnnTimingVoice voice(settings);
  // One row per phoneme and one weight per emotion. The mixed middle row shows that codes are
  // blended by weight and not picked by the largest one.
  const TableRatio weights({{1, 0}, {0.25, 0.75}, {0, 1}});
  DnnTimingGenerator generator(voice.Voice(), voice.Analyzer(), weights);
  ASSERT_EQ(generator.CreateStructure(config_), StatusCode::CODE_SUCCESS);
  // Called for its effect on the network, which records its inputs; the timing itself does not
  // matter here.
  Timing(generator, label_);

  // Two segments of two phonemes; the last is padded with a copy of phoneme 2.
  ASSERT_EQ(voice.Network().Segments().size(), 2u);
  // The segments are joined for a single comparison: 2 segments * 2 phonemes * 7 inputs = 28
  // values.
  std::vector<float> inputs = voice.Network().Segments()[0];
  inputs.insert(inputs.end(), voice.Network().Segments()[1].begin(), voice.Network().Segments()[1].end());
  const std::vector<float> expected{
      0, 0, 1, 2, 5, 6, 7,        // "k": neither context question; the first emotion
      1, 0, 2.5, 3.5, 5, 6, 7,    // "a": 0.25 × (1, 2) + 0.75 × (3, 4)
      0, 1, 3, 4, 5, 6, 7,        // "i": the second emotion
      0, 1, 3, 4, 5, 6, 7,        // padding
  };
  EXPECT_EQ(inputs, expected);
}

TEST_F(DnnTimingGeneratorTest, TimingChangesReleaseOnlyTheDecidedTiming) {
  DnnTimingVoice::Settings settings;
  // Realignment is switched on below and needs a usable core phoneme pattern.
  settings.core_phonemes = "*-a+*";
  DnnTimingVoice voice(settings);
  config_.REALIGN_TIMING = true;
  DnnTimingGenerator generator(voice.Voice(), voice.Analyzer(), one_);
  ASSERT_EQ(generator.CreateStructure(config_), StatusCode::CODE_SUCCESS);
  Timing(generator, label_);
  // The segments recorded by the first pass are the baseline; any further network run would add to
  // them.
  const std::size_t runs = voice.Network().Segments().size();
  ASSERT_GT(runs, 0u);

  std::vector<unsigned long> ends;
  generator.SetSpeedRatio(2);
  // Drops the decided timing only. The next read decides again with the new speed, from the
  // network output still in its cache.
  generator.GetDecidedTimingCache().ReleaseCache();
  EXPECT_TRUE(generator.GetTimingParameters(ends));
  ASSERT_TRUE(generator.SetTimingTune(0.5));
  generator.GetDecidedTimingCache().ReleaseCache();
  EXPECT_TRUE(generator.GetTimingParameters(ends));
  // Nine ends, one per state, whose every third value is the label's 4, 8 and 12. No release call
  // is made after this one, yet the next read must already give the forced ends.
  ASSERT_TRUE(generator.SetForcedTimingParameters({1, 2, 4, 5, 6, 8, 9, 10, 12}));
  EXPECT_TRUE(generator.GetTimingParameters(ends));
  EXPECT_EQ(ends, (std::vector<unsigned long>{1, 2, 4, 5, 6, 8, 9, 10, 12}));
  // Speed, tuning and forced ends have been applied without one more network run.
  EXPECT_EQ(voice.Network().Segments().size(), runs);

  // Both caches are emptied, since a decided timing still in place could answer without asking the
  // network. The read must then run it once more, which doubles the count.
  generator.GetNetworkCache().ReleaseCache();
  generator.GetDecidedTimingCache().ReleaseCache();
  EXPECT_TRUE(generator.GetTimingParameters(ends));
  EXPECT_EQ(voice.Network().Segments().size(), 2 * runs);
}

TEST_F(DnnTimingGeneratorTest, OneStateExtensionNeedsThePhonemeDurations) {
  DnnTimingVoice voice({});
  DnnTimingGenerator unbuilt(voice.Voice(), voice.Analyzer(), one_);
  // Before CreateStructure there is nothing to set the type on, so the call answers false and does
  // not throw.
  EXPECT_FALSE(unbuilt.SetExtensionType(DurationExtensionType::ALL_STATE_DIST));
  // With realignment the phoneme pair feeds the tuner, and the duration decider has no phoneme stream.
  for (bool realign : {false, true}) {
    SCOPED_TRACE(realign);
    config_.REALIGN_TIMING = realign;
    DnnTimingGenerator generator(voice.Voice(), voice.Analyzer(), one_);
    ASSERT_EQ(generator.CreateStructure(config_), StatusCode::CODE_SUCCESS);
    EXPECT_EQ(generator.SetExtensionType(DurationExtensionType::ONE_STATE_DIST), !realign);
  }
}

TEST_F(DnnTimingGeneratorTest, DurationModificationsApplyOnlyWhenAsked) {
  // Fixed ends would hold the phoneme in place and hide a longer duration.
  const FakeLabel free({{"xx-a+xx", -1, -1}});  // no fixed times: the decided means alone
  DnnTimingVoice plain({});
  DnnTimingGenerator reference(plain.Voice(), plain.Analyzer(), one_);
  ASSERT_EQ(reference.CreateStructure(config_), StatusCode::CODE_SUCCESS);
  // The timing of a voice without modification settings serves as the reference for both rounds.
  const std::vector<unsigned long> unmodified = Timing(reference, free);

  DnnTimingVoice::Settings settings;
  // Asks for 20 to be added to the mean for a phoneme a between any neighbours, which fits the
  // label's only phoneme.
  settings.modifications = "[-][MEAN][ADD]:*-a+*,20";
  DnnTimingVoice voice(settings);
  for (bool modification : {false, true}) {
    SCOPED_TRACE(modification);
    // The voice carries the modification in both rounds; this switch alone decides whether it is
    // applied.
    config_.PARAMETER_MODIFICATION = modification;
    DnnTimingGenerator generator(voice.Voice(), voice.Analyzer(), one_);
    ASSERT_EQ(generator.CreateStructure(config_), StatusCode::CODE_SUCCESS);
    const std::vector<unsigned long> ends = Timing(generator, free);
    ASSERT_EQ(ends.size(), 3u);
    if (modification) {
      // Only the direction is checked, a later end, and not its amount.
      EXPECT_GT(ends.back(), unmodified.back());
    } else {
      EXPECT_EQ(ends, unmodified);
    }
  }
}

}  // namespace
}  // namespace dwsinger2

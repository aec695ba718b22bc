/*
 * Feeds SynthesisConfiguration::Set with pairs of key and text and checks what it accepts, what it
 * refuses and which settings result. A table runs each case on its own: singer defaults if wanted,
 * the case's values on top, then Set, and last the case's check if acceptance is expected. Two
 * further tests reuse a settings object and load the talker defaults. Flag, type and delimiter
 * text that is not understood makes Set return false, whereas number text that does not parse
 * leaves the default in place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/score/dw_label_analyzer.h"
#include "engine/score/dw_label_format.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"

namespace dwsinger2 {
namespace {

using Values = std::vector<std::pair<std::string, std::string>>;
using Check = std::function<void(const SynthesisConfiguration&)>;

// The values are set after the singer defaults and so override them. The check runs only where
// accepted is true, which is why refused cases carry ExpectNothing.
struct Case {
  const char* name;
  bool singer_defaults;
  Values values;
  bool accepted;
  Check check;
};

void ExpectNothing(const SynthesisConfiguration&) {}

TEST(SynthesisConfigurationTest, ReadsDefaultsValuesAndRefusals) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  // Serves as the yardstick: an extractor configured with the same two delimiters has to arrive at
  // the same field index. It must be valid itself, or equal indices would prove nothing.
  const LabelContextExtractor tone = LabelContextExtractor::Create(analyzer, "/E:", "]");
  ASSERT_TRUE(tone.IsValid());

  // Several cases differ from a neighbour in one condition, which pins down the reason for a
  // refusal. A prefetching time of 1.0 is refused without threads and accepted with one. Real-time
  // speed control is refused over the singer defaults, which prefetch, and accepted without
  // prefetching. Tone delimiters have to be two parts split by a comma that name a field of the
  // label; blanks around them do no harm, but one part, three parts or the unknown /Q: are
  // refused.
  const Case cases[] = {
      {"empty", false, {}, true,
       [](const SynthesisConfiguration& s) {
         // No threads goes together with the three prefetching times of 0 below, since a positive
         // time would need a thread.
         EXPECT_EQ(s.NUM_THREADS, 0u);
         EXPECT_EQ(s.PARAMETER_PREFETCHING_TIME, 0.0);
         EXPECT_EQ(s.EXCITATION_PREFETCHING_TIME, 0.0);
         EXPECT_EQ(s.VOCODER_PREFETCHING_TIME, 0.0);
         EXPECT_TRUE(s.PARAMETER_MODIFICATION);
         EXPECT_TRUE(s.SPECTRUM_CHANGER_LOG_SCALE_STEP_FLAG);
         EXPECT_EQ(s.SPECTRUM_CHANGER_AVERAGING_RATE, 1.0);
         EXPECT_EQ(s.EXCITATION_TYPE, ExcitationType::MIXED);
         EXPECT_EQ(s.RANDOM_ALGORITHM, MixedExcitation::GAUSSIAN);
         EXPECT_EQ(s.MLPG_TYPE, MlpgType::FIXED);
         EXPECT_EQ(s.MAX_DURATION_VARIANCE, -1e10);
         EXPECT_EQ(s.MLPG_MIN_PACKAGE_LENGTH, std::numeric_limits<double>::max());
         // Without delimiters in the configuration the extractors stay invalid, and Set still
         // succeeds.
         EXPECT_FALSE(s.tone_extractor.IsValid());
         EXPECT_FALSE(s.current_phoneme_extractor.IsValid());
       }},
      {"singer defaults", true, {}, true,
       [&](const SynthesisConfiguration& s) {
         // Three threads and three positive prefetching times: the state in which real-time speed
         // control is turned down.
         EXPECT_EQ(s.NUM_THREADS, 3u);
         EXPECT_EQ(s.PARAMETER_PREFETCHING_TIME, 1.0);
         EXPECT_EQ(s.EXCITATION_PREFETCHING_TIME, 1.0);
         EXPECT_EQ(s.VOCODER_PREFETCHING_TIME, 1.0);
         EXPECT_EQ(s.tone_extractor.GetIndex(), tone.GetIndex());
         // FORCED_FRAME_PARAMETERS is on here, so the cases with Off, f and 0 start from these
         // defaults: a false result then shows that the text was read.
         for (bool flag : {s.REALIGN_TIMING, s.PITCH_ADAPTATION, s.PARAMETER_LIMITATION, s.MEDIAN_FILTER_FOR_PDF_VUV,
                           s.LONG_PHONEME_SMOOTHING, s.SLUR_SMOOTHING, s.FORCED_PHONEME_PARAMETERS,
                           s.FORCED_FRAME_PARAMETERS}) {
           EXPECT_TRUE(flag);
         }
         // Also the value without singer defaults. While the smoothing is off, a configured 50 is
         // ignored and 20 stays; with it on, 50 is taken, blanks and all.
         EXPECT_EQ(s.LONG_PHONEME_SMOOTHING_NUM_FRAMES, 20u);
         EXPECT_EQ(s.LONG_PHONEME_SMOOTHING_PATTERNS_FOR_NOT_MSD_STREAM, "v@*");
         EXPECT_EQ(s.VIBRATO_PATTERNS_TO_DIVIDE, "*^pau-*,*^sil-*,*^br-*,*^cl-*");
         EXPECT_EQ(s.GENERATION_SKIPPING_PATTERNS, "*-sil+*");
         EXPECT_EQ(s.MLPG_FIXED_BLOCK_SIZE_FOR_NOT_MSD_STREAM, 600u);
         EXPECT_EQ(s.MLPG_FIXED_BLOCK_SIZE_FOR_MSD_STREAM, 1200u);
         EXPECT_EQ(s.MLPG_CROSSFADE_LENGTH_FOR_NOT_MSD_STREAM, 100u);
         EXPECT_EQ(s.MLPG_CROSSFADE_LENGTH_FOR_MSD_STREAM, 400u);
         EXPECT_EQ(s.MLPG_SIDE_BUFFER_SIZE, 3u);
       }},
      {"prefetching without threads", false, {{"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "1.0"}}, false,
       ExpectNothing},
      {"prefetching with one thread", false,
       {{"SYNTHESIZER_PARAMETER_PREFETCHING_TIME", "1.0"}, {"SYNTHESIZER_NUM_THREADS", "1"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_EQ(s.PARAMETER_PREFETCHING_TIME, 1.0); }},
      {"negative prefetching", false,
       {{"SYNTHESIZER_VOCODER_PREFETCHING_TIME", "-0.5"}, {"SYNTHESIZER_NUM_THREADS", "2"}}, false, ExpectNothing},
      {"real-time with singer defaults", true, {{"SYNTHESIZER_REALTIME_SPEED_CONTROL", "on"}}, false,
       ExpectNothing},
      {"real-time without prefetching", false, {{"SYNTHESIZER_REALTIME_SPEED_CONTROL", "on"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_TRUE(s.REALTIME_SPEED_CONTROL); }},
      {"fast mixed, mixed case, blanks", false, {{"SYNTHESIZER_EXCITATION_TYPE", " Fast_Mixed "}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_EQ(s.EXCITATION_TYPE, ExcitationType::FAST_MIXED); }},
      {"fastmixed", false, {{"SYNTHESIZER_EXCITATION_TYPE", "fastmixed"}}, false, ExpectNothing},
      {"m-sequence and successive", false,
       {{"SYNTHESIZER_RANDOM_ALGORITHM", "M-Sequence"}, {"SYNTHESIZER_MLPG_TYPE", "successive"}}, true,
       [](const SynthesisConfiguration& s) {
         // Type names are matched regardless of letter case and of blanks around them, so
         // M-Sequence and Fast_Mixed pass. The spelling still counts: fastmixed without its
         // underscore is refused.
         EXPECT_EQ(s.RANDOM_ALGORITHM, MixedExcitation::M_SEQUENCE);
         EXPECT_EQ(s.MLPG_TYPE, MlpgType::SUCCESSIVE);
       }},
      {"unknown MLPG type", false, {{"SYNTHESIZER_MLPG_TYPE", "block"}}, false, ExpectNothing},
      {"flag TRUE", false, {{"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "TRUE"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_TRUE(s.FORCED_FRAME_PARAMETERS); }},
      {"flag t", false, {{"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "t"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_TRUE(s.FORCED_FRAME_PARAMETERS); }},
      {"flag 1", false, {{"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "1"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_TRUE(s.FORCED_FRAME_PARAMETERS); }},
      {"flag Off", true, {{"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "Off"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_FALSE(s.FORCED_FRAME_PARAMETERS); }},
      {"flag f", true, {{"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "f"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_FALSE(s.FORCED_FRAME_PARAMETERS); }},
      {"flag 0", true, {{"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "0"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_FALSE(s.FORCED_FRAME_PARAMETERS); }},
      {"flag yes", false, {{"SYNTHESIZER_FORCED_FRAME_PARAMETERS", "yes"}}, false, ExpectNothing},
      {"parameter modification off", false, {{"SYNTHESIZER_PARAMETER_MODIFICATION", "off"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_FALSE(s.PARAMETER_MODIFICATION); }},
      {"delimiters of one part", false, {{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "/E:"}}, false, ExpectNothing},
      {"delimiters of three parts", false, {{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "/E:,],x"}}, false,
       ExpectNothing},
      {"delimiters naming no field", false, {{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", "/Q:,]"}}, false,
       ExpectNothing},
      {"delimiters with blanks", false, {{"SYNTHESIZER_LABEL_DELIMITERS_FOR_TONE", " /E: , ] "}}, true,
       [&](const SynthesisConfiguration& s) { EXPECT_EQ(s.tone_extractor.GetIndex(), tone.GetIndex()); }},
      {"smoothing frames while off", false, {{"SYNTHESIZER_LONG_PHONEME_SMOOTHING_NUM_FRAMES", "50"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_EQ(s.LONG_PHONEME_SMOOTHING_NUM_FRAMES, 20u); }},
      {"smoothing frames while on", true, {{"SYNTHESIZER_LONG_PHONEME_SMOOTHING_NUM_FRAMES", " 50 "}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_EQ(s.LONG_PHONEME_SMOOTHING_NUM_FRAMES, 50u); }},
      {"number text that does not parse", false, {{"SYNTHESIZER_FADE_OUT_FRAMES", "many"}}, true,
       [](const SynthesisConfiguration& s) { EXPECT_EQ(s.FADE_OUT_FRAMES, 0u); }},
      {"values when present", false,
       {{"SYNTHESIZER_MLPG_SIDE_BUFFER_SIZE", "7"}, {"SYNTHESIZER_MLPG_MIN_PACKAGE_LENGTH", "2.5"},
        {"SYNTHESIZER_SPECTRUM_CHANGER_AVERAGING_RATE", "0.25"}, {"SYNTHESIZER_MAX_DURATION_VARIANCE", "300.0"}},
       true,
       [](const SynthesisConfiguration& s) {
         // These numbers have exact binary forms, so plain equality is enough.
         EXPECT_EQ(s.MLPG_SIDE_BUFFER_SIZE, 7u);
         EXPECT_EQ(s.MLPG_MIN_PACKAGE_LENGTH, 2.5);
         EXPECT_EQ(s.SPECTRUM_CHANGER_AVERAGING_RATE, 0.25);
         EXPECT_EQ(s.MAX_DURATION_VARIANCE, 300.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Configuration and settings are made anew for each case, so no value carries over to the
    // next.
    Configuration configuration;
    if (c.singer_defaults) SetSingerConfiguration(configuration);
    for (const auto& [key, value] : c.values) configuration.Set(key, value);
    SynthesisConfiguration settings;
    // A wrong verdict is recorded without ending the test, so the remaining cases still run.
    EXPECT_EQ(settings.Set(configuration, analyzer), c.accepted);
    if (c.accepted) c.check(settings);
  }
}

TEST(SynthesisConfigurationTest, SetStartsAgainFromTheDefaults) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  Configuration singer;
  SetSingerConfiguration(singer);
  SynthesisConfiguration settings;
  ASSERT_TRUE(settings.Set(singer, analyzer));
  // The same object now gets an empty configuration. If Set merged instead of starting over, the
  // singer's three threads, tone extractor and slur smoothing would still be there.
  ASSERT_TRUE(settings.Set(Configuration(), analyzer));
  EXPECT_EQ(settings.NUM_THREADS, 0u);
  EXPECT_FALSE(settings.tone_extractor.IsValid());
  EXPECT_FALSE(settings.SLUR_SMOOTHING);
}

TEST(SynthesisConfigurationTest, TalkerDefaultsAreAccepted) {
  const LabelAnalyzer analyzer(LabelFormat::SINGER);
  Configuration talker;
  SetTalkerConfiguration(talker);
  SynthesisConfiguration settings;
  // The analyzer is the one for singer labels, so the talker's phoneme delimiters have to name a
  // field in that format too.
  ASSERT_TRUE(settings.Set(talker, analyzer));
  // These values differ from those of an empty configuration, which has FIXED, the largest double,
  // 0 fade-out frames and no valid phoneme extractor, so they show that the talker defaults
  // arrived.
  EXPECT_EQ(settings.MLPG_TYPE, MlpgType::PHRASE);
  EXPECT_EQ(settings.MLPG_MIN_PACKAGE_LENGTH, 0.0);
  EXPECT_EQ(settings.FADE_OUT_FRAMES, 2u);
  EXPECT_TRUE(settings.SHORTENED_SILENCE);
  EXPECT_TRUE(settings.current_phoneme_extractor.IsValid());
}

}  // namespace
}  // namespace dwsinger2

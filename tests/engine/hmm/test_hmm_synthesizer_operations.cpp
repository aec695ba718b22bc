#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/hmm/dw_hmm_stream_parameter_generator.h"
#include "engine/hmm/dw_hmm_synthesizer.h"
#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_timing_decider_interfaces.h"
#include "engine/synthesis/vocoder/dw_synthesis_configuration.h"
#include "tests/support/dw_hmm_test_voice.h"

namespace dwsinger2 {
namespace {

using dwtest::HmmTestVoice;

// Every state lasts 2 frames of 240 samples at 48 kHz: 5 ms a frame, 50 ms a phoneme.
constexpr double FRAME_SECONDS = 240.0 / 48000.0;
constexpr std::size_t FRAMES_PER_PHONEME = 2 * HmmTestVoice::STATES;
constexpr std::size_t FRAME_PERIOD = 240;

class HmmOperationsTest : public ::testing::Test {
 protected:
  // A synthesizer over the voices, built with the configuration as the test left it.
  std::unique_ptr<HmmSynthesizer> Build(const std::vector<HmmTestVoice>& voices) {
    managers_.push_back(std::make_unique<HmmVoiceSetManager>());
    ConverterFromStringToInputStream stream(dwtest::HmmTestVoiceSet(voices));
    EXPECT_TRUE(managers_.back()->AddVoiceSet(AnalysisLanguage::UNKNOWN, analyzer_, {}, stream));
    auto synthesizer = std::make_unique<HmmSynthesizer>(*managers_.back(), analyzer_);
    EXPECT_EQ(synthesizer->CreateStructure(config_), StatusCode::CODE_SUCCESS);
    return synthesizer;
  }

  AnalyzedLabel Label(const std::vector<std::string>& phonemes) const {
    std::vector<std::string> texts;
    for (std::size_t i = 0; i < phonemes.size(); ++i) {
      texts.push_back((i == 0 ? "xx" : phonemes[i - 1]) + "-" + phonemes[i] + "+" +
                      (i + 1 == phonemes.size() ? "xx" : phonemes[i + 1]));
    }
    return dwtest::AnalyzedLabelOf(analyzer_, texts);
  }

  std::vector<double> Frames(HmmSynthesizer& synthesizer, ParameterType type, double begin = 0, double end = 0) {
    std::vector<double> values;
    EXPECT_TRUE(synthesizer.GetFrameParameters(type, values, begin, end, false));
    return values;
  }

  LabelAnalyzer analyzer_{"*-*+*"};
  std::vector<std::unique_ptr<HmmVoiceSetManager>> managers_;
  SynthesisConfiguration config_;
  const AnalyzedLabel label_ = Label({"sil", "a", "sil"});
};

TEST_F(HmmOperationsTest, GlobalRatiosArePaddedSharedOrRefused) {
  const auto synthesizer = Build({HmmTestVoice(), HmmTestVoice(), HmmTestVoice()});
  const double third = 1.0 / 3.0;
  struct Case {
    const char* name;
    std::vector<double> ratios;
    bool accepted;
    std::vector<double> stored;
  };
  const Case cases[] = {
      {"none: equal", {}, true, {third, third, third}},
      {"one: padded with zeros", {2}, true, {1, 0, 0}},
      {"more than the voices", {1, 1, 1, 1}, false, {1, 0, 0}},
      {"all zero: equal", {0, 0, 0}, true, {third, third, third}},
      {"as given, normalised", {1, 3, 0}, true, {0.25, 0.75, 0}},
      {"not a number", {1, std::nan(""), 0}, false, {0.25, 0.75, 0}},
      {"infinite", {std::numeric_limits<double>::infinity()}, false, {0.25, 0.75, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(synthesizer->SetGlobalInterpolationRatio(c.ratios), c.accepted);
    const std::vector<double>& stored = synthesizer->GetGlobalInterpolationRatio();
    ASSERT_EQ(stored.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(stored[i], c.stored[i], 1e-15);
  }
  EXPECT_TRUE(synthesizer->SetGlobalTimbreInterpolationRatio({0.2, 0.8}));
  EXPECT_EQ(synthesizer->GetGlobalTimbreInterpolationRatio(), (std::vector<double>{1.0}));
}

TEST_F(HmmOperationsTest, PhonemeRatiosTakeWholeGroupsOnly) {
  const auto synthesizer = Build({HmmTestVoice(), HmmTestVoice()});
  ASSERT_TRUE(synthesizer->Open(Label({"a", "i"})));
  std::vector<double> ratios;
  ASSERT_TRUE(synthesizer->GetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, ratios));
  const std::vector<double> global{1, 0, 1, 0};
  EXPECT_EQ(ratios, global);

  const std::vector<double> override{0.5, 0.5, DW_DONT_OVERWRITE, DW_DONT_OVERWRITE};
  EXPECT_TRUE(synthesizer->SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, override));
  ASSERT_TRUE(synthesizer->GetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, ratios));
  EXPECT_EQ(ratios, (std::vector<double>{0.5, 0.5, 1, 0}));
  for (const std::vector<double>& refused : {std::vector<double>{0.5, DW_DONT_OVERWRITE},
                                            std::vector<double>{0.5, 0.5, 0.3}}) {
    EXPECT_FALSE(synthesizer->SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, refused));
    ASSERT_TRUE(synthesizer->GetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, ratios));
    EXPECT_EQ(ratios, (std::vector<double>{0.5, 0.5, 1, 0}));
  }
  EXPECT_FALSE(synthesizer->SetPhonemeParameters(ParameterType::C0, override));
  EXPECT_FALSE(synthesizer->GetPhonemeParameters(ParameterType::TIMING, ratios));

  EXPECT_TRUE(synthesizer->UnsetPhonemeParameters(ParameterType::INTERPOLATION_RATIO));
  ASSERT_TRUE(synthesizer->GetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, ratios));
  EXPECT_EQ(ratios, global);
}

// A phoneme's override mixes every state of that phoneme and no other, in its duration as in its
// parameters.
TEST_F(HmmOperationsTest, PhonemeRatioOverrideMixesEveryStateOfItsPhoneme) {
  HmmTestVoice quiet;
  HmmTestVoice loud;
  loud.c0 = 1.0f;
  loud.state_frames = 4.0f;
  const auto synthesizer = Build({quiet, loud});
  ASSERT_TRUE(synthesizer->Open(label_));
  const double unset = DW_DONT_OVERWRITE;
  ASSERT_TRUE(synthesizer->SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, {unset, unset, 0, 1}));
  std::vector<double> ratios;
  ASSERT_TRUE(synthesizer->GetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, ratios));
  EXPECT_EQ(ratios, (std::vector<double>{1, 0, 0, 1, 1, 0}));
  // The second phoneme lasts twice as long as the others.
  const std::vector<double> c0 = Frames(*synthesizer, ParameterType::C0);
  ASSERT_EQ(c0.size(), 4 * FRAMES_PER_PHONEME);
  for (std::size_t f = 0; f < c0.size(); ++f) {
    const bool second_phoneme = f >= FRAMES_PER_PHONEME && f < 3 * FRAMES_PER_PHONEME;
    EXPECT_NEAR(c0[f], second_phoneme ? 1.0 : 0.0, 1e-12) << f;
  }
}

TEST_F(HmmOperationsTest, StateTimingRoundTripsInSecondsAndRefusesMissingOrNonFiniteEntries) {
  const auto synthesizer = Build({HmmTestVoice()});
  ASSERT_TRUE(synthesizer->Open(label_));
  std::vector<double> ends;
  ASSERT_TRUE(synthesizer->GetStateParameters(ParameterType::TIMING, ends));
  ASSERT_EQ(ends.size(), 3 * HmmTestVoice::STATES);
  for (std::size_t k = 0; k < ends.size(); ++k) EXPECT_NEAR(ends[k], 2.0 * static_cast<double>(k + 1) * FRAME_SECONDS, 1e-12);

  // The first state of "a" ends 3 frames later; the rest of its states follow on their own.
  std::vector<double> forced(ends.size(), DW_DONT_OVERWRITE);
  forced[5] = ends[5] + 3 * FRAME_SECONDS;
  for (const double bad : {SYNTHESIZER_NO_DATA, std::nan(""), std::numeric_limits<double>::infinity()}) {
    std::vector<double> refused = forced;
    refused[7] = bad;
    EXPECT_FALSE(synthesizer->SetStateParameters(ParameterType::TIMING, refused));
    std::vector<double> unchanged;
    ASSERT_TRUE(synthesizer->GetStateParameters(ParameterType::TIMING, unchanged));
    EXPECT_EQ(unchanged, ends);
  }
  ASSERT_TRUE(synthesizer->SetStateParameters(ParameterType::TIMING, forced));
  std::vector<double> moved;
  ASSERT_TRUE(synthesizer->GetStateParameters(ParameterType::TIMING, moved));
  ASSERT_EQ(moved.size(), ends.size());
  EXPECT_NEAR(moved[5], forced[5], 1e-12);
  EXPECT_NEAR(moved.back(), ends.back() + 3 * FRAME_SECONDS, 1e-12);

  // A time too long for a frame count is held to the longest one instead of leaving the integer range.
  std::vector<double> endless(ends.size(), DW_DONT_OVERWRITE);
  endless.back() = 1e300;
  ASSERT_TRUE(synthesizer->SetStateParameters(ParameterType::TIMING, endless));
  ASSERT_TRUE(synthesizer->GetStateParameters(ParameterType::TIMING, moved));
  EXPECT_EQ(moved.back(), static_cast<double>(IDurationDecider::NOT_SPECIFIED - 1) * FRAME_SECONDS);

  EXPECT_TRUE(synthesizer->UnsetStateParameters(ParameterType::TIMING));
  ASSERT_TRUE(synthesizer->GetStateParameters(ParameterType::TIMING, moved));
  EXPECT_EQ(moved, ends);
}

// Without realignment the timing generator has no tuner: the tune calls throw its exception, which the
// session catches.
TEST_F(HmmOperationsTest, SpeedIsHeldInRangeAndTuneNeedsRealignment) {
  const auto synthesizer = Build({HmmTestVoice()});
  struct Case {
    double speed;
    double stored;
  };
  for (const Case& c : {Case{0, 0.01}, Case{1000, 100}, Case{2, 2}}) {
    synthesizer->SetGlobalSpeedRatio(c.speed);
    EXPECT_EQ(synthesizer->GetGlobalSpeedRatio(), c.stored);
  }
  EXPECT_THROW(synthesizer->SetGlobalTimingTune(0.5), SynthesizerException);
  EXPECT_THROW(synthesizer->GetGlobalTimingTune(), SynthesizerException);
}

TEST_F(HmmOperationsTest, GlobalChangesShiftTheirStreams) {
  HmmTestVoice voice;
  voice.voiced = {0, 1, 1, 1, 0};
  voice.c0 = 0.5f;
  const auto synthesizer = Build({voice});
  ASSERT_TRUE(synthesizer->Open(label_));
  const std::vector<double> log_f0 = Frames(*synthesizer, ParameterType::LOG_F0);
  const std::vector<double> c0 = Frames(*synthesizer, ParameterType::C0);
  ASSERT_EQ(log_f0.size(), 3 * FRAMES_PER_PHONEME);

  EXPECT_TRUE(synthesizer->SetGlobalChange(ParameterType::LOG_F0, std::log(2.0)));
  EXPECT_TRUE(synthesizer->SetGlobalChange(ParameterType::C0, 1.0));
  EXPECT_EQ(synthesizer->GetGlobalChange(ParameterType::LOG_F0), std::log(2.0));
  const std::vector<double> doubled = Frames(*synthesizer, ParameterType::LOG_F0);
  const std::vector<double> raised = Frames(*synthesizer, ParameterType::C0);
  ASSERT_EQ(doubled.size(), log_f0.size());
  std::size_t voiced = 0;
  for (std::size_t f = 0; f < log_f0.size(); ++f) {
    if (log_f0[f] == SYNTHESIZER_NO_DATA) {
      EXPECT_EQ(doubled[f], SYNTHESIZER_NO_DATA) << f;
    } else {
      ++voiced;
      EXPECT_NEAR(std::exp(doubled[f]), 2 * std::exp(log_f0[f]), 1e-9) << f;
    }
    EXPECT_NEAR(raised[f], c0[f] + 1, 1e-12) << f;
  }
  EXPECT_GT(voiced, 0u);
  EXPECT_LT(voiced, log_f0.size());

  struct Case {
    double shift;
    double alpha_frames;
  };
  for (const Case& c : {Case{0.4, 0.4}, Case{3, 1.0}}) {
    EXPECT_TRUE(synthesizer->SetGlobalChange(ParameterType::ALPHA, c.shift));
    for (const double value : Frames(*synthesizer, ParameterType::ALPHA)) EXPECT_EQ(value, c.alpha_frames);
  }
  for (const ParameterType other : {ParameterType::INTERPOLATION_RATIO, ParameterType::TIMING, ParameterType::MGC,
                                    ParameterType::VIBRATO_AMPLITUDE, ParameterType::BAP}) {
    EXPECT_FALSE(synthesizer->SetGlobalChange(other, 1.0));
    EXPECT_EQ(synthesizer->GetGlobalChange(other), 0.0);
  }
  // The vocoder shifts nothing: only "no log F0 shift" is accepted.
  EXPECT_FALSE(synthesizer->SetVocoderChange(ParameterType::ALPHA, 0.1));
  EXPECT_FALSE(synthesizer->SetVocoderChange(ParameterType::ALPHA, 0.0));
  EXPECT_FALSE(synthesizer->SetVocoderChange(ParameterType::LOG_F0, 0.5));
  EXPECT_TRUE(synthesizer->SetVocoderChange(ParameterType::LOG_F0, 0.0));
  EXPECT_EQ(synthesizer->GetVocoderChange(ParameterType::ALPHA), 0.0);
  EXPECT_EQ(synthesizer->GetVocoderChange(ParameterType::LOG_F0), 0.0);
}

TEST_F(HmmOperationsTest, VuvThresholdOnlyForVoicedStreamsAndHeldToOne) {
  const auto synthesizer = Build({HmmTestVoice()});
  EXPECT_FALSE(synthesizer->SetVuvThreshold("VIB", 0.3));
  EXPECT_FALSE(synthesizer->SetVuvThreshold("MGC", 0.3));
  EXPECT_FALSE(synthesizer->SetVuvThreshold("LF0", std::nan("")));
  EXPECT_TRUE(synthesizer->SetVuvThreshold("LF0", 1.5));
  double threshold = 0;
  ASSERT_TRUE(synthesizer->GetStreamGenerator("LF0")->GetVuvThreshold(&threshold));
  EXPECT_EQ(threshold, 1.0);
}

TEST_F(HmmOperationsTest, FrameReadsCoverTheAskedTimes) {
  HmmTestVoice voice;
  voice.mgc_length = 4;
  const auto synthesizer = Build({voice});
  ASSERT_TRUE(synthesizer->Open(label_));
  const std::vector<double> whole = Frames(*synthesizer, ParameterType::LOG_F0);
  ASSERT_EQ(whole.size(), 3 * FRAMES_PER_PHONEME);
  EXPECT_EQ(Frames(*synthesizer, ParameterType::MGC).size(), 4 * whole.size());
  // 12.5 ms to 30 ms: frames 3 (2.5 rounded up) to 6.
  const std::vector<double> part = Frames(*synthesizer, ParameterType::LOG_F0, 0.0125, 0.03);
  EXPECT_EQ(part, std::vector<double>(whole.begin() + 3, whole.begin() + 6));
  EXPECT_EQ(Frames(*synthesizer, ParameterType::LOG_F0, 0.1, 1e300).size(), whole.size() - 20);
  EXPECT_TRUE(Frames(*synthesizer, ParameterType::LOG_F0, 0.03, 0.01).empty());
  std::vector<double> values;
  EXPECT_FALSE(synthesizer->GetFrameParameters(ParameterType::LOG_F0_WITH_VIBRATO, values, 0, 0, false));
  EXPECT_FALSE(synthesizer->GetFrameParameters(ParameterType::TIMING, values, 0, 0, false));
  // The stage is left where it was.
  EXPECT_EQ(synthesizer->GetStreamGenerator("LF0")->GetPosition(), 0u);
}

TEST_F(HmmOperationsTest, ForcedFramesNeedTheirSettingAndAreHeldToTheStreamLimits) {
  const std::vector<double> curve{DW_DONT_OVERWRITE, 6.0, 12.0};
  const auto plain = Build({HmmTestVoice()});
  ASSERT_TRUE(plain->Open(label_));
  const std::vector<double> generated = Frames(*plain, ParameterType::LOG_F0);
  EXPECT_TRUE(plain->SetFrameParameters(ParameterType::LOG_F0, curve));
  EXPECT_EQ(Frames(*plain, ParameterType::LOG_F0), generated);

  config_.FORCED_FRAME_PARAMETERS = true;
  const auto forced = Build({HmmTestVoice()});
  ASSERT_TRUE(forced->Open(label_));
  ASSERT_EQ(Frames(*forced, ParameterType::LOG_F0), generated);
  EXPECT_TRUE(forced->SetFrameParameters(ParameterType::LOG_F0, curve));
  std::vector<double> expected = generated;
  expected[1] = 6.0;
  expected[2] = std::log(20000.0);
  const std::vector<double> overwritten = Frames(*forced, ParameterType::LOG_F0);
  ASSERT_EQ(overwritten.size(), expected.size());
  for (std::size_t f = 0; f < expected.size(); ++f) EXPECT_NEAR(overwritten[f], expected[f], 1e-12) << f;
  EXPECT_FALSE(forced->SetFrameParameters(ParameterType::MGC, curve));
  EXPECT_TRUE(forced->UnsetFrameParameters(ParameterType::LOG_F0));
  EXPECT_EQ(Frames(*forced, ParameterType::LOG_F0), generated);
}

TEST_F(HmmOperationsTest, ForcedStatesNeedTheirSettingAndChangeTheFrames) {
  const auto plain = Build({HmmTestVoice()});
  ASSERT_TRUE(plain->Open(label_));
  std::vector<double> states;
  ASSERT_TRUE(plain->GetStateParameters(ParameterType::LOG_F0, states));
  EXPECT_EQ(states, std::vector<double>(3 * HmmTestVoice::STATES, 5.0));
  EXPECT_FALSE(plain->SetStateParameters(ParameterType::LOG_F0, states));
  EXPECT_TRUE(plain->UnsetStateParameters(ParameterType::LOG_F0));
  EXPECT_FALSE(plain->GetStateParameters(ParameterType::VIBRATO_AMPLITUDE, states));

  config_.FORCED_PHONEME_PARAMETERS = true;
  HmmTestVoice vibrato;
  vibrato.stream_type = "MGC,LF0,BAP,VIB";
  const auto forced = Build({vibrato});
  ASSERT_TRUE(forced->Open(label_));
  struct Case {
    ParameterType type;
    const char* stream;
    double value;
  };
  for (const Case& c : {Case{ParameterType::C0, "MGC", 1.5}, Case{ParameterType::LOG_F0, "LF0", 5.5},
                        Case{ParameterType::VIBRATO_AMPLITUDE, "VIB", 80}, Case{ParameterType::VIBRATO_FREQUENCY, "VIB", 6}}) {
    SCOPED_TRACE(c.stream);
    const std::vector<double> values(3 * HmmTestVoice::STATES, c.value);
    ASSERT_TRUE(forced->SetStateParameters(c.type, values));
    ASSERT_TRUE(forced->GetStateParameters(c.type, states));
    EXPECT_EQ(states, values);
    for (const double frame : Frames(*forced, c.type)) EXPECT_NEAR(frame, c.value, 1e-9);
    EXPECT_TRUE(forced->UnsetStateParameters(c.type));
    ASSERT_TRUE(forced->GetStateParameters(c.type, states));
    EXPECT_NE(states, values);
  }
}

// Forced frames, states and state timing stay until they are unset or the graph is rebuilt.
TEST_F(HmmOperationsTest, ForcedParametersSurviveCloseAndOpen) {
  config_.FORCED_FRAME_PARAMETERS = true;
  config_.FORCED_PHONEME_PARAMETERS = true;
  const auto synthesizer = Build({HmmTestVoice()});
  ASSERT_TRUE(synthesizer->Open(label_));
  std::vector<double> ends;
  ASSERT_TRUE(synthesizer->GetStateParameters(ParameterType::TIMING, ends));
  std::vector<double> timing(ends.size(), DW_DONT_OVERWRITE);
  timing[5] = ends[5] + 3 * FRAME_SECONDS;
  ASSERT_TRUE(synthesizer->SetStateParameters(ParameterType::TIMING, timing));
  ASSERT_TRUE(synthesizer->SetStateParameters(ParameterType::C0, std::vector<double>(3 * HmmTestVoice::STATES, 1.5)));
  ASSERT_TRUE(synthesizer->SetFrameParameters(ParameterType::LOG_F0, {DW_DONT_OVERWRITE, 6.0}));
  const auto read_forced = [&] {
    std::vector<double> all;
    EXPECT_TRUE(synthesizer->GetStateParameters(ParameterType::TIMING, all));
    std::vector<double> states;
    EXPECT_TRUE(synthesizer->GetStateParameters(ParameterType::C0, states));
    all.insert(all.end(), states.begin(), states.end());
    for (const ParameterType type : {ParameterType::C0, ParameterType::LOG_F0}) {
      const std::vector<double> frames = Frames(*synthesizer, type);
      all.insert(all.end(), frames.begin(), frames.end());
    }
    return all;
  };
  const std::vector<double> forced = read_forced();
  const std::vector<double> log_f0 = Frames(*synthesizer, ParameterType::LOG_F0);
  ASSERT_GT(log_f0.size(), 1u);
  EXPECT_EQ(log_f0[1], 6.0);

  synthesizer->Close();
  ASSERT_TRUE(synthesizer->Open(label_));
  EXPECT_EQ(read_forced(), forced);
}

// Whatever a setter changes reaches a read after Close and Open exactly as if it had been set before the
// first read: every setter drops what the prefetchers computed ahead.
TEST_F(HmmOperationsTest, ChangesAfterReadingReachTheNextReadAsIfMadeBefore) {
  config_.NUM_THREADS = 3;
  config_.PARAMETER_PREFETCHING_TIME = 1.0;
  config_.EXCITATION_PREFETCHING_TIME = 1.0;
  config_.VOCODER_PREFETCHING_TIME = 1.0;
  HmmTestVoice low;
  low.voiced = {1, 0.4f, 0.4f, 1, 1};
  HmmTestVoice high;
  high.log_f0.assign(HmmTestVoice::STATES, 6.0f);
  high.c0 = 1.0f;
  struct Case {
    const char* name;
    std::function<void(HmmSynthesizer&)> change;
  };
  const Case cases[] = {
      {"global ratio", [](HmmSynthesizer& s) { EXPECT_TRUE(s.SetGlobalInterpolationRatio({0.3, 0.7})); }},
      {"phoneme ratio", [](HmmSynthesizer& s) {
         EXPECT_TRUE(s.SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, {0, 1, 0, 1, 0, 1}));
       }},
      {"log F0 change", [](HmmSynthesizer& s) { EXPECT_TRUE(s.SetGlobalChange(ParameterType::LOG_F0, 0.3)); }},
      {"C0 change", [](HmmSynthesizer& s) { EXPECT_TRUE(s.SetGlobalChange(ParameterType::C0, -0.5)); }},
      {"alpha change", [](HmmSynthesizer& s) { EXPECT_TRUE(s.SetGlobalChange(ParameterType::ALPHA, 0.5)); }},
      {"V/UV threshold", [](HmmSynthesizer& s) { EXPECT_TRUE(s.SetVuvThreshold("LF0", 0.3)); }},
  };
  // The samples, and the parameter streams that a change may leave the samples' shape alone in.
  const auto read_all = [&](HmmSynthesizer& synthesizer) {
    std::vector<double> all = dwtest::ReadToEnd(synthesizer, FRAME_PERIOD);
    for (const ParameterType type : {ParameterType::LOG_F0, ParameterType::C0, ParameterType::ALPHA}) {
      const std::vector<double> frames = Frames(synthesizer, type);
      all.insert(all.end(), frames.begin(), frames.end());
    }
    return all;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto changed_first = Build({low, high});
    c.change(*changed_first);
    ASSERT_TRUE(changed_first->Open(label_));
    const std::vector<double> expected = read_all(*changed_first);

    const auto changed_later = Build({low, high});
    ASSERT_TRUE(changed_later->Open(label_));
    const std::vector<double> before = read_all(*changed_later);
    c.change(*changed_later);
    changed_later->Close();
    ASSERT_TRUE(changed_later->Open(label_));
    EXPECT_NE(before, expected);
    EXPECT_EQ(read_all(*changed_later), expected);
  }
}

}  // namespace
}  // namespace dwsinger2

// The synthesizer entity: building the chain, the block render loop and the forwarded calls.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/synthesis/dw_synthesizer_entity.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_synthesizer.h"
#include "tests/support/dw_render_chain.h"

namespace dwsinger2 {
namespace {

using dwtest::BlockCollector;
using dwtest::FakeSynthesizerSettings;
using dwtest::RenderChain;

FakeSynthesizerSettings Settings(std::size_t rate, std::size_t period, std::size_t frames, bool realtime = false) {
  FakeSynthesizerSettings settings;
  settings.sampling_frequency = rate;
  settings.frame_period = period;
  settings.frames = frames;
  settings.realtime_speed_control = realtime;
  return settings;
}

SynthesizerEntity::Condition Range(double begin, double end) {
  SynthesizerEntity::Condition condition;
  if (begin >= 0) condition.SetBeginTime(begin);
  if (end >= 0) condition.SetEndTime(end);
  return condition;
}

std::vector<double> Ramp(double first, std::size_t count) {
  std::vector<double> ramp(count);
  for (std::size_t i = 0; i < count; ++i) ramp[i] = first + static_cast<double>(i);
  return ramp;
}

TEST(SynthesizerEntityTest, RendersTheRangeInFramePeriodBlocks) {
  RenderChain chain(Settings(48000, 240, 600), 2.5);
  BlockCollector collector;
  EXPECT_TRUE(chain.Entity().Synthesize(Range(1.0, 2.0), collector));
  EXPECT_EQ(collector.Sizes(), std::vector<std::size_t>(200, 240));
  EXPECT_EQ(collector.Samples(), Ramp(48000, 48000));
}

// Bounds are rounded to samples; under real-time speed control down to whole frames.
TEST(SynthesizerEntityTest, BoundsBecomeSamples) {
  struct Case {
    const char* name;
    bool realtime;
    double first;
    std::size_t count;
  };
  const Case cases[] = {
      // 0.0049 × 44,100 + 0.5 → 216; 0.0149 × 44,100 + 0.5 → 657.
      {"plain", false, 216, 657 - 216},
      // 216 → 0 and 657 → 440.
      {"real-time speed control", true, 0, 440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderChain chain(Settings(44100, 220, 10, c.realtime), 0.05);
    BlockCollector collector;
    EXPECT_TRUE(chain.Entity().Synthesize(Range(0.0049, 0.0149), collector));
    EXPECT_EQ(collector.Samples(), Ramp(c.first, c.count));
  }
}

TEST(SynthesizerEntityTest, EmptyRangeRendersNothing) {
  for (double end : {0.5, 1.0}) {
    RenderChain chain(Settings(48000, 240, 600), 2.5);
    BlockCollector collector;
    EXPECT_TRUE(chain.Entity().Synthesize(Range(1.0, end), collector));
    EXPECT_TRUE(collector.Blocks().empty());
  }
}

TEST(SynthesizerEntityTest, NotifierResultSetsTheNextBlockOrStops) {
  struct Case {
    const char* name;
    unsigned long answer;
    double end;  // seconds, -1 for none
    bool result;
    std::vector<std::size_t> sizes;
  };
  const Case cases[] = {
      {"100", 100, 0.01, true, {240, 100, 100, 40}},
      {"0 stops", 0, 0.01, false, {240}},
      // Without a bound the next block would be sized by the answer alone.
      {"the largest answer without an end", ULONG_MAX, -1, true, {240, 100 * 240 - 240}},
  };
  static_assert(SynthesizerEntity::MAX_BLOCK_SAMPLES > 100 * 240);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderChain chain(Settings(48000, 240, 100), 1.0);
    BlockCollector collector([&](std::size_t, const std::vector<double>&) { return c.answer; });
    EXPECT_EQ(chain.Entity().Synthesize(Range(0, c.end), collector), c.result);
    EXPECT_EQ(collector.Sizes(), c.sizes);
  }
}

// Downsampling 48 kHz to 44.1 kHz renders the whole 0.5 s label: blocks one sample short go on with
// a block one longer, and one-sample blocks, of which a single source sample may resample into
// nothing, do not end the render early.
TEST(SynthesizerEntityTest, DownsampledRenderDeliversTheWholeTail) {
  struct Case {
    const char* name;
    bool one_sample_blocks;
  };
  const Case cases[] = {{"frame blocks", false}, {"one-sample blocks", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderChain chain(Settings(48000, 240, 100), 0.5, 44100);
    BlockCollector collector([&](std::size_t, const std::vector<double>& block) {
      return c.one_sample_blocks ? 1UL : static_cast<unsigned long>(block.size());
    });
    EXPECT_TRUE(chain.Entity().Synthesize(SynthesizerEntity::Condition(), collector));
    EXPECT_EQ(collector.Samples().size(), 22050u);
    if (!c.one_sample_blocks) {
      const std::vector<std::size_t> sizes = collector.Sizes();
      EXPECT_GT(std::count(sizes.begin(), sizes.end(), 220u), 10);
      EXPECT_GT(std::count(sizes.begin(), sizes.end(), 221u), 10);
    }
  }
}

TEST(SynthesizerEntityTest, WithoutEndStopsWhereTheSynthesizerEnds) {
  RenderChain chain(Settings(48000, 240, 10), 1.0);
  BlockCollector collector;
  EXPECT_TRUE(chain.Entity().Synthesize(SynthesizerEntity::Condition(), collector));
  EXPECT_EQ(collector.Sizes(), std::vector<std::size_t>(10, 240));
  EXPECT_EQ(collector.Samples(), Ramp(0, 2400));
}

TEST(SynthesizerEntityTest, BlockFlagReachesTheSynthesizer) {
  RenderChain chain(Settings(48000, 240, 10), 1.0);
  SynthesizerEntity::Condition condition;
  condition.SetBlockFlag(false);
  BlockCollector collector;
  chain.Synthesizer().ClearCalls();
  chain.Entity().Synthesize(condition, collector);
  EXPECT_EQ(chain.Synthesizer().Calls(), std::vector<std::string>{"SetBlockFlag 0"});
}

// A resampled render that does not wait for the synthesizer's frames stops where they are not ready
// yet, and the next render from there goes on as if nothing had happened.
TEST(SynthesizerEntityTest, ResampledRenderWithoutWaitingResumesAfterFramesThatWereNotReady) {
  RenderChain reference(Settings(44100, 220, 100), 0.5, 48000);
  const std::vector<double> whole = dwtest::RenderAll(reference.Entity());

  RenderChain chain(Settings(44100, 220, 100), 0.5, 48000);
  chain.Synthesizer().Node().StallOnRead(30);
  SynthesizerEntity::Condition condition;
  condition.SetBlockFlag(false);
  BlockCollector first;
  EXPECT_TRUE(chain.Entity().Synthesize(condition, first));
  std::vector<double> samples = first.Samples();
  ASSERT_LT(samples.size(), whole.size() / 2);
  condition.SetBeginTime(static_cast<double>(samples.size()) / 48000);
  BlockCollector rest;
  EXPECT_TRUE(chain.Entity().Synthesize(condition, rest));
  const std::vector<double> resumed = rest.Samples();
  samples.insert(samples.end(), resumed.begin(), resumed.end());
  EXPECT_EQ(samples, whole);
}

// Given excitation at equal rates comes back unchanged; past its end the synthesizer gets zeros.
TEST(SynthesizerEntityTest, ShortExcitationIsFollowedByZeros) {
  FakeSynthesizerSettings settings = Settings(48000, 240, 100);
  settings.use_given_excitation = true;
  RenderChain chain(settings, 1.0);
  std::vector<double> excitation(300);
  for (std::size_t i = 0; i < excitation.size(); ++i) excitation[i] = 0.5 * static_cast<double>(i) - 40;
  SynthesizerEntity::Condition condition = Range(0.1, 0.11);
  condition.SetExcitation(&excitation);
  BlockCollector collector;
  EXPECT_TRUE(chain.Entity().Synthesize(condition, collector));
  std::vector<double> expected = excitation;
  expected.resize(480, 0.0);
  EXPECT_EQ(collector.Samples(), expected);
}

// Excitation at 48 kHz for a 44.1 kHz synthesizer goes there and back: the same tone, delayed by
// one constant amount.
TEST(SynthesizerEntityTest, ResampledExcitationComesBackDelayed) {
  FakeSynthesizerSettings settings = Settings(44100, 220, 210);
  settings.use_given_excitation = true;
  RenderChain chain(settings, 1.0, 48000);
  const double frequency = 500;
  const double amplitude = 10000;
  std::vector<double> excitation(48000);
  for (std::size_t i = 0; i < excitation.size(); ++i)
    excitation[i] = amplitude * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / 48000);
  SynthesizerEntity::Condition condition;
  condition.SetExcitation(&excitation);
  BlockCollector collector;
  chain.Entity().Synthesize(condition, collector);
  const std::vector<double> output = collector.Samples();
  ASSERT_GE(output.size(), 40000u);

  // Amplitude and phase of the tone over a window.
  const auto fit = [&](std::size_t from, std::size_t count) {
    double in_phase = 0;
    double quadrature = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      const double angle = 2 * std::numbers::pi * frequency * static_cast<double>(i) / 48000;
      in_phase += output[i] * std::sin(angle);
      quadrature += output[i] * std::cos(angle);
    }
    return std::pair(2 * std::hypot(in_phase, quadrature) / count, std::atan2(quadrature, in_phase));
  };
  const auto [early_amplitude, early_phase] = fit(9600, 4800);
  const auto [late_amplitude, late_phase] = fit(33600, 4800);
  EXPECT_NEAR(early_amplitude, amplitude, amplitude * 0.01);
  EXPECT_NEAR(late_amplitude, amplitude, amplitude * 0.01);
  EXPECT_NEAR(early_phase, late_phase, 1e-3);
}

TEST(SynthesizerEntityTest, ConstructRefusesWhatCannotRender) {
  struct Case {
    const char* name;
    FakeSynthesizerSettings settings;
    bool give_null;
  };
  const Case cases[] = {
      {"no synthesizer", Settings(48000, 240, 10), true},
      {"rate 0", Settings(0, 240, 10), false},
      {"frame period 0", Settings(48000, 0, 10), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::FakeSynthesizerCreator creator(c.settings);
    creator.GiveNull(c.give_null);
    Configuration configuration;
    configuration.Set("KEY", "value");
    SynthesizerEntity entity;
    EXPECT_EQ(entity.Construct(creator, configuration), StatusCode::CODE_UNKNOWN_ERROR);
    EXPECT_EQ(creator.LastConfiguration().Get("KEY"), "value");
    const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {1.0});
    dwtest::ExpectThrowWithText<std::logic_error>([&] { entity.SetLabel(label); }, "Synthesizer is not initialized.");
  }
}

TEST(SynthesizerEntityTest, ConstructReplacesTheChainAtTheSynthesizerRate) {
  dwtest::FakeSynthesizerCreator creator(Settings(22050, 110, 10));
  SynthesizerEntity entity;
  ASSERT_EQ(entity.Construct(creator, Configuration()), StatusCode::CODE_SUCCESS);
  ASSERT_TRUE(entity.SetSamplingFrequency(48000));
  ASSERT_EQ(entity.Construct(creator, Configuration()), StatusCode::CODE_SUCCESS);
  EXPECT_EQ(entity.GetSamplingFrequency(), 22050UL);
  EXPECT_EQ(creator.Creations(), 2u);
  entity.Destruct();
  dwtest::ExpectThrowWithText<std::logic_error>([&] { entity.GetSamplingFrequency(); },
                                                "Resampler is not initialized.");
}

TEST(SynthesizerEntityTest, EmptyEntityRefusesEverythingButReleaseCache) {
  SynthesizerEntity entity;
  entity.ReleaseCache();
  std::vector<double> values;
  BlockCollector collector;
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {1.0});
  const std::vector<std::function<void()>> calls = {
      [&] { entity.SetLabel(label); },
      [&] { entity.Synthesize(SynthesizerEntity::Condition(), collector); },
      [&] { entity.SetSamplingFrequency(48000); },
      [&] { entity.SetGlobalSpeedRatio(1); },
      [&] { entity.GetGlobalInterpolationRatio(true); },
      [&] { entity.SetGlobalChange(ParameterType::ALPHA, 1); },
      [&] { entity.GetFrameParameters(ParameterType::LOG_F0, values, -1, -1, true); },
      [&] { entity.UnsetStateParameters(ParameterType::TIMING); },
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    dwtest::ExpectThrowWithText<std::logic_error>(calls[i], "Synthesizer is not initialized.");
  }
  dwtest::ExpectThrowWithText<std::logic_error>([&] { entity.GetSamplingFrequency(); },
                                                "Resampler is not initialized.");
}

TEST(SynthesizerEntityTest, RealtimeSpeedControlKeepsTheSynthesizerRate) {
  RenderChain chain(Settings(44100, 220, 10, true), 0.05);
  EXPECT_FALSE(chain.Entity().SetSamplingFrequency(48000));
  EXPECT_EQ(chain.Entity().GetSamplingFrequency(), 44100UL);
}

TEST(SynthesizerEntityTest, ForwardsParameterCalls) {
  RenderChain chain(Settings(48000, 240, 10), 1.0);
  SynthesizerEntity& entity = chain.Entity();
  dwtest::FakeSynthesizer& synthesizer = chain.Synthesizer();
  synthesizer.SetParameterValues({4, 5});
  synthesizer.ClearCalls();
  std::vector<double> values;
  entity.SetGlobalSpeedRatio(1.5);
  EXPECT_EQ(entity.GetGlobalSpeedRatio(), 1.5);
  entity.SetGlobalTimingTune(-0.25);
  EXPECT_EQ(entity.GetGlobalTimingTune(), -0.25);
  EXPECT_TRUE(entity.SetGlobalInterpolationRatio({0.25, 0.75}, false));
  EXPECT_TRUE(entity.SetGlobalInterpolationRatio({1, 0}, true));
  EXPECT_EQ(entity.GetGlobalInterpolationRatio(false), (std::vector<double>{0.25, 0.75}));
  EXPECT_EQ(entity.GetGlobalInterpolationRatio(true), (std::vector<double>{1, 0}));
  EXPECT_TRUE(entity.SetGlobalChange(ParameterType::LOG_F0, 0.5));
  EXPECT_EQ(entity.GetGlobalChange(ParameterType::LOG_F0), 0.5);
  EXPECT_TRUE(entity.SetVocoderChange(ParameterType::LOG_F0, -0.5));
  EXPECT_EQ(entity.GetVocoderChange(ParameterType::LOG_F0), -0.5);
  EXPECT_TRUE(entity.SetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, {1, 2}));
  EXPECT_TRUE(entity.GetPhonemeParameters(ParameterType::INTERPOLATION_RATIO, values));
  EXPECT_TRUE(entity.UnsetPhonemeParameters(ParameterType::INTERPOLATION_RATIO));
  EXPECT_TRUE(entity.SetStateParameters(ParameterType::TIMING, {3}));
  EXPECT_EQ(synthesizer.LastValues(), std::vector<double>{3});
  EXPECT_TRUE(entity.GetStateParameters(ParameterType::TIMING, values));
  EXPECT_TRUE(entity.UnsetStateParameters(ParameterType::TIMING));
  EXPECT_TRUE(entity.SetFrameParameters(ParameterType::C0, {1}));
  EXPECT_TRUE(entity.UnsetFrameParameters(ParameterType::C0));
  synthesizer.SetResult(false);
  EXPECT_FALSE(entity.GetFrameParameters(ParameterType::HUSKINESS, values, 0.5, 1.5, true));
  EXPECT_EQ(values, (std::vector<double>{4, 5}));
  entity.ReleaseCache();
  const std::vector<std::string> expected = {
      "SetGlobalSpeedRatio 1.5", "GetGlobalSpeedRatio", "SetGlobalTimingTune -0.25", "GetGlobalTimingTune",
      "SetGlobalInterpolationRatio", "SetGlobalTimbreInterpolationRatio", "GetGlobalInterpolationRatio",
      "GetGlobalTimbreInterpolationRatio", "SetGlobalChange 5 0.5", "GetGlobalChange 5", "SetVocoderChange 5 -0.5",
      "GetVocoderChange 5", "SetPhonemeParameters 1", "GetPhonemeParameters 1", "UnsetPhonemeParameters 1",
      "SetStateParameters 2", "GetStateParameters 2", "UnsetStateParameters 2", "SetFrameParameters 4",
      "UnsetFrameParameters 4", "GetFrameParameters 13 0.5 1.5 1", "ReleaseCache"};
  EXPECT_EQ(synthesizer.Calls(), expected);
}

// Seeks take a 32-bit offset: a begin sample past it is refused instead of wrapping around.
TEST(SynthesizerEntityTest, BeginBeyondTheSeekRangeIsOutOfRange) {
  struct Case {
    const char* name;
    unsigned long rate;
    double begin;
    bool refused;
  };
  const Case cases[] = {
      {"last seekable sample", 48000, 2147483647.0 / 48000, false},
      {"one past it", 48000, 2147483648.0 / 48000, true},
      {"3.2 hours at 192 kHz", 192000, 3.2 * 3600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RenderChain chain(Settings(48000, 240, 10), 1.0, c.rate);
    BlockCollector collector;
    if (c.refused) {
      EXPECT_THROW(chain.Entity().Synthesize(Range(c.begin, -1), collector), std::out_of_range);
    } else {
      EXPECT_TRUE(chain.Entity().Synthesize(Range(c.begin, -1), collector));
    }
    EXPECT_TRUE(collector.Blocks().empty());
  }
}

TEST(SynthesizerEntityTest, ConditionRefusesNegativeTimes) {
  SynthesizerEntity::Condition condition;
  condition.SetBeginTime(1.5);
  dwtest::ExpectThrowWithText<std::invalid_argument>([&] { condition.SetBeginTime(-0.5); },
                                                     "SynthesizerEntity::SetBeginTime() Given time has to be plus.");
  dwtest::ExpectThrowWithText<std::invalid_argument>([&] { condition.SetEndTime(-0.5); },
                                                     "SynthesizerEntity::SetEndTime() Given time has to be plus.");
  EXPECT_EQ(condition.GetBeginTime(), 1.5);
  EXPECT_EQ(condition.GetEndTime(), -1);
}

// A synthesizer failure ends the render with its exception.
TEST(SynthesizerEntityTest, SynthesizerFailureLeavesTheLoop) {
  RenderChain chain(Settings(44100, 220, 100), 0.5, 48000);
  chain.Synthesizer().Node().ThrowOnRead(5);
  BlockCollector collector;
  EXPECT_THROW(chain.Entity().Synthesize(SynthesizerEntity::Condition(), collector), std::runtime_error);
}

// Once the buffers have grown, a resampled render allocates nothing per block.
TEST(SynthesizerEntityTest, ResampledRenderAllocatesNothingPerBlock) {
  FakeSynthesizerSettings settings = Settings(44100, 220, 400);
  settings.value = [](std::size_t sample) { return 9000 * std::sin(static_cast<double>(sample) * 0.05); };
  RenderChain chain(settings, 2.0, 48000);
  chain.Synthesizer().Node().KeepLog(false);
  struct CountingNotifier : SynthesizerEntity::INotifier {
    dwtest::AllocationCounter counter;
    std::size_t blocks = 0;
    std::size_t measured = 0;
    unsigned long Synthesized(const std::vector<double>& block) override {
      if (blocks == 20) counter.Reset();
      if (blocks == 300) measured = counter.Calls();
      ++blocks;
      return block.size();
    }
  } notifier;
  chain.Entity().Synthesize(SynthesizerEntity::Condition(), notifier);
  EXPECT_GT(notifier.blocks, 300u);
  EXPECT_EQ(notifier.measured, 0u);
}

}  // namespace
}  // namespace dwsinger2

/*
 * Runs NoiseGate over one-value frames whose level and phoneme are known for each frame, and
 * checks which frames are pulled down to -3.0, which pass unchanged and how the ramps between them
 * run. The Gate fixture wires label, timing and upstream to a gate with threshold 0.0, and ReadAll
 * opens it and reads to the end. The result of one large read also serves as the reference for
 * small reads and for a seek.
 */
#include "engine/parameters/dw_noise_gate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::ScriptedNode;

// sil [0, 30) | a [30, 40) | sil [40, 80) | a [80, 90) | pau [90, 100) | a [100, 110)
constexpr std::size_t FRAMES = 110;

double C0(std::size_t frame, std::size_t) {
  if (frame >= 90 && frame < 95) return -1.0;  // a quiet pause, below the threshold 0
  // Must come before the range test below, which would otherwise return 2.0 for frame 97.
  if (frame == 97) return 0.0;                  // a pause exactly at the threshold
  if (frame >= 95 && frame < 100) return 2.0;  // a loud pause
  return 1.0 + 0.01 * static_cast<double>(frame);
}

// `middle` names the phoneme of [40, 80).
struct Gate {
  explicit Gate(const std::string& middle = "sil")
      : label(dwtest::FakeLabel::FromPhonemes({"sil", "a", middle, "a", "pau", "a"}, {30, 40, 80, 90, 100, 110})) {}

  dwtest::FakeLabel label;
  // These are durations, while the label above takes end times; both describe the same 110 frames.
  // The label, timing and upstream stand before the gate because members are initialized in
  // declaration order and the gate's initializer uses them.
  dwtest::FakeTimingGetter timing{{{30}, {10}, {40}, {10}, {10}, {10}}};
  ScriptedNode<double> upstream{1, FRAMES, C0};
  NoiseGate gate{upstream, timing, label.GetAnalyzer(), 0.0};

  std::vector<double> ReadAll(std::size_t step) {
    EXPECT_TRUE(gate.Open(label));
    // Five spare frames make the loop ask past the end, so a gate that served too many frames
    // would fail the count below.
    std::vector<double> out(FRAMES + 5, 99.0);
    std::size_t done = 0;
    while (done < out.size()) {
      VectorParameterWrapper<double> frames(out.data() + done, 1);
      const std::size_t got = gate.Read(std::min(step, out.size() - done), frames);
      if (got == 0) break;
      done += got;
    }
    EXPECT_EQ(done, FRAMES);
    out.resize(FRAMES);
    return out;
  }
};

TEST(NoiseGate, GatesSilencesWithRampsAndKeepsLoudPauses) {
  Gate g;
  const std::vector<double> out = g.ReadAll(FRAMES);
  // The leading silence has no falling ramp: frame 0 is already at -3.0. Frame 10 is the last one
  // held there before the rise towards frame 30.
  for (std::size_t f = 0; f <= 10; ++f) EXPECT_EQ(out[f], -3.0) << f;
  for (std::size_t i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    // The gain falls from 0.95 at i = 0 to 0 at i = 19. Frame 40 gives 0.95 * 1.4 + 0.05 * -3.0 =
    // 1.18, and the mirrored ramp from frame 79 meets this one at frames 59 and 60.
    const double gain = static_cast<double>(19 - i) / 20.0;
    EXPECT_DOUBLE_EQ(out[40 + i], gain * C0(40 + i, 0) + (1.0 - gain) * -3.0);
    EXPECT_DOUBLE_EQ(out[79 - i], gain * C0(79 - i, 0) + (1.0 - gain) * -3.0);
  }
  EXPECT_EQ(out[59], -3.0);
  for (std::size_t f = 30; f < 40; ++f) EXPECT_EQ(out[f], C0(f, 0));
  // Frame 97 equals the threshold and is kept: a pause is gated only below it.
  for (std::size_t f = 95; f < 100; ++f) EXPECT_EQ(out[f], C0(f, 0)) << f;
  EXPECT_DOUBLE_EQ(out[90], 0.95 * -1.0 + 0.05 * -3.0);
}

TEST(NoiseGate, ReadsOfAnySizeGiveTheSameFrames) {
  Gate block;
  const std::vector<double> expected = block.ReadAll(FRAMES);
  // None of the larger steps divides 110, so reads start and end inside ramps and across phoneme
  // borders.
  for (std::size_t step : {1u, 7u, 33u}) {
    SCOPED_TRACE(step);
    Gate g;
    EXPECT_EQ(g.ReadAll(step), expected);
  }
  Gate sought;
  ASSERT_TRUE(sought.gate.Open(sought.label));
  // Frame 65 lies on the rising ramp with gain 0.25, so its value depends on the distance to frame
  // 80 and not on frames read earlier.
  EXPECT_EQ(sought.gate.Seek(65, std::ios_base::beg), 65u);
  std::vector<double> part(10);
  VectorParameterWrapper<double> frames(part.data(), 1);
  ASSERT_EQ(sought.gate.Read(10, frames), 10u);
  sought.gate.ReleaseCache();
  EXPECT_EQ(std::vector<double>(part.begin(), part.end()), std::vector<double>(expected.begin() + 65, expected.begin() + 75));
  EXPECT_EQ(sought.gate.GetPosition(), 75u);
}

// The placeholder of a lyric the voice cannot read is silenced like a silence, not sung as a murmur.
TEST(NoiseGate, GatesTheUnknownPhonemeLikeASilence) {
  Gate silence;
  Gate unknown("xx");
  const std::vector<double> out = unknown.ReadAll(FRAMES);
  EXPECT_EQ(out, silence.ReadAll(FRAMES));
  EXPECT_EQ(out[59], -3.0);
  Gate voiced("a");
  // With a voiced phoneme in the middle, frame 59 keeps its own 1.59, which shows that the phoneme
  // and not the level caused the gating above.
  EXPECT_EQ(voiced.ReadAll(FRAMES)[59], C0(59, 0));
}

TEST(NoiseGate, RefusesVectorsOfTwoValues) {
  Gate g;
  ASSERT_TRUE(g.gate.Open(g.label));
  std::vector<double> data(4);
  VectorParameterWrapper<double> frames(data.data(), 2);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { g.gate.Read(2, frames); }, "Wrong vector length.");
}

}  // namespace
}  // namespace dwsinger2

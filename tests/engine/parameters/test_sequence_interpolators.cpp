/*
 * Checks a pair of nodes that undo each other. SequenceInterpolator fills the undefined frames of
 * a stream and appends a flag that is 1 where the upstream value was defined;
 * SequenceInverseInterpolator reads value and flag and makes the unflagged frames undefined again.
 * SparseNode supplies streams defined at a few frames, and ReadAll() collects value and flag in
 * reads of a chosen size. The last test chains both nodes and expects the first stream back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_sequence_interpolator.h"
#include "engine/parameters/dw_sequence_inverse_interpolator.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

// The ten frames here do not limit the nodes: streams of up to 1001 frames are read under this
// label, and their end comes from the upstream.
const dwtest::FakeLabel& Label() {
  static const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {10});
  return label;
}

// A one-value stream of `frames` frames, undefined except at the given frames. The map is read at
// every upstream read, so a test can edit it.
class SparseNode : public dwtest::RampNode {
 public:
  // The function keeps a reference to `defined`, so the map must outlive the node and must not be
  // a temporary.
  SparseNode(std::size_t frames, const std::map<std::size_t, double>& defined)
      : RampNode(1, frames, [&defined](std::size_t frame, std::size_t) {
          const auto found = defined.find(frame);
          return found == defined.end() ? SYNTHESIZER_NO_DATA : found->second;
        }) {}
};

struct Frame {
  double value;
  double flag;
};

// Starts at the node's current position. The last read is not trimmed, so the result can be longer
// than `frames` if the stream goes on: 10 frames by 7 would give 14.
std::vector<Frame> ReadAll(IRandomAccessParameter<double>& node, std::size_t frames, std::size_t per_read) {
  std::vector<Frame> result;
  GeneratedParameters<double> out(per_read, 2);
  while (result.size() < frames) {
    const std::size_t count = node.Read(per_read, out);
    // Without this, a stream that ends before `frames` would keep the loop running.
    if (count == 0) break;
    for (std::size_t i = 0; i < count; ++i)
      result.push_back({out.FrameParameterVector(i)[0], out.FrameParameterVector(i)[1]});
  }
  return result;
}

// How a gap is filled depends on its length; the probes fit a limit of 200 frames. From 0 to 300
// the value holds up to frame 100, climbs by 4 / 100 a frame (1.04 at 101, 3.0 at 150) and holds
// from 200. From 0 to 1000 it holds for 200 frames at either end, with the default between. Before
// the first and after the last defined frame, the nearest value holds if it is close enough.
TEST(SequenceInterpolatorTest, FillsGapsBetweenDefinedFrames) {
  const double fallback = 9.0;
  struct Probe { std::size_t frame; double value; double flag; };
  struct Case {
    const char* name;
    std::map<std::size_t, double> defined;
    std::size_t frames;
    std::vector<Probe> probes;
  };
  const Case cases[] = {
      {"short gap: a straight line", {{10, 2.0}, {20, 4.0}}, 30,
       {{10, 2.0, 1}, {15, 3.0, 0}, {20, 4.0, 1}, {0, 2.0, 0}, {29, 4.0, 0}}},
      {"gap between the limit and twice it: hold, ramp, hold", {{0, 1.0}, {300, 5.0}}, 301,
       {{1, 1.0, 0}, {100, 1.0, 0}, {101, 1.04, 0}, {150, 3.0, 0}, {200, 5.0, 0}, {201, 5.0, 0}, {299, 5.0, 0}}},
      {"gap of twice the limit or more: the default in the middle", {{0, 1.0}, {1000, 5.0}}, 1001,
       {{200, 1.0, 0}, {201, fallback, 0}, {800, fallback, 0}, {801, 5.0, 0}, {1000, 5.0, 1}}},
      {"nothing defined", {}, 500, {{0, fallback, 0}, {250, fallback, 0}, {499, fallback, 0}}},
  };
  for (const Case& c : cases) {
    // Frame 0 of the first case takes its value from frame 10, so even a one-frame read has to
    // look ahead. The reads of 1, 7 and 1000 must agree.
    for (const std::size_t per_read : {std::size_t{1}, std::size_t{7}, std::size_t{1000}}) {
      SCOPED_TRACE(::testing::Message() << c.name << ", " << per_read << " frames per read");
      // Each run gets fresh nodes, as the one before has read its stream to the end.
      SparseNode upstream(c.frames, c.defined);
      SequenceInterpolator<double> interpolator(upstream, 1, &fallback);
      ASSERT_TRUE(interpolator.Open(Label()));
      const std::vector<Frame> frames = ReadAll(interpolator, c.frames, per_read);
      ASSERT_EQ(frames.size(), c.frames);
      for (const Probe& probe : c.probes) {
        SCOPED_TRACE(probe.frame);
        EXPECT_NEAR(frames[probe.frame].value, probe.value, 1e-12);
        EXPECT_EQ(frames[probe.frame].flag, probe.flag);
      }
      // The look-ahead must not produce frames beyond the upstream's end.
      GeneratedParameters<double> out(1, 2);
      EXPECT_EQ(interpolator.Read(1, out), 0u);
    }
  }
}

TEST(SequenceInterpolatorTest, DefaultsToZerosAndChecksTheWidth) {
  std::map<std::size_t, double> none;
  SparseNode upstream(5, none);
  SequenceInterpolator<double> interpolator(upstream, 1, nullptr);
  ASSERT_TRUE(interpolator.Open(Label()));
  // One upstream dimension needs two in the output, the value and its flag. The refused read uses
  // up nothing: all five frames are still there afterwards.
  GeneratedParameters<double> narrow(1, 1);
  EXPECT_THROW(interpolator.Read(1, narrow), SynthesizerException);
  const std::vector<Frame> frames = ReadAll(interpolator, 5, 5);
  ASSERT_EQ(frames.size(), 5u);
  EXPECT_EQ(frames[3].value, 0.0);
  EXPECT_EQ(interpolator.GetPosition(), 5u);
  EXPECT_EQ(interpolator.Seek(0, std::ios_base::beg), 0u);
  EXPECT_EQ(interpolator.GetPosition(), 0u);
}

// A refused seek throws and leaves the position at 5, as with 5 - 6 = -1. Going past the end is
// allowed: frame 100 of 50 is accepted, and the read there returns 0.
TEST(SequenceInterpolatorTest, RefusesSeeksBelowZeroOrFromTheEndAndKeepsThePosition) {
  std::map<std::size_t, double> none;
  SparseNode upstream(50, none);
  SequenceInterpolator<double> interpolator(upstream, 1, nullptr);
  ASSERT_TRUE(interpolator.Open(Label()));
  EXPECT_EQ(interpolator.Seek(5, std::ios_base::beg), 5u);
  EXPECT_THROW(interpolator.Seek(-1, std::ios_base::beg), SynthesizerException);
  EXPECT_THROW(interpolator.Seek(-6, std::ios_base::cur), SynthesizerException);
  EXPECT_THROW(interpolator.Seek(0, std::ios_base::end), SynthesizerException);
  EXPECT_EQ(interpolator.GetPosition(), 5u);
  EXPECT_EQ(interpolator.Seek(-5, std::ios_base::cur), 0u);
  EXPECT_EQ(interpolator.Seek(100, std::ios_base::beg), 100u);
  GeneratedParameters<double> out(1, 2);
  EXPECT_EQ(interpolator.Read(1, out), 0u);
}

TEST(SequenceInterpolatorTest, UsesFramesAnEditDefinedAfterTheCacheIsReleased) {
  std::map<std::size_t, double> defined;
  SparseNode upstream(300, defined);
  const double fallback = 9.0;
  SequenceInterpolator<double> interpolator(upstream, 1, &fallback);
  ASSERT_TRUE(interpolator.Open(Label()));
  EXPECT_EQ(ReadAll(interpolator, 10, 10)[0].value, fallback);

  // SparseNode sees this at its next read, but the interpolator has already looked over the stream
  // and found nothing. Releasing the cache makes it look again.
  defined[5] = 2.0;
  interpolator.ReleaseCache();
  interpolator.Seek(0, std::ios_base::beg);
  const std::vector<Frame> frames = ReadAll(interpolator, 10, 10);
  // Frame 5 is now the one defined frame, so its value also fills the frames on both sides of it.
  EXPECT_EQ(frames[0].value, 2.0);
  EXPECT_EQ(frames[5].flag, 1.0);
  EXPECT_EQ(frames[9].value, 2.0);
}

// A flag of 0.5 or more keeps the value; 0.4 does not. NaN compares false with the threshold and
// so counts as undefined.
TEST(SequenceInverseInterpolatorTest, RestoresUndefinedFramesFromTheFlag) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<std::vector<double>> rows{{5.2, 1.0}, {5.2, 0.4}, {5.2, 0.5}, {5.2, nan}};
  dwtest::RampNode upstream(2, rows.size(), [&rows](std::size_t frame, std::size_t d) { return rows[frame][d]; });
  SequenceInverseInterpolator<double> inverse(upstream, 1);
  ASSERT_TRUE(inverse.Open(Label()));
  // The inverse drops the flag, so its output is one narrower than its input and a width of 2 is
  // refused.
  GeneratedParameters<double> wide(1, 2);
  EXPECT_THROW(inverse.Read(1, wide), SynthesizerException);
  GeneratedParameters<double> out(6, 1);
  ASSERT_EQ(inverse.Read(6, out), 4u);
  EXPECT_EQ(out.FrameParameterVector(0)[0], 5.2);
  EXPECT_EQ(out.FrameParameterVector(1)[0], SYNTHESIZER_NO_DATA);
  EXPECT_EQ(out.FrameParameterVector(2)[0], 5.2);
  EXPECT_EQ(out.FrameParameterVector(3)[0], SYNTHESIZER_NO_DATA);
}

TEST(SequenceInverseInterpolatorTest, ReadsTheUpstreamInRunsNotFrameByFrame) {
  // Values 2, 3, 4, ... with the flag set on even frames.
  dwtest::RampNode upstream(2, 300, [](std::size_t frame, std::size_t d) {
    return d == 0 ? static_cast<double>(frame + 2) : (frame % 2 == 0 ? 1.0 : 0.0);
  });
  SequenceInverseInterpolator<double> inverse(upstream, 1);
  ASSERT_TRUE(inverse.Open(Label()));
  GeneratedParameters<double> out(300, 1);
  ASSERT_EQ(inverse.Read(5, out), 5u);
  ASSERT_EQ(inverse.Read(300, out), 295u);
  // Pairs of position and count. The second call wants 300 frames: a run takes at most 256, the
  // next asks for the missing 44 at 261 and gets 39, and the last asks for 5 at 300 and gets none.
  // That makes 256 + 39 = 295.
  EXPECT_EQ(upstream.Reads(), (std::vector<dwtest::NodeRead>{{0, 5}, {5, 256}, {261, 44}, {300, 5}}));
  for (std::size_t k = 0; k < 295; ++k) {
    // The second read began at frame 5, so row k is frame 5 + k and the flag goes by the frame,
    // not the row.
    const std::size_t frame = 5 + k;
    EXPECT_EQ(out.FrameParameterVector(k)[0], frame % 2 == 0 ? static_cast<double>(frame + 2) : SYNTHESIZER_NO_DATA)
        << frame;
  }
}

TEST(SequenceInterpolatorTest, RoundTripThroughTheInverseGivesTheStreamBack) {
  const std::map<std::size_t, double> defined{{3, 1.25}, {4, 1.5}, {40, -2.0}, {400, 7.0}};
  SparseNode upstream(450, defined);
  SequenceInterpolator<double> interpolator(upstream, 1, nullptr);
  // Opening the inverse has to open the interpolator below it, which the test does not open
  // itself.
  SequenceInverseInterpolator<double> inverse(interpolator, 1);
  ASSERT_TRUE(inverse.Open(Label()));
  GeneratedParameters<double> out(450, 1);
  ASSERT_EQ(inverse.Read(450, out), 450u);
  for (std::size_t frame = 0; frame < 450; ++frame) {
    const auto found = defined.find(frame);
    // Exact equality: a defined value passes both nodes unchanged, and a filled one is told apart
    // by its flag, whatever its value.
    EXPECT_EQ(out.FrameParameterVector(frame)[0], found == defined.end() ? SYNTHESIZER_NO_DATA : found->second)
        << frame;
  }
}

}  // namespace
}  // namespace dwsinger2

#include <gtest/gtest.h>

#include <cstddef>
#include <stdexcept>
#include <vector>

#include "engine/parameters/dw_crossfader.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"

namespace {

using dwsinger2::Crossfader;
using dwsinger2::GeneratedParameters;
using States = std::vector<std::vector<std::size_t>>;

// An upstream of 250 frames whose values tell where the read that produced them began:
// frame f read by a read starting at s holds f + 10000 s (and twice that in dimension 1).
class BlockwiseUpstream : public dwtest::RampNode {
 public:
  explicit BlockwiseUpstream(std::size_t end = 250)
      : RampNode(2, end, [this](std::size_t frame, std::size_t dimension) {
          const double value = static_cast<double>(frame) + 10000.0 * static_cast<double>(Reads().back().start);
          return dimension == 0 ? value : 2 * value;
        }) {}

  static double Generated(std::size_t frame, std::size_t read_start) {
    return static_cast<double>(frame) + 10000.0 * static_cast<double>(read_start);
  }
};

constexpr std::size_t B = 100;
constexpr std::size_t LENGTH = 20;  // half crossfade 10

// Where the block's fetch begins: its first frame less the margin.
std::size_t BlockStart(std::size_t block) { return block == 0 ? 0 : block * B - LENGTH / 2; }

std::vector<double> ReadAll(Crossfader& crossfader, std::size_t count, std::size_t dimension = 0) {
  GeneratedParameters<double> out(count, 2);
  const std::size_t n = crossfader.Read(count, out);
  std::vector<double> values;
  for (std::size_t i = 0; i < n; ++i) values.push_back(out.FrameParameterVector(i)[dimension]);
  return values;
}

// The expected frame of a crossfade of length 20 over 250 frames.
double Expected(std::size_t frame) {
  const std::size_t block = frame / B;
  const std::size_t offset = frame % B;
  const std::size_t size = block == 2 ? 50 : B;
  double value = BlockwiseUpstream::Generated(frame, BlockStart(block));
  if (block >= 1 && offset < 10) {
    const double w = 0.5 + offset / 20.0;
    value = w * value + (1 - w) * BlockwiseUpstream::Generated(frame, BlockStart(block - 1));
  }
  if (block < 2 && size - offset < 10) {
    const double w = 0.5 + (size - offset) / 20.0;
    value = w * value + (1 - w) * BlockwiseUpstream::Generated(frame, BlockStart(block + 1));
  }
  return value;
}

class CrossfaderTest : public ::testing::Test {
 protected:
  const dwtest::FakeLabel label_ = dwtest::FakeLabel::FromPhonemes({"a"}, {250});
  BlockwiseUpstream upstream_;
  Crossfader crossfader_{upstream_, nullptr, 2, B, LENGTH};
};

TEST_F(CrossfaderTest, BlendsNeighbouringBlocksAroundTheirBoundary) {
  ASSERT_TRUE(crossfader_.Open(label_));
  const std::vector<double> frames = ReadAll(crossfader_, 300);
  ASSERT_EQ(frames.size(), 250u);
  EXPECT_EQ(crossfader_.GetTotalFrames(), 250u);
  const double g0 = 0, g1 = 90, g2 = 190;  // read starts of blocks 0, 1, 2
  struct Case {
    std::size_t frame;
    double expected;
  };
  const Case cases[] = {
      {89, 89},
      {95, 0.75 * BlockwiseUpstream::Generated(95, g0) + 0.25 * BlockwiseUpstream::Generated(95, g1)},
      {100, 0.5 * BlockwiseUpstream::Generated(100, g0) + 0.5 * BlockwiseUpstream::Generated(100, g1)},
      {105, 0.25 * BlockwiseUpstream::Generated(105, g0) + 0.75 * BlockwiseUpstream::Generated(105, g1)},
      {110, BlockwiseUpstream::Generated(110, g1)},
      {150, BlockwiseUpstream::Generated(150, g1)},
      {190, BlockwiseUpstream::Generated(190, g1)},
      {200, 0.5 * BlockwiseUpstream::Generated(200, g1) + 0.5 * BlockwiseUpstream::Generated(200, g2)},
      {249, BlockwiseUpstream::Generated(249, g2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_DOUBLE_EQ(frames[c.frame], c.expected);
    EXPECT_DOUBLE_EQ(frames[c.frame], Expected(c.frame));
  }
  for (std::size_t f = 110; f <= 190; ++f) ASSERT_DOUBLE_EQ(frames[f], BlockwiseUpstream::Generated(f, g1)) << f;
  // Each block was generated once, in one piece with its margins.
  EXPECT_EQ(upstream_.Reads(), (std::vector<dwtest::NodeRead>{{0, 110}, {90, 120}, {190, 120}}));
  // Every dimension is blended alike.
  crossfader_.Seek(95, std::ios_base::beg);
  EXPECT_DOUBLE_EQ(ReadAll(crossfader_, 1, 1)[0], 2 * Expected(95));
}

TEST_F(CrossfaderTest, LengthOneDoesNotBlend) {
  Crossfader crossfader(upstream_, nullptr, 2, B, 1);
  ASSERT_TRUE(crossfader.Open(label_));
  const std::vector<double> frames = ReadAll(crossfader, 250);
  ASSERT_EQ(frames.size(), 250u);
  for (std::size_t f : {0u, 99u, 100u, 199u, 200u, 249u})
    EXPECT_DOUBLE_EQ(frames[f], BlockwiseUpstream::Generated(f, f / B * B)) << f;
}

TEST_F(CrossfaderTest, FindsTheEndWhereTheTimingHasNoRecord) {
  dwtest::FakeTimingGetter ends_with_upstream(States{{250}});
  Crossfader crossfader(upstream_, &ends_with_upstream, 2, B, LENGTH);
  ASSERT_TRUE(crossfader.Open(label_));
  EXPECT_EQ(ReadAll(crossfader, 300).size(), 250u);
  EXPECT_EQ(crossfader.GetTotalFrames(), 250u);

  // The timing says frame 250 exists, so the missing frames are a failure: the read stops as soon
  // as block 2 is needed.
  dwtest::FakeTimingGetter longer(States{{400}});
  Crossfader stopping(upstream_, &longer, 2, B, LENGTH);
  ASSERT_TRUE(stopping.Open(label_));
  EXPECT_EQ(ReadAll(stopping, 300).size(), 191u);
  EXPECT_EQ(stopping.GetTotalFrames(), Crossfader::UNSET);
}

TEST_F(CrossfaderTest, SeeksToNeighbouringBlocksReuseTheirCaches) {
  ASSERT_TRUE(crossfader_.Open(label_));
  struct Step {
    std::size_t seek;
    std::size_t count;
    std::vector<dwtest::NodeRead> fetches;
  };
  const Step steps[] = {
      {150, 60, {{90, 120}, {190, 120}}},  // block 1, then across into block 2
      {120, 5, {}},                        // back one block: block 1 is kept
      {205, 10, {}},                       // forward one block: blocks 1 and 2 are kept
      {5, 10, {{0, 110}}},                 // back two blocks: block 0 takes block 2's cache
      {205, 10, {{190, 60}}},              // forward two blocks: block 1 is kept
      {95, 10, {{0, 110}}},                // back two blocks: block 1 is kept
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.seek);
    upstream_.ClearLog();
    ASSERT_EQ(crossfader_.Seek(static_cast<int>(s.seek), std::ios_base::beg), s.seek);
    const std::vector<double> frames = ReadAll(crossfader_, s.count);
    ASSERT_EQ(frames.size(), s.count);
    for (std::size_t k = 0; k < s.count; ++k) EXPECT_DOUBLE_EQ(frames[k], Expected(s.seek + k)) << k;
    EXPECT_EQ(upstream_.Reads(), s.fetches);
  }

  crossfader_.ReleaseCache();
  EXPECT_EQ(crossfader_.GetTotalFrames(), Crossfader::UNSET);
  upstream_.ClearLog();
  EXPECT_DOUBLE_EQ(ReadAll(crossfader_, 1)[0], Expected(105));
  EXPECT_EQ(upstream_.Reads(), (std::vector<dwtest::NodeRead>{{0, 110}, {90, 120}}));
}

TEST_F(CrossfaderTest, RefusesBlockSizeZeroAndNarrowFrames) {
  EXPECT_THROW(Crossfader(upstream_, nullptr, 2, 0, LENGTH), std::invalid_argument);
  ASSERT_TRUE(crossfader_.Open(label_));
  GeneratedParameters<double> narrow(1, 1);
  EXPECT_THROW(crossfader_.Read(1, narrow), dwsinger2::SynthesizerException);
  crossfader_.SetBlockInformation(3);
  EXPECT_EQ(ReadAll(crossfader_, 10).size(), 3u);
  crossfader_.Close();
  EXPECT_EQ(upstream_.Closes(), 1u);
  EXPECT_EQ(crossfader_.GetTotalFrames(), Crossfader::UNSET);
}

}  // namespace

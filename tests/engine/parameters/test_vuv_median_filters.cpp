/*
 * Tests two filters that smooth the voicing weight in a stream of parameter rows, one row per
 * frame or one per PDF state. Each test builds a scripted upstream node from plain weights, puts a
 * filter on top and compares the rows it delivers with the expected ones. VuvMedianFilter lets the
 * frames in a window vote, while PdfVuvMedianFilter gives a short unvoiced state the mean of its
 * voiced neighbours. The result must not depend on how many rows one read asks for, so some tests
 * seek back to the start and read again in other sizes.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_pdf_vuv_median_filter.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vuv_median_filter.h"
#include "tests/support/dw_counting_label.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"

namespace {

using dwsinger2::PdfVuvMedianFilter;
using dwsinger2::SynthesizerException;
using dwsinger2::VuvMedianFilter;
using dwtest::DoubleTableNode;
using Rows = std::vector<std::vector<double>>;

// Frames of (frame number, weight): element 1 is the voiced weight.
Rows WeightRows(const std::vector<double>& weights) {
  Rows rows;
  for (std::size_t i = 0; i < weights.size(); ++i) rows.push_back({static_cast<double>(i), weights[i]});
  return rows;
}

std::vector<double> WeightsOf(const Rows& rows) {
  std::vector<double> weights;
  for (const std::vector<double>& row : rows) weights.push_back(row[1]);
  return weights;
}

// Reads everything in reads of `chunk` frames.
Rows ReadInChunks(dwsinger2::IRandomAccessParameter<double>& node, std::size_t chunk, std::size_t width) {
  Rows rows;
  for (;;) {
    const Rows part = dwtest::ReadRows(node, chunk, width);
    rows.insert(rows.end(), part.begin(), part.end());
    // A short read marks the end. If the row count is a multiple of `chunk`, one more, empty read
    // is needed: 20 rows in chunks of 1 take 21 reads. `chunk` must be at least 1, since no size
    // is below 0 and the loop would never return.
    if (part.size() < chunk) return rows;
  }
}

TEST(VuvMedianFilterTest, VotesOverItsWindow) {
  struct Case {
    const char* name;
    std::size_t size;
    double threshold;
    std::vector<double> weights;
    std::vector<double> expected;
  };
  // With size 3 the middle frame is outvoted two to one. A size 2 window is the frame and the one
  // before it, so in {0, 1} frame 1 sees one vote each way and keeps its own state. With size 0
  // each frame stands alone, and a weight equal to the threshold is voiced. The last two cases
  // show the clamp: unclamped, 1.5 would make 1.0 unvoiced and -1 would make -0.1 voiced.
  const Case cases[] = {
      {"size 3 fills a gap", 3, 0.5, {1, 0, 1}, {1, 1, 1}},
      {"size 3 removes a spike", 3, 0.5, {0, 1, 0}, {0, 0, 0}},
      {"size 2 tie keeps voiced", 2, 0.5, {0, 1}, {0, 1}},
      {"size 2 tie keeps unvoiced", 2, 0.5, {1, 0}, {1, 0}},
      {"size 0 decides by the threshold", 0, 0.5, {0.3, 0.5, 0.7, 0.49}, {0, 1, 1, 0}},
      {"threshold above 1 acts as 1", 0, 1.5, {0.99, 1.0}, {0, 1}},
      {"threshold below 0 acts as 0", 0, -1, {0.0, -0.1}, {1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoubleTableNode upstream(WeightRows(c.weights));
    VuvMedianFilter filter(upstream, 2, 1);
    filter.SetFilterSize(c.size);
    filter.SetVuvThreshold(c.threshold);
    // Asks for one frame more than there are, so a surplus row would show up in the comparison.
    const Rows rows = dwtest::ReadRows(filter, c.weights.size() + 1, 2);
    EXPECT_EQ(WeightsOf(rows), c.expected);
    // Only the weight changes.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i][0], static_cast<double>(i));
  }
}

TEST(VuvMedianFilterTest, HalfWidthsAndThresholdSettings) {
  DoubleTableNode upstream(WeightRows({1}));
  VuvMedianFilter filter(upstream, 2, 1);
  struct Case {
    std::size_t size, left, right;
  };
  // Left is size / 2 and right (size - 1) / 2, with both 0 for size 0. An even window thus reaches
  // one frame further back than ahead: size 4 gives 2 and 1.
  for (const Case& c : {Case{0, 0, 0}, Case{1, 0, 0}, Case{2, 1, 0}, Case{4, 2, 1}, Case{5, 2, 2}}) {
    SCOPED_TRACE(c.size);
    filter.SetFilterSize(c.size);
    EXPECT_EQ(filter.GetLeftHalfWidth(), c.left);
    EXPECT_EQ(filter.GetRightHalfWidth(), c.right);
  }
  EXPECT_EQ(filter.GetVuvThreshold(), 0.5);
  filter.SetVuvThreshold(1.5);
  EXPECT_EQ(filter.GetVuvThreshold(), 1.0);
  filter.Clear();
  EXPECT_EQ(filter.GetVuvThreshold(), 0.5);
  EXPECT_EQ(filter.GetLeftHalfWidth(), 0u);
}

TEST(VuvMedianFilterTest, OneFrameReadsEqualOneBlockRead) {
  const std::vector<double> weights{1, 0, 1, 1, 0, 0, 1, 0, 0.5, 1, 0, 1, 0, 0, 0, 1, 1, 0.2, 0.9, 0};
  for (std::size_t size : {2u, 3u, 4u, 5u, 7u}) {
    SCOPED_TRACE(size);
    DoubleTableNode upstream(WeightRows(weights));
    VuvMedianFilter filter(upstream, 2, 1);
    filter.SetFilterSize(size);
    // Asking for 23 of the 20 frames fetches them all in one short read, the reference for the
    // reads of 1 and 3 frames, whose windows cross read borders.
    const Rows block = ReadInChunks(filter, weights.size() + 3, 2);
    ASSERT_EQ(block.size(), weights.size());
    ASSERT_EQ(filter.Seek(0, std::ios_base::beg), 0u);
    EXPECT_EQ(ReadInChunks(filter, 1, 2), block);
    ASSERT_EQ(filter.Seek(0, std::ios_base::beg), 0u);
    EXPECT_EQ(ReadInChunks(filter, 3, 2), block);
  }
}

TEST(VuvMedianFilterTest, RefusesWrongShapesAndFailedSeeks) {
  DoubleTableNode upstream(WeightRows({1, 0, 1}));
  VuvMedianFilter filter(upstream, 2, 1);
  // Valid indices in a frame of width 2 are 0 and 1.
  VuvMedianFilter bad_index(upstream, 2, 2);
  dwsinger2::GeneratedParameters<double> three(2, 3);
  dwsinger2::GeneratedParameters<double> two(2, 2);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { filter.Read(2, three); },
                                                    "VuvMedianFilter::Read() Dimension of parameter is wrong.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { bad_index.Read(2, two); },
                                                    "VuvMedianFilter::Read() VUV weight index is wrong.");
  // A read of no frames returns 0 without an exception, even into a buffer of the wrong width.
  EXPECT_EQ(filter.Read(0, three), 0u);
  upstream.AnswerSeeksWrongly();
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { filter.Read(2, two); },
                                                    "VuvMedianFilter::Read() Failed to seek.");
}

// PDF vectors (mean, variance, weight), one per state; every phoneme has three states.
class PdfVuvMedianFilterTest : public ::testing::Test {
 protected:
  // `frames` holds each state's length in frames, three states per phoneme.
  void Build(const std::vector<double>& weights, const std::vector<std::size_t>& frames) {
    std::vector<std::vector<std::size_t>> frame_states;
    std::vector<std::vector<std::size_t>> pdf_states;
    // Takes three entries per step, so the size of `frames` must be a multiple of three or the
    // range runs past its end. The PDF timing gives each state length 1, to match one upstream
    // vector per state.
    for (std::size_t i = 0; i < frames.size(); i += 3) {
      frame_states.emplace_back(frames.begin() + i, frames.begin() + i + 3);
      pdf_states.emplace_back(3, 1);
    }
    frame_timing_ = std::make_unique<dwtest::FakeTimingGetter>(frame_states);
    pdf_timing_ = std::make_unique<dwtest::FakeTimingGetter>(pdf_states);
    Rows rows;
    for (std::size_t i = 0; i < weights.size(); ++i) rows.push_back({static_cast<double>(i), 0.25, weights[i]});
    upstream_ = std::make_unique<DoubleTableNode>(rows);
    filter_ = std::make_unique<PdfVuvMedianFilter>(*upstream_, *frame_timing_, *pdf_timing_, 3, 2);
    ASSERT_TRUE(filter_->Open(label_));
  }

  std::vector<double> Weights(std::size_t chunk) {
    std::vector<double> weights;
    for (const std::vector<double>& row : ReadInChunks(*filter_, chunk, 3)) weights.push_back(row[2]);
    return weights;
  }

  dwtest::CountingLabel label_{2};
  std::unique_ptr<dwtest::FakeTimingGetter> frame_timing_;
  std::unique_ptr<dwtest::FakeTimingGetter> pdf_timing_;
  std::unique_ptr<DoubleTableNode> upstream_;
  // Declared last and so destroyed first, while the upstream and timing getters it was given by
  // reference still exist.
  std::unique_ptr<PdfVuvMedianFilter> filter_;
};

TEST_F(PdfVuvMedianFilterTest, FillsOneShortUnvoicedStateBetweenVoicedOnes) {
  struct Case {
    const char* name;
    std::vector<double> weights;
    std::vector<std::size_t> frames;
    std::vector<double> expected;
  };
  // Between 1 and 0.8 the short state becomes (1 + 0.8) / 2 = 0.9. It may last 15 frames at most,
  // and both neighbours must reach 0.5, so two short unvoiced states side by side both stay. The
  // first and last states have a neighbour on one side only and keep their weight.
  const Case cases[] = {
      {"one short state", {1, 0.2, 0.8, 1, 1, 1}, {20, 5, 20, 20, 20, 20}, {1, 0.9, 0.8, 1, 1, 1}},
      {"two adjacent short states", {1, 0.1, 0.1, 1, 1, 1}, {20, 5, 5, 20, 20, 20}, {1, 0.1, 0.1, 1, 1, 1}},
      {"a 16-frame state", {1, 0.2, 0.8, 1, 1, 1}, {20, 16, 20, 20, 20, 20}, {1, 0.2, 0.8, 1, 1, 1}},
      {"a 15-frame state", {1, 0.2, 0.8, 1, 1, 1}, {20, 15, 20, 20, 20, 20}, {1, 0.9, 0.8, 1, 1, 1}},
      {"the weight at the threshold is voiced", {0.5, 0.2, 0.5, 1, 1, 1}, {20, 5, 20, 20, 20, 20},
       {0.5, 0.5, 0.5, 1, 1, 1}},
      {"across phonemes", {1, 1, 1, 0, 1, 1}, {20, 20, 20, 3, 20, 20}, {1, 1, 1, 1, 1, 1}},
      {"first and last states stay", {0, 1, 1, 1, 1, 0}, {5, 20, 20, 20, 20, 5}, {0, 1, 1, 1, 1, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.weights, c.frames);
    // Reads of 1 and 2 split a state from its neighbours, while 7 takes all six states at once.
    for (std::size_t chunk : {1u, 2u, 7u}) {
      SCOPED_TRACE(chunk);
      ASSERT_EQ(filter_->Seek(0, std::ios_base::beg), 0u);
      EXPECT_EQ(Weights(chunk), c.expected);
    }
  }
}

TEST_F(PdfVuvMedianFilterTest, OnlyTheWeightChanges) {
  Build({1, 0.2, 0.8}, {20, 5, 20});
  const Rows rows = ReadInChunks(*filter_, 1, 3);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[1], (std::vector<double>{1, 0.25, 0.9}));
}

TEST_F(PdfVuvMedianFilterTest, RefusesUseWhileClosedAndWrongShapes) {
  Build({1, 0.2, 0.8}, {20, 5, 20});
  dwsinger2::GeneratedParameters<double> two(1, 2);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { filter_->Read(1, two); },
                                                    "PdfVuvMedianFilter::Read() Dimension of parameter is wrong.");
  // Closing the filter also closes the upstream. Reading, seeking and asking for the position then
  // throw until the filter is opened again.
  filter_->Close();
  EXPECT_EQ(upstream_->Closes(), 1u);
  dwsinger2::GeneratedParameters<double> three(1, 3);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { filter_->Read(1, three); },
                                                    "Failed to read. Median filter is not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { filter_->Seek(0, std::ios_base::beg); },
                                                    "ParameterSmoother::Seek() Not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { filter_->GetPosition(); },
                                                    "PdfVuvMedianFilter::GetPosition() Not opened.");
  ASSERT_TRUE(filter_->Open(label_));
  upstream_->AnswerSeeksWrongly();
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { filter_->Read(1, three); },
                                                    "PdfVuvMedianFilter::Read() Failed to seek.");
}

TEST_F(PdfVuvMedianFilterTest, StatesWithoutTimingEndTheFilterWalkSafely) {
  // The upstream runs two states past the timing; those positions count as long states.
  Build({1, 0.2, 0.8, 1, 0.1, 1, 0, 1}, {20, 5, 20, 20, 20, 20});
  // State 6 has weight 0 between two voiced states and would become 1 if it counted as short.
  EXPECT_EQ(Weights(8), (std::vector<double>{1, 0.9, 0.8, 1, 0.1, 1, 0, 1}));
}

}  // namespace

/*
 * Checks two nodes that soften the change from one phoneme to the next when the later one is
 * slurred, one for plain PDF streams and one for multi-space streams with a voiced weight. The
 * fixture makes a label, a timing with one frame per state, a pattern list that picks the slurred
 * phonemes and an upstream whose values follow from the position. A test starts from the plain
 * upstream rows, replaces those that smoothing should change and compares them with what the node
 * returns for several read sizes.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_slur_smoother_for_msd_stream.h"
#include "engine/parameters/dw_slur_smoother_for_not_msd_stream.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/score/dw_label_pattern_list.h"
#include "engine/score/dw_label_pattern_pool.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_read_rows.h"
#include "tests/support/dw_scripted_node.h"

namespace {

using dwsinger2::SlurSmootherForMsdStream;
using dwsinger2::SlurSmootherForNotMsdStream;
using dwsinger2::SynthesizerException;
using Rows = std::vector<std::vector<double>>;

// A PDF sequence, one position per state, over phonemes named in a label; phonemes named "sl" are
// sung under a slur. Position i holds mean 10 i (plus a shift), variance i + 1 and, for the
// multi-space stream, voiced weight 0.5 + i / 100.
class SlurTest : public ::testing::Test {
 protected:
  // `states` gives the number of states for each phoneme. A state lasts one frame, so label times,
  // timing and PDF positions all use the same count. `upstream_end` cuts the upstream short; its
  // default is the largest size_t, which leaves the full length.
  void Build(const std::vector<std::string>& phonemes, const std::vector<std::size_t>& states, bool msd,
             std::size_t upstream_end = static_cast<std::size_t>(-1)) {
    // The old node refers to the timing, patterns and upstream replaced below, so it has to go
    // first.
    node_.reset();
    std::vector<double> ends;
    std::vector<std::vector<std::size_t>> lengths;
    std::size_t total = 0;
    for (std::size_t n : states) {
      total += n;
      ends.push_back(static_cast<double>(total));
      // Adds a vector of n ones, that is, n states of one frame.
      lengths.emplace_back(n, 1);
    }
    label_ = std::make_unique<dwtest::FakeLabel>(dwtest::FakeLabel::FromPhonemes(phonemes, ends));
    timing_ = std::make_unique<dwtest::FakeTimingGetter>(lengths);
    pool_ = std::make_unique<dwsinger2::LabelPatternPool>(label_->GetAnalyzer());
    patterns_ = std::make_unique<dwsinger2::LabelPatternList>(*pool_);
    // Matches when the phoneme between "-" and "+" is "sl". A failed ASSERT leaves just this
    // helper; the test body goes on.
    ASSERT_TRUE(patterns_->AddPattern("*-sl+*"));
    width_ = msd ? 3 : 2;
    upstream_ = std::make_unique<dwtest::RampNode>(
        width_, std::min(total, upstream_end), [this](std::size_t i, std::size_t d) { return Value(i, d); });
    if (msd) {
      // The closing 0, 1 and 2 match the columns of mean, variance and voiced weight in Value().
      node_ = std::make_unique<SlurSmootherForMsdStream>(*upstream_, *timing_, *patterns_, 1, 1, 0, 1, 2);
    } else {
      node_ = std::make_unique<SlurSmootherForNotMsdStream>(*upstream_, *timing_, *patterns_, 1, 1, 0, 1);
    }
    ASSERT_TRUE(node_->Open(*label_));
  }

  // Position 4 gives mean 40, variance 5 and weight 0.54. The upstream calls this at each read, so
  // a change of shift_ shows from the next read on.
  double Value(std::size_t i, std::size_t d) const {
    const double x = static_cast<double>(i);
    return d == 0 ? 10 * x + shift_ : d == 1 ? x + 1 : 0.5 + x / 100;
  }
  std::vector<double> Row(std::size_t i) const {
    std::vector<double> row;
    for (std::size_t d = 0; d < width_; ++d) row.push_back(Value(i, d));
    return row;
  }
  Rows Plain(std::size_t count) const {
    Rows rows;
    for (std::size_t i = 0; i < count; ++i) rows.push_back(Row(i));
    return rows;
  }

  // Goes on from the current position until a short read; `chunk` must be above 0.
  Rows ReadAll(std::size_t chunk) {
    Rows rows;
    for (;;) {
      const Rows part = dwtest::ReadRows(*node_, chunk, width_);
      rows.insert(rows.end(), part.begin(), part.end());
      if (part.size() < chunk) return rows;
    }
  }

  // The expected rows for every chunking of the whole sequence.
  void ExpectForEveryChunk(const Rows& expected) {
    // The small sizes cut the sequence before, inside and after a smoothed stretch, and 100 takes
    // it in one read. The rows must be equal each time.
    for (std::size_t chunk : {1u, 2u, 3u, 4u, 100u}) {
      SCOPED_TRACE(chunk);
      ASSERT_EQ(node_->Seek(0, std::ios_base::beg), 0u);
      EXPECT_EQ(ReadAll(chunk), expected);
    }
  }

  // Added to the means, so that a test can alter the upstream under an open node.
  double shift_ = 0;
  std::size_t width_ = 2;
  // node_ is declared last and therefore destroyed first, ahead of the objects it refers to.
  std::unique_ptr<dwtest::FakeLabel> label_;
  std::unique_ptr<dwtest::FakeTimingGetter> timing_;
  std::unique_ptr<dwsinger2::LabelPatternPool> pool_;
  std::unique_ptr<dwsinger2::LabelPatternList> patterns_;
  std::unique_ptr<dwtest::RampNode> upstream_;
  std::unique_ptr<dwsinger2::IRandomAccessParameter<double>> node_;
};

TEST_F(SlurTest, NotMsdSharesOnePdfAcrossASlurredBoundary) {
  // Each phoneme's middle state is an anchor, positions 2 and 7, giving mean (20 + 70) / 2 = 45
  // and variance max(3, 8) = 8. The states between the anchors take this PDF and the anchors keep
  // their own. "i" is not slurred, so the boundary before it stays as it is.
  Build({"a", "sl", "i"}, {5, 5, 5}, false);
  Rows expected = Plain(15);
  // States 3 and 4 of "a" and 0 and 1 of "sl": the mean of positions 2 and 7, the larger variance.
  for (std::size_t i : {3u, 4u, 5u, 6u}) expected[i] = {45, 8};
  ExpectForEveryChunk(expected);
}

// A slur acts on the boundary before its phoneme, so a slurred first phoneme changes nothing. With
// an even number of states, the anchor lies later in the phoneme before the boundary than in the
// one after it.
TEST_F(SlurTest, NotMsdLeavesUnslurredFirstAndOneStatePhonemes) {
  struct Case {
    const char* name;
    std::vector<std::string> phonemes;
    std::vector<std::size_t> states;
    // Positions that take `pdf`. An anchor is not among them: in the one-state case position 5
    // keeps its own PDF, and in the two-state case position 3 does.
    std::vector<std::size_t> smoothed;
    std::vector<double> pdf;
  };
  const Case cases[] = {
      {"nothing slurred", {"a", "i", "u"}, {5, 5, 5}, {}, {}},
      {"a slurred first phoneme", {"sl", "a"}, {5, 5}, {}, {}},
      // "sl" is its own two anchors: states 3 and 4 of "a" take the mean of positions 2 and 5.
      {"a one-state slurred phoneme", {"a", "sl", "i"}, {5, 1, 5}, {3, 4}, {35, 6}},
      // Four states: anchors 2 (early) and 1 (late); state 3 of "a" and state 0 of "sl".
      {"four-state phonemes", {"a", "sl"}, {4, 4}, {3, 4}, {(20 + 50) * 0.5, 6}},
      {"a two-state slurred phoneme", {"a", "sl"}, {3, 2}, {2}, {(10 + 30) * 0.5, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.phonemes, c.states, false);
    std::size_t total = 0;
    for (std::size_t n : c.states) total += n;
    Rows expected = Plain(total);
    for (std::size_t i : c.smoothed) expected[i] = c.pdf;
    ExpectForEveryChunk(expected);
  }
}

// A read that starts between the anchors needs position 2, which lies behind it, and position 7,
// which may lie beyond its end.
TEST_F(SlurTest, NotMsdSmoothsFromTheFirstPositionOfAReadInsideTheBoundary) {
  Build({"a", "sl", "i"}, {5, 5, 5}, false);
  ASSERT_EQ(node_->Seek(3, std::ios_base::beg), 3u);
  EXPECT_EQ(dwtest::ReadRows(*node_, 1, 2), (Rows{{45, 8}}));
  ASSERT_EQ(node_->Seek(6, std::ios_base::beg), 6u);
  EXPECT_EQ(dwtest::ReadRows(*node_, 3, 2), (Rows{{45, 8}, Row(7), Row(8)}));
}

TEST_F(SlurTest, NotMsdEndsBeforeAPhonemeWithoutTiming) {
  Build({"a", "sl", "i"}, {5, 5, 5}, false);
  // Position 10 is the first of "i". The stream ends there, and a read that starts on it returns
  // nothing; the pitch nodes instead pass such frames through.
  timing_->Invalidate(10);
  EXPECT_EQ(ReadAll(100).size(), 10u);
  ASSERT_EQ(node_->Seek(10, std::ios_base::beg), 10u);
  EXPECT_TRUE(ReadAll(4).empty());
}

TEST_F(SlurTest, NotMsdAnswersNothingWhenTheUpstreamLacksAnAnchor) {
  // The upstream holds positions 0 to 6, so anchor 7 is out of reach. Position 3 itself exists,
  // yet it is not handed out unsmoothed, while the rows before the boundary still are.
  Build({"a", "sl", "i"}, {5, 5, 5}, false, 7);
  ASSERT_EQ(node_->Seek(3, std::ios_base::beg), 3u);
  EXPECT_TRUE(dwtest::ReadRows(*node_, 1, 2).empty());
  ASSERT_EQ(node_->Seek(0, std::ios_base::beg), 0u);
  EXPECT_EQ(dwtest::ReadRows(*node_, 2, 2), Plain(2));
}

TEST_F(SlurTest, NotMsdRecomputesTheSharedPdfAfterRelease) {
  Build({"a", "sl", "i"}, {5, 5, 5}, false);
  ASSERT_EQ(dwtest::ReadRows(*node_, 4, 2).back(), (std::vector<double>{45, 8}));
  // Moves the anchors to 1020 and 1070. Position 4 shares its PDF with position 3, already read,
  // so without the release it could still come out as 45.
  shift_ = 1000;
  static_cast<SlurSmootherForNotMsdStream&>(*node_).ReleaseCache();
  EXPECT_EQ(dwtest::ReadRows(*node_, 1, 2), (Rows{{1045, 8}}));
}

TEST_F(SlurTest, MsdPullsTheLastStateHalfwayAndKeepsItsWeight) {
  // a(5) sl(5) b(2) sl(3) sl(5): smoothing points are the last states of "a" and of the first 3-state
  // "sl"; the 2-state "b" and the last phoneme stay.
  Build({"a", "sl", "b", "sl", "sl"}, {5, 5, 2, 3, 5}, true);
  Rows expected = Plain(20);
  expected[4] = {(40 + 50) * 0.5, 5 * 0.25, Row(4)[2]};
  // "a" and "sl" fill positions 0 to 9, "b" 10 and 11, and the three-state "sl" 12 to 14, so 14 is
  // its last state and 15 starts the next slurred phoneme.
  expected[14] = {(140 + 150) * 0.5, 15 * 0.25, Row(14)[2]};
  ExpectForEveryChunk(expected);
}

TEST_F(SlurTest, MsdStopsWhereTimingOrUpstreamEnds) {
  Build({"a", "sl"}, {5, 5}, true, 5);
  // Position 4 needs position 5, which the upstream does not have.
  EXPECT_EQ(ReadAll(100), Plain(4));
  Build({"a", "sl"}, {5, 5}, true);
  timing_->Invalidate(7);
  // Position 7 is inside "sl", so a phoneme can also be cut in the middle: positions 0 to 6 are
  // still returned.
  EXPECT_EQ(ReadAll(100).size(), 7u);
}

TEST_F(SlurTest, RefuseUseWhileClosedAndWrongShapes) {
  // Two values fit the plain stream but are one short for the multi-space stream, which needs
  // three.
  dwsinger2::GeneratedParameters<double> frames(1, 2);
  Build({"a"}, {3}, false);
  node_->Close();
  EXPECT_EQ(upstream_->Closes(), 1u);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { node_->Read(1, frames); },
                                                    "SlurSmootherForNotMsd::Read() Not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { node_->Seek(0, std::ios_base::beg); },
                                                    "SlurSmootherForNotMsd::Seek() Not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { node_->GetPosition(); },
                                                    "SlurSmootherForNotMsdStream::GetPosition() Not opened.");
  Build({"a"}, {3}, true);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { node_->Read(1, frames); },
                                                    "SlurSmootherForMsdStream::Read() Dimension of parameters is wrong.");
  node_->Close();
  // The frames are still too narrow here, so this text also shows that the check for being open
  // comes before the check of the width.
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { node_->Read(1, frames); },
                                                    "SlurSmootherForMsdStream::Read() Not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { node_->Seek(0, std::ios_base::beg); },
                                                    "SlurSmootherForMsdStream::Seek() Not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { node_->GetPosition(); },
                                                    "SlurSmootherForMsdStream::GetPosition() Not opened.");
}

}  // namespace

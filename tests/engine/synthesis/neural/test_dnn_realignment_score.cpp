/*
 * Checks a source of per-frame scores that gives 1 for frames in a phoneme matching a core pattern
 * and 0 for the others, followed by a second value of 0. The label supplies the phoneme contexts
 * for the patterns, while the timing getter decides how many frames there are and which phoneme
 * each belongs to. Patterns are set first, then the node is opened on a label, then frames are
 * read or the position is moved. The later tests check that the node refuses use while closed and
 * drops its patterns after a bad one.
 */
#include "engine/synthesis/neural/dw_dnn_realignment_score.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeLabel;
using dwtest::FakeTimingGetter;

// A score is 0 or 1, so this value can only come from a slot that was not written.
constexpr double UNTOUCHED = -7;

class RealignmentScoreTest : public ::testing::Test {
 protected:
  // The scores of a read of n frames, UNTOUCHED where nothing was written; the second value of every frame
  // written is checked to be 0.
  std::vector<double> ReadScores(std::size_t n, std::size_t expected_count) {
    std::vector<double> values(2 * n, UNTOUCHED);
    VectorParameterWrapper<double> frames(values.data(), 2);
    EXPECT_EQ(score_.Read(n, frames), expected_count);
    std::vector<double> scores;
    for (std::size_t k = 0; k < n; ++k) {
      scores.push_back(values[2 * k]);
      // Frames past the count returned by Read still hold the fill value, so the zero check covers
      // just the frames that were written.
      if (k < expected_count) {
        EXPECT_EQ(values[2 * k + 1], 0.0) << k;
      }
    }
    return scores;
  }

  // k: 2 frames, a: 3, N: 1.
  FakeLabel label_ = FakeLabel::FromPhonemes({"k", "a", "N"}, {2, 5, 6});
  // One inner list per phoneme, whose entries add up to its frames: 2, then 1 + 2 = 3, then 1, in
  // line with the label's end frames 2, 5 and 6.
  FakeTimingGetter timing_{{{2}, {1, 2}, {1}}};
  // Declared last because it is built from the timing getter and the label's analyzer.
  DnnRealignmentScore score_{timing_, label_.GetAnalyzer()};
};

TEST_F(RealignmentScoreTest, ScoresCorePhonemesOne) {
  struct Case {
    const char* name;
    std::vector<std::string> patterns;
    std::vector<double> scores;
  };
  // Frames 0 and 1 are k, 2 to 4 are a and 5 is N. Eight frames are asked for but six exist, so
  // the last two slots stay as they were.
  const Case cases[] = {
      {"no patterns", {}, {0, 0, 0, 0, 0, 0, UNTOUCHED, UNTOUCHED}},
      {"vowel", {"*-a+*"}, {0, 0, 1, 1, 1, 0, UNTOUCHED, UNTOUCHED}},
      {"either pattern", {"*-a+*", "*-N+*"}, {0, 0, 1, 1, 1, 1, UNTOUCHED, UNTOUCHED}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(score_.SetCorePatterns(c.patterns));
    ASSERT_TRUE(score_.Open(label_));
    EXPECT_EQ(ReadScores(8, 6), c.scores);
    EXPECT_EQ(score_.GetPosition(), 6u);
  }
}

TEST_F(RealignmentScoreTest, ReadsStopWhereTheTimingEnds) {
  // This timing covers 4 frames although the label runs to 6, which shows that the timing sets the
  // end of the read.
  FakeTimingGetter timing(std::vector<std::vector<std::size_t>>{{4}});
  DnnRealignmentScore score(timing, label_.GetAnalyzer());
  ASSERT_TRUE(score.Open(label_));
  std::vector<double> values(20, UNTOUCHED);
  VectorParameterWrapper<double> frames(values.data(), 2);
  EXPECT_EQ(score.Read(10, frames), 4u);
  EXPECT_EQ(score.GetPosition(), 4u);
  EXPECT_EQ(score.Read(10, frames), 0u);

  // A position past the end is accepted; a read there gives nothing.
  EXPECT_EQ(score.Seek(50, std::ios_base::beg), 50u);
  EXPECT_EQ(score.Read(1, frames), 0u);
  // The seek is relative to the position past the end: 50 - 48 = 2, which leaves 2 of the 4 frames
  // to read.
  EXPECT_EQ(score.Seek(-48, std::ios_base::cur), 2u);
  EXPECT_EQ(score.Read(10, frames), 2u);
}

TEST_F(RealignmentScoreTest, AWrongVectorLengthThrowsBeforeWriting) {
  ASSERT_TRUE(score_.Open(label_));
  std::vector<double> values(9, UNTOUCHED);
  // The node gives two values per frame, so vectors of three are refused. The check must come
  // before any write or move, as the untouched values and position 0 show.
  VectorParameterWrapper<double> frames(values.data(), 3);
  EXPECT_THROW(score_.Read(3, frames), SynthesizerException);
  EXPECT_EQ(values, std::vector<double>(9, UNTOUCHED));
  EXPECT_EQ(score_.GetPosition(), 0u);
}

TEST_F(RealignmentScoreTest, OpenRestartsAndClosedUseThrows) {
  std::vector<double> values(4, UNTOUCHED);
  VectorParameterWrapper<double> frames(values.data(), 2);
  EXPECT_THROW(score_.Read(1, frames), SynthesizerException);
  EXPECT_THROW(score_.Seek(0, std::ios_base::beg), SynthesizerException);
  EXPECT_THROW(score_.GetPosition(), SynthesizerException);

  ASSERT_TRUE(score_.Open(label_));
  ASSERT_EQ(score_.Read(2, frames), 2u);
  // Opening again needs no Close in between and takes the position from 2 back to 0.
  ASSERT_TRUE(score_.Open(label_));
  EXPECT_EQ(score_.GetPosition(), 0u);

  score_.Close();
  EXPECT_THROW(score_.GetPosition(), SynthesizerException);
  ASSERT_TRUE(score_.Open(label_));
  score_.CloseMyself();
  EXPECT_THROW(score_.Read(1, frames), SynthesizerException);
}

TEST_F(RealignmentScoreTest, ARefusedPatternEmptiesTheNode) {
  // Context 1 is the phoneme a, which the valid pattern matches.
  const AnalyzedContext& vowel = label_.GetContext(1);
  for (const char* refused : {"*-a", ""}) {
    SCOPED_TRACE(refused);
    ASSERT_TRUE(score_.SetCorePatterns({"*-a+*"}));
    ASSERT_TRUE(score_.Match(vowel));
    ASSERT_TRUE(score_.Open(label_));
    // The valid pattern in front of the refused one is not kept. One bad pattern closes the node
    // and empties its list, so it must be opened again and then scores 0 for each frame.
    EXPECT_FALSE(score_.SetCorePatterns({"*-a+*", refused}));
    EXPECT_THROW(score_.GetPosition(), SynthesizerException);
    EXPECT_FALSE(score_.Match(vowel));
    ASSERT_TRUE(score_.Open(label_));
    EXPECT_EQ(ReadScores(6, 6), std::vector<double>(6, 0.0));
  }

  ASSERT_TRUE(score_.SetCorePatterns({"*-a+*"}));
  ASSERT_TRUE(score_.Open(label_));
  // Clear has the same effect as a refused pattern: the node is closed and matches nothing.
  score_.Clear();
  EXPECT_THROW(score_.GetPosition(), SynthesizerException);
  EXPECT_FALSE(score_.Match(vowel));
}

}  // namespace
}  // namespace dwsinger2

/*
 * Checks how the aligner turns a label's note times into forced end frames, one slot per state,
 * where the last state of a block gets a frame and the others stay at NOT_SPECIFIED. An optional
 * stream of per-phoneme differences shifts the onsets, and the shifted blocks are held between a
 * minimum length per phoneme and a maximum rate of the score length. The aligner must be opened
 * before it decides, and its decisions are cached until released.
 */
#include "engine/parameters/dw_timing_aligner.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::DoubleTableNode;
using dwtest::ExpectThrowWithText;
using dwtest::FakeLabel;
using Frames = std::vector<unsigned long>;
using Rows = std::vector<std::vector<double>>;

constexpr unsigned long NS = IDurationDecider::NOT_SPECIFIED;

// Notes of three phonemes each, the first beginning at frame 0 and the second at frame 10.
FakeLabel TwoNotes() {
  // A time of -1 is unset, so the known times are 0, 10 and 40; the first block has 10 frames and
  // the second 30.
  return FakeLabel({{"xx-a+k", 0, -1}, {"a-k+i", -1, -1}, {"k-i+s", -1, 10},
                    {"i-s+a", 10, -1}, {"s-a+t", -1, -1}, {"a-t+xx", -1, 40}});
}

// Frames the aligner reports for every state of the label.
Frames Decide(TimingAligner& aligner, std::size_t states) {
  Frames out;
  // A fatal ASSERT needs a function returning void, so a failure here is recorded and the vector
  // is still returned.
  EXPECT_TRUE(aligner.DecideTiming(0, states, out));
  return out;
}

TEST(TimingAlignerTest, OneBlockEndsAtTheLastPhonemesEndTime) {
  const FakeLabel label({{"xx-a+k", 0, -1}, {"a-k+i", -1, 12}, {"k-i+xx", -1, 29.6}});
  TimingAligner aligner(2, 2, nullptr);
  ASSERT_TRUE(aligner.Open(label));
  // State 5 is the last state of the last phoneme and gets 29.6 rounded to 30. The end time 12
  // lies inside the block and is not reported.
  EXPECT_EQ(Decide(aligner, 6), (Frames{NS, NS, NS, NS, NS, 30}));
}

TEST(TimingAlignerTest, RealignedOnsetsKeepTheMinimumLength) {
  const FakeLabel label = TwoNotes();
  TimingAligner plain(5, 5, nullptr);
  ASSERT_TRUE(plain.Open(label));
  Frames expected(30, NS);
  // State 14 = 2 · 5 + 4 closes the first block. Without a difference stream the label's 10
  // stands, although 15 states have to fit before it.
  expected[14] = 10;
  expected[29] = 40;
  EXPECT_EQ(Decide(plain, 30), expected);

  DoubleTableNode differences(Rows(6, {0, 0}));
  TimingAligner realigned(5, 5, &differences);
  ASSERT_TRUE(realigned.Open(label));
  // With a stream, even one of zeros, the minimum applies: 3 phonemes · 5 frames = 15, so the
  // block end moves from 10 to 15 while the final 40 stays.
  expected[14] = 15;
  EXPECT_EQ(Decide(realigned, 30), expected);

  // A window sees only the block ends inside it; decisions stay until the cache is released.
  Frames window;
  ASSERT_TRUE(realigned.DecideTiming(10, 10, window));
  // The window starts at state 10, which puts state 14 at index 4; state 29 lies outside.
  EXPECT_EQ(window, (Frames{NS, NS, NS, NS, 15, NS, NS, NS, NS, NS}));
  const std::size_t reads = differences.Reads().size();
  ASSERT_TRUE(realigned.DecideTiming(0, 30, window));
  EXPECT_EQ(differences.Reads().size(), reads);
  realigned.ReleaseCache();
  ASSERT_TRUE(realigned.DecideTiming(0, 30, window));
  EXPECT_GT(differences.Reads().size(), reads);
}

TEST(TimingAlignerTest, MaximumDurationRateCutsLongBlocks) {
  struct Case {
    const char* name;
    double difference;
    std::size_t minimum_per_phoneme;
    double rate;
    unsigned long expected_end;
  };
  const Case cases[] = {
      {"cut to rate × score length", 40, 1, 1.5, 60},
      {"cut to the minimum when that is longer", 40, 70, 1.5, 70},
      {"within the rate", 10, 1, 1.5, 50},
      {"no rate", 40, 1, 0, 80},
      {"an onset before frame 0 held at the minimum", -90, 1, 1.5, 1},
  };
  const FakeLabel label({{"xx-a+i", 0, 40}, {"a-i+xx", 40, 100}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Row 1 shifts the second phoneme's onset. A difference of 40 gives 40 + 40 = 80, longer than
    // 40 · 1.5 = 60, so it is cut to 60. A difference of -90 gives -50, which is raised to the
    // minimum of 1.
    DoubleTableNode differences({{0, 0}, {c.difference, 0}});
    TimingAligner aligner(1, c.minimum_per_phoneme, &differences);
    ASSERT_TRUE(aligner.SetMaxDurationRate(c.rate));
    ASSERT_TRUE(aligner.Open(label));
    EXPECT_EQ(Decide(aligner, 2)[0], c.expected_end);
  }
}

TEST(TimingAlignerTest, ReportsMisuseAndFailingStreams) {
  const FakeLabel label = TwoNotes();
  DoubleTableNode differences(Rows(6, {0, 0}));
  TimingAligner aligner(5, 5, &differences);
  EXPECT_FALSE(aligner.SetMaxDurationRate(-0.5));
  Frames out;
  ExpectThrowWithText<SynthesizerException>([&] { aligner.DecideTiming(0, 30, out); },
                                            "TiomingAligner::Read() Timing realigner is not opened.");
  differences.AnswerSeeksWrongly();
  // Open succeeds despite the bad seeks; the failure comes out when the timing is decided.
  ASSERT_TRUE(aligner.Open(label));
  ExpectThrowWithText<SynthesizerException>(
      [&] { aligner.DecideTiming(0, 30, out); },
      "TimingAligner::ApplyDifference() Failed to seek realignment model parameters.");
  aligner.Close();
  EXPECT_EQ(differences.Closes(), 1u);

  // Two rows for six phonemes make the read of the differences come up short.
  DoubleTableNode short_differences(Rows(2, {0, 0}));
  TimingAligner short_aligner(5, 5, &short_differences);
  ASSERT_TRUE(short_aligner.Open(label));
  ExpectThrowWithText<SynthesizerException>([&] { short_aligner.DecideTiming(0, 30, out); },
                                            "TimingAligner::Read() Failed to read realignment model parameters.");
  short_aligner.Close();
  short_differences.RefuseOpen();
  EXPECT_FALSE(short_aligner.Open(label));

  // An empty label has nothing to report.
  const FakeLabel empty(std::vector<FakeLabel::Line>{});
  TimingAligner plain(5, 5, nullptr);
  ASSERT_TRUE(plain.Open(empty));
  ASSERT_TRUE(plain.DecideTiming(0, 2, out));
  EXPECT_EQ(out, (Frames{NS, NS}));
}

}  // namespace
}  // namespace dwsinger2

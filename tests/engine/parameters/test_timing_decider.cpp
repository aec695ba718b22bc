/*
 * Checks how per-state duration statistics and forced end frames combine into phoneme boundaries.
 * A phoneme yields S + 1 frame numbers: its start and the end of each state. Forced frames split
 * the states into runs, the free states of a run share the frames up to the next forced end, and a
 * forced end that leaves too few frames is raised. The utterance is decided at the first read that
 * needs it and kept until released; later reads take phonemes from that result by position.
 */
#include "engine/parameters/dw_timing_decider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/parameters/dw_duration_decider.h"
#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_global_interpolation_ratio.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/parameters/dw_timing_aligner.h"
#include "engine/parameters/dw_timing_overwriter.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fixed_timing_decider.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::DoubleTableNode;
using dwtest::ExpectThrowWithText;
using dwtest::FakeLabel;
using Frames = std::vector<unsigned long>;
using Rows = std::vector<std::vector<double>>;

constexpr unsigned long NS = IDurationDecider::NOT_SPECIFIED;

// A duration decider over per-phoneme state means and variances, with one voice at weight 1.
struct Durations {
  Durations(const Rows& rows, std::size_t S, bool skipping) : node(rows) {
    ratio.SetGlobalRatio({1.0});
    decider = std::make_unique<DurationDecider>(node, ratio, S, skipping, nullptr);
  }

  DoubleTableNode node;
  GlobalInterpolationRatio ratio;
  // Declared last and so destroyed first, before the node and the ratio it was built with.
  std::unique_ptr<DurationDecider> decider;
};

// Rows of `phonemes` phonemes whose S states all have the mean and variance 1.
Rows Even(std::size_t phonemes, std::size_t S, double mean) {
  // The first S values are means and the next S variances: S = 2 with mean 3 gives {3, 3, 1, 1}.
  std::vector<double> row(S, mean);
  row.resize(2 * S, 1.0);
  return Rows(phonemes, row);
}

// Reads `count` phonemes from the decider's position, S + 1 boundaries each.
std::vector<Frames> ReadPhonemes(TimingDecider& timing, std::size_t count, std::size_t S) {
  GeneratedParameters<unsigned long> out(count, S + 1);
  // The count may be lower than asked for at the end of the label. Just the phonemes reported as
  // read are copied out, so at the end the result is empty.
  const std::size_t read = timing.Read(count, out);
  std::vector<Frames> phonemes;
  for (std::size_t p = 0; p < read; ++p)
    phonemes.emplace_back(out.FrameParameterVector(p), out.FrameParameterVector(p) + S + 1);
  return phonemes;
}

TEST(TimingDeciderTest, RepairsForcedBoundariesAndFillsTheRunsBetween) {
  struct Case {
    const char* name;
    std::vector<std::string> phonemes;
    std::size_t S;
    Rows means;
    // One end frame per state, at index phoneme · S + state; NS leaves the state to the duration
    // statistics.
    Frames forced;
    std::vector<Frames> expected;
    bool skipping = false;
    bool shorten_silence = false;
  };
  // In the first case state 0 ends at 12, so the forced 11 is raised to 13. The 7 frames from 13
  // to 20 are then split between the last two states as 3 and 4. In the skipping case states may
  // be empty, and a second phoneme forced to end at 10, where it starts, keeps its first states
  // empty and gets one frame in its last, ending at 11.
  const Case cases[] = {
      {"raised to one frame past the previous", {"a"}, 4, Even(1, 4, 3), {12, 11, NS, 20}, {{0, 12, 13, 16, 20}}},
      {"skipping: a phoneme keeps one frame", {"a", "i"}, 3, {{2, 5, 3, 1, 1, 1}, {2, 5, 3, 1, 1, 1}},
       {NS, NS, 10, 10, 10, 10}, {{0, 2, 7, 10}, {10, 10, 10, 11}}, true},
      // The trailing silence cannot shrink below a frame per state: each run after the overshoot
      // gets its minimums instead of a negative length.
      {"runs behind an overshoot", {"a", "sil"}, 4, {{1.25, 1.25, 1.25, 1.25, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}},
       {NS, NS, NS, 5, NS, 5, NS, 6}, {{0, 2, 3, 4, 5}, {5, 6, 7, 8, 9}}, false, true},
      {"fixed states behind an overshoot", {"a", "sil"}, 4,
       {{1.25, 1.25, 1.25, 1.25, 1, 1, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 1}}, {NS, NS, NS, 5, NS, 5, 6, 7},
       {{0, 2, 3, 4, 5}, {5, 6, 7, 8, 9}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const FakeLabel label = FakeLabel::FromPhonemes(c.phonemes, std::vector<double>(c.phonemes.size(), -1));
    Durations durations(c.means, c.S, c.skipping);
    TimingOverwriter forced(nullptr);
    TimingDecider timing(*durations.decider, c.S, c.skipping, &forced);
    // In both overshoot cases the silence starts at 5 and needs a frame for each of its 4 states,
    // so its ends are 6, 7, 8 and 9 whatever lower ends were forced. The duration decider and the
    // timing decider are both told about the silence, before Open.
    if (c.shorten_silence) {
      const LabelContextExtractor extractor = LabelContextExtractor::Create(label.GetAnalyzer(), "-", "+");
      durations.decider->ShortenSilence(extractor);
      timing.ShortenSilence(extractor);
    }
    ASSERT_TRUE(timing.Open(label));
    // The forced ends arrive after Open and still take effect, so nothing has been decided by
    // then.
    forced.SetSubstitutionParameters(c.forced);
    EXPECT_EQ(ReadPhonemes(timing, c.phonemes.size(), c.S), c.expected);
  }
}

TEST(TimingDeciderTest, RunsEndOnTheAlignedNoteBoundaries) {
  // Two notes of three phonemes, S = 5: the first block cannot fit 15 states into 10 frames.
  const FakeLabel cramped({{"xx-a+k", 0, -1}, {"a-k+i", -1, -1}, {"k-i+s", -1, 10},
                           {"i-s+a", 10, -1}, {"s-a+t", -1, -1}, {"a-t+xx", -1, 40}});
  Durations durations(Even(6, 5, 1), 5, false);
  TimingAligner aligner(5, 5, nullptr);
  TimingDecider timing(*durations.decider, 5, false, &aligner);
  ASSERT_TRUE(timing.Open(cramped));
  std::vector<Frames> phonemes = ReadPhonemes(timing, 6, 5);
  ASSERT_EQ(phonemes.size(), 6u);
  // The block ends at 15, one frame for each of its 15 states, instead of 10. The second block
  // starts 5 frames late and still ends on 40.
  EXPECT_EQ(phonemes[2].back(), 15u);
  EXPECT_EQ(phonemes[5].back(), 40u);

  // With room to spare every run fills its note exactly.
  const FakeLabel roomy({{"xx-a+k", 0, -1}, {"a-k+i", -1, 30}, {"k-i+s", 30, -1}, {"i-s+xx", -1, 61}});
  // Each note has 2 phonemes · 3 states · mean 4 = 24 frames by the statistics and has to be
  // stretched, to 30 frames in the first note and 31 in the second.
  Durations roomy_durations(Even(4, 3, 4), 3, false);
  TimingAligner roomy_aligner(3, 3, nullptr);
  TimingDecider roomy_timing(*roomy_durations.decider, 3, false, &roomy_aligner);
  ASSERT_TRUE(roomy_timing.Open(roomy));
  phonemes = ReadPhonemes(roomy_timing, 4, 3);
  ASSERT_EQ(phonemes.size(), 4u);
  EXPECT_EQ(phonemes[1].back(), 30u);
  EXPECT_EQ(phonemes[3].back(), 61u);
  Frames all;
  for (std::size_t p = 0; p < 4; ++p) {
    // Phonemes join without a gap: each starts on the frame where the one before it ended.
    EXPECT_EQ(phonemes[p].front(), p == 0 ? 0 : phonemes[p - 1].back());
    all.insert(all.end(), phonemes[p].begin(), phonemes[p].end());
  }
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
}

TEST(TimingDeciderTest, DecidesAnOpenUtteranceOnceUntilReleased) {
  const FakeLabel label(std::vector<FakeLabel::Line>(4, FakeLabel::Line{"xx-a+xx"}));
  // Two means, then two variances per phoneme. With no forced frames the means are used as they
  // stand: 2 and 3 give the boundaries 0, 2, 5.
  Durations durations({{2, 3, 1, 1}, {4, 4, 1, 1}, {1, 2, 1, 1}, {3, 3, 1, 1}}, 2, false);
  TimingDecider timing(*durations.decider, 2, false, nullptr);
  ASSERT_TRUE(timing.Open(label));
  std::vector<Frames> first;
  for (std::size_t p = 0; p < 4; ++p) first.push_back(ReadPhonemes(timing, 1, 2).at(0));
  const std::vector<Frames> expected = {{0, 2, 5}, {5, 9, 13}, {13, 14, 16}, {16, 19, 22}};
  EXPECT_EQ(first, expected);
  // Four reads of one phoneme each cost a single upstream read, because the first one decides the
  // whole utterance.
  EXPECT_EQ(durations.node.Reads().size(), 1u);

  EXPECT_EQ(timing.Seek(0, std::ios_base::beg), 0u);
  EXPECT_EQ(ReadPhonemes(timing, 4, 2), expected);
  EXPECT_EQ(durations.node.Reads().size(), 1u);
  EXPECT_EQ(timing.GetPosition(), 4u);
  // Reading at the end returns nothing and leaves the position at 4, from which the seek by -2
  // below lands on 2.
  EXPECT_TRUE(ReadPhonemes(timing, 1, 2).empty());

  // Releasing drops the decided boundaries but not the position; the next read fetches the
  // statistics again and must arrive at the same frames.
  timing.ReleaseCache();
  EXPECT_EQ(timing.Seek(-2, std::ios_base::cur), 2u);
  EXPECT_EQ(ReadPhonemes(timing, 2, 2), (std::vector<Frames>{expected[2], expected[3]}));
  EXPECT_EQ(durations.node.Reads().size(), 2u);
}

TEST(TimingDeciderTest, RefusesMisuseAndReportsFailingSources) {
  const FakeLabel label = FakeLabel::FromPhonemes({"a", "i"}, {-1, -1});
  Durations durations(Even(2, 3, 2), 3, false);
  dwtest::FixedTimingDecider inner;
  TimingDecider timing(*durations.decider, 3, false, &inner);
  GeneratedParameters<unsigned long> out(2, 4);
  ExpectThrowWithText<SynthesizerException>([&] { timing.Read(1, out); },
                                            "TiomingAligner::Read() Timing realigner is not opened.");
  ExpectThrowWithText<SynthesizerException>([&] { timing.Seek(0, std::ios_base::beg); },
                                            "TimingDecider::Seek() Not opened.");
  ASSERT_TRUE(timing.Open(label));
  EXPECT_EQ(timing.Read(0, out), 0u);
  GeneratedParameters<unsigned long> empty(2, 0);
  ExpectThrowWithText<SynthesizerException>([&] { timing.Read(1, empty); },
                                            "TimingDecider::Read() ParameterVectorLength is zero.");
  // S = 3 needs 4 boundaries per phoneme, so a vector of 3 has no room for the last one.
  GeneratedParameters<unsigned long> narrow(2, 3);
  ExpectThrowWithText<SynthesizerException>(
      [&] { timing.Read(1, narrow); },
      "TimingDecider::Read() ParameterVectorLength 3 is shorter than the 4 boundaries of a phoneme.");

  // Past the last phoneme nothing is read.
  timing.Seek(100, std::ios_base::beg);
  EXPECT_EQ(timing.Read(2, out), 0u);

  inner.answer = false;
  timing.Seek(0, std::ios_base::beg);
  // An overwriter that gives no answer is an exception, unlike the duration source below, whose
  // failed seek just yields 0 phonemes.
  ExpectThrowWithText<SynthesizerException>([&] { timing.Read(1, out); },
                                            "TimingDecider::Read() Failed to get parameters for overwriting.");
  inner.answer = true;
  durations.node.AnswerSeeksWrongly();
  // A count of 0 also shows that the failed attempt before it left no stored result to serve from.
  EXPECT_EQ(timing.Read(1, out), 0u);

  timing.Close();
  EXPECT_EQ(inner.closes, 1);
  EXPECT_EQ(durations.node.Closes(), 1u);
  inner.open_answer = false;
  // The overwriter is opened along with the decider, and its refusal makes the whole Open fail.
  EXPECT_FALSE(timing.Open(label));
}

}  // namespace
}  // namespace dwsinger2

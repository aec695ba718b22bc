/*
 * Checks that opening the finder reads a score per phoneme, lets one phoneme of each note carry
 * the onset, and opens the wrapped generator with a label whose end times are moved to match. A
 * recording generator keeps a pointer to that label so the tests can inspect it. Once open, timing
 * queries are answered by the wrapped generator.
 */
#include "engine/parameters/dw_timing_core_finder.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::DoubleTableNode;
using dwtest::FakeLabel;
using Rows = std::vector<std::vector<double>>;

// Keeps the label it was opened with and answers fixed timing.
class LabelKeepingGenerator : public ITimingGenerator {
 public:
  bool Open(const ILabelWithTime& label) override {
    ++opens;
    // Just the address is kept, so the label passed in must stay alive while it is inspected. A
    // refused open is counted but leaves the pointer as it was.
    if (open_answer) opened = &label;
    return open_answer;
  }
  void Close() override {
    ++closes;
    opened = nullptr;
  }
  const TimingInfo& GetTimingInfo(std::size_t frame) override {
    record.frame_in_phoneme = static_cast<std::uint32_t>(frame);
    return record;
  }
  // The result encodes both arguments, so swapped ones would show: phoneme 3, state 2 gives 32.
  std::size_t GetPdfDuration(std::size_t phoneme, std::size_t state) override { return phoneme * 10 + state; }

  const ILabelWithTime* opened = nullptr;
  bool open_answer = true;
  int opens = 0;
  int closes = 0;
  TimingInfo record;
};

// A note of one phoneme on frames 0 to 10, then a note of three phonemes from frame 10 to 30.
FakeLabel TwoNotes() {
  return FakeLabel({{"xx-a+k", 0, 10}, {"a-k+a", 10, -1}, {"k-a+i", -1, -1}, {"a-i+xx", -1, 30}});
}

TEST(TimingCoreFinderTest, PutsEachOnsetOnTheBestScoredPhonemeOfItsNote) {
  struct Case {
    const char* name;
    std::vector<double> later_note_scores;
    std::vector<double> inner_ends;
  };
  // An end of 10 at index i puts the onset on phoneme i + 1. In the first case phonemes 2 and 3
  // tie at 0.9 and the earlier wins, so phoneme 1 ends at 10 and phoneme 0 loses its end time. In
  // the last case even the best score, -1, is not above 0, so the onset stays on the first
  // phoneme.
  const Case cases[] = {
      {"the second phoneme scores highest", {0.2, 0.9, 0.9}, {-1, 10, -1, 30}},
      {"the last phoneme scores highest", {0.2, 0.9, 0.95}, {-1, -1, 10, 30}},
      {"the first phoneme scores highest", {0.9, 0.2, 0.5}, {10, -1, -1, 30}},
      {"scores below 0 never move the onset", {-5, -1, -3}, {10, -1, -1, 30}},
  };
  const FakeLabel label = TwoNotes();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoubleTableNode scores({{0.5, 0}, {c.later_note_scores[0], 0}, {c.later_note_scores[1], 0},
                            {c.later_note_scores[2], 0}});
    LabelKeepingGenerator inner;
    TimingCoreFinder finder(inner, scores);
    ASSERT_TRUE(finder.Open(label));
    ASSERT_NE(inner.opened, nullptr);
    ASSERT_EQ(inner.opened->GetNumPhonemes(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(inner.opened->GetEndTime(i), c.inner_ends[i]) << i;
      // Contexts come through as the very same objects, not as copies.
      EXPECT_EQ(&inner.opened->GetContext(i), &label.GetContext(i));
    }
    // The finder is still open here, so the scores were closed during its Open.
    EXPECT_EQ(scores.Closes(), 1u);
  }
}

TEST(TimingCoreFinderTest, ForwardsTimingAndRefusesShortScores) {
  const FakeLabel label = TwoNotes();
  DoubleTableNode scores(Rows(4, {0.5, 0}));
  LabelKeepingGenerator inner;
  TimingCoreFinder finder(inner, scores);
  ASSERT_TRUE(finder.Open(label));
  EXPECT_EQ(finder.GetTimingInfo(7).frame_in_phoneme, 7u);
  EXPECT_EQ(finder.GetPdfDuration(3, 2), 32u);
  finder.Close();
  EXPECT_EQ(inner.closes, 1);
  EXPECT_EQ(inner.opened, nullptr);

  DoubleTableNode short_scores(Rows(3, {0.5, 0}));
  TimingCoreFinder short_finder(inner, short_scores);
  // Three scores for four phonemes make Open fail before the wrapped generator is touched, so its
  // count stays at 1.
  EXPECT_FALSE(short_finder.Open(label));
  EXPECT_EQ(inner.opens, 1);
  short_scores.RefuseOpen();
  EXPECT_FALSE(short_finder.Open(label));
  inner.open_answer = false;
  EXPECT_FALSE(finder.Open(label));

  // Without phonemes no score is read.
  const FakeLabel empty(std::vector<FakeLabel::Line>{});
  inner.open_answer = true;
  // These scores still refuse to open, so success shows that a label without phonemes does not
  // depend on them.
  ASSERT_TRUE(short_finder.Open(empty));
  EXPECT_EQ(inner.opened->GetNumPhonemes(), 0u);
}

}  // namespace
}  // namespace dwsinger2

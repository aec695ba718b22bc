/*
 * Checks the test doubles themselves: labels built from phonemes or raw lines, timing laid out
 * from state durations, a node that blocks its reader, and a node that serves a fixed table. Other
 * tests compare exact frames and read logs produced by these helpers, so an error here would show
 * up there as an engine failure.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include "engine/parameters/dw_generated_parameters.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_latch_node.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

TEST(FakeLabelTest, SplitsItsLinesAndChainsPhonemeTimes) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"sil", "a", "sil"}, {10, 25, 30});
  ASSERT_EQ(label.GetNumPhonemes(), 3u);
  EXPECT_EQ(label.GetContext(1).GetFields(), (std::vector<std::string>{"sil", "a", "sil"}));
  // The first phoneme has no left neighbour, so "xx" fills that field.
  EXPECT_EQ(label.GetContext(0).GetFields(), (std::vector<std::string>{"xx", "sil", "a"}));
  EXPECT_EQ(label.GetBeginTime(1), 10.0);
  EXPECT_EQ(label.GetEndTime(1), 25.0);
  EXPECT_EQ(label.GetLanguage(2), AnalysisLanguage::JAPANESE);

  const dwtest::FakeLabel untimed({{"a-k+i"}, {"k-i+xx", -1, -1, AnalysisLanguage::KOREAN}});
  EXPECT_EQ(untimed.GetBeginTime(0), -1.0);
  EXPECT_EQ(untimed.GetLanguage(1), AnalysisLanguage::KOREAN);
  // The line lacks the "-" part of the before-phoneme+after form and is refused on construction.
  EXPECT_THROW(dwtest::FakeLabel({{"a+k"}}), std::invalid_argument);
}

TEST(FakeTimingGetterTest, LaysOutStatesOneAfterAnother) {
  // Phoneme 0 has states of 2, 0 and 1 frames, phoneme 1 a single state of 3. Frame 2 therefore
  // falls in state 2, because state 1 is empty, and frame 5 is the last one.
  dwtest::FakeTimingGetter timing({{2, 0, 1}, {3}});
  struct Case { std::size_t frame; unsigned phoneme, state, in_phoneme, in_state, phoneme_frames, state_frames, states; };
  const Case cases[] = {
      {0, 0, 0, 0, 0, 3, 2, 3},
      {1, 0, 0, 1, 1, 3, 2, 3},
      {2, 0, 2, 2, 0, 3, 1, 3},
      {3, 1, 0, 0, 0, 3, 3, 1},
      {5, 1, 0, 2, 2, 3, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    const ITimingInfoGetter::TimingInfo& record = timing.GetTimingInfo(c.frame);
    EXPECT_TRUE(record.IsValid());
    EXPECT_EQ(record.phoneme, c.phoneme);
    EXPECT_EQ(record.state, c.state);
    EXPECT_EQ(record.frame_in_phoneme, c.in_phoneme);
    EXPECT_EQ(record.frame_in_state, c.in_state);
    EXPECT_EQ(record.phoneme_frames, c.phoneme_frames);
    EXPECT_EQ(record.state_frames, c.state_frames);
    EXPECT_EQ(record.states, c.states);
  }
  // The address is compared: a frame past the end yields the shared invalid record itself.
  EXPECT_EQ(&timing.GetTimingInfo(6), &INVALID_TIMING_INFO);
  EXPECT_FALSE(INVALID_TIMING_INFO.IsValid());
  EXPECT_EQ(timing.GetPdfDuration(0, 1), 0u);
  EXPECT_EQ(timing.GetPdfDuration(1, 0), 3u);
  EXPECT_THROW(timing.GetPdfDuration(1, 1), std::out_of_range);
}

TEST(LatchNodeTest, HoldsAReaderUntilReleased) {
  dwtest::RampNode inner(1, 10);
  dwtest::LatchNode latch(inner);
  GeneratedParameters<double> out(2, 1);
  // Atomic because the reader thread writes it while this thread reads it; count needs no such
  // care, as it is read only after join().
  std::atomic<bool> returned = false;
  std::size_t count = 0;
  std::thread reader([&] {
    count = latch.Read(2, out);
    returned = true;
  });
  latch.WaitUntilEntered();
  EXPECT_FALSE(returned);
  // The latch holds the reader before the inner node is reached, so no read is logged yet.
  EXPECT_TRUE(inner.Reads().empty());
  latch.Release();
  reader.join();
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(out.FrameParameterVector(1)[0], 1000.0);
}

TEST(ScriptedNodeTest, TableNodeServesItsRowsAndCapsReads) {
  dwtest::TableNode table({{0, 2, 5}, {5, 5, 9}});
  table.MaxPerRead(1);
  GeneratedParameters<unsigned long> out(2, 3);
  EXPECT_EQ(table.Read(2, out), 1u);
  EXPECT_EQ(table.Read(2, out), 1u);
  // Each call writes from row 0 of the output, so the second table row has replaced the first
  // there.
  EXPECT_EQ(out.FrameParameterVector(0)[2], 9u);
  EXPECT_EQ(table.Read(2, out), 0u);
  // The log keeps the count asked for, 2, not the single frame served, and includes the read that
  // returned nothing.
  EXPECT_EQ(table.Reads(), (std::vector<dwtest::NodeRead>{{0, 2}, {1, 2}, {2, 2}}));
}

}  // namespace
}  // namespace dwsinger2

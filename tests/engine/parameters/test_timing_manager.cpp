/*
 * Checks the managers that turn rows of state boundaries, read phoneme by phoneme from an upstream
 * node, into one timing record per frame. The shared tests run on both the plain and the exclusive
 * manager and count upstream seeks, reads and allocations to show that phonemes are generated on
 * demand and then cached. Records are handed out by reference, so their addresses have to survive
 * growth and release. A separate test lets several threads query one exclusive manager and
 * compares the answers with the plain one, and the last covers the address-stable container by
 * itself.
 */
#include "engine/parameters/dw_timing_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/parameters/dw_exclusive_timing_manager.h"
#include "engine/parameters/dw_static_address_vector.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_counting_label.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

using dwtest::CountingLabel;
using dwtest::ExpectThrowWithText;
using dwtest::FakeLabel;
using dwtest::TableNode;
using Record = ITimingInfoGetter::TimingInfo;
using Rows = std::vector<std::vector<unsigned long>>;

auto Fields(const Record& r) {
  // Copies the values out, so a result can still be compared after the record itself was reset.
  // The braces refuse to compile if a field ever became too wide for unsigned.
  return std::make_tuple(unsigned{r.phoneme}, unsigned{r.state}, r.frame_in_phoneme, r.frame_in_state,
                         r.phoneme_frames, r.state_frames, unsigned{r.states});
}

// A label of `count` phonemes without fixed times.
FakeLabel UntimedLabel(std::size_t count) {
  return FakeLabel(std::vector<FakeLabel::Line>(count, FakeLabel::Line{"xx-a+xx"}));
}

// Phonemes of S = 3 states; phoneme p spans frames [10p, 10p + 10) with states of 3, 3 and 4.
Rows EvenRows(std::size_t phonemes) {
  Rows rows;
  for (unsigned long p = 0; p < phonemes; ++p) rows.push_back({10 * p, 10 * p + 3, 10 * p + 6, 10 * p + 10});
  return rows;
}

template <typename Manager>
class TimingManagerTest : public testing::Test {};

using Managers = testing::Types<TimingManager, ExclusiveTimingManager>;
// Each TYPED_TEST below runs once per manager, with TypeParam as its class, so both have to give
// the same answers and messages.
TYPED_TEST_SUITE(TimingManagerTest, Managers);

TYPED_TEST(TimingManagerTest, TurnsBoundariesIntoFrameRecords) {
  TableNode node({{0, 4, 7, 10}, {10, 10, 12, 15}});
  TypeParam manager(node, 3);
  const FakeLabel label = UntimedLabel(2);
  ASSERT_TRUE(manager.Open(label));

  struct Case { std::size_t frame; unsigned phoneme, state, in_phoneme, in_state, phoneme_frames, state_frames; };
  // Frame 9 lies in state 2 of phoneme 0, which spans [7, 10): third frame of a 3-frame state,
  // tenth of 10 in the phoneme. State 0 of phoneme 1 spans [10, 10) and is empty, so frame 10 goes
  // straight to state 1.
  const Case cases[] = {
      {0, 0, 0, 0, 0, 10, 4},  {3, 0, 0, 3, 3, 10, 4},  {4, 0, 1, 4, 0, 10, 3}, {9, 0, 2, 9, 2, 10, 3},
      {10, 1, 1, 0, 0, 5, 2},  {11, 1, 1, 1, 1, 5, 2},  {12, 1, 2, 2, 0, 5, 3}, {14, 1, 2, 4, 2, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    EXPECT_EQ(Fields(manager.GetTimingInfo(c.frame)),
              std::make_tuple(c.phoneme, c.state, c.in_phoneme, c.in_state, c.phoneme_frames, c.state_frames, 3u));
  }
  // The empty state gets no record but still has to answer with a duration of 0.
  const std::size_t durations[2][3] = {{4, 3, 3}, {0, 2, 3}};
  for (std::size_t p = 0; p < 2; ++p)
    for (std::size_t s = 0; s < 3; ++s) EXPECT_EQ(manager.GetPdfDuration(p, s), durations[p][s]) << p << s;

  // Past the end: invalid, and earlier frames still answer.
  EXPECT_FALSE(manager.GetTimingInfo(15).IsValid());
  EXPECT_FALSE(manager.GetTimingInfo(400).IsValid());
  EXPECT_EQ(manager.GetTimingInfo(5).phoneme_frames, 10u);
  EXPECT_EQ(manager.GetTimingInfo(13).frame_in_phoneme, 3u);
}

TYPED_TEST(TimingManagerTest, ASequentialWalkReadsEachPhonemeOnce) {
  TableNode node(EvenRows(30));
  TypeParam manager(node, 3);
  const FakeLabel label = UntimedLabel(30);
  ASSERT_TRUE(manager.Open(label));
  // Phoneme p covers the frames 10p to 10p + 9, so the integer quotient is the expected index.
  for (std::size_t frame = 0; frame < 300; ++frame) ASSERT_EQ(manager.GetTimingInfo(frame).phoneme, frame / 10);
  EXPECT_FALSE(manager.GetTimingInfo(300).IsValid());
  std::vector<std::size_t> seeks;
  for (std::size_t p = 0; p < 30; ++p) seeks.push_back(p);
  // One seek per phoneme in rising order; the lookup of frame 300 behind the end adds none.
  EXPECT_EQ(node.Seeks(), seeks);
  for (const dwtest::NodeRead& read : node.Reads()) EXPECT_EQ(read.count, 1u);
}

TYPED_TEST(TimingManagerTest, FixedLabelTimesLeadARandomLookupToItsPhoneme) {
  TableNode node(EvenRows(10));
  TypeParam manager(node, 3);
  std::vector<double> ends;
  for (int p = 1; p <= 10; ++p) ends.push_back(10.0 * p);
  const FakeLabel label = FakeLabel::FromPhonemes(std::vector<std::string>(10, "a"), ends);
  ASSERT_TRUE(manager.Open(label));
  EXPECT_EQ(manager.GetTimingInfo(57).phoneme, 5u);
  // The label ends phoneme 4 at 50 and phoneme 5 at 60, so frame 57 leads directly to phoneme 5
  // and the five phonemes before it are not read.
  EXPECT_EQ(node.Seeks(), std::vector<std::size_t>{5});
}

TYPED_TEST(TimingManagerTest, LookupsFarPastTheEndAllocateNothing) {
  TableNode node(EvenRows(3));
  TypeParam manager(node, 3);
  const FakeLabel label = UntimedLabel(3);
  ASSERT_TRUE(manager.Open(label));
  {
    // Generating the three phonemes costs a little; the far frame itself adds nothing.
    dwtest::AllocationCounter counter;
    // Comparing addresses shows that the shared invalid record is returned and that no record was
    // made for the far frame.
    EXPECT_EQ(&manager.GetTimingInfo(1000000000), &INVALID_TIMING_INFO);
    EXPECT_LT(counter.Bytes(), 64u * 1024);
  }
  dwtest::AllocationCounter counter;
  EXPECT_EQ(&manager.GetTimingInfo(1000000000), &INVALID_TIMING_INFO);
  EXPECT_EQ(&manager.GetTimingInfo(31), &INVALID_TIMING_INFO);
  // By now all three phonemes are generated, so frames from 30 on are answered without a single
  // allocation.
  EXPECT_EQ(counter.Calls(), 0u);
  EXPECT_TRUE(manager.GetTimingInfo(29).IsValid());
}

TYPED_TEST(TimingManagerTest, ReferencesSurviveGrowthAndRelease) {
  TableNode node(EvenRows(50));
  TypeParam manager(node, 3);
  const FakeLabel label = UntimedLabel(50);
  ASSERT_TRUE(manager.Open(label));
  const Record& first = manager.GetTimingInfo(1);
  const auto fields = Fields(first);
  EXPECT_TRUE(manager.GetTimingInfo(499).IsValid());  // grows the records many times over
  // Callers keep references while more frames are generated, so growth must not move a record that
  // was already handed out.
  EXPECT_EQ(&manager.GetTimingInfo(1), &first);
  EXPECT_EQ(Fields(first), fields);

  manager.ReleaseCache();
  // Release resets the record in place: the old reference can still be read, but what it shows is
  // invalid until the frame is generated again.
  EXPECT_FALSE(first.IsValid());
  node.ClearLog();
  EXPECT_EQ(&manager.GetTimingInfo(1), &first);
  EXPECT_EQ(Fields(first), fields);
  EXPECT_EQ(node.Seeks(), std::vector<std::size_t>{0});  // generated again from the upstream
}

TYPED_TEST(TimingManagerTest, RefusesBrokenUseWithItsMessages) {
  const Rows rows = {{0, 4, 7, 10}, {10, 10, 12, 15}};
  const FakeLabel label = UntimedLabel(2);
  {
    TableNode node(rows);
    TypeParam manager(node, 3);
    ExpectThrowWithText<SynthesizerException>([&] { manager.GetTimingInfo(0); },
                                              "TimingManager::GetTimingInfo() Not opened.");
    ASSERT_TRUE(manager.Open(label));
    // With 3 states the valid indices are 0 to 2, so 3 is the first one refused; in the same way
    // phoneme 2 below is the first past a label of two.
    ExpectThrowWithText<SynthesizerException>([&] { manager.GetPdfDuration(0, 3); },
                                              "TimingManager::GetPdfDuration() PDF index is invalid.");
    ExpectThrowWithText<SynthesizerException>([&] { manager.GetPdfDuration(2, 0); },
                                              "TimingManager::GetPdfDuration() Unknown error.");
    manager.Close();
    EXPECT_EQ(node.Closes(), 1u);
    ExpectThrowWithText<SynthesizerException>([&] { manager.GetTimingInfo(0); },
                                              "TimingManager::GetTimingInfo() Not opened.");
    ExpectThrowWithText<SynthesizerException>([&] { manager.GetPdfDuration(0, 0); },
                                              "TimingManager::GetPdfDuration() Not opened.");
  }
  {
    TableNode node(rows);
    node.AnswerSeeksWrongly();
    TypeParam manager(node, 3);
    ASSERT_TRUE(manager.Open(label));
    ExpectThrowWithText<SynthesizerException>([&] { manager.GetTimingInfo(0); },
                                              "TimingManager::GeneratePhonemeTimingInfo() Failed to seek.");
  }
  {
    // Open on an open manager closes it first; a refused upstream Open leaves it closed.
    TableNode node(rows);
    TypeParam manager(node, 3);
    ASSERT_TRUE(manager.Open(label));
    node.RefuseOpen();
    EXPECT_FALSE(manager.Open(label));
    // The one close is that of the first Open. The manager then counts as closed, so the lookup
    // below throws instead of answering from the earlier label.
    EXPECT_EQ(node.Closes(), 1u);
    EXPECT_THROW(manager.GetTimingInfo(0), SynthesizerException);
  }
  {
    // State 1 would run from 4 back to 2, a negative length that no record can express.
    TableNode node({{0, 4, 2, 10}});
    TypeParam manager(node, 3);
    const FakeLabel one = UntimedLabel(1);
    ASSERT_TRUE(manager.Open(one));
    ExpectThrowWithText<SynthesizerException>(
        [&] { manager.GetTimingInfo(0); },
        "TimingManager::GeneratePhonemeTimingInfo() Boundaries of phoneme 0 go backwards.");
  }
}

TYPED_TEST(TimingManagerTest, RefusesSizesItsRecordsCannotHold) {
  // 255 states need 256 boundaries, so this row suits the largest manager constructed below.
  TableNode node(Rows(1, std::vector<unsigned long>(256, 0)));
  EXPECT_THROW(TypeParam(node, 0), std::invalid_argument);
  EXPECT_THROW(TypeParam(node, 256), std::invalid_argument);
  TypeParam manager(node, 255);

  const FakeLabel label = UntimedLabel(1);
  ASSERT_TRUE(manager.Open(label));
  ExpectThrowWithText<std::invalid_argument>(
      [&] { manager.Open(CountingLabel(65537)); },
      "TimingManager::Open() The label has 65537 phonemes; a timing record holds at most 65536.");
  EXPECT_EQ(node.Closes(), 1u);  // the open label was closed first
  // The oversized label is refused before the upstream is opened again, so the count is still 1.
  EXPECT_EQ(node.Opens(), 1u);
  EXPECT_THROW(manager.GetTimingInfo(0), SynthesizerException);
  // 65536 is the last count accepted; its phoneme indices run from 0 to 65535.
  const CountingLabel largest(65536);
  EXPECT_TRUE(manager.Open(largest));
}

TYPED_TEST(TimingManagerTest, AFrameInAGapBetweenPhonemesIsInvalid) {
  // Phoneme 0 ends at 6 and phoneme 1 starts at 8, so frames 6 and 7 belong to neither.
  TableNode node({{0, 2, 4, 6}, {8, 9, 10, 12}});
  TypeParam manager(node, 3);
  const FakeLabel label = UntimedLabel(2);
  ASSERT_TRUE(manager.Open(label));
  EXPECT_FALSE(manager.GetTimingInfo(7).IsValid());
  EXPECT_EQ(manager.GetTimingInfo(8).phoneme, 1u);
}

TEST(ExclusiveTimingManagerTest, ThreadsOnRandomFramesGetThePlainRecordsReadingEachPhonemeOnce) {
  constexpr std::size_t PHONEMES = 300;
  Rows rows;
  // A fixed seed makes the generated boundaries the same in each run.
  std::mt19937 random(7);
  unsigned long frame = 0;
  for (std::size_t p = 0; p < PHONEMES; ++p) {
    std::vector<unsigned long> row{frame};
    for (int s = 0; s < 3; ++s) row.push_back(frame += random() % 4);  // some states empty
    rows.push_back(row);
  }
  // The five extra frames lie behind the last phoneme, so the threads also ask for invalid
  // records.
  const std::size_t frames = frame + 5;
  const FakeLabel label = UntimedLabel(PHONEMES);

  // The reference answers come from a separate node, which keeps their reads out of the log
  // checked at the end.
  TableNode plain_node(rows);
  TimingManager plain(plain_node, 3);
  ASSERT_TRUE(plain.Open(label));
  std::vector<decltype(Fields(Record{}))> expected;
  for (std::size_t f = 0; f < frames; ++f) expected.push_back(Fields(plain.GetTimingInfo(f)));
  std::vector<std::size_t> durations;
  for (std::size_t p = 0; p < PHONEMES; ++p) durations.push_back(plain.GetPdfDuration(p, 1));

  TableNode node(rows);
  ExclusiveTimingManager manager(node, 3);
  ASSERT_TRUE(manager.Open(label));
  std::vector<std::thread> threads;
  // Each thread counts in its own element, so no locking is needed, and the totals are compared
  // after the join.
  std::vector<int> mismatches(8, 0);
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      std::mt19937 pick(t);
      for (int i = 0; i < 4000; ++i) {
        const std::size_t f = pick() % frames;
        // The fields are read through the returned reference while other threads may be generating
        // phonemes, so a record must neither move nor change once it is handed out.
        if (Fields(manager.GetTimingInfo(f)) != expected[f]) ++mismatches[t];
        const std::size_t p = pick() % PHONEMES;
        if (i % 7 == 0 && manager.GetPdfDuration(p, 1) != durations[p]) ++mismatches[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(8, 0));
  std::vector<std::size_t> read;
  for (const dwtest::NodeRead& r : node.Reads()) read.push_back(r.start);
  // The order of reads depends on which thread asks first, so it is sorted away. A phoneme
  // generated twice by racing threads would still show as a duplicate.
  std::sort(read.begin(), read.end());
  std::vector<std::size_t> each;
  for (std::size_t p = 0; p < PHONEMES; ++p) each.push_back(p);
  EXPECT_EQ(read, each);
}

TEST(StaticAddressVectorTest, KeepsAddressesAndResetsDroppedElements) {
  StaticAddressVector<Record> records;
  records.Resize(3);
  Record& first = records[0];
  // A new record is invalid; with both lengths above 0 it counts as valid, which gives the later
  // checks something to lose.
  first.phoneme_frames = first.state_frames = 2;
  records.Resize(1000);
  EXPECT_EQ(&records[0], &first);
  EXPECT_TRUE(records[0].IsValid());
  EXPECT_FALSE(records[999].IsValid());
  records.Resize(0);
  EXPECT_EQ(records.Size(), 0u);
  // Shrinking resets the dropped elements but keeps their storage, since this reference is still
  // read after the size became 0.
  EXPECT_FALSE(first.IsValid());
  records.Resize(5);
  // Growing again reuses the same storage, so the first element returns at its old address.
  EXPECT_EQ(&records[0], &first);
}

}  // namespace
}  // namespace dwsinger2

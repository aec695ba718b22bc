/*
 * Checks the two steps that turn state lengths into times on a label. ConverterFromDurationToTime
 * passes a run and its target to a duration decider and sums the lengths it gets back into end
 * times; a fake decider supplies fixed lengths and logs each request. LabelWithModifiedTime then
 * keeps new end times over an existing label, whose contexts and languages still show through.
 */
#include "engine/parameters/dw_converter_from_duration_to_time.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/parameters/dw_label_with_modified_time.h"
#include "tests/support/dw_fake_label.h"

namespace dwsinger2 {
namespace {

// Answers every run with fixed lengths and remembers what it was asked.
class FakeDurationDecider : public IDurationDecider {
 public:
  bool Open(const ILabelWithTime&) override { return ++opens, open_answer; }
  void Close() override { ++closes; }
  bool DecideDuration(std::size_t first, std::size_t count, std::size_t target,
                      std::vector<unsigned long>& out) override {
    asked.push_back({first, count, target});
    // Written even when the answer is false, so a test can pair any lengths with a failure.
    out = lengths;
    return answer;
  }

  struct Call {
    std::size_t first, count, target;
    bool operator==(const Call&) const = default;
  };
  std::vector<unsigned long> lengths;
  bool answer = true;
  bool open_answer = true;
  int opens = 0;
  int closes = 0;
  std::vector<Call> asked;
};

TEST(ConverterFromDurationToTimeTest, AddsTheOffsetToTheRunningSumOfLengths) {
  FakeDurationDecider decider;
  decider.lengths = {3, 4, 5};
  ConverterFromDurationToTime converter(decider);
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {12});
  ASSERT_TRUE(converter.Open(label));
  // Set after Open, because Open resets both the offset and the target.
  converter.SetStartOffset(10);
  converter.SetTargetLength(12);
  std::vector<unsigned long> out{99};
  ASSERT_TRUE(converter.DecideTiming(6, 3, out));
  // 10 + 3 = 13, then 13 + 4 = 17 and 17 + 5 = 22.
  EXPECT_EQ(out, (std::vector<unsigned long>{13, 17, 22}));
  EXPECT_EQ(decider.asked.back(), (FakeDurationDecider::Call{6, 3, 12}));

  // A count of 0 asks nothing; a decider that gives nothing or fails leaves out empty.
  out = {99};
  EXPECT_TRUE(converter.DecideTiming(0, 0, out));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(decider.asked.size(), 1u);
  decider.lengths.clear();
  EXPECT_TRUE(converter.DecideTiming(0, 3, out));
  EXPECT_TRUE(out.empty());
  decider.answer = false;
  EXPECT_FALSE(converter.DecideTiming(0, 3, out));

  // Open and Close forget the target and the offset.
  decider.answer = true;
  decider.lengths = {2};
  converter.Close();
  EXPECT_EQ(decider.closes, 1);
  ASSERT_TRUE(converter.Open(label));
  ASSERT_TRUE(converter.DecideTiming(0, 1, out));
  // Just the length 2: the earlier offset of 10 would have made it 12.
  EXPECT_EQ(out, std::vector<unsigned long>{2});
  EXPECT_EQ(decider.asked.back().target, IDurationDecider::NOT_SPECIFIED);
  decider.open_answer = false;
  EXPECT_FALSE(converter.Open(label));
}

TEST(LabelWithModifiedTimeTest, ChainsItsEndTimesOverTheUnderlyingLabel) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"sil", "a", "k"}, {10, 25, 30});
  LabelWithModifiedTime modified(label);
  ASSERT_EQ(modified.GetNumPhonemes(), 3u);
  // An end time not yet set reads as -1, and a begin time is the previous phoneme's end, so it is
  // -1 too. The label's own 10, 25 and 30 do not show through.
  EXPECT_EQ(modified.GetEndTime(2), -1.0);
  EXPECT_EQ(modified.GetBeginTime(1), -1.0);
  modified.SetEndTime(0, 4);
  modified.SetEndTime(1, 9);
  modified.SetEndTime(2, 17);
  const double begins[] = {0, 4, 9};
  const double ends[] = {4, 9, 17};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(modified.GetBeginTime(i), begins[i]);
    EXPECT_EQ(modified.GetEndTime(i), ends[i]);
    // Compares addresses: the context is the underlying label's own object, not a copy.
    EXPECT_EQ(&modified.GetContext(i), &label.GetContext(i));
    EXPECT_EQ(modified.GetLanguage(i), label.GetLanguage(i));
  }
  // Index 3 is one past the last phoneme; reading and writing both throw there.
  EXPECT_THROW(modified.GetEndTime(3), std::out_of_range);
  EXPECT_THROW(modified.SetEndTime(3, 1), std::out_of_range);
}

}  // namespace
}  // namespace dwsinger2

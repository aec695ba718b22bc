/*
 * Checks a timing source that gives every state of every phoneme exactly one position, so that
 * PDFs can be addressed in sequence without real durations. Open builds the records from the
 * label's phoneme count and the fixed number of states, and queries then work on those records
 * until ReleaseCache or Close drops them. The second test walks the limits on both counts.
 */
#include <gtest/gtest.h>

#include <cstddef>

#include "engine/parameters/dw_pdf_sequence_info_generator.h"
#include "engine/score/dw_analyzed_label.h"
#include "tests/support/dw_fake_label.h"

namespace dwsinger2 {
namespace {

// A label that only tells its length; the generator reads nothing else.
class CountedLabel : public ILabelWithTime {
 public:
  explicit CountedLabel(std::size_t phonemes) : phonemes_(phonemes) {}
  std::size_t GetNumPhonemes() const override { return phonemes_; }
  // Returns a reference, so the context is a member that lives as long as the label.
  const AnalyzedContext& GetContext(std::size_t) const override { return context_; }
  AnalysisLanguage GetLanguage(std::size_t) const override { return AnalysisLanguage::UNKNOWN; }
  double GetBeginTime(std::size_t) const override { return -1; }
  double GetEndTime(std::size_t) const override { return -1; }

 private:
  std::size_t phonemes_;
  AnalyzedContext context_;
};

TEST(PdfSequenceInfoGeneratorTest, GivesEveryUnitItsStatesOnePositionEach) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a", "i"}, {1, 2});
  PdfSequenceInfoGenerator generator(3);
  ASSERT_TRUE(generator.Open(label));
  // With 3 states per phoneme, position 4 is 1 * 3 + 1: phoneme 1, state 1. Two phonemes fill
  // positions 0 to 5, so 6 is the first invalid one.
  const ITimingInfoGetter::TimingInfo& record = generator.GetTimingInfo(4);
  EXPECT_EQ(record.phoneme, 1u);
  EXPECT_EQ(record.state, 1u);
  EXPECT_EQ(record.frame_in_phoneme, 1u);
  EXPECT_EQ(record.frame_in_state, 0u);
  EXPECT_EQ(record.phoneme_frames, 3u);
  EXPECT_EQ(record.state_frames, 1u);
  EXPECT_EQ(record.states, 3u);
  EXPECT_EQ(generator.GetTimingInfo(5).state, 2u);
  EXPECT_FALSE(generator.GetTimingInfo(6).IsValid());
  EXPECT_EQ(generator.GetPdfDuration(1, 2), 1u);

  generator.ReleaseCache();
  EXPECT_FALSE(generator.GetTimingInfo(0).IsValid());
  ASSERT_TRUE(generator.Open(label));
  EXPECT_TRUE(generator.GetTimingInfo(5).IsValid());
  generator.Close();
  EXPECT_FALSE(generator.GetTimingInfo(0).IsValid());
}

TEST(PdfSequenceInfoGeneratorTest, RefusesWhatATimingRecordCannotCount) {
  struct Case { const char* name; std::size_t states; std::size_t units; bool opens; };
  // The last unit of 65536 has index 65535, the largest 16-bit value. For states the bound falls
  // on the count itself: 255 is the largest 8-bit value.
  const Case cases[] = {
      {"no states", 0, 2, false},
      {"255 states", 255, 2, true},
      {"256 states", 256, 2, false},
      {"65536 units", 1, 65536, true},
      {"65537 units", 1, 65537, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PdfSequenceInfoGenerator generator(c.states);
    // The label is a temporary that is gone after this line, so the records queried below must not
    // depend on it.
    EXPECT_EQ(generator.Open(CountedLabel(c.units)), c.opens);
    // Besides having no records, a case with 0 states would make the position below wrap around: 0
    // * 2 - 1 in an unsigned type.
    if (!c.opens) continue;
    const ITimingInfoGetter::TimingInfo& last = generator.GetTimingInfo(c.states * c.units - 1);
    EXPECT_EQ(last.phoneme, c.units - 1);
    EXPECT_EQ(last.state, c.states - 1);
  }

  // A refused Open keeps the records of the last one.
  PdfSequenceInfoGenerator generator(1);
  ASSERT_TRUE(generator.Open(CountedLabel(2)));
  EXPECT_FALSE(generator.Open(CountedLabel(65537)));
  EXPECT_TRUE(generator.GetTimingInfo(1).IsValid());
}

}  // namespace
}  // namespace dwsinger2

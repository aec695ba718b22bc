/*
 * Checks GenerationSkipper, which passes on frames from an upstream node but writes a fill value,
 * without asking upstream, for the phoneme states picked by a pattern list. The pattern text is
 * parsed into a skip list, which the label and the timing getter's state lengths turn into frame
 * ranges. The upstream is a ramp whose values tell which frame they came from, and its log of
 * reads shows what was requested. The skipper must be opened before it is read, sought or asked
 * for its position.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_generation_skipper.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

// State lengths per phoneme, for a timing getter of one phoneme.
using States = std::vector<std::vector<std::size_t>>;

using Skipper = GenerationSkipper<double>;
constexpr double FILL = -1.0;

// A pattern without brackets sets every_state and leaves the list empty. With brackets every_state
// is false, and an empty list then means that no state is skipped.
struct ExpectedEntry {
  bool every_state;
  std::vector<std::size_t> states;
};

TEST(GenerationSkipperTest, ParsesPatternsWithStateRanges) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {1});
  dwtest::RampNode upstream(1, 1);
  dwtest::FakeTimingGetter timing(States{{1}});
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
    std::vector<ExpectedEntry> entries;
  };
  // The skipper has S = 5 states, 0 to 4. An open end such as [3-] runs to state 4, and an end of
  // 9 is cut to 4, while an end of exactly 5 is kept. When a text is refused, the entries parsed
  // before the bad one stay in the list.
  const Case cases[] = {
      {"mixed list", "*-a+*, *-i+*[0-1] ,, *-u+*[3-]", true, {{true, {}}, {false, {0, 1}}, {false, {3, 4}}}},
      {"empty text", "", true, {}},
      {"only delimiters", " , ,", true, {}},
      {"upper end cut", "*-a+*[-9]", true, {{false, {0, 1, 2, 3, 4}}}},
      {"upper end S kept", "*-a+*[4-5]", true, {{false, {4, 5}}}},
      {"single index", "*-a+*[2]", true, {{false, {2}}}},
      {"not a number counts as 0", "*-a+*[x-1]", true, {{false, {0, 1}}}},
      {"start above end: no state", "*-a+*[4-2]", true, {{false, {}}}},
      {"single index above S: no state", "*-a+*[9]", true, {{false, {}}}},
      {"three numbers", "*-a+*, *-i+*[1-2-3]", false, {{true, {}}}},
      {"empty brackets", "*-a+*[]", false, {}},
      {"closing bracket only", "*-a+*]", false, {}},
      {"no pattern before the brackets", "[0-1]", false, {}},
      {"pattern the format refuses", "*-a+*, *-a", false, {{true, {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new skipper for each case keeps entries of a refused text from reaching the next one.
    Skipper skipper(upstream, timing, label.GetAnalyzer(), FILL, 5);
    EXPECT_EQ(skipper.SetSkippingPatterns(c.text), c.accepted);
    const auto& entries = skipper.GetSkipList().GetEntries();
    ASSERT_EQ(entries.size(), c.entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].every_state, c.entries[i].every_state) << i;
      EXPECT_EQ(entries[i].states, c.entries[i].states) << i;
    }
  }

  Skipper skipper(upstream, timing, label.GetAnalyzer(), FILL, 5);
  // The state part does not belong to the pattern, so both entries must hold equal patterns
  // although only the second has brackets.
  ASSERT_TRUE(skipper.SetSkippingPatterns("*-a+*, *-a+*[1]"));
  EXPECT_EQ(skipper.GetSkipList().GetEntries()[0].pattern, skipper.GetSkipList().GetEntries()[1].pattern);
}

// Phonemes "a" (7 frames), "sil" (20) and "b" (5), one state each.
class SkipperReadTest : public ::testing::Test {
 protected:
  // Returns just the frames reported as delivered, so the length of the result also reveals a
  // short read.
  std::vector<double> Read(std::size_t frames) {
    GeneratedParameters<double> out(frames, 1);
    const std::size_t count = skipper_.Read(frames, out);
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) values.push_back(out.FrameParameterVector(i)[0]);
    return values;
  }
  // The upstream's values in dimension 0, 1000 times the frame number: Ramp(27, 5) is 27000 to
  // 31000.
  static std::vector<double> Ramp(std::size_t first, std::size_t count) {
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) values.push_back(1000.0 * static_cast<double>(first + i));
    return values;
  }
  static std::vector<double> Fill(std::size_t count) { return std::vector<double>(count, FILL); }
  static std::vector<double> Join(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  // The label takes end frames and the timing getter takes lengths, and the two must agree: 7, 7 +
  // 20 = 27, 27 + 5 = 32.
  dwtest::FakeLabel label_ = dwtest::FakeLabel::FromPhonemes({"a", "sil", "b"}, {7, 27, 32});
  dwtest::FakeTimingGetter timing_{{{7}, {20}, {5}}};
  dwtest::RampNode upstream_{1, 32};
  // Declared last because it is built from the label, the timing getter and the upstream node
  // above.
  Skipper skipper_{upstream_, timing_, label_.GetAnalyzer(), FILL, 1};
};

TEST_F(SkipperReadTest, RefusesUseWhileClosedAndEmptyFrames) {
  GeneratedParameters<double> out(1, 1);
  EXPECT_THROW(skipper_.Read(1, out), SynthesizerException);
  EXPECT_THROW(skipper_.Seek(0, std::ios_base::beg), SynthesizerException);
  EXPECT_THROW(skipper_.GetPosition(), SynthesizerException);
  ASSERT_TRUE(skipper_.Open(label_));
  // A vector length of 0 is refused, whereas a request for 0 frames is valid and delivers none.
  GeneratedParameters<double> empty(1, 0);
  EXPECT_THROW(skipper_.Read(1, empty), SynthesizerException);
  EXPECT_EQ(Read(0).size(), 0u);
}

TEST_F(SkipperReadTest, FillsSkippedStatesWithoutReadingTheUpstreamAndParksItAfterThem) {
  ASSERT_TRUE(skipper_.SetSkippingPatterns("*-sil+*"));
  ASSERT_TRUE(skipper_.Open(label_));
  // Ends 3 frames into the skipped state.
  EXPECT_EQ(Read(10), Join(Ramp(0, 7), Fill(3)));
  EXPECT_EQ(skipper_.GetPosition(), 10u);
  // The upstream waits at the end of the whole skipped state, 7 + 20 = 27, and not at the
  // skipper's own position 10.
  EXPECT_EQ(upstream_.GetPosition(), 27u);

  // Starts inside the skipped state and runs past the utterance.
  EXPECT_EQ(Read(30), Join(Fill(17), Ramp(27, 5)));
  // A log entry is the start frame and the number of frames requested. The second read fills 27 -
  // 10 = 17 frames and asks for the other 30 - 17 = 13, of which the upstream still has 5.
  EXPECT_EQ(upstream_.Reads(), (std::vector<dwtest::NodeRead>{{0, 7}, {27, 13}}));
  EXPECT_EQ(Read(1).size(), 0u);

  ASSERT_EQ(skipper_.Seek(5, std::ios_base::beg), 5u);
  // Drops the earlier entries so that the check below sees only the read after the seek: frames 5
  // and 6 come from upstream, frame 7 is filled.
  upstream_.ClearLog();
  EXPECT_EQ(Read(3), Join(Ramp(5, 2), Fill(1)));
  EXPECT_EQ(upstream_.Reads(), (std::vector<dwtest::NodeRead>{{5, 2}}));
}

TEST_F(SkipperReadTest, StopsWhereTheUpstreamEndsEarly) {
  // The upstream ends 3 frames before the label's 32. Reading 7, filling 20 and reading 2 makes
  // 29, and the position must advance by that, not by the 40 requested.
  dwtest::RampNode short_upstream(1, 29);
  Skipper skipper(short_upstream, timing_, label_.GetAnalyzer(), FILL, 1);
  ASSERT_TRUE(skipper.SetSkippingPatterns("*-sil+*"));
  ASSERT_TRUE(skipper.Open(label_));
  GeneratedParameters<double> out(40, 1);
  EXPECT_EQ(skipper.Read(40, out), 29u);
  EXPECT_EQ(out.FrameParameterVector(28)[0], 28000.0);
  EXPECT_EQ(skipper.GetPosition(), 29u);
}

TEST_F(SkipperReadTest, ReadsEverythingWhenNoStateMatches) {
  struct Case { const char* name; std::string patterns; };
  // The last pattern does match "sil", but its range runs backwards and holds no state, so it must
  // act like no pattern at all.
  const Case cases[] = {{"no pattern", ""}, {"other phoneme", "*-i+*"}, {"empty state range", "*-sil+*[4-2]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    dwtest::RampNode upstream(1, 32);
    Skipper skipper(upstream, timing_, label_.GetAnalyzer(), FILL, 1);
    ASSERT_TRUE(skipper.SetSkippingPatterns(c.patterns));
    ASSERT_TRUE(skipper.Open(label_));
    GeneratedParameters<double> out(32, 1);
    EXPECT_EQ(skipper.Read(32, out), 32u);
    // A single read covers all three phonemes: neighbouring frames that are not skipped are
    // fetched together across state borders.
    EXPECT_EQ(upstream.Reads(), (std::vector<dwtest::NodeRead>{{0, 32}}));
  }
}

TEST(GenerationSkipperTest, SkipsOnlyTheListedStates) {
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a", "sil"}, {4, 10});
  dwtest::FakeTimingGetter timing({{2, 2}, {3, 3}});
  dwtest::RampNode upstream(2, 10);
  Skipper skipper(upstream, timing, label.GetAnalyzer(), FILL, 2);
  // The states last 2, 2, 3 and 3 frames, so frames 0 to 1 and 7 to 9 are skipped. Frames 2 to 6
  // span the end of "a" and the start of "sil" and must arrive in one read of 5.
  ASSERT_TRUE(skipper.SetSkippingPatterns("*-a+*[0], *-sil+*[1]"));
  ASSERT_TRUE(skipper.Open(label));
  GeneratedParameters<double> out(10, 2);
  EXPECT_EQ(skipper.Read(10, out), 10u);
  const double expected[] = {FILL, FILL, 2000, 3000, 4000, 5000, 6000, FILL, FILL, FILL};
  for (std::size_t i = 0; i < 10; ++i) {
    EXPECT_EQ(out.FrameParameterVector(i)[0], expected[i]) << i;
    // The ramp adds the dimension index to 1000 times the frame number. A skipped frame holds the
    // fill value in both dimensions.
    EXPECT_EQ(out.FrameParameterVector(i)[1], expected[i] == FILL ? FILL : expected[i] + 1) << i;
  }
  EXPECT_EQ(upstream.Reads(), (std::vector<dwtest::NodeRead>{{2, 5}}));

  // A refusal by the upstream has to come through as the result of Open, even on a skipper that
  // was opened before.
  upstream.RefuseOpen();
  EXPECT_FALSE(skipper.Open(label));
}

}  // namespace
}  // namespace dwsinger2

/*
 * Tests how PackageGenerator cuts a label's phonemes into packages and how it then serves frames
 * from an upstream node package by package. Cuts are computed in Open() from the patterns set
 * beforehand, so the tests set patterns, open, and then look at the package starts. The serving
 * tests use a ramp upstream whose values reveal the frame number and whose log shows which reads
 * were made. The remaining cases cover closed generators, mismatched timing and upstreams that end
 * early or refuse to open.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_package_generator.h"
#include "engine/parameters/dw_synthesizer_exception.h"
#include "tests/support/dw_counting_label.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_timing_getter.h"
#include "tests/support/dw_scripted_node.h"

namespace {

using dwsinger2::GeneratedParameters;
using dwsinger2::PackageGenerator;
using dwsinger2::SynthesizerException;
using dwtest::FakeLabel;
using Starts = std::vector<std::uint64_t>;
using States = std::vector<std::vector<std::size_t>>;

// Builds lines of the form before-phoneme+after, with "xx" at both ends, and leaves the times at
// their default of -1. For {"a", "pau"} this gives "xx-a+pau" and "a-pau+xx".
FakeLabel Untimed(const std::vector<std::string>& phonemes) {
  std::vector<FakeLabel::Line> lines;
  for (std::size_t i = 0; i < phonemes.size(); ++i) {
    const std::string before = i == 0 ? "xx" : phonemes[i - 1];
    const std::string after = i + 1 == phonemes.size() ? "xx" : phonemes[i + 1];
    lines.push_back({before + "-" + phonemes[i] + "+" + after});
  }
  return FakeLabel(lines);
}

struct Patterns {
  std::string to_divide;
  std::string not_to_divide;
  std::string long_phrase;
  std::size_t min_frames = PackageGenerator::UNSET_FRAMES;
};

Starts Cut(const FakeLabel& label, const Patterns& patterns) {
  // Timing and upstream hold no frames: the cuts come from the label and the patterns alone, and
  // nothing is read here.
  dwtest::FakeTimingGetter timing({});
  dwtest::RampNode upstream(1, 0);
  PackageGenerator generator(upstream, timing, label.GetAnalyzer(), 1, true);
  EXPECT_TRUE(generator.SetPatternsToDivide(patterns.to_divide));
  EXPECT_TRUE(generator.SetPatternsNotToDivide(patterns.not_to_divide));
  EXPECT_TRUE(generator.SetPatternsToDivideLongPhrase(patterns.long_phrase));
  generator.SetMinPackageFrames(patterns.min_frames);
  // The patterns and the minimum must be set before this call, since the cuts are made here.
  EXPECT_TRUE(generator.Open(label));
  return generator.GetPackageStarts();
}

TEST(PackageGeneratorTest, CutsThePhonemesIntoPackages) {
  const std::vector<std::string> twelve(12, "a");
  const std::vector<std::string> ten(10, "a");
  const std::vector<double> ends{30, 60, 90, 120, 150, 180, 210, 240, 270, 300};
  struct Case {
    const char* name;
    FakeLabel label;
    Patterns patterns;
    Starts starts;
  };
  // A package start is a phoneme index. The list begins with 0 and a match adds its own index, so
  // a match at phoneme 0 yields {0, 0}, with an empty first package. In the timed case with a
  // minimum of 100, ten phonemes of 30 frames split at phoneme 5 into two packages of 150 frames.
  // The second pattern list blocks cuts of long phrases but not those of the first list.
  const Case cases[] = {
      {"pause divides", FakeLabel::FromPhonemes({"sil", "a", "pau", "o", "i", "sil"}, {1, 2, 3, 4, 5, 6}),
       {"*-pau+*", "", ""}, {0, 2}},
      {"match at phoneme 0", FakeLabel::FromPhonemes({"pau", "a"}, {1, 2}), {"*-pau+*", "", ""}, {0, 0}},
      {"no patterns", FakeLabel::FromPhonemes({"a", "pau"}, {1, 2}), {"", "", ""}, {0}},
      {"untimed long phrase", Untimed(twelve), {"", "", "*-a+*"}, {0, 4, 9}},
      {"timed long phrase with minimum", FakeLabel::FromPhonemes(ten, ends), {"", "", "*-a+*", 100}, {0, 5}},
      {"timed long phrase without minimum", FakeLabel::FromPhonemes(ten, ends), {"", "", "*-a+*"}, {0}},
      {"not to divide blocks the long phrase", Untimed(twelve), {"", "*-a+*", "*-a+*"}, {0}},
      {"not to divide leaves dividing alone", FakeLabel::FromPhonemes({"a", "pau"}, {1, 2}),
       {"*-pau+*", "*-pau+*", ""}, {0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Cut(c.label, c.patterns), c.starts);
  }

  dwtest::FakeTimingGetter timing({});
  dwtest::RampNode upstream(1, 0);
  const FakeLabel label = FakeLabel::FromPhonemes({"sil", "a", "pau", "o", "i", "sil"}, {1, 2, 3, 4, 5, 6});
  PackageGenerator generator(upstream, timing, label.GetAnalyzer(), 1, true);
  ASSERT_TRUE(generator.SetPatternsToDivide("*-pau+*"));
  ASSERT_TRUE(generator.Open(label));
  // The inverse of the start list {0, 2}: phonemes 0 and 1 belong to package 0, the rest to
  // package 1.
  EXPECT_EQ(generator.GetPackageOfPhoneme(), (Starts{0, 0, 1, 1, 1, 1}));
  // Reopening without Close() replaces the earlier cuts, and here the list ends up empty instead
  // of holding a single 0.
  ASSERT_TRUE(generator.Open(dwtest::CountingLabel(0)));
  EXPECT_TRUE(generator.GetPackageStarts().empty());
}

TEST(PackageGeneratorTest, ReadsPatternTexts) {
  const FakeLabel label = FakeLabel::FromPhonemes({"a", "pau", "i", "sil"}, {1, 2, 3, 4});
  dwtest::FakeTimingGetter timing({});
  dwtest::RampNode upstream(1, 0);
  PackageGenerator generator(upstream, timing, label.GetAnalyzer(), 1, true);

  // Commas separate the patterns, blanks around them are dropped and empty pieces are skipped
  // without an error.
  EXPECT_TRUE(generator.SetPatternsToDivide("  *-pau+* ,, *-sil+*  ,"));
  ASSERT_TRUE(generator.Open(label));
  EXPECT_EQ(generator.GetPackageStarts(), (Starts{0, 1, 3}));

  // An empty text is accepted and removes the patterns set before; the change shows only after the
  // next Open().
  EXPECT_TRUE(generator.SetPatternsToDivide(""));
  ASSERT_TRUE(generator.Open(label));
  EXPECT_EQ(generator.GetPackageStarts(), (Starts{0}));

  // The pieces before a refused one stay.
  EXPECT_FALSE(generator.SetPatternsToDivide("*-pau+*, *-a, *-sil+*"));
  // The text is read from left to right up to the refused "*-a". The cut at "pau" is made, but the
  // one at "sil", phoneme 3, is not, because its pattern came after the refused piece.
  ASSERT_TRUE(generator.Open(label));
  EXPECT_EQ(generator.GetPackageStarts(), (Starts{0, 1}));

  generator.Clear();
  ASSERT_TRUE(generator.Open(label));
  EXPECT_EQ(generator.GetPackageStarts(), (Starts{0}));

  EXPECT_THROW(PackageGenerator(upstream, timing, label.GetAnalyzer(), 1, false), std::invalid_argument);
}

// Phonemes a (4 frames), pau (3), o (5), pau (2), i (6): packages {a}, {pau, o}, {pau, i} cover
// frames [0, 4), [4, 12) and [12, 20).
class PackageServingTest : public ::testing::Test {
 protected:
  // The tests below rely on these three packages, so a failed assertion here stops them before
  // they run.
  void SetUp() override {
    ASSERT_TRUE(generator_.SetPatternsToDivide("*-pau+*"));
    ASSERT_TRUE(generator_.Open(label_));
    ASSERT_EQ(generator_.GetPackageStarts(), (Starts{0, 1, 3}));
  }

  std::vector<double> Read(std::size_t count) {
    GeneratedParameters<double> out(count, 2);
    const std::size_t n = generator_.Read(count, out);
    // Only the rows actually served are returned, so comparing with Ramp() checks the count as
    // well as the values.
    std::vector<double> values;
    for (std::size_t i = 0; i < n; ++i) values.push_back(out.FrameParameterVector(i)[0]);
    return values;
  }

  static std::vector<double> Ramp(std::size_t first, std::size_t count) {
    std::vector<double> values;
    for (std::size_t i = 0; i < count; ++i) values.push_back(1000.0 * static_cast<double>(first + i));
    return values;
  }

  const FakeLabel label_ = FakeLabel::FromPhonemes({"a", "pau", "o", "pau", "i"}, {4, 7, 12, 14, 20});
  // The state durations add up to 4, 3, 5, 2 and 6 frames and must agree with the end times in the
  // label.
  dwtest::FakeTimingGetter timing_{{{2, 2}, {3}, {1, 4}, {2}, {6}}};
  dwtest::RampNode upstream_{2, 20};
  PackageGenerator generator_{upstream_, timing_, label_.GetAnalyzer(), 2, true};
};

TEST_F(PackageServingTest, FetchesEachPackageWholeInOneRead) {
  // Drops whatever opening left in the log, so that only the reads made below are compared.
  upstream_.ClearLog();
  EXPECT_EQ(Read(6), Ramp(0, 6));
  // Fourteen frames remain after the first six. Frames 6 to 11 come from the package already
  // fetched, and only [12, 20) is read anew.
  EXPECT_EQ(Read(20), Ramp(6, 14));
  EXPECT_EQ(upstream_.Seeks(), (std::vector<std::size_t>{0, 4, 12}));
  EXPECT_EQ(upstream_.Reads(), (std::vector<dwtest::NodeRead>{{0, 4}, {4, 8}, {12, 8}}));
  EXPECT_EQ(generator_.GetPosition(), 20u);

  // First touched in its middle, a package is still fetched from its first frame.
  upstream_.ClearLog();
  // The package fetched last was [12, 20), so going back to frame 9 needs a new read of [4, 12).
  // Frame 5 lies in that same package and costs no further read.
  ASSERT_EQ(generator_.Seek(9, std::ios_base::beg), 9u);
  EXPECT_EQ(Read(2), Ramp(9, 2));
  ASSERT_EQ(generator_.Seek(5, std::ios_base::beg), 5u);
  EXPECT_EQ(Read(1), Ramp(5, 1));
  EXPECT_EQ(upstream_.Reads(), (std::vector<dwtest::NodeRead>{{4, 8}}));

  // A released cache fetches the package again.
  generator_.ReleaseCache();
  // The position survives the release: after frame 5 the next frame is 6, which lies in [4, 12).
  EXPECT_EQ(Read(1), Ramp(6, 1));
  EXPECT_EQ(upstream_.Reads(), (std::vector<dwtest::NodeRead>{{4, 8}, {4, 8}}));
}

TEST_F(PackageServingTest, RefusesWrongFramesAndUseWhileClosed) {
  GeneratedParameters<double> narrow(3, 1);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator_.Read(3, narrow); },
                                                    "PackageGenerator::Read() Dimension of parameter is wrong.");
  // The width is checked before anything is served, so the refused read leaves the position where
  // it was.
  EXPECT_EQ(generator_.GetPosition(), 0u);
  EXPECT_TRUE(Read(0).empty());

  // Closing also closes the upstream, once. Read(), Seek() and GetPosition() then throw, each
  // naming itself in its message.
  generator_.Close();
  EXPECT_EQ(upstream_.Closes(), 1u);
  GeneratedParameters<double> out(1, 2);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator_.Read(1, out); },
                                                    "PackageGenerator::Read() Not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator_.Seek(0, std::ios_base::beg); },
                                                    "PackageGenerator::Seek() Not opened.");
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator_.GetPosition(); },
                                                    "PackageGenerator::GetPosition() Not opened.");
}

TEST_F(PackageServingTest, EndsAtTheFirstFrameItCannotServe) {
  // Past the last timing record.
  ASSERT_EQ(generator_.Seek(18, std::ios_base::beg), 18u);
  // The timing covers 20 frames, so only 18 and 19 are left, and the position stops at 20.
  EXPECT_EQ(Read(5), Ramp(18, 2));
  EXPECT_EQ(generator_.GetPosition(), 20u);

  // An upstream that ends inside the last package serves the packages before it only.
  dwtest::RampNode short_upstream(2, 15);
  PackageGenerator generator(short_upstream, timing_, label_.GetAnalyzer(), 2, true);
  ASSERT_TRUE(generator.SetPatternsToDivide("*-pau+*"));
  ASSERT_TRUE(generator.Open(label_));
  GeneratedParameters<double> out(20, 2);
  // The last package needs frames 12 to 19, but the upstream ends at 15. Its three available
  // frames are not served, which leaves the 4 + 8 = 12 frames of the first two packages.
  EXPECT_EQ(generator.Read(20, out), 12u);
  EXPECT_EQ(generator.GetPosition(), 12u);
  // The ramp holds 1000 times the frame plus the column, so frame 11, column 1 is 11001.
  EXPECT_EQ(out.FrameParameterVector(11)[1], 11001.0);
}

TEST(PackageGeneratorTest, RefusesTimingBeyondTheLabel) {
  const FakeLabel label = FakeLabel::FromPhonemes({"a"}, {2});
  // The timing has a second phoneme for frames 2 and 3 that the label lacks.
  dwtest::FakeTimingGetter timing(States{{2}, {2}});
  dwtest::RampNode upstream(1, 4);
  PackageGenerator generator(upstream, timing, label.GetAnalyzer(), 1, true);
  ASSERT_TRUE(generator.Open(label));
  GeneratedParameters<double> out(4, 1);
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { generator.Read(4, out); },
                                                    "PackageGenerator::Read() Phoneme index is out of range.");
  // Frames 0 and 1 were served before the exception and stay counted in the position.
  EXPECT_EQ(generator.GetPosition(), 2u);
}

TEST(PackageGeneratorTest, RefusesAnUpstreamThatWillNotOpen) {
  const FakeLabel label = FakeLabel::FromPhonemes({"a"}, {4});
  dwtest::FakeTimingGetter timing(States{{4}});
  dwtest::RampNode upstream(1, 4);
  upstream.RefuseOpen();
  PackageGenerator generator(upstream, timing, label.GetAnalyzer(), 1, true);
  EXPECT_FALSE(generator.Open(label));
  // A failed Open() leaves the generator closed, so asking for the position throws.
  EXPECT_THROW(generator.GetPosition(), SynthesizerException);
}

}  // namespace

// The first sung render: a neural voice file with real (tiny) onnxruntime networks, loaded by the voice
// container, built whole and read to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ios>
#include <memory>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/vocoder/dw_parameter_type.h"
#include "tests/support/dw_melody_voice.h"

namespace dwsinger2 {
namespace {

// At 48000 samples per second, 240 samples make a frame of 5 ms, so one second holds 200 frames.
// The first test asserts both numbers against the synthesizer, because Seconds() and the size
// checks are computed from them.
constexpr std::size_t PERIOD = 240;
constexpr std::size_t BLOCK = 64;

class DnnSynthesizerRenderTest : public ::testing::Test {
 protected:
  // Voice and label are built once per suite and shared, so a test must leave them unchanged.
  // Edits go to a synthesizer, which each test builds for itself. The derived edit suite runs this
  // set-up again for itself, after the teardown below has deleted the earlier voice.
  static void SetUpTestSuite() {
    voice_ = new dwtest::MelodyVoice();
    label_ = dwtest::MelodyLabel();
  }
  static void TearDownTestSuite() {
    delete voice_;
    voice_ = nullptr;
  }

  // With the defaults there are no workers and no prefetching; the other tests compare against
  // such a plain render.
  static std::unique_ptr<ISynthesizer> Build(std::uint64_t threads = 0, double prefetch_seconds = 0.0) {
    return voice_->Synthesizer(dwtest::MelodyConfiguration(threads, prefetch_seconds));
  }

  // Every sample from the synthesizer's position to its end, read in blocks; each frame must be whole.
  static std::vector<double> ReadToEnd(ISynthesizer& synthesizer) {
    std::vector<double> samples;
    std::vector<double> block(BLOCK * PERIOD);
    for (;;) {
      VectorParameterWrapper<double> frames(block.data(), PERIOD);
      // Read may answer fewer frames than asked for. Only read * PERIOD values of the block are
      // fresh, and the rest still belongs to an earlier round, so the insert below stops there. A
      // count of 0 is the end.
      const std::size_t read = synthesizer.Read(BLOCK, frames);
      if (read == 0) return samples;
      samples.insert(samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(read * PERIOD));
    }
  }

  static std::vector<double> Render(ISynthesizer& synthesizer) {
    // A refused Open gives an empty vector. Two refused renders would compare equal, so callers
    // first assert the size of their reference render.
    if (!synthesizer.Open(label_)) return {};
    return ReadToEnd(synthesizer);
  }

  // Values of one kind over frames [begin, end) of the opened label, generated when asked.
  static std::vector<double> Frames(ISynthesizer& synthesizer, ParameterType type, std::size_t begin,
                                    std::size_t end, bool generate) {
    std::vector<double> values;
    // With generate false, frames that are not cached are no failure: the call succeeds and leaves
    // the vector empty. The log F0 edit test relies on this to see that a cache was released.
    EXPECT_TRUE(synthesizer.GetFrameParameters(type, values, Seconds(begin), Seconds(end), generate));
    return values;
  }
  // Multiplies before dividing: frame 100 starts at sample 24000, which is 0.5 s.
  static double Seconds(std::size_t frame) { return static_cast<double>(frame * PERIOD) / 48000.0; }

  static dwtest::MelodyVoice* voice_;
  static AnalyzedLabel label_;
};

dwtest::MelodyVoice* DnnSynthesizerRenderTest::voice_ = nullptr;
AnalyzedLabel DnnSynthesizerRenderTest::label_;

TEST_F(DnnSynthesizerRenderTest, SingsTheMelodyToTheTimingsEnd) {
  const std::unique_ptr<ISynthesizer> synthesizer = Build();
  ASSERT_EQ(synthesizer->GetSamplingFrequency(), 48000u);
  ASSERT_EQ(synthesizer->GetFramePeriod(), PERIOD);
  const std::vector<double> samples = Render(*synthesizer);
  ASSERT_EQ(samples.size(), dwtest::MELODY_FRAMES * PERIOD);
  double peak = 0.0;
  for (double sample : samples) {
    ASSERT_TRUE(std::isfinite(sample));
    peak = std::max(peak, std::abs(sample));
  }
  // A silent render would pass the finite check above, so at least one sample must differ from
  // zero.
  EXPECT_GT(peak, 0.0);
  std::vector<double> after(PERIOD);
  VectorParameterWrapper<double> frame(after.data(), PERIOD);
  // Reading on after the end keeps answering 0 and does not start over.
  EXPECT_EQ(synthesizer->Read(1, frame), 0u);

  // The unedited log F0 is the score's, through single-precision networks.
  const std::vector<double> a4 = Frames(*synthesizer, ParameterType::ORIGINAL_LOG_F0, dwtest::MELODY_A4_MIDDLE,
                                        dwtest::MELODY_A4_MIDDLE + 1, false);
  // C5 lies three semitones above A4, hence 440 * 2^(3/12), about 523.25 Hz. A range of one frame
  // must give one value, and generate is false because the render has already left the curve in
  // the cache.
  const std::vector<double> c5 = Frames(*synthesizer, ParameterType::ORIGINAL_LOG_F0, dwtest::MELODY_C5_MIDDLE,
                                        dwtest::MELODY_C5_MIDDLE + 1, false);
  ASSERT_EQ(a4.size(), 1u);
  ASSERT_EQ(c5.size(), 1u);
  EXPECT_NEAR(a4[0], std::log(440.0), 1e-5);
  EXPECT_NEAR(c5[0], std::log(440.0 * std::pow(2.0, 3.0 / 12.0)), 1e-5);

  // Each phoneme ends on its score time (the last of its three states).
  std::vector<double> ends;
  ASSERT_TRUE(synthesizer->GetStateParameters(ParameterType::TIMING, ends));
  // Three phonemes of three states give nine ends, so indices 2, 5 and 8 are the phoneme ends.
  ASSERT_EQ(ends.size(), 9u);
  EXPECT_DOUBLE_EQ(ends[2], 0.75);
  EXPECT_DOUBLE_EQ(ends[5], 1.0);
  EXPECT_DOUBLE_EQ(ends[8], 1.75);
}

TEST_F(DnnSynthesizerRenderTest, RendersAlikeAcrossSynthesizersWorkersAndRestarts) {
  const std::unique_ptr<ISynthesizer> first = Build();
  const std::vector<double> expected = Render(*first);
  ASSERT_EQ(expected.size(), dwtest::MELODY_FRAMES * PERIOD);

  const std::unique_ptr<ISynthesizer> second = Build();
  // Samples are compared for exact equality, without a tolerance, so any state carried over from
  // another synthesizer or an earlier read would show.
  EXPECT_EQ(Render(*second), expected) << "a second synthesizer";
  // Prefetching 0.5 s covers 100 frames. How the work is shared among the workers must not reach
  // the samples.
  const std::unique_ptr<ISynthesizer> threaded = Build(2, 0.5);
  EXPECT_EQ(Render(*threaded), expected) << "two workers prefetching 0.5 s";
  // Seek rewinds without a new Open, so frames prefetched before it must not leak into the second
  // read.
  threaded->Seek(0, std::ios_base::beg);
  EXPECT_EQ(ReadToEnd(*threaded), expected) << "after a seek to the start";
  first->Seek(0, std::ios_base::beg);
  EXPECT_EQ(ReadToEnd(*first), expected) << "after a seek to the start without workers";
}

// Edits on a synthesizer without workers and on one with two workers prefetching.
class DnnSynthesizerRenderEditTest : public DnnSynthesizerRenderTest, public ::testing::WithParamInterface<int> {
 protected:
  // The test parameter is the number of worker threads. The prefetch time is passed with 0 threads
  // as well.
  std::unique_ptr<ISynthesizer> BuildWithParam() { return Build(static_cast<std::uint64_t>(GetParam()), 0.5); }
  // Rewinds instead of opening again, so the second read works on the same opened label with the
  // edits made since.
  static std::vector<double> Restart(ISynthesizer& synthesizer) {
    synthesizer.Seek(0, std::ios_base::beg);
    return ReadToEnd(synthesizer);
  }
};

// Frames [100, 140) are 0.5 s to 0.7 s, or samples 24000 to 33599. They lie within the first
// phoneme, which ends at 0.75 s.
constexpr std::size_t EDIT_BEGIN = 100;
constexpr std::size_t EDIT_END = 140;

TEST_P(DnnSynthesizerRenderEditTest, ALogF0EditChangesOnlyItsFramesAndUnsetRestoresTheRender) {
  const std::unique_ptr<ISynthesizer> synthesizer = BuildWithParam();
  const std::vector<double> first = Render(*synthesizer);
  ASSERT_EQ(first.size(), dwtest::MELODY_FRAMES * PERIOD);
  // Spectrum and aperiodicity are taken before the edit, to show later that a change of pitch
  // leaves them alone.
  const std::vector<double> mgc = Frames(*synthesizer, ParameterType::MGC, 0, dwtest::MELODY_FRAMES, true);
  const std::vector<double> bap = Frames(*synthesizer, ParameterType::BAP, 0, dwtest::MELODY_FRAMES, true);

  // Frames 0 to 99 carry the marker that keeps the generated value, and frames 100 to 139 are set
  // to 330 Hz. The curve stops at frame 140 and gives no value for later frames.
  std::vector<double> curve(EDIT_END, DW_DONT_OVERWRITE);
  std::fill(curve.begin() + EDIT_BEGIN, curve.end(), std::log(330.0));
  ASSERT_TRUE(synthesizer->SetFrameParameters(ParameterType::LOG_F0, curve));
  EXPECT_EQ(Frames(*synthesizer, ParameterType::ORIGINAL_LOG_F0, 0, dwtest::MELODY_FRAMES, false).size(),
            dwtest::MELODY_FRAMES)
      << "the unedited curve stays cached";
  EXPECT_TRUE(Frames(*synthesizer, ParameterType::LOG_F0, 0, dwtest::MELODY_FRAMES, false).empty())
      << "the edited curve is released";

  const std::vector<double> edited = Restart(*synthesizer);
  ASSERT_EQ(edited.size(), first.size());
  const auto edit_begin = static_cast<std::ptrdiff_t>(EDIT_BEGIN * PERIOD);
  const auto edit_end = static_cast<std::ptrdiff_t>(EDIT_END * PERIOD);
  // Samples 0 to 23999 must match exactly, so the edit may not act ahead of its first frame.
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + edit_begin, edited.begin())) << "before the edit";
  EXPECT_FALSE(std::equal(first.begin() + edit_begin, first.begin() + edit_end, edited.begin() + edit_begin))
      << "inside the edit";
  EXPECT_EQ(Frames(*synthesizer, ParameterType::LOG_F0, EDIT_BEGIN, EDIT_BEGIN + 1, true),
            std::vector<double>{std::log(330.0)});
  EXPECT_EQ(Frames(*synthesizer, ParameterType::MGC, 0, dwtest::MELODY_FRAMES, true), mgc);
  EXPECT_EQ(Frames(*synthesizer, ParameterType::BAP, 0, dwtest::MELODY_FRAMES, true), bap);

  ASSERT_TRUE(synthesizer->UnsetFrameParameters(ParameterType::LOG_F0));
  // Unsetting must bring back the very first samples, so nothing of the edited curve may remain in
  // a cache or in the vocoder's state.
  EXPECT_EQ(Restart(*synthesizer), first);
}

// C0 is a log gain: adding 1 to it multiplies the amplitude by exp(1), about 2.718.
TEST_P(DnnSynthesizerRenderEditTest, RaisingC0ByOneScalesEverySampleByE) {
  const std::unique_ptr<ISynthesizer> synthesizer = BuildWithParam();
  const std::vector<double> first = Render(*synthesizer);
  ASSERT_EQ(first.size(), dwtest::MELODY_FRAMES * PERIOD);
  double peak = 0.0;
  for (double sample : first) peak = std::max(peak, std::abs(sample));

  ASSERT_TRUE(synthesizer->SetGlobalChange(ParameterType::C0, 1.0));
  const std::vector<double> louder = Restart(*synthesizer);
  ASSERT_EQ(louder.size(), first.size());
  const double e = std::exp(1.0);
  // The tolerance is scaled by the loudest sample instead of the current one, since a bound
  // relative to a sample near zero would be too tight to meet.
  for (std::size_t i = 0; i < first.size(); ++i) ASSERT_NEAR(louder[i], first[i] * e, 1e-9 * peak) << i;
}

INSTANTIATE_TEST_SUITE_P(Workers, DnnSynthesizerRenderEditTest, ::testing::Values(0, 2));

}  // namespace
}  // namespace dwsinger2

// The first sung render: a neural voice file with real (tiny) onnxruntime networks, loaded by the voice
// container, built whole and read to its end.
#include <gtest/gtest.h>

#include <cmath>
#include <ios>
#include <memory>
#include <vector>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"
#include "engine/synthesis/dw_dnn_synthesizer.h"
#include "engine/synthesis/dw_dnn_synthesizer_internal.h"
#include "tests/support/dw_melody_voice.h"

namespace dwsinger2 {
namespace {

// At the 48000 Hz checked below, 240 samples make a frame of 5 ms, and a block of 64 frames holds
// 15360 samples.
constexpr std::size_t PERIOD = 240;
constexpr std::size_t BLOCK = 64;

class DnnSynthesizerRenderTest : public ::testing::Test {
 protected:
  // gtest runs these two once around the whole suite, so the voice is loaded once and shared,
  // while each test builds its own synthesizers.
  static void SetUpTestSuite() { voice_ = new dwtest::MelodyVoice(); }
  static void TearDownTestSuite() {
    delete voice_;
    voice_ = nullptr;
  }

  static std::unique_ptr<ISynthesizer> Build(std::uint64_t threads = 0, double prefetch_seconds = 0.0) {
    return voice_->Synthesizer(dwtest::MelodyConfiguration(threads, prefetch_seconds));
  }

  // Every sample from the synthesizer's position to its end, read in blocks; each frame must be whole.
  static std::vector<double> ReadToEnd(ISynthesizer& synthesizer) {
    std::vector<double> samples;
    std::vector<double> block(BLOCK * PERIOD);
    for (;;) {
      VectorParameterWrapper<double> frames(block.data(), PERIOD);
      const std::size_t read = synthesizer.Read(BLOCK, frames);
      // Read() counts in frames, so a short last block adds just read * PERIOD samples, and what
      // an earlier pass left in the rest of block is not copied. Only a read of 0 ends the loop.
      if (read == 0) return samples;
      samples.insert(samples.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(read * PERIOD));
    }
  }

  static std::vector<double> Render(ISynthesizer& synthesizer) {
    // The label is kept in a static member so that it outlives this call, since tests go on to
    // seek and read the opened synthesizer. A failed Open() gives an empty vector, which the
    // callers' size check or comparison catches.
    label_ = dwtest::MelodyLabel();
    if (!synthesizer.Open(label_)) return {};
    return ReadToEnd(synthesizer);
  }

  // Frames of a named cache of a built synthesizer, as far as they are cached.
  static std::vector<double> Cached(ISynthesizer& synthesizer, const std::string& name, std::size_t begin,
                                    std::size_t count) {
    // The cast throws std::bad_cast for another kind of synthesizer, and the lookup after it
    // throws std::out_of_range for an unknown cache name.
    detail::DnnSynthesizerTestView view(dynamic_cast<DnnSynthesizer&>(synthesizer));
    DnnSynthesizer::Cache* cache = view.Caches().at(name);
    GeneratedParameters<double> frames(count, cache->GetVectorLength());
    const std::size_t got = cache->Get(begin, count, frames, false);
    std::vector<double> values;
    // Get() may deliver fewer frames than asked for, so the result holds got times the vector
    // length, and callers check its size before indexing.
    for (std::size_t k = 0; k < got; ++k) {
      const double* vector = frames.FrameParameterVector(k);
      values.insert(values.end(), vector, vector + cache->GetVectorLength());
    }
    return values;
  }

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
  EXPECT_GT(peak, 0.0);
  std::vector<double> after(PERIOD);
  VectorParameterWrapper<double> frame(after.data(), PERIOD);
  EXPECT_EQ(synthesizer->Read(1, frame), 0u);

  // The unedited log F0 is the score's, through single-precision networks.
  const std::vector<double> a4 = Cached(*synthesizer, "ORIGINAL_LF0", dwtest::MELODY_A4_MIDDLE, 1);
  const std::vector<double> c5 = Cached(*synthesizer, "ORIGINAL_LF0", dwtest::MELODY_C5_MIDDLE, 1);
  ASSERT_EQ(a4.size(), 1u);
  ASSERT_EQ(c5.size(), 1u);
  // A4 is 440 Hz and C5 lies three semitones above it, at 440 * 2^(3/12), about 523.25 Hz; the
  // cache holds natural logarithms of these.
  EXPECT_NEAR(a4[0], std::log(440.0), 1e-5);
  EXPECT_NEAR(c5[0], std::log(440.0 * std::pow(2.0, 3.0 / 12.0)), 1e-5);
}

TEST_F(DnnSynthesizerRenderTest, RendersAlikeAcrossSynthesizersWorkersAndRestarts) {
  const std::unique_ptr<ISynthesizer> first = Build();
  const std::vector<double> expected = Render(*first);
  ASSERT_EQ(expected.size(), dwtest::MELODY_FRAMES * PERIOD);

  // Samples are compared without a tolerance, so worker threads and prefetching may not change the
  // result at all. Seek(0) restarts a synthesizer that has been read to its end, without a new
  // Open().
  const std::unique_ptr<ISynthesizer> second = Build();
  EXPECT_EQ(Render(*second), expected) << "a second synthesizer";
  const std::unique_ptr<ISynthesizer> threaded = Build(2, 0.5);
  EXPECT_EQ(Render(*threaded), expected) << "two workers prefetching 0.5 s";
  threaded->Seek(0, std::ios_base::beg);
  EXPECT_EQ(ReadToEnd(*threaded), expected) << "after a seek to the start";
  first->Seek(0, std::ios_base::beg);
  EXPECT_EQ(ReadToEnd(*first), expected) << "after a seek to the start without workers";
}

}  // namespace
}  // namespace dwsinger2

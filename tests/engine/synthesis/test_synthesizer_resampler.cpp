// The output resampling chain: speexdsp wrapper, frame-to-sample converter and the resampling stage.
#include <gtest/gtest.h>
#include <speex/speex_resampler.h>

#include <climits>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/parameters/dw_synthesizer_exception.h"
#include "engine/synthesis/dw_resampler.h"
#include "engine/synthesis/dw_sample_frame_converter.h"
#include "engine/synthesis/dw_synthesizer_resampler.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_label.h"
#include "tests/support/dw_fake_synthesizer.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeSynthesizer;
using dwtest::FakeSynthesizerSettings;

// A tone with a little of a second one, in 16-bit units.
double Tone(std::size_t sample, double rate) {
  const double t = static_cast<double>(sample) / rate;
  return 8000.0 * std::sin(2 * std::numbers::pi * 440.0 * t) + 1500.0 * std::sin(2 * std::numbers::pi * 3100.0 * t);
}

// The source holds frames × period samples. The value function takes the rate by copy, so it still
// works after this call has returned.
FakeSynthesizerSettings ToneSettings(std::size_t rate, std::size_t period, std::size_t frames) {
  FakeSynthesizerSettings settings;
  settings.sampling_frequency = rate;
  settings.frame_period = period;
  settings.frames = frames;
  settings.value = [rate](std::size_t sample) { return Tone(sample, static_cast<double>(rate)); };
  return settings;
}

// Synthesizer, converter and resampler at `output_rate`, opened on a label of `label_seconds`.
struct Chain {
  // Builds and opens the whole chain in the order it needs: the resampler learns the source rate,
  // then the output rate, then opens on the label. The checks are EXPECT because gtest's ASSERT
  // macros cannot be used in a constructor; a failed step is reported and the test goes on.
  Chain(FakeSynthesizerSettings settings, unsigned long output_rate, double label_seconds)
      : synthesizer(std::move(settings)), label(dwtest::FakeLabel::FromPhonemes({"a"}, {label_seconds})) {
    EXPECT_EQ(resampler.Initialize(synthesizer.GetSamplingFrequency()), StatusCode::CODE_SUCCESS);
    EXPECT_TRUE(resampler.SetSamplingFrequency(output_rate));
    EXPECT_TRUE(resampler.Open(label));
  }

  // Reads blocks of the given lengths in turn, repeating the last, until a read gives nothing.
  std::vector<double> ReadAll(const std::vector<unsigned long>& lengths) {
    std::vector<double> all;
    std::vector<double> block;
    for (std::size_t i = 0;; ++i) {
      // With lengths {3, 500} the reads are 3, 500, 500 and so on. The list must hold at least one
      // length, or size() - 1 wraps around.
      const unsigned long length = lengths[std::min(i, lengths.size() - 1)];
      block.resize(length);
      const unsigned long read = resampler.Read(length, block.data(), 0);
      // A read shorter than asked does not end the loop, since the resampler may give one sample
      // fewer in mid-stream; nothing but an empty read does.
      if (read == 0) return all;
      // Past `read` the block may still hold samples of the read before, so just the part that was
      // written is taken.
      all.insert(all.end(), block.begin(), block.begin() + static_cast<long>(read));
    }
  }

  // The result is cut to what the resampler gave, so its size tells a test how long the read was,
  // and an empty vector means that nothing came.
  std::vector<double> Read(unsigned long count) {
    std::vector<double> block(count);
    block.resize(resampler.Read(count, block.data(), 0));
    return block;
  }

  FakeSynthesizer synthesizer;
  // Each stage takes a reference to the one declared above it. Members are built in declaration
  // order and destroyed in reverse, so the synthesizer must stay first and the resampler below the
  // converter.
  SampleFrameConverter converter{synthesizer};
  SynthesizerResampler resampler{converter};
  dwtest::FakeLabel label;
};

// What speexdsp makes of the whole source in one call, with the leading zeros skipped and the
// filter delay flushed with zeros.
std::vector<double> OneShotReference(const std::vector<double>& source, unsigned long in_rate, unsigned long out_rate,
                                     bool flush = true) {
  // The quality of 10 has to agree with what the resampling stage uses, because the tests compare
  // its output with this reference for exact equality.
  int error = 0;
  SpeexResamplerState* state = speex_resampler_init(1, in_rate, out_rate, 10, &error);
  // The skip takes half a filter off the front, so output sample 0 lies at source sample 0 instead
  // of one latency later.
  speex_resampler_skip_zeros(state);
  // The samples go to single precision here and come back as doubles at the end. The reference
  // therefore carries float rounding, just like output that went through the float interface block
  // by block.
  std::vector<float> input(source.begin(), source.end());
  const std::size_t latency = static_cast<std::size_t>(speex_resampler_get_input_latency(state));
  // A source shorter than the latency is padded while priming.
  if (input.size() < latency) input.resize(latency, 0.0f);
  // The flush is counted from `source`, not from `input`, which the priming may just have
  // lengthened. A source of 100 samples that is shorter than the latency L becomes L + 100 input
  // samples; the skip takes L off again, and 100 × 48,000 / 44,100 = 108.8 gives 109 output
  // samples.
  if (flush) input.resize(input.size() + std::min(latency, source.size()), 0.0f);
  // The division rounds down, so a few spare samples keep the output from filling up before all
  // the input is used.
  std::vector<float> output(input.size() * out_rate / in_rate + 16);
  spx_uint32_t in_length = static_cast<spx_uint32_t>(input.size());
  spx_uint32_t out_length = static_cast<spx_uint32_t>(output.size());
  // Both lengths work in two directions: they go in as the room available and come back as the
  // samples used and written. The check below that all the input was used would fail if the output
  // had been too small.
  speex_resampler_process_float(state, 0, input.data(), &in_length, output.data(), &out_length);
  speex_resampler_destroy(state);
  EXPECT_EQ(in_length, input.size());
  return std::vector<double>(output.begin(), output.begin() + out_length);
}

// Asks the fake for its values directly, past the converter and the resampler, so the expected
// samples do not depend on the code under test.
std::vector<double> SourceSamples(const FakeSynthesizer& synthesizer, std::size_t count) {
  std::vector<double> samples(count);
  for (std::size_t i = 0; i < count; ++i) samples[i] = synthesizer.SampleValue(i);
  return samples;
}

TEST(ResamplerTest, WrapsSpeexdspAndRefusesUseWithoutState) {
  Resampler resampler;
  dwtest::ExpectThrowWithText<std::logic_error>([&] { resampler.GetQuality(); }, "Resampler is not initialized.");
  float sample = 0;
  unsigned long used = 0;
  unsigned long written = 0;
  dwtest::ExpectThrowWithText<std::logic_error>(
      [&] { resampler.Process(&sample, 1, &sample, 1, &used, &written); }, "Resampler is not initialized.");
  resampler.Reset();  // nothing to reset

  // Speexdsp's qualities run from 0 to 10, so 11 is the first one too high.
  EXPECT_FALSE(resampler.Initialize(44100, 48000, 11));
  EXPECT_FALSE(resampler.Initialize(0, 48000, 10));
  // Speexdsp takes its rates as 32-bit numbers. The low 32 bits of this one are exactly 48,000, so
  // a plain cast would turn it into a good rate and hide the error.
  EXPECT_FALSE(resampler.Initialize(44100, 48000 + (1UL << 32), 10));
  ASSERT_TRUE(resampler.Initialize(44100, 48000, 10));
  EXPECT_EQ(resampler.GetInputSamplingFrequency(), 44100UL);
  EXPECT_EQ(resampler.GetOutputSamplingFrequency(), 48000UL);
  EXPECT_EQ(resampler.GetQuality(), 10);
  EXPECT_GT(resampler.GetInputLatency(), 0UL);
  EXPECT_GT(resampler.GetOutputLatency(), 0UL);

  // With a state in place, a null pointer or a zero length is answered with false. The exception
  // is kept for use without a state, which the calls above and the one after Finalize() show.
  EXPECT_FALSE(resampler.Process(nullptr, 1, &sample, 1, &used, &written));
  EXPECT_FALSE(resampler.Process(&sample, 0, &sample, 1, &used, &written));
  EXPECT_FALSE(resampler.Process(&sample, 1, &sample, 0, &used, &written));
  EXPECT_FALSE(resampler.Process(&sample, 1, &sample, 1, nullptr, &written));
  resampler.Finalize();
  dwtest::ExpectThrowWithText<std::logic_error>([&] { resampler.GetInputLatency(); },
                                                "Resampler is not initialized.");
}

TEST(SynthesizerResamplerTest, FramePeriodAtTheOutputRateRoundsHalfAwayFromZero) {
  struct Case {
    const char* name;
    std::size_t source_rate;
    std::size_t period;
    unsigned long output_rate;
    unsigned long expected;
  };
  const Case cases[] = {
      {"equal rates", 44100, 220, 44100, 220},
      {"220 at 44.1 kHz to 48 kHz (239.46)", 44100, 220, 48000, 239},
      {"240 at 48 kHz to 44.1 kHz (220.5)", 48000, 240, 44100, 221},
  };
  // No samples are read here: period, rate and ratio must be right as soon as the chain is open.
  // The ratio is output over source, about 1.088 from 44.1 to 48 kHz.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain chain(ToneSettings(c.source_rate, c.period, 10), c.output_rate, 0.01);
    EXPECT_EQ(chain.resampler.GetFramePeriod(), c.expected);
    EXPECT_EQ(chain.resampler.GetSamplingFrequency(), c.output_rate);
    EXPECT_DOUBLE_EQ(chain.resampler.GetRatio(), static_cast<double>(c.output_rate) / c.source_rate);
  }
}

TEST(SynthesizerResamplerTest, EqualRatesPassStraightThrough) {
  Chain chain(ToneSettings(48000, 240, 10), 48000, 0.05);
  // After the first 100 samples, 2,300 remain: six reads of 333 and a last one of 302, so the end
  // falls inside a read.
  const std::vector<double> samples = chain.ReadAll({100, 333});
  // The comparison is exact on doubles. A trip through speexdsp's floats would change most sine
  // values, so this also shows that equal rates leave the filter out.
  EXPECT_EQ(samples, SourceSamples(chain.synthesizer, 2400));
  EXPECT_EQ(chain.resampler.GetPosition(), 2400UL);
  // The source has just run out at 2,400. Seeking back 400 from there must make it readable again
  // from sample 2,000.
  EXPECT_EQ(chain.resampler.Seek(-400, std::ios_base::cur), 2000UL);
  EXPECT_EQ(chain.Read(3), std::vector<double>(samples.begin() + 2000, samples.begin() + 2003));
}

// The output lines up with the source: an impulse at source sample 1,000 (44.1 kHz) peaks where
// 1,000 × 48,000 / 44,100 = 1,088.4 lies.
TEST(SynthesizerResamplerTest, DelayIsCompensated) {
  FakeSynthesizerSettings settings = ToneSettings(44100, 220, 20);
  settings.value = [](std::size_t sample) { return sample == 1000 ? 10000.0 : 0.0; };
  Chain chain(settings, 48000, 0.1);
  const std::vector<double> samples = chain.ReadAll({239});
  const auto peak = std::max_element(samples.begin(), samples.end());
  // The peak falls between two output samples, and 1,088 is the nearer one. A filter delay left in
  // would move it later by the output latency.
  EXPECT_EQ(peak - samples.begin(), 1088);
}

// Every output sample equals what speexdsp makes of the whole source at once, whatever the reads'
// lengths, and the tail ends where the zero flush ends it.
TEST(SynthesizerResamplerTest, MatchesOneShotSpeexdspForAnyBlockLengths) {
  struct Case {
    const char* name;
    std::size_t source_rate;
    std::size_t period;
    std::size_t frames;
    double label_seconds;
    unsigned long output_rate;
    std::size_t expected_length;
  };
  // The expected lengths are the source lengths scaled by the ratio and rounded up: 22,000 ×
  // 48,000 / 44,100 = 23,945.6 gives 23,946, and 24,000 × 44,100 / 48,000 is 22,050 exactly.
  const Case cases[] = {
      {"0.5 s at 44.1 kHz to 48 kHz", 44100, 220, 100, 0.5, 48000, 23946},
      {"0.5 s at 48 kHz to 44.1 kHz", 48000, 240, 100, 0.5, 44100, 22050},
      {"one frame of 100 samples", 44100, 100, 1, 100.0 / 44100, 48000, 109},
  };
  // The lengths cover single samples, reads far below a frame, the rounded frame periods of both
  // directions (239 and 221), reads over many frames at once, and a mix that changes from read to
  // read.
  const std::vector<std::vector<unsigned long>> patterns = {{1}, {7}, {239}, {221}, {5000}, {3, 500, 17, 240, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSynthesizer source(ToneSettings(c.source_rate, c.period, c.frames));
    const std::vector<double> reference =
        OneShotReference(SourceSamples(source, c.frames * c.period), c.source_rate, c.output_rate);
    // The length is pinned as a number too, because the reference and the resampler could
    // otherwise drift together unnoticed.
    EXPECT_EQ(reference.size(), c.expected_length);
    for (const std::vector<unsigned long>& pattern : patterns) {
      SCOPED_TRACE(pattern.front());
      // Each pattern gets a chain of its own, as leftover filter history would show up in an exact
      // comparison.
      Chain chain(ToneSettings(c.source_rate, c.period, c.frames), c.output_rate, c.label_seconds);
      const std::vector<double> samples = chain.ReadAll(pattern);
      EXPECT_EQ(samples, reference);
      EXPECT_EQ(chain.resampler.GetPosition(), reference.size());
    }
  }
}

// Reading 221 at a time from 48 kHz to 44.1 kHz, reads sometimes give one sample fewer.
TEST(SynthesizerResamplerTest, ReadMayGiveOneSampleLess) {
  // A frame of 240 source samples makes 220.5 output samples, while the rounded period asks for
  // 221. The 24,000 source samples give 22,050 in all, or about a hundred reads.
  Chain chain(ToneSettings(48000, 240, 100), 44100, 0.5);
  std::vector<double> block(221);
  std::size_t short_reads = 0;
  std::size_t full_reads = 0;
  for (unsigned long read; (read = chain.resampler.Read(221, block.data(), 0)) != 0;) {
    if (read == 220) ++short_reads;
    if (read == 221) ++full_reads;
  }
  // Both lengths must turn up regularly, not just once at the tail. The bound is loose so that the
  // test does not fix the exact pattern of the two.
  EXPECT_GT(short_reads, 10u);
  EXPECT_GT(full_reads, 10u);
}

// Edited timing may end the synthesizer before or after its label: all its samples come out, the
// zero flush happens where the synthesizer ends, and then reads give nothing.
TEST(SynthesizerResamplerTest, SourceIsReadToItsOwnEndWhereverTheLabelEnds) {
  struct Case {
    const char* name;
    std::size_t frames;
    double label_seconds;
  };
  // 50 frames are 11,000 samples, or 0.249 s, against a label of 0.5 s; 100 frames are 0.499 s
  // against a label of 0.25 s.
  const Case cases[] = {
      {"ending before the label", 50, 0.5},
      {"running past the label", 100, 0.25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain chain(ToneSettings(44100, 220, c.frames), 48000, c.label_seconds);
    const std::vector<double> reference =
        OneShotReference(SourceSamples(chain.synthesizer, c.frames * 220), 44100, 48000);
    EXPECT_EQ(chain.ReadAll({239}), reference);
    // Reading on after the end must not flush a second time or start the source again.
    EXPECT_TRUE(chain.Read(239).empty());
  }
}

TEST(SynthesizerResamplerTest, SeekResumesTheContinuousRender) {
  Chain continuous(ToneSettings(44100, 220, 100), 48000, 0.5);
  const std::vector<double> whole = continuous.ReadAll({239});
  struct Case {
    const char* name;
    unsigned long read_before;
  };
  const Case cases[] = {{"fresh", 0}, {"after reading", 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Chain chain(ToneSettings(44100, 220, 100), 48000, 0.5);
    chain.Read(c.read_before);
    EXPECT_EQ(chain.resampler.Seek(16000, std::ios_base::beg), 16000UL);
    EXPECT_EQ(chain.resampler.GetPosition(), 16000UL);
    // 16,000 × 44,100 / 48,000 is 14,700 without a remainder. The source stands exactly there
    // after the seek, not ahead by the samples that priming will need.
    EXPECT_EQ(chain.converter.GetPosition(), 14700UL);
    const std::vector<double> after = chain.Read(2000);
    ASSERT_EQ(after.size(), 2000u);
    // Once the filter holds only real samples again the output matches.
    Resampler resampler;
    ASSERT_TRUE(resampler.Initialize(44100, 48000, Resampler::MAXIMUM_QUALITY));
    // An output sample draws on about one latency of source to either side, so the first ones
    // after the seek lack what lay before sample 14,700. One latency of source is about 1.09
    // latencies of output here; skipping two leaves a margin.
    const std::size_t settled = 2 * resampler.GetInputLatency();
    for (std::size_t i = settled; i < after.size(); ++i) ASSERT_NEAR(after[i], whole[16000 + i], 1e-2) << i;
  }
}

TEST(SynthesizerResamplerTest, AShortSeekAheadReadsThroughWithoutMovingTheSourceBack) {
  Chain continuous(ToneSettings(44100, 220, 100), 48000, 0.5);
  const std::vector<double> whole = continuous.ReadAll({239});
  // A block that came out 31 samples short, and the next one where the host went on.
  Chain chain(ToneSettings(44100, 220, 100), 48000, 0.5);
  // The reserved read length decides how a seek ahead is done: 31 lies within 256 and is read
  // through, while the 300 further down does not and moves the source.
  chain.resampler.Reserve(256);
  ASSERT_EQ(chain.Read(5000).size(), 5000u);
  const unsigned long source_before = chain.converter.GetPosition();
  EXPECT_EQ(chain.resampler.Seek(31, std::ios_base::cur), 5031UL);
  EXPECT_EQ(chain.resampler.GetPosition(), 5031UL);
  // The source may stand still, when the samples for the skipped stretch were already taken in,
  // but it must not go back.
  EXPECT_GE(chain.converter.GetPosition(), source_before);
  const std::vector<double> after = chain.Read(2000);
  // This comparison is exact from the first sample, with no settling, because reading through
  // keeps the filter's history whole.
  EXPECT_EQ(after, std::vector<double>(whole.begin() + 5031, whole.begin() + 7031));
  // Further than a reserved read it seeks, to the source sample of the new position, as before.
  EXPECT_EQ(chain.resampler.Seek(300, std::ios_base::cur), 7331UL);
  // 5,031 + 2,000 + 300 is 7,331. The product 7,331 × 44,100 / 48,000 = 6,735.36 is cut to 6,735,
  // so the source position rounds down.
  EXPECT_EQ(chain.converter.GetPosition(), 7331UL * 44100 / 48000);
}

// A source that has made its samples only up to `ready`, as a synthesizer whose workers run behind a reader that
// does not wait.
class ReadyUpTo : public ISampleSynthesizer {
 public:
  // The source is held by reference and not owned; it has to outlive this object.
  explicit ReadyUpTo(ISampleSynthesizer& source) : source_(source) {}
  bool Open(const ILabelWithTime& label) override { return source_.Open(label); }
  void Close() override { source_.Close(); }
  unsigned long Read(unsigned long count, double* destination) override {
    const unsigned long at = source_.GetPosition();
    // The position may lie past `ready`, since Seek() is not held back by it. That case is tested
    // first because the unsigned difference would wrap to a huge count. With `ready` at 4,410 and
    // the position at 4,400, a read of 256 gives 10.
    return source_.Read(at >= ready ? 0 : std::min(count, ready - at), destination);
  }
  unsigned long Seek(int offset, std::ios_base::seekdir base) override { return source_.Seek(offset, base); }
  unsigned long GetPosition() override { return source_.GetPosition(); }
  bool UseGivenExcitation() const override { return source_.UseGivenExcitation(); }
  unsigned long GetSamplingFrequency() const override { return source_.GetSamplingFrequency(); }
  unsigned long GetFramePeriod() const override { return source_.GetFramePeriod(); }

  // Starts at 0, so nothing can be read until a test raises it; ULONG_MAX lifts the limit.
  unsigned long ready = 0;

 private:
  ISampleSynthesizer& source_;
};

// The tone at 44.1 kHz made only up to `source.ready`, resampled to 48 kHz for a reader that does not wait.
struct ReadyChain {
  ReadyChain() {
    EXPECT_EQ(resampler.Initialize(44100), StatusCode::CODE_SUCCESS);
    EXPECT_TRUE(resampler.SetSamplingFrequency(48000));
    EXPECT_TRUE(resampler.Open(label));
    // With the flag off, a source that gives nothing may just be late. The tests below rely on an
    // empty read not ending the render.
    resampler.SetBlockFlag(false);
  }
  dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {0.5});
  FakeSynthesizer synthesizer{ToneSettings(44100, 220, 100)};
  SampleFrameConverter converter{synthesizer};
  // Sits between converter and resampler, so the resampler sees the limit while a test can still
  // ask the converter for the true source position.
  ReadyUpTo source{converter};
  SynthesizerResampler resampler{source};
};

TEST(SynthesizerResamplerTest, AReadThatDoesNotWaitPrimesOnlyWithSamplesMade) {
  Chain continuous(ToneSettings(44100, 220, 100), 48000, 0.5);
  const std::vector<double> whole = continuous.ReadAll({239});
  Resampler speex;
  ASSERT_TRUE(speex.Initialize(44100, 48000, Resampler::MAXIMUM_QUALITY));
  const unsigned long latency = speex.GetInputLatency();
  // A read at source sample 4,410 (output 4,800) before the samples the priming needs are made, or some of them.
  const unsigned long cases[] = {0, latency / 2};
  for (const unsigned long made : cases) {
    SCOPED_TRACE(made);
    ReadyChain chain;
    SynthesizerResampler& resampler = chain.resampler;
    ReadyUpTo& source = chain.source;
    ASSERT_EQ(resampler.Seek(4800, std::ios_base::beg), 4800UL);
    // Set after the seek, counted from the source sample the seek lands on.
    source.ready = 4410 + made;
    std::vector<double> block(256);
    // Nothing may come out while the priming is incomplete. Filling up with zeros instead would
    // give samples too early and put a hole in the sound.
    EXPECT_EQ(resampler.Read(256, block.data(), 0), 0UL);
    // Once they are made, the output is the continuous render's, in time and without a gap.
    source.ready = ULONG_MAX;
    block.resize(2000);
    ASSERT_EQ(resampler.Read(2000, block.data(), 0), 2000UL);
    const std::size_t settled = 2 * latency;
    // The index runs from output sample 4,800, so samples lost or counted twice in the failed read
    // would shift the whole block and fail here.
    for (std::size_t i = settled; i < block.size(); ++i) ASSERT_NEAR(block[i], whole[4800 + i], 1e-2) << i;
  }
}

TEST(SynthesizerResamplerTest, AShortSeekAheadWhoseSamplesAreNotMadeYetSeeksToItsPlace) {
  Chain continuous(ToneSettings(44100, 220, 100), 48000, 0.5);
  const std::vector<double> whole = continuous.ReadAll({239});
  ReadyChain chain;
  SynthesizerResampler& resampler = chain.resampler;
  ReadyUpTo& source = chain.source;
  // The seek of 160 below lies within these 256, so the resampler first tries to read through.
  resampler.Reserve(256);
  source.ready = ULONG_MAX;
  std::vector<double> block(4960);
  ASSERT_EQ(resampler.Read(4960, block.data(), 0), 4960UL);
  // The read-through gets part of the way and runs out of samples: the seek lands where it was asked all the same,
  // at output sample 5,120, source sample 4,704.
  source.ready = chain.converter.GetPosition() + 50;
  // 160 output samples take 147 source samples, and just 50 more can be read, so the read-through
  // cannot get there.
  EXPECT_EQ(resampler.Seek(160, std::ios_base::cur), 5120UL);
  EXPECT_EQ(resampler.GetPosition(), 5120UL);
  EXPECT_EQ(chain.converter.GetPosition(), 4704UL);
  source.ready = ULONG_MAX;
  block.resize(2000);
  ASSERT_EQ(resampler.Read(2000, block.data(), 0), 2000UL);
  Resampler speex;
  ASSERT_TRUE(speex.Initialize(44100, 48000, Resampler::MAXIMUM_QUALITY));
  // Unlike a read-through that succeeds, the seek breaks the filter's history, so the comparison
  // has to wait until it has settled.
  for (std::size_t i = 2 * speex.GetInputLatency(); i < block.size(); ++i)
    ASSERT_NEAR(block[i], whole[5120 + i], 1e-2) << i;
}

TEST(SynthesizerResamplerTest, SeekFromTheEndChangesNothing) {
  Chain continuous(ToneSettings(44100, 220, 100), 48000, 0.5);
  const std::vector<double> whole = continuous.ReadAll({239});
  Chain chain(ToneSettings(44100, 220, 100), 48000, 0.5);
  std::vector<double> samples = chain.Read(1000);
  // The refusal must come before anything is touched. The position is checked next, and the exact
  // match of the joined samples shows that the filter's state was left alone too.
  dwtest::ExpectThrowWithText<SynthesizerException>(
      [&] { chain.resampler.Seek(0, std::ios_base::end); },
      "Cannot seek from end. (Only FROM_BEGIN and FROM_CURRENT are allowed)");
  EXPECT_EQ(chain.resampler.GetPosition(), 1000UL);
  const std::vector<double> rest = chain.ReadAll({239});
  samples.insert(samples.end(), rest.begin(), rest.end());
  EXPECT_EQ(samples, whole);
}

TEST(SynthesizerResamplerTest, SetSamplingFrequencyRefusesRatesOutOfRangeAndKeepsAnEqualOne) {
  Chain continuous(ToneSettings(44100, 220, 100), 48000, 0.5);
  const std::vector<double> whole = continuous.ReadAll({239});

  Chain chain(ToneSettings(44100, 220, 100), 48000, 0.5);
  std::vector<double> samples = chain.Read(3000);
  for (unsigned long refused : {0UL, 100UL, 200000UL}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(chain.resampler.SetSamplingFrequency(refused));
    EXPECT_EQ(chain.resampler.GetSamplingFrequency(), 48000UL);
  }
  // The same rate again: nothing is primed anew, the render goes on unbroken.
  EXPECT_TRUE(chain.resampler.SetSamplingFrequency(48000));
  const std::vector<double> rest = chain.ReadAll({239});
  samples.insert(samples.end(), rest.begin(), rest.end());
  // The match also covers the refused rates: had one of them reset the filter or changed the ratio
  // before failing, the samples after the first 3,000 would differ.
  EXPECT_EQ(samples, whole);
}

TEST(SampleFrameConverterTest, FetchesEachFrameOnceAndKeepsItAcrossSeeksWithinIt) {
  // Five frames of four samples make 20 in all. The label lasts a whole second, so the end found
  // below is the synthesizer's and not the label's.
  FakeSynthesizer synthesizer(ToneSettings(48000, 4, 5));
  SampleFrameConverter converter(synthesizer);
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {1.0});
  ASSERT_TRUE(converter.Open(label));
  std::vector<double> samples(20);
  EXPECT_EQ(converter.Read(3, samples.data()), 3UL);
  EXPECT_EQ(converter.Seek(-2, std::ios_base::cur), 1UL);
  // After samples 0 to 2 and the step back to 1, this reads 1 to 6: the rest of frame 0, which
  // must still be held, and most of frame 1.
  EXPECT_EQ(converter.Read(6, samples.data() + 1), 6UL);
  EXPECT_EQ(converter.GetPosition(), 7UL);
  EXPECT_EQ(converter.Read(20, samples.data() + 7), 13UL);  // the synthesizer ends after 20 samples
  EXPECT_EQ(samples, SourceSamples(synthesizer, 20));
  // Frame 0 appears once although it was read from twice. The sixth read, at frame 5, is the one
  // that finds the end.
  const std::vector<dwtest::NodeRead> reads = {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}};
  EXPECT_EQ(synthesizer.Node().Reads(), reads);
}

TEST(SampleFrameConverterTest, SynthesizerLandingElsewhereIsAnError) {
  FakeSynthesizer synthesizer(ToneSettings(48000, 4, 5));
  SampleFrameConverter converter(synthesizer);
  const dwtest::FakeLabel label = dwtest::FakeLabel::FromPhonemes({"a"}, {1.0});
  ASSERT_TRUE(converter.Open(label));
  // Switched on after Open(), so that opening succeeds and the first Read() is what meets the
  // wrong position.
  synthesizer.Node().AnswerSeeksWrongly();
  double sample = 0;
  dwtest::ExpectThrowWithText<SynthesizerException>([&] { converter.Read(1, &sample); },
                                                    "SampleFrameConverter::Read() Failed to seek synthesizer.");
}

}  // namespace
}  // namespace dwsinger2

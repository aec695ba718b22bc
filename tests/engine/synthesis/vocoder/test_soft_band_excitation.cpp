/*
 * Holds the soft-band source, which works in hops, to a slower reference that computes the bands
 * anew at each voiced sample. Render drives either one through IExcitation over the same 600
 * frames of pitch and BAP and can pass the result through an MLSA filter. A BAP vector has the
 * voicing of the bands in its first half and their delays, as shares of the period, in its second.
 * Both sources draw equal noise sequences, so waveforms can be compared sample by sample as long
 * as each render gets a new source.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "engine/synthesis/vocoder/dw_excitation.h"
#include "engine/synthesis/vocoder/dw_mixed_excitation.h"
#include "engine/synthesis/vocoder/dw_mlsa_filter.h"
#include "engine/synthesis/vocoder/dw_random_generator.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_sound_difference.h"

namespace dwsinger2 {
namespace {

constexpr std::size_t RATE = 48000;
constexpr std::size_t FRAME = 240;
constexpr std::size_t BANDS = MixedExcitation::NUM_BANDS;
// Has to exceed the largest delay plus the filter length, or a response would wrap round into
// slots about to be read. Periods here stay under 275 samples and delays at 0.2 of that, so at 55
// samples.
constexpr std::size_t RING = 1024;

// Soft bands computed at every voiced sample: each band's gain through its sigmoid and its delay, pulse and noise
// together, with the default thresholds and sigmoid gains. What the source must still sound like.
class PerSampleSoftBands : public IExcitation {
 public:
  void SetWeights(double pulse, double voiced_noise, double unvoiced_noise) override {
    pulse_weight_ = pulse;
    voiced_noise_weight_ = voiced_noise;
    unvoiced_noise_weight_ = unvoiced_noise;
  }
  // Ignored, as is the sigmoid gain: GetExcitation reads the default lists, so only a source left
  // at its defaults can be compared with this one.
  void SetBapThreshold(const std::vector<double>&) override {}
  void SetBapSigmoidGain(const std::vector<double>&) override {}
  // The first frame, or one of another dimension, takes its BAP at once and holds it. A later
  // frame moves in equal steps from the values reached so far and arrives at its own BAP at its
  // end: from 0.2 to 0.8 over 240 samples the step is 0.0025.
  void Start(double period, const double* bap, std::size_t dimension, std::size_t frame_length) override {
    pulses_.Start(period, frame_length);
    if (bap_.size() != dimension) {
      bap_.assign(bap, bap + dimension);
      slope_.assign(dimension, 0.0);
      return;
    }
    for (std::size_t i = 0; i < dimension; ++i) slope_[i] = (bap[i] - bap_[i]) / static_cast<double>(frame_length);
  }
  void End(double period) override { pulses_.End(period); }
  double GetExcitation() override {
    // Drawn before the voicing is looked at, so that voiced and unvoiced samples both use one draw
    // and the noise stays in step with the source under test.
    const double noise = random_.Get();
    if (pulses_.IsVoiced()) {
      const double pulse = pulses_.NextPulse();
      for (std::size_t i = 0; i < BANDS; ++i) {
        const double x = MixedExcitation::DEFAULT_BAP_SIGMOID_GAIN_LIST[i] *
                         (std::clamp(bap_[i], 0.0, 1.0) - MixedExcitation::DEFAULT_BAP_THRESHOLD_LIST[i]);
        // Equals 1 / (1 + exp(-x)). At the threshold x is 0 and pulse and noise get half each;
        // above it the pulse gains what the noise loses.
        const double s = 0.5 + 0.5 * std::tanh(0.5 * x);
        const double gain = s * pulse * pulse_weight_ + (1.0 - s) * noise * voiced_noise_weight_;
        // Rounds a share of the current period to whole samples: 0.05 * 218.18 = 10.9 gives 11.
        // Band 0 is not delayed, whatever its entry says.
        const auto delay =
            i == 0 ? 0 : static_cast<std::size_t>(std::floor(std::fabs(bap_[BANDS + i] * pulses_.Period()) + 0.5));
        // Adds the band's whole filter response to the coming output, where it overlaps those of
        // neighbouring samples.
        for (std::size_t k = 0; k < MixedExcitation::BAND_FILTER_LENGTH; ++k)
          ring_[(write_ + delay + k) % RING] += gain * MixedExcitation::COEFFICIENT()[i][k];
      }
      pulses_.Glide();
    } else {
      ring_[(write_ + 80) % RING] += noise * unvoiced_noise_weight_;
    }
    const double sample = ring_[write_];
    // Once write_ moves on, this slot stands for the sample 1023 ahead, so a remainder left in it
    // would be heard a second time.
    ring_[write_] = 0.0;
    write_ = (write_ + 1) % RING;
    for (std::size_t i = 0; i < bap_.size(); ++i) bap_[i] += slope_[i];
    return sample;
  }
  void Reset() override {}

 private:
  PitchPulseTrain pulses_;
  GaussianRandomGenerator random_;
  std::vector<double> ring_ = std::vector<double>(RING, 0.0);
  std::size_t write_ = 0;
  std::vector<double> bap_;
  std::vector<double> slope_;
  double pulse_weight_ = 1.0;
  double voiced_noise_weight_ = 1.0;
  double unvoiced_noise_weight_ = 1.0;
};

// A sung line of 3 s: a vibrato around 220 Hz that glides to 180 Hz, a pause of 15 frames every 200.
double PitchPeriod(std::size_t frame) {
  // A period of 0 makes the frame unvoiced: 185 to 199, 385 to 399 and 585 to 599.
  if (frame % 200 >= 185) return 0.0;
  const double f = static_cast<double>(frame);
  // The vibrato swings 0.04 octave, or 48 cents, either way and comes round every 2 pi / 0.12,
  // about 52 frames or 0.26 s.
  const double hz = (220.0 - 40.0 * f / 600.0) * std::pow(2.0, 0.04 * std::sin(0.12 * f));
  return static_cast<double>(RATE) / hz;
}
constexpr std::size_t FRAMES = 600;

using BapOfFrame = std::vector<double> (*)(std::size_t frame);

// The demo voices' BAP: every band voiced, no delay.
std::vector<double> Constant(std::size_t) {
  std::vector<double> bap(2 * BANDS, 0.0);
  std::fill_n(bap.begin(), BANDS, 1.0);
  return bap;
}

// Each band's voicing swings through its threshold, every band at its own phase, in about a second.
std::vector<double> Swinging(std::size_t frame) {
  std::vector<double> bap(2 * BANDS, 0.0);
  for (std::size_t i = 0; i < BANDS; ++i)
    bap[i] = 0.5 + 0.5 * std::sin(0.03 * static_cast<double>(frame) + 0.7 * static_cast<double>(i));
  return bap;
}

// Swinging voicing with the delays a converted BAP has: a share of the period rising with the band.
std::vector<double> Delayed(std::size_t frame) {
  std::vector<double> bap = Swinging(frame);
  const double largest = *std::max_element(bap.begin(), bap.begin() + BANDS);
  // The share grows by 0.025 a band up to 0.2 at the eighth, and shrinks with the strongest
  // voicing in the frame.
  for (std::size_t i = 0; i < BANDS; ++i) bap[BANDS + i] = std::min(0.025 * static_cast<double>(i + 1), 0.2) * largest;
  return bap;
}

// A spectrum that moves: formant-like mel-cepstra, order 39, at alpha 0.55.
std::vector<double> MelCepstrum(std::size_t frame) {
  std::vector<double> mc(40);
  for (std::size_t m = 0; m < mc.size(); ++m)
    mc[m] = m == 0 ? 2.0
                   : 0.8 * std::cos(0.7 * static_cast<double>(m) + 0.01 * static_cast<double>(frame)) /
                         static_cast<double>(m);
  return mc;
}

std::size_t LongestZeroRun(const std::vector<double>& samples) {
  std::size_t longest = 0;
  std::size_t run = 0;
  for (double sample : samples) {
    run = sample == 0.0 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

// The source's frames, and with `filter` the MLSA filter's output on the 16-bit scale.
std::vector<double> Render(IExcitation& source, BapOfFrame bap_of_frame, bool filter) {
  MlsaFilter mlsa(40);
  mlsa.SetAlpha(0.55);
  std::vector<double> out;
  std::vector<double> samples(FRAME);
  for (std::size_t f = 0; f < FRAMES; ++f) {
    const double period = PitchPeriod(f);
    const std::vector<double> bap = bap_of_frame(f);
    // The source is not reset between frames, so BAP glides and filter tails run on across frame
    // borders.
    source.Start(period, bap.data(), bap.size(), FRAME);
    for (double& sample : samples) sample = source.GetExcitation();
    source.End(period);
    if (filter) {
      const std::vector<double> mc = MelCepstrum(f);
      mlsa.StartOfFrame(mc.data(), FRAME, 0);
      mlsa.Apply(FRAME, samples.data());
      mlsa.EndOfFrame();
      for (double& sample : samples) sample *= 100.0;
    }
    out.insert(out.end(), samples.begin(), samples.end());
  }
  return out;
}

TEST(SoftBandExcitation, ConstantBapGivesThePerSampleSourceExactly) {
  PerSampleSoftBands reference;
  MixedExcitation source(true, MixedExcitation::GAUSSIAN);
  // Unequal weights for voiced and unvoiced noise would show the two being mixed up. The casts
  // give the list one pointer type.
  for (IExcitation* s : {static_cast<IExcitation*>(&reference), static_cast<IExcitation*>(&source)})
    s->SetWeights(1.0, 0.7, 0.5);
  const std::vector<double> expected = Render(reference, Constant, false);
  const std::vector<double> samples = Render(source, Constant, false);
  ASSERT_EQ(samples.size(), expected.size());
  for (std::size_t i = 0; i < samples.size(); ++i) ASSERT_NEAR(samples[i], expected[i], 1e-12) << i;
}

TEST(SoftBandExcitation, MovingBandsSoundAsThePerSampleSource) {
  // Without delays the hops only hold the noise gains: the waveform stays close. With delays a band's noise
  // moves by a sample where its rounded delay changes within a hop: the waveform parts, the sound does not.
  struct Case {
    const char* name;
    BapOfFrame bap;
    double least_snr_db;
  };
  const Case cases[] = {{"voicing through the thresholds", Swinging, 50.0}, {"band delays", Delayed, 15.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PerSampleSoftBands reference;
    MixedExcitation source(true, MixedExcitation::GAUSSIAN);
    const std::vector<double> expected = Render(reference, c.bap, true);
    const std::vector<double> samples = Render(source, c.bap, true);
    ASSERT_EQ(samples.size(), expected.size());
    double error = 0.0;
    double power = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
      error += (samples[i] - expected[i]) * (samples[i] - expected[i]);
      power += expected[i] * expected[i];
    }
    // 50 dB allows an error of 1 / 100000 of the reference's power, 15 dB about 1 / 32. Identical
    // waveforms divide by zero, which gives infinity and passes.
    EXPECT_GT(10.0 * std::log10(power / error), c.least_snr_db);
    // A new source is needed, as the one above has already moved on through its noise and pitch.
    MixedExcitation unfiltered(true, MixedExcitation::GAUSSIAN);
    EXPECT_EQ(LongestZeroRun(Render(unfiltered, c.bap, false)), 0u) << "noise is in every sample";
    const dwtest::SoundDifference difference =
        dwtest::CompareSound(dwtest::AnalyseSound(samples, RATE), dwtest::AnalyseSound(expected, RATE));
    EXPECT_LE(difference.mean_distortion_db, 0.05);
    EXPECT_LE(difference.largest_distortion_db, 0.3);
    EXPECT_LE(difference.largest_level_db, 0.1);
    EXPECT_LE(difference.voicing_flips, 0.005);
    EXPECT_LE(difference.largest_f0_cents, 5.0);
    // Keeps the pitch limits from being met merely for want of voiced sound to compare.
    EXPECT_GT(difference.voiced, 0.25);
  }
}

TEST(SoftBandExcitation, FramesAllocateNothingOnceStarted) {
  MixedExcitation source(true, MixedExcitation::M_SEQUENCE);
  std::vector<std::vector<double>> baps;
  // Built ahead of the counter, since Delayed allocates its vectors.
  for (std::size_t f = 0; f < 50; ++f) baps.push_back(Delayed(f));
  std::vector<double> samples(FRAME);
  // One full frame lets the source set up the buffers it keeps before counting starts. The counted
  // frames 1 to 49 come before the first pause, so they are all voiced.
  source.Start(200.0, baps[0].data(), baps[0].size(), FRAME);
  for (double& sample : samples) sample = source.GetExcitation();
  source.End(200.0);
  const dwtest::AllocationCounter counter;
  for (std::size_t f = 1; f < baps.size(); ++f) {
    source.Start(PitchPeriod(f), baps[f].data(), baps[f].size(), FRAME);
    for (double& sample : samples) sample = source.GetExcitation();
    source.End(PitchPeriod(f));
  }
  EXPECT_EQ(counter.Calls(), 0u);
}

}  // namespace
}  // namespace dwsinger2

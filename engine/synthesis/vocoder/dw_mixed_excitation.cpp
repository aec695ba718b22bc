/*
 * Builds an excitation signal by adding filtered pulses and noise into a ring from which one
 * sample is taken per call. Start sets the period and the band values with their slopes; each
 * GetExcitation then adds this sample's contributions ahead of the read position, hands out the
 * slot there, clears it and moves on. Voiced samples go through the band filters, while unvoiced
 * noise goes straight into the ring at the filters' centre delay. Start must precede
 * GetExcitation, and Reset requires a new Start.
 */
#include "engine/synthesis/vocoder/dw_mixed_excitation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>

namespace dwsinger2 {

namespace {

// Must be no smaller than BAND_FILTER_LENGTH, because a filter row may wrap around the ring only
// once.
constexpr std::size_t MIXED_RING_SIZE = 1024;
// The centre tap of the band filters: where a flat (all-band) contribution lands.
constexpr std::size_t BAND_FILTER_CENTRE = 80;

// Band edges in units of pi / 24 (1 kHz at 48 kHz sampling) and the gain that sets each row.
constexpr std::array<double, MixedExcitation::NUM_BANDS + 1> BAND_EDGES = {0.03, 1, 2, 3, 4, 5, 6, 8, 10, 12, 16, 24};
constexpr std::array<double, MixedExcitation::NUM_BANDS> BAND_GAINS = {
    1.0039494, 1.0008875, 1.0013543, 1.0001609, 1.0010192, 1.0009065,
    0.9960927, 0.9963383, 0.9958808, 0.9954879, 0.9961433};

// Hamming-windowed ideal band-pass filters.
MixedExcitation::BandFilterTable MakeBandFilters() {
  MixedExcitation::BandFilterTable table{};
  const double last = static_cast<double>(MixedExcitation::BAND_FILTER_LENGTH - 1);
  for (std::size_t i = 0; i < MixedExcitation::NUM_BANDS; ++i) {
    const double low = BAND_EDGES[i] * std::numbers::pi / 24.0;
    const double high = BAND_EDGES[i + 1] * std::numbers::pi / 24.0;
    for (std::size_t k = 0; k < MixedExcitation::BAND_FILTER_LENGTH; ++k) {
      const double n = static_cast<double>(k) - static_cast<double>(BAND_FILTER_CENTRE);
      // The centre tap takes the limit of the sine quotient, which would be 0 / 0 there. For the
      // band from 1 to 2 units it is 1/24, about 0.0417, where the window is 1.
      const double ideal =
          n == 0.0 ? (high - low) / std::numbers::pi : (std::sin(high * n) - std::sin(low * n)) / (std::numbers::pi * n);
      const double window = 0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * static_cast<double>(k) / last);
      table[i][k] = BAND_GAINS[i] * window * ideal;
    }
  }
  return table;
}

std::unique_ptr<IRandomGenerator> MakeRandomGenerator(MixedExcitation::RandomAlgorithm algorithm) {
  switch (algorithm) {
    case MixedExcitation::GAUSSIAN:
      return std::make_unique<GaussianRandomGenerator>();
    case MixedExcitation::M_SEQUENCE:
      return std::make_unique<SequenceRandomGenerator>();
  }
  // Reached when an integer outside the enumerators was cast to the enum.
  throw std::invalid_argument("Unknown random algorithm.");
}

void OverwriteFront(const std::vector<double>& values, std::array<double, MixedExcitation::NUM_BANDS>& target) {
  std::copy_n(values.begin(), std::min(values.size(), target.size()), target.begin());
}

}  // namespace

const MixedExcitation::BandFilterTable& MixedExcitation::COEFFICIENT() {
  // Computed on the first call and shared by all instances; the language makes this initialisation
  // thread-safe.
  static const BandFilterTable table = MakeBandFilters();
  return table;
}

MixedExcitation::MixedExcitation(bool soft_bands, RandomAlgorithm algorithm)
    : MixedExcitation(soft_bands, algorithm, MIXED_RING_SIZE) {}

MixedExcitation::MixedExcitation(bool soft_bands, RandomAlgorithm algorithm, std::size_t ring_size)
    : ring_(ring_size, 0.0),
      soft_bands_(soft_bands),
      random_(MakeRandomGenerator(algorithm)),
      noise_taps_(soft_bands ? ring_size : 0, 0.0) {
  // NaN equals no gain: the first hop sums the noise filter.
  noise_gains_.fill(std::numeric_limits<double>::quiet_NaN());
}

void MixedExcitation::SetWeights(double pulse, double voiced_noise, double unvoiced_noise) {
  pulse_weight_ = pulse;
  voiced_noise_weight_ = voiced_noise;
  unvoiced_noise_weight_ = unvoiced_noise;
}

void MixedExcitation::SetBapThreshold(const std::vector<double>& thresholds) { OverwriteFront(thresholds, thresholds_); }

void MixedExcitation::SetBapSigmoidGain(const std::vector<double>& gains) { OverwriteFront(gains, sigmoid_gains_); }

void MixedExcitation::Start(double period, const double* bap, std::size_t bap_dimension, std::size_t frame_length) {
  // Both checks come before any member changes, so a refused frame leaves the running one as it
  // was.
  if (frame_length == 0) throw std::runtime_error("MixedExcitation::GetExcitation() Frame period iz zero.");
  if (!CheckNumFilters(bap_dimension))
    throw std::runtime_error("MixedExcitation::GetExcitation() Number of bands of given voice is wrong.");
  pulses_.Start(period, frame_length);
  frame_left_ = frame_length;
  // Forces a new noise hop at the frame's first voiced sample, since the slopes change here.
  hop_left_ = 0;
  if (bap_.size() != bap_dimension) {
    // The first frame takes its values at once.
    bap_.assign(bap, bap + bap_dimension);
    bap_slope_.assign(bap_dimension, 0.0);
    return;
  }
  // The slope starts from the value reached so far, not from the last frame's target, so the bands
  // never jump. Going from 0.2 to 0.6 over 80 samples adds 0.005 per sample.
  for (std::size_t i = 0; i < bap_dimension; ++i)
    bap_slope_[i] = (bap[i] - bap_[i]) / static_cast<double>(frame_length);
}

double MixedExcitation::GetExcitation() {
  if (bap_.empty()) throw std::runtime_error("MixedExcitation::GetExcitation() Not started.");
  // Drawn for voiced and unvoiced samples alike, so the generator advances once per sample
  // whatever the voicing.
  const double noise = random_->Get();
  if (pulses_.IsVoiced()) {
    const double pulse = pulses_.NextPulse();
    ExciteVoicedFrame(noise, pulse, bap_.data());
    // Glide follows the excitation because the band delays read the period that belongs to this
    // sample.
    pulses_.Glide();
  } else {
    ExciteUnvoicedFrame(noise);
  }
  if (frame_left_ > 0) --frame_left_;
  // Read only after this sample's contributions are in, as a tap with delay 0 lands in this very
  // slot. It is then zeroed for reuse one ring length later.
  const double sample = ring_[write_];
  ring_[write_] = 0.0;
  write_ = (write_ + 1) % ring_.size();
  for (std::size_t i = 0; i < bap_.size(); ++i) bap_[i] += bap_slope_[i];
  return sample;
}

void MixedExcitation::Reset() {
  std::fill(ring_.begin(), ring_.end(), 0.0);
  write_ = 0;
  pulses_.Reset();
  // Empty band values make GetExcitation throw until the next Start, which then takes its values
  // without a glide. Weights, thresholds and sigmoid gains are kept.
  bap_.clear();
  bap_slope_.clear();
  random_->Reset();
  frame_left_ = hop_left_ = 0;
  std::fill(noise_taps_.begin(), noise_taps_.end(), 0.0);
  noise_taps_length_ = 0;
  // Needed along with the emptied filter: matching old gains would make StartNoiseHop return early
  // and leave the noise silent.
  noise_gains_.fill(std::numeric_limits<double>::quiet_NaN());
}

bool MixedExcitation::CheckNumFilters(std::size_t bap_dimension) const { return bap_dimension == 2 * NUM_BANDS; }

std::size_t MixedExcitation::BandDelay(double periods, double period) const {
  const double delay = std::floor(std::fabs(periods * period) + 0.5);
  // Converting NaN or infinity to an integer is undefined, and the fmod below likewise brings huge
  // delays into range before the cast. A delay of 1050 samples in a ring of 1024 becomes 26.
  if (!std::isfinite(delay)) return 0;
  return static_cast<std::size_t>(std::fmod(delay, static_cast<double>(ring_.size())));
}

void MixedExcitation::ExciteVoicedFrame(double noise, double pulse, const double* bap) {
  if (soft_bands_) {
    ExciteSoftBands(noise, pulse, bap);
    return;
  }
  const BandFilterTable& filters = COEFFICIENT();
  for (std::size_t i = 0; i < NUM_BANDS; ++i) {
    // A voicing equal to the threshold counts as noise. Between pulses a voiced band has gain 0
    // and is skipped, which saves its 161 additions.
    const double gain = bap[i] > thresholds_[i] ? pulse * pulse_weight_ : noise * voiced_noise_weight_;
    if (gain == 0.0) continue;
    const std::size_t delay = i == 0 ? 0 : BandDelay(bap[NUM_BANDS + i], pulses_.Period());
    AddTapsToRing(delay, gain, filters[i].data(), BAND_FILTER_LENGTH);
  }
}

double MixedExcitation::SoftVoicing(std::size_t band, double voicing) const {
  const double x = sigmoid_gains_[band] * (std::clamp(voicing, 0.0, 1.0) - thresholds_[band]);
  // This is the logistic function 1 / (1 + exp(-x)), so the share is one half at the threshold.
  // With gain 14, threshold 0.4 and voicing 0.6, x is 2.8 and the pulse gets about 0.94, leaving
  // 0.06 for noise.
  return 0.5 + 0.5 * std::tanh(0.5 * x);
}

void MixedExcitation::ExciteSoftBands(double noise, double pulse, const double* bap) {
  if (hop_left_ == 0) StartNoiseHop(bap);
  --hop_left_;
  if (pulse != 0.0) {
    const BandFilterTable& filters = COEFFICIENT();
    for (std::size_t i = 0; i < NUM_BANDS; ++i) {
      const double gain = SoftVoicing(i, bap[i]) * pulse * pulse_weight_;
      if (gain == 0.0) continue;
      const std::size_t delay = i == 0 ? 0 : BandDelay(bap[NUM_BANDS + i], pulses_.Period());
      AddTapsToRing(delay, gain, filters[i].data(), BAND_FILTER_LENGTH);
    }
  }
  // The delay is 0 because the band delays are already built into noise_taps_.
  if (noise != 0.0) AddTapsToRing(0, noise, noise_taps_.data(), noise_taps_length_);
}

void MixedExcitation::StartNoiseHop(const double* bap) {
  // A voiced frame of 80 samples splits into hops of 32, 32 and 16; past the declared length hops
  // are full again.
  hop_left_ = frame_left_ > 0 ? std::min(SOFT_BAND_HOP, frame_left_) : SOFT_BAND_HOP;
  // A hop of 32 is evaluated 15.5 samples ahead, midway between its first and last sample.
  const double middle = static_cast<double>(hop_left_ - 1) / 2.0;
  const double period = pulses_.Period() + middle * pulses_.Slope();
  std::array<double, NUM_BANDS> gains{};
  std::array<std::size_t, NUM_BANDS> delays{};
  for (std::size_t i = 0; i < NUM_BANDS; ++i) {
    gains[i] = (1.0 - SoftVoicing(i, bap[i] + middle * bap_slope_[i])) * voiced_noise_weight_;
    const std::size_t d = NUM_BANDS + i;
    delays[i] = i == 0 ? 0 : BandDelay(bap[d] + middle * bap_slope_[d], period);
  }
  if (gains == noise_gains_ && delays == noise_delays_) return;
  noise_gains_ = gains;
  noise_delays_ = delays;
  // Only the part in use can be nonzero, so only that is cleared.
  std::fill_n(noise_taps_.begin(), noise_taps_length_, 0.0);
  noise_taps_length_ = 0;
  // A delay near the ring's length wraps the row's end onto the ring's start, as the ring itself would.
  const std::size_t ring = noise_taps_.size();
  const BandFilterTable& filters = COEFFICIENT();
  for (std::size_t i = 0; i < NUM_BANDS; ++i) {
    if (gains[i] == 0.0) continue;
    // With a ring of 1024 and a delay of 1000, 24 taps fit before the end and the other 137 land
    // on taps 0 to 136; the length then becomes the whole ring.
    const std::size_t first = std::min(BAND_FILTER_LENGTH, ring - delays[i]);
    double* taps = noise_taps_.data();
    for (std::size_t k = 0; k < first; ++k) taps[delays[i] + k] += gains[i] * filters[i][k];
    for (std::size_t k = first; k < BAND_FILTER_LENGTH; ++k) taps[k - first] += gains[i] * filters[i][k];
    noise_taps_length_ = std::max(noise_taps_length_, std::min(ring, delays[i] + BAND_FILTER_LENGTH));
  }
}

void MixedExcitation::AddTapsToRing(std::size_t delay, double gain, const double* taps, std::size_t length) {
  // At most two contiguous runs: up to the ring's end, then from its start.
  const std::size_t start = (write_ + delay) % ring_.size();
  const std::size_t first = std::min(length, ring_.size() - start);
  double* ring = ring_.data();
  for (std::size_t k = 0; k < first; ++k) ring[start + k] += gain * taps[k];
  for (std::size_t k = first; k < length; ++k) ring[k - first] += gain * taps[k];
}

// A band filter peaks 80 samples after its input, so the unfiltered noise waits as long to stay
// aligned with voiced output.
void MixedExcitation::ExciteUnvoicedFrame(double noise) { AddToRing(BAND_FILTER_CENTRE, noise * unvoiced_noise_weight_); }

}  // namespace dwsinger2

#include "engine/synthesis/vocoder/dw_mixed_excitation.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace dwsinger2 {

namespace {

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
  throw std::invalid_argument("Unknown random algorithm.");
}

void OverwriteFront(const std::vector<double>& values, std::array<double, MixedExcitation::NUM_BANDS>& target) {
  std::copy_n(values.begin(), std::min(values.size(), target.size()), target.begin());
}

}  // namespace

const MixedExcitation::BandFilterTable& MixedExcitation::COEFFICIENT() {
  static const BandFilterTable table = MakeBandFilters();
  return table;
}

MixedExcitation::MixedExcitation(bool soft_bands, RandomAlgorithm algorithm)
    : MixedExcitation(soft_bands, algorithm, MIXED_RING_SIZE) {}

MixedExcitation::MixedExcitation(bool soft_bands, RandomAlgorithm algorithm, std::size_t ring_size)
    : ring_(ring_size, 0.0), soft_bands_(soft_bands), random_(MakeRandomGenerator(algorithm)) {}

void MixedExcitation::SetWeights(double pulse, double voiced_noise, double unvoiced_noise) {
  pulse_weight_ = pulse;
  voiced_noise_weight_ = voiced_noise;
  unvoiced_noise_weight_ = unvoiced_noise;
}

void MixedExcitation::SetBapThreshold(const std::vector<double>& thresholds) { OverwriteFront(thresholds, thresholds_); }

void MixedExcitation::SetBapSigmoidGain(const std::vector<double>& gains) { OverwriteFront(gains, sigmoid_gains_); }

void MixedExcitation::Start(double period, const double* bap, std::size_t bap_dimension, std::size_t frame_length) {
  if (frame_length == 0) throw std::runtime_error("MixedExcitation::GetExcitation() Frame period iz zero.");
  if (!CheckNumFilters(bap_dimension))
    throw std::runtime_error("MixedExcitation::GetExcitation() Number of bands of given voice is wrong.");
  pulses_.Start(period, frame_length);
  if (bap_.size() != bap_dimension) {
    // The first frame takes its values at once.
    bap_.assign(bap, bap + bap_dimension);
    bap_slope_.assign(bap_dimension, 0.0);
    return;
  }
  for (std::size_t i = 0; i < bap_dimension; ++i)
    bap_slope_[i] = (bap[i] - bap_[i]) / static_cast<double>(frame_length);
}

double MixedExcitation::GetExcitation() {
  if (bap_.empty()) throw std::runtime_error("MixedExcitation::GetExcitation() Not started.");
  const double noise = random_->Get();
  if (pulses_.IsVoiced()) {
    const double pulse = pulses_.NextPulse();
    ExciteVoicedFrame(noise, pulse, bap_.data());
    pulses_.Glide();
  } else {
    ExciteUnvoicedFrame(noise);
  }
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
  bap_.clear();
  bap_slope_.clear();
  random_->Reset();
}

bool MixedExcitation::CheckNumFilters(std::size_t bap_dimension) const { return bap_dimension == 2 * NUM_BANDS; }

std::size_t MixedExcitation::BandDelay(double periods) const {
  const double delay = std::floor(std::fabs(periods * pulses_.Period()) + 0.5);
  if (!std::isfinite(delay)) return 0;
  return static_cast<std::size_t>(std::fmod(delay, static_cast<double>(ring_.size())));
}

void MixedExcitation::ExciteVoicedFrame(double noise, double pulse, const double* bap) {
  const BandFilterTable& filters = COEFFICIENT();
  for (std::size_t i = 0; i < NUM_BANDS; ++i) {
    double gain = 0.0;
    if (soft_bands_) {
      const double x = sigmoid_gains_[i] * (std::clamp(bap[i], 0.0, 1.0) - thresholds_[i]);
      const double s = 0.5 + 0.5 * std::tanh(0.5 * x);
      gain = s * pulse * pulse_weight_ + (1.0 - s) * noise * voiced_noise_weight_;
    } else {
      gain = bap[i] > thresholds_[i] ? pulse * pulse_weight_ : noise * voiced_noise_weight_;
    }
    if (gain == 0.0) continue;
    const std::size_t delay = i == 0 ? 0 : BandDelay(bap[NUM_BANDS + i]);
    AddTapsToRing(delay, gain, filters[i].data(), BAND_FILTER_LENGTH);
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

void MixedExcitation::ExciteUnvoicedFrame(double noise) { AddToRing(BAND_FILTER_CENTRE, noise * unvoiced_noise_weight_); }

}  // namespace dwsinger2

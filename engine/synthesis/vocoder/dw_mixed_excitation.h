#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/synthesis/vocoder/dw_excitation.h"
#include "engine/synthesis/vocoder/dw_random_generator.h"

namespace dwsinger2 {

// Pulses and noise mixed per frequency band: each of 11 bands takes the pulse or the noise (or, with
// soft bands, a sigmoid blend of both) by its band aperiodicity, through a 161-tap band-pass filter
// added into an overlap-add ring. The BAP vector holds 11 band voicing values and then 11 per-band pulse
// delays in pitch periods.
//
// With soft bands every voiced sample carries noise in every band. The band gains move slowly, so the
// noise's gains and delays are taken once per hop of up to SOFT_BAND_HOP samples (at the hop's middle; hops
// start with each frame) and its 11 bands are summed into one filter that each noise sample adds into the
// ring; a pulse still adds each band at its own sample's gain and delay.
class MixedExcitation : public IExcitation {
 public:
  enum RandomAlgorithm : std::int32_t { GAUSSIAN = 0, M_SEQUENCE = 1 };

  static constexpr std::size_t NUM_BANDS = 11;
  static constexpr std::size_t BAND_FILTER_LENGTH = 161;
  using BandFilterTable = std::array<std::array<double, BAND_FILTER_LENGTH>, NUM_BANDS>;
  // Row i: the linear-phase band-pass filter of band i; the rows sum to an impulse at tap 80.
  static const BandFilterTable& COEFFICIENT();
  static constexpr std::array<double, NUM_BANDS> DEFAULT_BAP_THRESHOLD_LIST = {0.4, 0.4, 0.4, 0.4, 0.4, 0.4,
                                                                              0.9, 0.9, 0.9, 0.9, 0.9};
  static constexpr std::array<double, NUM_BANDS> DEFAULT_BAP_SIGMOID_GAIN_LIST = {14, 14, 14, 14, 14, 14,
                                                                                 14, 14, 14, 14, 14};
  // Samples of soft-band noise that share one set of band gains and delays.
  static constexpr std::size_t SOFT_BAND_HOP = 32;

  // An algorithm other than GAUSSIAN or M_SEQUENCE throws std::invalid_argument.
  MixedExcitation(bool soft_bands, RandomAlgorithm algorithm);

  void SetWeights(double pulse, double voiced_noise, double unvoiced_noise) override;
  // Overwrite the first min(size, 11) values and keep the rest.
  void SetBapThreshold(const std::vector<double>& thresholds) override;
  void SetBapSigmoidGain(const std::vector<double>& gains) override;
  // A frame length of 0 or a BAP dimension CheckNumFilters refuses throws std::runtime_error.
  void Start(double period, const double* bap, std::size_t bap_dimension, std::size_t frame_length) override;
  void End(double period) override { pulses_.End(period); }
  // Throws std::runtime_error before the first Start.
  double GetExcitation() override;
  void Reset() override;

  virtual bool CheckNumFilters(std::size_t bap_dimension) const;
  virtual void ExciteVoicedFrame(double noise, double pulse, const double* bap);
  virtual void ExciteUnvoicedFrame(double noise);

 protected:
  MixedExcitation(bool soft_bands, RandomAlgorithm algorithm, std::size_t ring_size);

  // Adds value to the ring `delay` samples after the sample GetExcitation hands out next.
  void AddToRing(std::size_t delay, double value) { ring_[(write_ + delay) % ring_.size()] += value; }
  // Adds gain x taps[k] `delay + k` samples ahead, k = 0 .. length - 1; length is at most the ring's size.
  void AddTapsToRing(std::size_t delay, double gain, const double* taps, std::size_t length);
  std::size_t RingSize() const { return ring_.size(); }

 private:
  // A band's delay in samples: |delay in periods x period| rounded half up, reduced modulo the ring; a value
  // that is not finite counts as 0.
  std::size_t BandDelay(double periods, double period) const;
  // The soft-band share of the pulse in band `band` at BAP voicing `voicing`.
  double SoftVoicing(std::size_t band, double voicing) const;
  void ExciteSoftBands(double noise, double pulse, const double* bap);
  // Sums the bands' noise gains and delays at the middle of the hop that starts now into noise_taps_.
  void StartNoiseHop(const double* bap);

  PitchPulseTrain pulses_;
  std::vector<double> ring_;
  std::size_t write_ = 0;
  double pulse_weight_ = 1.0;
  double voiced_noise_weight_ = 1.0;
  double unvoiced_noise_weight_ = 1.0;
  bool soft_bands_;
  std::array<double, NUM_BANDS> thresholds_ = DEFAULT_BAP_THRESHOLD_LIST;
  std::array<double, NUM_BANDS> sigmoid_gains_ = DEFAULT_BAP_SIGMOID_GAIN_LIST;
  std::vector<double> bap_;
  std::vector<double> bap_slope_;
  std::unique_ptr<IRandomGenerator> random_;
  // Samples of the frame still to come (0 once past its declared length) and of the noise hop.
  std::size_t frame_left_ = 0;
  std::size_t hop_left_ = 0;
  // The soft-band noise filter: the bands' rows, each scaled by its noise gain and moved by its delay,
  // folded onto the ring's length; sized once, at construction. Its gains and delays are kept so that an
  // unchanged hop does not sum it again.
  std::vector<double> noise_taps_;
  std::size_t noise_taps_length_ = 0;
  std::array<double, NUM_BANDS> noise_gains_{};
  std::array<std::size_t, NUM_BANDS> noise_delays_{};
};

}  // namespace dwsinger2

#pragma once

#include <cstddef>
#include <vector>

namespace dwsinger2 {

// An excitation source: per frame Start, then GetExcitation once per sample of the frame, then End.
// Periods are in samples, 0 for an unvoiced frame.
class IExcitation {
 public:
  virtual ~IExcitation() = default;
  // Pulse weight, voiced noise weight, unvoiced noise weight.
  virtual void SetWeights(double pulse, double voiced_noise, double unvoiced_noise) = 0;
  virtual void SetBapThreshold(const std::vector<double>& thresholds) = 0;
  virtual void SetBapSigmoidGain(const std::vector<double>& gains) = 0;
  virtual void Start(double period, const double* bap, std::size_t bap_dimension, std::size_t frame_length) = 0;
  virtual void End(double period) = 0;
  virtual double GetExcitation() = 0;
  virtual void Reset() = 0;
};

// The pitch-pulse train every source shares: a pulse of height sqrt(T) every T samples, the period
// gliding linearly across a voiced frame from the previous frame's period to the frame's own.
class PitchPulseTrain {
 public:
  void Start(double period, std::size_t frame_length);
  void End(double period) { period_ = period; }
  bool IsVoiced() const { return period_ != 0.0; }
  double Period() const { return period_; }
  // The period's change per sample across the current frame.
  double Slope() const { return slope_; }
  // The next voiced sample's pulse value (0 between pulses); call only while voiced, then Glide.
  double NextPulse();
  // Moves the period one sample along its glide.
  void Glide() { period_ += slope_; }
  void Reset();

 private:
  double period_ = 0.0;
  double slope_ = 0.0;
  double phase_ = 0.0;
};

}  // namespace dwsinger2

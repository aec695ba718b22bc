#pragma once

#include <cstddef>
#include <ios>
#include <vector>

#include "engine/parameters/dw_parameter.h"

namespace dwsinger2 {

// Lowers the mel-cepstral envelope around the first harmonic when it stands more than a threshold above
// the second, with a soft knee over a margin. Log F0 and alpha come from their own streams, one value
// per frame, read at the spectrum's position.
class FirstHarmonicSuppressor : public IRandomAccessParameter<double> {
 public:
  // None of the upstreams is owned.
  FirstHarmonicSuppressor(IRandomAccessParameter<double>& spectrum, IRandomAccessParameter<double>& logF0,
                          IRandomAccessParameter<double>& alpha, std::size_t order, std::size_t samplingFrequency);

  // Clamped to [0, 1]; 1 turns suppression off, 0 applies the full correction.
  void SetSuppressionFactor(double factor);
  void SetThreshold(double dB);
  void SetMargin(double dB);
  double GetSuppressionFactor() const { return factor_; }
  double GetThreshold() const;
  double GetMargin() const;
  // Back to factor 1, threshold 25 dB and margin 15 dB; frees the buffers.
  void Clear();

  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  // Throws StreamException when log F0 or alpha cannot be sought or read as far as the spectrum.
  std::size_t Read(std::size_t count, IParameters<double>& frames) override;
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override { return spectrum_.Seek(offset, direction); }
  std::size_t GetPosition() override { return spectrum_.GetPosition(); }

  // Corrects coefficients[0 .. order) of one frame; unvoiced frames and F0 above half the sampling
  // frequency are left alone.
  void Suppress(double* coefficients, double logF0, double alpha);

 private:
  void ReadSide(IRandomAccessParameter<double>& side, std::size_t position, std::size_t count,
                std::vector<double>& values, const char* seek_error, const char* read_error);

  IRandomAccessParameter<double>& spectrum_;
  IRandomAccessParameter<double>& log_f0_;
  IRandomAccessParameter<double>& alpha_;
  std::size_t order_;
  std::size_t half_sampling_frequency_;
  double factor_ = 1.0;
  double threshold_;  // nepers
  double margin_;     // nepers
  std::vector<double> first_cosines_;
  std::vector<double> second_cosines_;
  std::vector<double> log_f0_values_;
  std::vector<double> alpha_values_;
};

}  // namespace dwsinger2

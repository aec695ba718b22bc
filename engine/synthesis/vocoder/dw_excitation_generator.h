#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/parameters/dw_parameter.h"
#include "engine/synthesis/vocoder/dw_excitation.h"
#include "engine/synthesis/vocoder/dw_mixed_excitation.h"

namespace dwsinger2 {

// Turns frames of log F0 and band aperiodicity into frames of excitation samples through one
// excitation source. The block's vector length is the frame length in samples; positions count frames.
// The log F0 and BAP stages are kept at one position. Owns the source, not the stages.
class ExcitationGenerator : public IRandomAccessParameter<double> {
 public:
  enum ExcitationType : std::int32_t {
    SIMPLE = 0,
    MIXED = 1,
    FAST_MIXED = 2,
    MLSA_FILTER_BASED_MIXED = 3,
  };

  // Throws std::logic_error for a type outside the list above.
  ExcitationGenerator(IRandomAccessParameter<double>& log_f0, IRandomAccessParameter<double>& bap,
                      unsigned long sampling_frequency, ExcitationType type, bool soft_bands,
                      MixedExcitation::RandomAlgorithm algorithm, unsigned long bap_dimension);

  void SetWeights(double pulse, double voiced_noise, double unvoiced_noise);
  void SetBapThreshold(const std::vector<double>& thresholds);
  void SetBapSigmoidGain(const std::vector<double>& gains);
  // Restarts the source (pitch glide, noise, filters); called on a jump to a new position.
  void Reset();

  // Opens log F0, then BAP; false at the first refusal.
  bool Open(const ILabelWithTime& label) override;
  void Close() override;
  std::size_t Read(std::size_t frames, IParameters<double>& out) override;
  // Leaves the source's state as it is.
  std::size_t Seek(int offset, std::ios_base::seekdir direction) override;
  std::size_t GetPosition() override;

 private:
  double Period(double log_f0) const;

  std::unique_ptr<IExcitation> source_;
  IRandomAccessParameter<double>& log_f0_;
  IRandomAccessParameter<double>& bap_;
  std::uint64_t sampling_frequency_;
  std::uint64_t bap_dimension_;
  double longest_period_;
  double shortest_period_;
  const ILabelWithTime* label_ = nullptr;
  std::size_t position_ = 0;
  std::vector<double> log_f0_buffer_;
  std::vector<double> bap_buffer_;
};

}  // namespace dwsinger2

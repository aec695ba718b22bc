#pragma once

#include <array>
#include <cstddef>

#include "engine/synthesis/vocoder/dw_mixed_excitation.h"

namespace dwsinger2 {

// A two-band mixed excitation split at pi / 4: BAP values 0 and 6 decide, against the fixed thresholds
// 0.4 and 0.9, whether the low and the high band carry the pulse or the noise, through 31-tap filters.
// Weights and the stored thresholds play no part.
class FastMixedExcitation : public MixedExcitation {
 public:
  static constexpr std::size_t FILTER_LENGTH = 31;
  using Filter = std::array<double, FILTER_LENGTH>;
  static const Filter FILTER_COEFFICIENT_LOW;
  static const Filter FILTER_COEFFICIENT_HIGH;

  explicit FastMixedExcitation(RandomAlgorithm algorithm);

  // Any dimension above 6.
  bool CheckNumFilters(std::size_t bap_dimension) const override;
  void ExciteVoicedFrame(double noise, double pulse, const double* bap) override;
  void ExciteUnvoicedFrame(double noise) override;
};

}  // namespace dwsinger2

/*
 * Chooses pulse or noise for each of two bands and adds the filtered sum to the ring kept by the
 * base class, skipping the filters when both bands choose alike.
 */
#include "engine/synthesis/vocoder/dw_fast_mixed_excitation.h"

namespace dwsinger2 {

namespace {

// Tap 15 of 31, the delay of the symmetric filters; unfiltered samples are added there to stay
// aligned with filtered ones.
constexpr std::size_t CENTRE = FastMixedExcitation::FILTER_LENGTH / 2;
constexpr std::size_t HIGH_BAND_BAP = 6;
// The thresholds are compared in single precision.
constexpr double LOW_THRESHOLD = static_cast<double>(0.4f);
// Widened from float, this lies just below 0.9, so a double BAP of 0.9 passes the strict
// comparison; 0.4f lies just above 0.4, so 0.4 does not.
constexpr double HIGH_THRESHOLD = static_cast<double>(0.9f);

// A symmetric filter from its taps 0 .. 15.
constexpr FastMixedExcitation::Filter Mirror(const std::array<double, CENTRE + 1>& half) {
  FastMixedExcitation::Filter filter{};
  // Fills both ends at once; at k = 15 both indices meet on the centre tap.
  for (std::size_t k = 0; k <= CENTRE; ++k) filter[k] = filter[FastMixedExcitation::FILTER_LENGTH - 1 - k] = half[k];
  return filter;
}

}  // namespace

const FastMixedExcitation::Filter FastMixedExcitation::FILTER_COEFFICIENT_LOW =
    Mirror({-0.0055231, -0.00983208, -0.0087294, -0.00042811, 0.01195534, 0.0207699, 0.0177785, 0, -0.02604947,
            -0.04502049, -0.03915007, 0.00219803, 0.07492151, 0.15919616, 0.22659094, 0.25231954});
const FastMixedExcitation::Filter FastMixedExcitation::FILTER_COEFFICIENT_HIGH =
    Mirror({0.00554149, 0.00998476, 0.00856805, 0, -0.01267517, -0.02199113, -0.01841647, 0, 0.02698425, 0.0476676,
            0.0415073, 0, -0.07353666, -0.1616683, -0.22734513, 0.76470563});

FastMixedExcitation::FastMixedExcitation(RandomAlgorithm algorithm) : MixedExcitation(false, algorithm, FILTER_LENGTH) {}

// ExciteVoicedFrame() reads bap[6], so at least 7 values are needed.
bool FastMixedExcitation::CheckNumFilters(std::size_t bap_dimension) const { return bap_dimension > HIGH_BAND_BAP; }

void FastMixedExcitation::ExciteVoicedFrame(double noise, double pulse, const double* bap) {
  const bool low_voiced = bap[0] > LOW_THRESHOLD;
  const bool high_voiced = bap[HIGH_BAND_BAP] > HIGH_THRESHOLD;
  // The two filters nearly add up to a single centre tap: 0.2523 + 0.7647 is about 1.017, while
  // the taps beside it, 0.2266 and -0.2273, almost cancel. One signal in both bands can therefore
  // go in directly.
  if (low_voiced == high_voiced) {
    AddToRing(CENTRE, low_voiced ? pulse : noise);
    return;
  }
  const double low = low_voiced ? pulse : noise;
  const double high = low_voiced ? noise : pulse;
  for (std::size_t k = 0; k < FILTER_LENGTH; ++k)
    AddToRing(k, low * FILTER_COEFFICIENT_LOW[k] + high * FILTER_COEFFICIENT_HIGH[k]);
}

void FastMixedExcitation::ExciteUnvoicedFrame(double noise) { AddToRing(CENTRE, noise); }

}  // namespace dwsinger2

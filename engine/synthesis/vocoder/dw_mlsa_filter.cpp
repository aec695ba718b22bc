/*
 * Filters samples with the exponential of a mel-cepstrum, approximated by a ratio of polynomials
 * whose order is adjustable. StartOfFrame converts the cepstrum and starts a glide; the block
 * Apply runs the single-sample Apply and then steps the coefficients, so callers of the
 * single-sample form get no glide. Coefficients and delay line share one allocation that Reset
 * empties, and a frame must be held before filtering.
 */
#include "engine/synthesis/vocoder/dw_mlsa_filter.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/synthesis/vocoder/dw_cepstrum.h"

namespace dwsinger2 {

namespace {

constexpr std::size_t MIN_PADE_ORDER = 4;
constexpr std::size_t MAX_PADE_ORDER = 7;

// Padé coefficients r_0 .. r_pd of the exponential, per order; orders below 4 are never used.
constexpr std::array<double, 1> PADE0 = {1.0};
constexpr std::array<double, 2> PADE1 = {1.0, 0.0};
constexpr std::array<double, 3> PADE2 = {1.0, 0.0, 0.0};
constexpr std::array<double, 4> PADE3 = {1.0, 0.0, 0.0, 0.0};
constexpr std::array<double, 5> PADE4 = {1.0, 0.4999273, 0.1067005, 0.01170221, 0.0005656279};
constexpr std::array<double, 6> PADE5 = {1.0, 0.4999391, 0.1107098, 0.01369984, 0.0009564853, 0.00003041721};
constexpr std::array<double, 7> PADE6 = {1.0, 0.499962892438014, 0.11330188501344, 0.014990477313604,
                                         0.001229199693052, 0.000059608811847, 0.000001343163774};
constexpr std::array<double, 8> PADE7 = {1.0, 0.499969087072637, 0.11507703309046, 0.015876603489178,
                                         0.001424479579072, 0.000083492347365, 0.000002972456979,
                                         0.000000049755937};
constexpr std::array<const double*, 8> PADE_LIST = {PADE0.data(), PADE1.data(), PADE2.data(), PADE3.data(),
                                                    PADE4.data(), PADE5.data(), PADE6.data(), PADE7.data()};

}  // namespace

MlsaFilter::MlsaFilter(std::size_t coefficient_count) : count_(coefficient_count) { ReserveState(); }

void MlsaFilter::ReserveState() {
  // Reserving up front lets the Allocate in StartOfFrame reuse this capacity instead of
  // allocating.
  if (count_ > 0) coefficients_.Reserve(count_, DelayLength());
}

void MlsaFilter::SetPadeOrder(std::size_t order) {
  const std::size_t clamped = std::clamp(order, MIN_PADE_ORDER, MAX_PADE_ORDER);
  // An unchanged order must return here, since the Reset below would drop the running frame.
  if (clamped == pade_order_) return;
  pade_order_ = clamped;
  // The delay line's length follows the order: a held frame starts over with a line of the new length.
  Reset();
  ReserveState();
}

void MlsaFilter::SetAlpha(double alpha) {
  const double clamped = std::clamp(alpha, -1.0, 0.6);
  if (clamped == alpha_) return;
  alpha_ = clamped;
  // Kept in step with alpha_ for the all-pass sections: 0.55 gives 0.6975.
  beta_ = 1.0 - clamped * clamped;
}

void MlsaFilter::StartOfFrame(const double* coefficients, std::size_t frame_length, std::size_t offset) {
  const std::size_t order = count_ - 1;
  if (!coefficients_.IsHeld()) {
    coefficients_.Allocate(count_, DelayLength());
    // Current and target are converted from the same values, so the first frame holds still.
    MelCepstrumToMlsaFilter(coefficients, order, alpha_, coefficients_.Current());
  }
  MelCepstrumToMlsaFilter(coefficients, order, alpha_, coefficients_.Target());
  coefficients_.StartGlide(frame_length, offset);
}

void MlsaFilter::Apply(std::size_t count, double* samples) {
  for (std::size_t s = 0; s < count; ++s) {
    samples[s] = Apply(samples[s]);
    coefficients_.Step();
  }
}

double MlsaFilter::Apply(double x) {
  const std::size_t order = count_ - 1;
  const std::size_t pd = pade_order_;
  const double* r = PADE_LIST[pd];
  const double* b = coefficients_.Current();
  // Order 0 has no b_1: the filter is its gain alone.
  const double b1 = order >= 1 ? b[1] : 0.0;
  // Silence skips the exponential, but the stages still run because their delays ring on.
  if (x != 0.0) x *= std::exp(b[0]);

  // First stage: the exponential of b_1's first-order all-pass section.
  double* d1 = coefficients_.Delay();
  double* p1 = d1 + pd + 1;
  double y1 = 0.0;
  // Runs downwards so that p1[i - 1] still holds the previous sample's value when it is read.
  for (std::size_t i = pd; i >= 1; --i) {
    d1[i] = beta_ * p1[i - 1] + alpha_ * d1[i];
    p1[i] = d1[i] * b1;
    const double v = p1[i] * r[i];
    // Alternating signs feed back the denominator P(-F) while y1 gathers the numerator P(F); their
    // ratio approximates exp(F).
    x += (i & 1) ? v : -v;
    y1 += v;
  }
  p1[0] = x;
  y1 += x;

  // Second stage: the exponential of the FIR section over b_2 .. b_M.
  const std::size_t section = order + 2;
  double* sections = d1 + 2 * (pd + 1);
  // The layout takes 3 * (pd + 1) + pd * (order + 2) values, which DelayLength must cover: 119 for
  // pd 4 and order 24.
  double* p2 = sections + pd * section;
  double u = y1;
  double y2 = 0.0;
  for (std::size_t i = pd; i >= 1; --i) {
    double* e = sections + (i - 1) * section;
    e[0] = p2[i - 1];
    e[1] = beta_ * e[0] + alpha_ * e[1];
    double fir = 0.0;
    for (std::size_t j = 2; j <= order; ++j) {
      // Runs upwards on updated lower and old upper neighbours; the extra element at order + 1
      // keeps e[j + 1] inside the section.
      e[j] += alpha_ * (e[j + 1] - e[j - 1]);
      fir += e[j] * b[j];
    }
    // Shifts from the top down so that each value moves before it is overwritten.
    for (std::size_t j = order + 1; j > 1; --j) e[j] = e[j - 1];
    p2[i] = fir;
    const double v = p2[i] * r[i];
    u += (i & 1) ? v : -v;
    y2 += v;
  }
  p2[0] = u;
  y2 += u;
  return y2;
}

void MlsaFilter::EndOfFrame() { coefficients_.Settle(); }

void MlsaFilter::Reset() { coefficients_.Clear(); }

void MlsaFilter::Clear() {
  Reset();
  // Goes through SetAlpha so that beta_ follows.
  SetAlpha(0.55);
}

std::vector<double> MlsaFilter::CurrentCoefficients() const { return coefficients_.CurrentCopy(); }

}  // namespace dwsinger2

/*
 * Turns frames of a gain and line spectral frequencies into recursive filter coefficients and runs
 * samples through a cascade of identical stages. StartOfFrame converts a frame by way of linear
 * prediction coefficients and a mel-generalized cepstrum, then sets up a glide towards the result.
 * Apply filters sample by sample while the coefficients move, and EndOfFrame lands them on their
 * target. The delay line lives beside the coefficients and survives from frame to frame until
 * Reset drops both, so StartOfFrame has to come before Apply.
 */
#include "engine/synthesis/vocoder/dw_lsp_filter.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/synthesis/vocoder/dw_cepstrum.h"
#include "engine/synthesis/vocoder/dw_lsp_filter_internal.h"

namespace dwsinger2 {

namespace {

constexpr std::size_t MAX_STABILITY_PASSES = 4;

// Gain normalisation of a generalized cepstrum v[0 .. order] and its inverse.
void NormaliseGain(double* v, std::size_t order, double gamma) {
  // Gamma 0 is the limit case in which the power below becomes an exponential; 1 / gamma would
  // divide by zero.
  if (gamma == 0.0) {
    v[0] = std::exp(v[0]);
    return;
  }
  // With gamma -0.5 and v[0] = 1, k is 0.5 and the gain 0.5^-2 = 4; DenormaliseGain takes 4 back
  // to k = 0.5 and v[0] = 1.
  const double k = 1.0 + gamma * v[0];
  for (std::size_t i = 1; i <= order; ++i) v[i] /= k;
  v[0] = std::pow(k, 1.0 / gamma);
}

void DenormaliseGain(double* v, std::size_t order, double gamma) {
  if (gamma == 0.0) {
    v[0] = std::log(v[0]);
    return;
  }
  const double k = std::pow(v[0], gamma);
  for (std::size_t i = 1; i <= order; ++i) v[i] *= k;
  v[0] = (k - 1.0) / gamma;
}

// Generalized cepstrum of gamma1 u[0 .. input_order] into gamma2 w[0 .. output_order]; u and w differ.
void ConvertGeneralizedCepstrum(const double* u, std::size_t input_order, double gamma1, double* w,
                                std::size_t output_order, double gamma2) {
  w[0] = u[0];
  for (std::size_t i = 1; i <= output_order; ++i) {
    double sum1 = 0.0;
    double sum2 = 0.0;
    // Reads only w values below i, which are already final, and the original u[k], which is why u
    // and w must not overlap. With equal gammas the two sums cancel and w repeats u.
    for (std::size_t k = 1; k <= std::min(input_order, i - 1); ++k) {
      const double t = u[k] * w[i - k];
      sum1 += static_cast<double>(k) * t;
      sum2 += static_cast<double>(i - k) * t;
    }
    w[i] = (i <= input_order ? u[i] : 0.0) + (gamma2 * sum1 - gamma1 * sum2) / static_cast<double>(i);
  }
}

}  // namespace

namespace detail {

void CheckLspStability(double* lsp, std::size_t order) {
  if (order == 0) return;
  // For order 9 the minimum distance is pi / 100, about 0.0314 radians.
  const double delta = 0.1 * std::numbers::pi / static_cast<double>(order + 1);
  for (std::size_t pass = 0; pass < MAX_STABILITY_PASSES; ++pass) {
    bool changed = false;
    for (std::size_t j = 1; j < order; ++j) {
      const double gap = lsp[j + 1] - lsp[j];
      if (gap < delta) {
        // Both neighbours move by half the shortfall, so the pair keeps its midpoint and ends
        // exactly delta apart. Crossed frequencies have a negative gap and are pulled back into
        // order the same way.
        const double shift = 0.5 * (delta - gap);
        lsp[j] -= shift;
        lsp[j + 1] += shift;
        changed = true;
      }
    }
    if (lsp[1] < delta) {
      lsp[1] = delta;
      changed = true;
    }
    if (lsp[order] > std::numbers::pi - delta) {
      lsp[order] = std::numbers::pi - delta;
      changed = true;
    }
    // Moving one pair can narrow the gap beside it, so passes repeat until one changes nothing or
    // the limit is reached.
    if (!changed) break;
  }
}

}  // namespace detail

// The work area holds the frequencies and the factors p and q (2 * order values together), then
// three rows of h1 + 1 and three of h2 + 1 values, which makes 5 * order + 6.
LspFilter::LspToLpcTransformer::LspToLpcTransformer(std::size_t order)
    : order_(order),
      odd_(order % 2 == 1),
      sum_factors_((order + 1) / 2),
      difference_factors_(order / 2),
      work_(5 * order + 6, 0.0) {}

// Feeds a unit impulse through two chains of second-order sections, one per polynomial, and reads
// lpc[k] as half the sum of their outputs at step k. For order 1 this gives lpc[1] = -cos(lsp[0]).
void LspFilter::LspToLpcTransformer::Transform(const double* lsp, double* lpc) {
  const std::size_t h1 = sum_factors_;
  const std::size_t h2 = difference_factors_;
  double* frequencies = work_.data();
  double* p = frequencies + order_;
  double* q = p + h1;
  double* a0 = q + h2;
  double* a1 = a0 + h1 + 1;
  double* a2 = a1 + h1 + 1;
  double* b0 = a2 + h1 + 1;
  double* b1 = b0 + h2 + 1;
  double* b2 = b1 + h2 + 1;
  std::copy(lsp, lsp + order_, frequencies);
  // The section memories must start at zero, or the previous frame's response would leak into this
  // one.
  std::fill(a0, work_.data() + work_.size(), 0.0);
  for (std::size_t i = 0; i < h1; ++i) p[i] = -2.0 * std::cos(frequencies[2 * i]);
  for (std::size_t i = 0; i < h2; ++i) q[i] = -2.0 * std::cos(frequencies[2 * i + 1]);

  double x = 1.0;
  double x1 = 0.0;
  double x2 = 0.0;
  lpc[0] = 1.0;
  for (std::size_t k = 0; k <= order_; ++k) {
    // An odd order puts the factor 1 - z^-2 before the difference chain; an even order puts 1 +
    // z^-1 before the sum chain and 1 - z^-1 before the difference chain.
    if (odd_) {
      a0[0] = x;
      b0[0] = x - x2;
      x2 = x1;
      x1 = x;
    } else {
      a0[0] = x + x1;
      b0[0] = x - x1;
      x1 = x;
    }
    for (std::size_t i = 0; i < h1; ++i) {
      a0[i + 1] = a0[i] + p[i] * a1[i] + a2[i];
      a2[i] = a1[i];
      a1[i] = a0[i];
    }
    for (std::size_t i = 0; i < h2; ++i) {
      b0[i + 1] = b0[i] + q[i] * b1[i] + b2[i];
      b2[i] = b1[i];
      b1[i] = b0[i];
    }
    if (k > 0) lpc[k] = 0.5 * (a0[h1] + b0[h2]);
    // The impulse lasts one step; later steps read out the response.
    x = 0.0;
  }
}

LspFilter::LspFilter(std::size_t coefficient_count, std::size_t stages, double gamma, bool log_gain)
    : count_(coefficient_count), stages_(stages), gamma_(gamma), log_gain_(log_gain) {
  if (stages == 0) throw std::logic_error("LSP vocoder doesn't allow stage is zero.");
  if (count_ > 1) transformer_.emplace_back(count_ - 1);
}

// Apply uses the new alpha at once, while a target keeps the alpha it was converted with, so set
// it before StartOfFrame.
void LspFilter::SetAlpha(double alpha) { alpha_ = std::clamp(alpha, -1.0, 0.6); }

void LspFilter::TransformLspToMgc(const double* lsp, double* mgc) {
  const std::size_t order = count_ - 1;
  work1_.assign(count_, 0.0);
  double* a = work1_.data();
  if (order > 0) transformer_.front().Transform(lsp + 1, a);
  const double gain = log_gain_ ? std::exp(lsp[0]) : lsp[0];
  // Overwrites the leading 1 from Transform; with order 0 the gain is the only element.
  a[0] = gain;
  DenormaliseGain(a, order, gamma_);
  // When gamma is -1 / stages this equals dividing by gamma, so that 1 + gamma * c reproduces the
  // prediction polynomial.
  for (std::size_t i = 1; i <= order; ++i) a[i] *= -static_cast<double>(stages_);
  TransformFrequencyAndGeneralizedCepstral(a, order, alpha_, gamma_, mgc, order, alpha_, gamma_);
}

void LspFilter::TransformFrequencyAndGeneralizedCepstral(const double* u, std::size_t input_order, double alpha1,
                                                         double gamma1, double* w, std::size_t output_order,
                                                         double alpha2, double gamma2) {
  // The single warp that leads from alpha1 to alpha2: 0 to 0.55 gives 0.55, and equal values give
  // 0, which needs no warping.
  const double alpha = (alpha2 - alpha1) / (1.0 - alpha1 * alpha2);
  std::vector<double> source;
  std::size_t source_order = input_order;
  if (alpha == 0.0) {
    // A copy, because NormaliseGain works in place and u belongs to the caller.
    source.assign(u, u + input_order + 1);
  } else {
    source.resize(output_order + 1);
    TransformFrequency(u, input_order, alpha, source.data(), output_order, work2_);
    source_order = output_order;
  }
  NormaliseGain(source.data(), source_order, gamma1);
  ConvertGeneralizedCepstrum(source.data(), source_order, gamma1, w, output_order, gamma2);
  DenormaliseGain(w, output_order, gamma2);
}

void LspFilter::ConvertFrame(double* b) {
  const std::size_t order = count_ - 1;
  TransformLspToMgc(lsp_.data(), b);
  MelCepstrumToMlsaFilter(b, order, alpha_, b);
  NormaliseGain(b, order, gamma_);
  // Folding gamma in here spares Apply a multiplication per tap and stage.
  for (std::size_t i = 1; i <= order; ++i) b[i] *= gamma_;
}

void LspFilter::StartOfFrame(const double* coefficients, std::size_t frame_length, std::size_t offset) {
  lsp_.assign(coefficients, coefficients + count_);
  lsp_[0] = std::clamp(lsp_[0], -5.0, 10.0);
  // The first frame has nothing to glide from, so it fills the current coefficients itself instead
  // of rising from zeros.
  if (!coefficients_.IsHeld()) {
    coefficients_.Allocate(count_, stages_ * count_);
    ConvertFrame(coefficients_.Current());
  }
  detail::CheckLspStability(lsp_.data(), count_ - 1);
  ConvertFrame(coefficients_.Target());
  coefficients_.StartGlide(frame_length, offset);
}

void LspFilter::Apply(std::size_t count, double* samples) {
  const std::size_t order = count_ - 1;
  const double beta = 1.0 - alpha_ * alpha_;
  for (std::size_t s = 0; s < count; ++s) {
    const double* b = coefficients_.Current();
    // Order 0 has no b_1: the filter is its gain alone.
    const double b1 = order >= 1 ? b[1] : 0.0;
    double x = samples[s] * b[0];
    for (std::size_t stage = 0; stage < stages_; ++stage) {
      double* e = coefficients_.Delay() + stage * count_;
      double y = e[0] * b1;
      // Must run upwards: each tap needs its lower neighbour already updated and its upper
      // neighbour still old. With alpha 0 the taps are plain past outputs, and the stage computes
      // x - b1 * x[n-1] - b2 * x[n-2] and so on.
      for (std::size_t i = 1; i < order; ++i) {
        e[i] += alpha_ * (e[i + 1] - e[i - 1]);
        y += e[i] * b[i + 1];
      }
      x -= y;
      // Shifts from the top down so that no value is overwritten before it is moved; e[0] comes
      // last because e[1] takes its old value.
      for (std::size_t i = order; i >= 1; --i) e[i] = e[i - 1];
      e[0] = alpha_ * e[0] + beta * x;
    }
    samples[s] = x;
    // Steps after the sample is filtered, so a frame's first sample uses the starting
    // coefficients.
    coefficients_.Step();
  }
}

void LspFilter::EndOfFrame() { coefficients_.Settle(); }

void LspFilter::Reset() { coefficients_.Clear(); }

void LspFilter::Clear() {
  Reset();
  alpha_ = 0.55;
  work1_.clear();
}

std::vector<double> LspFilter::CurrentCoefficients() const { return coefficients_.CurrentCopy(); }

}  // namespace dwsinger2

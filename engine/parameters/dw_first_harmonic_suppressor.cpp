/*
 * Lowers the first harmonic of spectrum frames, given as cosine coefficients on a warped frequency
 * axis, when it stands too far above the second. Read pulls frames from the spectrum, then brings
 * the log F0 and alpha streams to the same position and hands each frame with its two values to
 * Suppress, which edits the coefficients in place. Levels are compared in nepers, while the
 * setters and getters speak decibels. A factor of 1 leaves frames as they are, and 0 suppresses
 * most.
 */
#include "engine/parameters/dw_first_harmonic_suppressor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/foundation/dw_stream.h"
#include "engine/parameters/dw_vector_parameter_wrapper.h"

namespace dwsinger2 {

namespace {

constexpr double DB_PER_NEPER = 8.685889638065035;
constexpr double DEFAULT_THRESHOLD_DB = 25.0;
constexpr double DEFAULT_MARGIN_DB = 15.0;

// Negative settings become 0; 25 dB gives about 2.88 nepers.
double ToNepers(double dB) { return std::max(0.0, dB / DB_PER_NEPER); }

// Frequency ω moved by the first-order all-pass warping with constant a.
double Warp(double omega, double a) {
  if (a == 0.0) return omega;
  return omega + 2.0 * std::atan(a * std::sin(omega) / (1.0 - a * std::cos(omega)));
}

// table[i] = cos(i w) by the Chebyshev recurrence.
void FillCosines(std::vector<double>& table, double w) {
  const double c = std::cos(w);
  for (std::size_t i = 0; i < table.size(); ++i)
    table[i] = i == 0 ? 1.0 : (i == 1 ? c : 2.0 * c * table[i - 1] - table[i - 2]);
}

}  // namespace

FirstHarmonicSuppressor::FirstHarmonicSuppressor(IRandomAccessParameter<double>& spectrum,
                                                 IRandomAccessParameter<double>& logF0,
                                                 IRandomAccessParameter<double>& alpha, std::size_t order,
                                                 std::size_t samplingFrequency)
    : spectrum_(spectrum),
      log_f0_(logF0),
      alpha_(alpha),
      order_(order),
      half_sampling_frequency_(samplingFrequency / 2),
      threshold_(ToNepers(DEFAULT_THRESHOLD_DB)),
      margin_(ToNepers(DEFAULT_MARGIN_DB)),
      first_cosines_(order),
      second_cosines_(order) {}

void FirstHarmonicSuppressor::SetSuppressionFactor(double factor) { factor_ = std::clamp(factor, 0.0, 1.0); }
void FirstHarmonicSuppressor::SetThreshold(double dB) { threshold_ = ToNepers(dB); }
void FirstHarmonicSuppressor::SetMargin(double dB) { margin_ = ToNepers(dB); }
double FirstHarmonicSuppressor::GetThreshold() const { return threshold_ * DB_PER_NEPER; }
double FirstHarmonicSuppressor::GetMargin() const { return margin_ * DB_PER_NEPER; }

void FirstHarmonicSuppressor::Clear() {
  factor_ = 1.0;
  threshold_ = ToNepers(DEFAULT_THRESHOLD_DB);
  margin_ = ToNepers(DEFAULT_MARGIN_DB);
  log_f0_values_ = {};
  alpha_values_ = {};
}

bool FirstHarmonicSuppressor::Open(const ILabelWithTime& label) {
  return spectrum_.Open(label) && log_f0_.Open(label) && alpha_.Open(label);
}

void FirstHarmonicSuppressor::Close() {
  spectrum_.Close();
  log_f0_.Close();
  alpha_.Close();
}

void FirstHarmonicSuppressor::ReadSide(IRandomAccessParameter<double>& side, std::size_t position, std::size_t count,
                                       std::vector<double>& values, const char* seek_error,
                                       const char* read_error) {
  // The side streams are sought on each call because Read leaves them alone while the factor is 1,
  // so they may lag behind the spectrum.
  if (side.Seek(static_cast<int>(position), std::ios_base::beg) != position) throw StreamException(seek_error);
  values.resize(count);
  VectorParameterWrapper<double> wrapper(values.data(), 1);
  if (side.Read(count, wrapper) < count) throw StreamException(read_error);
}

std::size_t FirstHarmonicSuppressor::Read(std::size_t count, IParameters<double>& frames) {
  if (count == 0) return 0;
  // Taken before the read, which moves the spectrum on; the side streams must start at this same
  // frame.
  const std::size_t position = spectrum_.GetPosition();
  const std::size_t n = spectrum_.Read(count, frames);
  if (n == 0) return 0;
  // With a single coefficient both harmonics evaluate to the same level, so the excess could never
  // pass a threshold of 0 or more.
  if (factor_ == 1.0 || order_ == 1) return n;
  ReadSide(log_f0_, position, n, log_f0_values_, "Failed to seek lf0 generator.",
           "Failed to suppress first harmonic. Failed to read lf0.");
  ReadSide(alpha_, position, n, alpha_values_, "Failed to seek alpha generator.",
           "Failed to suppress first harmonic. Failed to read alpha.");
  // Frames shorter than the order cannot be processed and pass unchanged.
  if (frames.GetParameterVectorLength() < order_) return n;
  for (std::size_t k = 0; k < n; ++k) Suppress(frames.FrameParameterVector(k), log_f0_values_[k], alpha_values_[k]);
  return n;
}

void FirstHarmonicSuppressor::Suppress(double* coefficients, double logF0, double alpha) {
  // A frame without an F0 value has no harmonic to lower and stays unchanged.
  if (logF0 == SYNTHESIZER_NO_DATA || order_ == 0) return;
  const double f0 = std::exp(logF0);
  const double half = static_cast<double>(half_sampling_frequency_);
  if (f0 > half) return;
  // Radians per sample: an F0 at half the sampling frequency gives pi.
  const double omega = std::numbers::pi * f0 / half;
  const double omega1 = Warp(omega, alpha);
  const double omega2 = Warp(2.0 * omega, alpha);
  FillCosines(first_cosines_, omega1);
  FillCosines(second_cosines_, omega2);
  // The cosine series evaluated at the two warped frequencies gives the level of each harmonic.
  double a1 = 0.0;
  double a2 = 0.0;
  for (std::size_t i = 0; i < order_; ++i) {
    a1 += coefficients[i] * first_cosines_[i];
    a2 += coefficients[i] * second_cosines_[i];
  }
  const double excess = a1 - a2 - threshold_;
  // Also refuses a NaN excess, which would make the range below undefined.
  if (!(excess > 0.0)) return;
  // Keeps the indices i with i * omega1 up to pi, half a cosine period: for omega1 = 0.5, pi / 0.5
  // is 6.28, so 7 coefficients, 0 to 6, are changed.
  const double reach = std::floor(std::numbers::pi / omega1) + 1.0;
  const std::size_t count = reach >= static_cast<double>(order_) ? order_ : static_cast<std::size_t>(reach);
  // The gain rises linearly across the margin, so suppression sets in without a jump: with factor
  // 0.4 and margin 2, an excess of 1 gives 0.3 and one of 2 or more gives 0.6. A margin of 0 never
  // reaches the division, since the excess is positive here.
  const double gain = excess < margin_ ? (1.0 - factor_) * excess / margin_ : 1.0 - factor_;
  // Over that half period the squared cosines sum to roughly pi / (2 * omega1), so this scale
  // lowers the level at omega1 by about gain * a1.
  const double k = -2.0 * gain * a1 * omega1 / std::numbers::pi;
  for (std::size_t i = 0; i < count; ++i) coefficients[i] += k * (i == 0 ? 0.5 : first_cosines_[i]);
}

}  // namespace dwsinger2

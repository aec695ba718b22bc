#include "engine/parameters/dw_spectrum_changer.h"

#include "engine/parameters/dw_spectrum_changer_internal.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace dwsinger2 {

namespace {

constexpr std::size_t L = SpectrumChanger::SPECTRUM_LENGTH;
constexpr double DFT_LENGTH = 2.0 * L;
constexpr double STEP_FLOOR_HZ = 100.0;
constexpr double AVERAGING_FLOOR_HZ = 500.0;

// Cepstrum → half log spectrum (L × M): the cosine transform of the cepstrum mirrored to 4096 points.
Matrix<double> CepstrumToSpectrum(std::size_t m_count) {
  Matrix<double> g(L, m_count);
  for (std::size_t k = 0; k < L; ++k) {
    double* row = g.Row(k);
    row[0] = 1.0;
    for (std::size_t m = 1; m < m_count; ++m) {
      const double kd = static_cast<double>(k);
      row[m] = std::cos(2.0 * std::numbers::pi * kd * static_cast<double>(m) / DFT_LENGTH) +
               std::cos(2.0 * std::numbers::pi * kd * (DFT_LENGTH - static_cast<double>(m)) / DFT_LENGTH);
    }
  }
  return g;
}

// Half log spectrum → cepstrum (M × L), the inverse restricted to M coefficients; bin 2048 takes no part.
Matrix<double> SpectrumToCepstrum(std::size_t m_count) {
  Matrix<double> f(m_count, L);
  for (std::size_t m = 0; m < m_count; ++m) {
    double* row = f.Row(m);
    row[0] = 1.0 / DFT_LENGTH;
    for (std::size_t k = 1; k < L; ++k) {
      const double md = static_cast<double>(m);
      row[k] = (std::cos(2.0 * std::numbers::pi * md * static_cast<double>(k) / DFT_LENGTH) +
                std::cos(2.0 * std::numbers::pi * md * (DFT_LENGTH - static_cast<double>(k)) / DFT_LENGTH)) /
               DFT_LENGTH;
    }
  }
  return f;
}

// x ← A x for the averaging map: rows from `floor` on become r × row + (1 − r) × the mean of those rows.
void ApplyAveraging(Matrix<double>& x, std::size_t floor, double rate) {
  if (floor >= L) return;
  const std::size_t columns = x.GetColumns();
  std::vector<double> mean(columns, 0.0);
  for (std::size_t i = floor; i < L; ++i)
    for (std::size_t c = 0; c < columns; ++c) mean[c] += x.Row(i)[c];
  const double share = (1.0 - rate) / static_cast<double>(L - floor);
  for (std::size_t i = floor; i < L; ++i)
    for (std::size_t c = 0; c < columns; ++c) x.Row(i)[c] = rate * x.Row(i)[c] + share * mean[c];
}

// x ← S x for the step map: every row of a step becomes the mean of the step's rows.
void ApplySteps(Matrix<double>& x, const std::vector<std::size_t>& boundaries) {
  const std::size_t columns = x.GetColumns();
  std::vector<double> mean(columns);
  for (std::size_t s = 0; s < boundaries.size(); ++s) {
    const std::size_t begin = boundaries[s];
    const std::size_t end = s + 1 < boundaries.size() ? boundaries[s + 1] : L;
    if (begin >= end) continue;
    std::fill(mean.begin(), mean.end(), 0.0);
    for (std::size_t i = begin; i < end; ++i)
      for (std::size_t c = 0; c < columns; ++c) mean[c] += x.Row(i)[c];
    const double share = 1.0 / static_cast<double>(end - begin);
    for (std::size_t i = begin; i < end; ++i)
      for (std::size_t c = 0; c < columns; ++c) x.Row(i)[c] = share * mean[c];
  }
}

}  // namespace

namespace detail {

std::size_t WarpedSpectrumBin(double frequency, double samplingFrequency) {
  const double omega = 2.0 * std::numbers::pi * frequency / samplingFrequency;
  double beta = std::atan(0.6975 * std::sin(omega) / (1.3025 * std::cos(omega) - 1.1));
  if (beta < 0.0) beta += std::numbers::pi;
  return static_cast<std::size_t>(std::floor(beta * static_cast<double>(L) / std::numbers::pi + 0.5));
}

std::vector<std::size_t> SpectrumStepBoundaries(std::size_t samplingFrequency, std::size_t steps, bool logScale) {
  std::vector<std::size_t> boundaries;
  if (steps == 0) return boundaries;
  const double fs = static_cast<double>(samplingFrequency);
  const double span = fs / 2.0 - STEP_FLOOR_HZ;
  const double n = static_cast<double>(steps);
  std::size_t boundary = WarpedSpectrumBin(STEP_FLOOR_HZ, fs);
  // Boundaries grow by at least one bin, so at most L + 1 of them lie below L; the rest are empty steps.
  for (std::size_t i = 0; i < steps && boundary < L; ++i) {
    if (i > 0) {
      const double id = static_cast<double>(i);
      const double f = logScale ? std::exp(id * std::log(span) / n) + STEP_FLOOR_HZ : id * span / n + STEP_FLOOR_HZ;
      boundary = std::max(boundary + 1, WarpedSpectrumBin(f, fs));
      if (boundary >= L) break;
    }
    boundaries.push_back(boundary);
  }
  return boundaries;
}

}  // namespace detail

SpectrumChanger::SpectrumChanger(IRandomAccessParameter<double>& upstream, std::size_t vectorLength,
                                 std::size_t samplingFrequency, std::size_t steps, bool logScaleSteps,
                                 double averagingRate)
    : upstream_(upstream), vector_length_(vectorLength) {
  if (vectorLength == 0) throw std::invalid_argument("SpectrumChanger() Vector length is zero.");
  work_.resize(vectorLength);
  const double rate = averagingRate <= 0.0 ? 0.0 : std::min(1.0, averagingRate);
  if (steps == 0 && rate == 1.0) return;

  // K = F × P × G with P = S, S × A or A; P is applied to G by its structure, never formed.
  Matrix<double> mapped = CepstrumToSpectrum(vectorLength);
  const double fs = static_cast<double>(samplingFrequency);
  if (rate < 1.0) ApplyAveraging(mapped, detail::WarpedSpectrumBin(AVERAGING_FLOOR_HZ, fs), rate);
  if (steps > 0) ApplySteps(mapped, detail::SpectrumStepBoundaries(samplingFrequency, steps, logScaleSteps));
  change_.SetMultiMat(SpectrumToCepstrum(vectorLength), mapped);
}

std::size_t SpectrumChanger::Read(std::size_t count, IParameters<double>& frames) {
  const std::size_t n = upstream_.Read(count, frames);
  if (n == 0) return 0;
  if (change_.GetRows() == 0) return n;
  if (frames.GetParameterVectorLength() != vector_length_) return 0;
  for (std::size_t i = 0; i < n; ++i) {
    double* x = frames.FrameParameterVector(i);
    for (std::size_t r = 0; r < vector_length_; ++r) {
      const double* row = change_.Row(r);
      double sum = 0.0;
      for (std::size_t c = 0; c < vector_length_; ++c) sum += row[c] * x[c];
      work_[r] = sum;
    }
    std::copy(work_.begin(), work_.end(), x);
  }
  return n;
}

}  // namespace dwsinger2

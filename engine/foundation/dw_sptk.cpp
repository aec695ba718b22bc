#include "engine/foundation/dw_sptk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <mutex>

// SPTK's header needs FILE and names many short macros; it stays in this file only.
#include <cstdio>
extern "C" {
#include <SPTK.h>
}

// SPTK's FFTs share one sine table, allocated at the first transform and grown when a longer one needs it, that
// SPTK never frees.
extern "C" {
extern double* _sintbl;
extern int maxfftsize;
}

namespace dwsinger2 {

namespace {

// Frees the table when the module goes: a host that unloads a plug-in bundle would otherwise leave it behind
// each time.
[[gnu::destructor]] void FreeSptkSineTable() {
  std::free(_sintbl);
  _sintbl = nullptr;
  maxfftsize = 0;
}

// Guards SPTK's shared FFT tables.
std::mutex& SptkMutex() {
  static std::mutex mutex;
  return mutex;
}

bool IsPowerOfTwoAtLeast(std::size_t length, std::size_t minimum) {
  return length >= minimum && (length & (length - 1)) == 0 && length <= (std::size_t{1} << 30);
}

constexpr int HALF_SPECTRUM_FFT_LENGTH = 256;

}  // namespace

bool IsSptkFftrLength(std::size_t length) { return IsPowerOfTwoAtLeast(length, 8); }

bool SptkFftr(double* x, double* y, std::size_t length) {
  if (!IsSptkFftrLength(length)) return false;
  std::lock_guard<std::mutex> lock(SptkMutex());
  return fftr(x, y, static_cast<int>(length)) == 0;
}

bool SptkIfft(double* x, double* y, std::size_t length) {
  if (!IsPowerOfTwoAtLeast(length, 4)) return false;
  std::lock_guard<std::mutex> lock(SptkMutex());
  return ifft(x, y, static_cast<int>(length)) == 0;
}

bool SptkCepstrumToLogAmplitude(const double* cepstrum, std::size_t order, double* log_amplitude) {
  if (order > SPTK_MAX_HALF_SPECTRUM_ORDER) return false;
  // SPTK takes non-const pointers; it reads the cepstrum only, but a copy keeps the caller's safe.
  std::array<double, SPTK_MAX_HALF_SPECTRUM_ORDER + 1> input{};
  std::copy(cepstrum, cepstrum + order + 1, input.begin());
  std::array<double, HALF_SPECTRUM_FFT_LENGTH> real{};
  std::array<double, HALF_SPECTRUM_FFT_LENGTH> imaginary{};
  {
    std::lock_guard<std::mutex> lock(SptkMutex());
    mgc2sp(input.data(), static_cast<int>(order), 0.0, 0.0, real.data(), imaginary.data(), HALF_SPECTRUM_FFT_LENGTH);
  }
  std::copy(real.begin(), real.begin() + SPTK_HALF_SPECTRUM_BINS, log_amplitude);
  return true;
}

bool SptkPeriodogramToCepstrum(const double* periodogram, std::size_t order, double* cepstrum) {
  if (order > SPTK_MAX_HALF_SPECTRUM_ORDER) return false;
  for (std::size_t k = 0; k < SPTK_HALF_SPECTRUM_BINS; ++k)
    if (!(periodogram[k] > 0.0) || !std::isfinite(periodogram[k])) return false;
  // SPTK reads the full FFT length from its input and mirrors the upper half itself.
  std::array<double, HALF_SPECTRUM_FFT_LENGTH> input{};
  std::copy(periodogram, periodogram + SPTK_HALF_SPECTRUM_BINS, input.begin());
  std::array<double, SPTK_MAX_HALF_SPECTRUM_ORDER + 1> output{};
  int result = 0;
  {
    std::lock_guard<std::mutex> lock(SptkMutex());
    // Periodogram input (type 4), alpha 0, no iterations, no flooring: the starting cepstrum is the answer.
    result = mcep(input.data(), HALF_SPECTRUM_FFT_LENGTH, output.data(), static_cast<int>(order), 0.0, 0, 0, 0.001, 0,
                  0.0, 0.000001, 4);
  }
  // Without iterations SPTK answers "stopped at the maximum iteration count" (-1), which is a result here.
  if (result != 0 && result != -1) return false;
  std::copy(output.begin(), output.begin() + order + 1, cepstrum);
  return true;
}

}  // namespace dwsinger2

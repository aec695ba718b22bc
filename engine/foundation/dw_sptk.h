#pragma once

#include <cstddef>

namespace dwsinger2 {

// Thin, thread-safe calls into SPTK. SPTK's FFTs keep shared tables, so every call here is serialised
// by one lock; lengths are checked before SPTK sees them, so SPTK never prints or exits.

// True for the lengths SptkFftr accepts: a power of two, at least 8.
bool IsSptkFftrLength(std::size_t length);

// Fourier transform of the real sequence x[0 .. length): on return x holds the real parts and y the
// imaginary parts of all `length` bins (y's input is ignored). False, with x and y untouched, for a
// length IsSptkFftrLength refuses.
bool SptkFftr(double* x, double* y, std::size_t length);

// Inverse complex transform of (x, y) in place, scaled by 1 / length. False, with x and y untouched,
// unless the length is a power of two, at least 4.
bool SptkIfft(double* x, double* y, std::size_t length);

// Bins of the 256-point half spectrum the two conversions below work on.
inline constexpr std::size_t SPTK_HALF_SPECTRUM_BINS = 129;
// Highest cepstral order the two conversions below accept.
inline constexpr std::size_t SPTK_MAX_HALF_SPECTRUM_ORDER = 128;

// ln |H| of bins 0 .. 128 of the 256-point spectrum of the cepstrum c[0 .. order] (alpha 0, gamma 0)
// into log_amplitude (129 values). False, with the output untouched, for an order above 128.
bool SptkCepstrumToLogAmplitude(const double* cepstrum, std::size_t order, double* log_amplitude);

// The cepstrum c[0 .. order] of the 256-point periodogram given by its 129 bins 0 .. 128 (alpha 0, no
// iterations: the cepstrum of the log amplitude). False, with the output untouched, for an order above
// 128 or a periodogram value that is not positive and finite (SPTK would exit on it).
bool SptkPeriodogramToCepstrum(const double* periodogram, std::size_t order, double* cepstrum);

}  // namespace dwsinger2

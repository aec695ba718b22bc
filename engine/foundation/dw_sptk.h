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

}  // namespace dwsinger2

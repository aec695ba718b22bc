#pragma once

#include <cmath>
#include <cstddef>
#include <numbers>

// The weight of a fade-in `at` samples into a fade of `length`: a raised cosine whose slope is 0 at both ends, so
// that the fade's corners add no high band; 1 from `length` on. A fade-out weighs 1 minus it.
inline double RaisedCosineRise(double at, std::size_t length) {
  if (at >= static_cast<double>(length)) return 1.0;
  return 0.5 - 0.5 * std::cos(std::numbers::pi * (at + 1.0) / static_cast<double>(length + 1));
}

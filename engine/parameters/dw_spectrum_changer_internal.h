#pragma once

#include <cstddef>
#include <vector>

namespace dwsinger2 {

namespace detail {

// The half-spectrum bin (of 2048) that frequency f maps to under the all-pass warping with alpha 0.55.
std::size_t WarpedSpectrumBin(double frequency, double samplingFrequency);

// The first bins of the changer's steps, clamped to the spectrum length; a step that would begin at or
// beyond it is dropped.
std::vector<std::size_t> SpectrumStepBoundaries(std::size_t samplingFrequency, std::size_t steps, bool logScale);

}  // namespace detail

}  // namespace dwsinger2

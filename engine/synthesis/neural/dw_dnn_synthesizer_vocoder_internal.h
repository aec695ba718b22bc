#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dwsinger2::detail {

// The band aperiodicity width of the classic excitation.
constexpr std::size_t BAND_APERIODICITY_BANDS = 22;

// The "BAP" width among a neural vocoder's features, else the band count; lists of unequal length
// throw SynthesizerException.
std::size_t NeuralVocoderBapDimensions(const std::vector<std::string>& names,
                                       const std::vector<std::uint64_t>& dimensions);

}  // namespace dwsinger2::detail

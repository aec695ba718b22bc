#pragma once

#include <cstdint>

namespace dwsinger2 {

// Source of the vocoder's excitation signal.
enum class ExcitationType : std::int32_t { SIMPLE = 0, MIXED = 1, FAST_MIXED = 2, MLSA_FILTER_BASED_MIXED = 3 };

}  // namespace dwsinger2

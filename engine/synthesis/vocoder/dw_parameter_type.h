#pragma once

#include <cstdint>

namespace dwsinger2 {

// The kinds of parameter a synthesizer reads, sets and unsets per phoneme, state or frame. The
// numbers are fixed: the facade maps public parameter ids onto them.
enum class ParameterType : std::int32_t {
  INTERPOLATION_RATIO = 1,
  TIMING = 2,
  ALPHA = 3,
  C0 = 4,
  LOG_F0 = 5,
  VIBRATO_AMPLITUDE = 6,
  VIBRATO_FREQUENCY = 7,
  LOG_F0_WITH_VIBRATO = 8,
  MGC = 9,
  ORIGINAL_LOG_F0_WITH_VUV = 10,
  ORIGINAL_VIBRATO_WITH_VUV = 11,
  BAP = 12,
  HUSKINESS = 13,
  PITCH_TUNE = 14,
  ORIGINAL_ALPHA = 15,
  ORIGINAL_C0 = 16,
  ORIGINAL_LOG_F0 = 17,
  ORIGINAL_VIBRATO_AMPLITUDE = 18,
  ORIGINAL_VIBRATO_FREQUENCY = 19,
  ORIGINAL_HUSKINESS = 20,
  ORIGINAL_PITCH_TUNE = 21,
};

}  // namespace dwsinger2

#pragma once

#include <array>

namespace SingerConstants {

// The application's voice-language number.
enum VoiceLanguageID : int { JAPANESE = 0, ENGLISH = 1, CHINESE = 2, KOREAN = 3 };

// A note grid of the editor: 1/denominator of a whole note, in clock ticks, possibly a triplet.
struct QuantizationInfo {
  int id;
  int denominator;
  int ticks;
  bool triplet;

  friend bool operator==(const QuantizationInfo&, const QuantizationInfo&) = default;
};

inline constexpr std::array<QuantizationInfo, 10> QUANTIZATION_INFOS = {{
    {1, 1, 3840, false},
    {2, 2, 1920, false},
    {3, 2, 1280, true},
    {4, 4, 960, false},
    {5, 4, 640, true},
    {6, 8, 480, false},
    {7, 8, 320, true},
    {8, 16, 240, false},
    {9, 16, 160, true},
    {10, 32, 120, false},
}};

}  // namespace SingerConstants

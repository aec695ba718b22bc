#pragma once

#include <cstddef>
#include <vector>

namespace dwtest {

// What a listener would judge of a render: per 20 ms frame its mel-cepstrum (SPTK's mcep, order
// SOUND_MCEP_ORDER, 1024-point Blackman frames) and per 5 ms frame SPTK's F0 (RAPT, 0 when unvoiced).
constexpr std::size_t SOUND_MCEP_ORDER = 16;
struct SoundFeatures {
  std::vector<double> mcep;  // SOUND_MCEP_ORDER + 1 values a frame
  std::vector<double> f0;
};
// `samples` on the 16-bit scale at `rate` Hz (8 to 48 kHz).
SoundFeatures AnalyseSound(const std::vector<double>& samples, unsigned long rate);

// How far a render's features lie from a reference's. Spectra are compared on the frames within 40 dB of the
// reference's loudest (the rests are the analysis floor): the mean and the largest mel-cepstral distortion
// (dB over c1 and above) and the largest level change (dB, c0). F0: the share of frames whose voicing differs
// and the largest change in cents where both are voiced, with the share of frames voiced in the reference.
struct SoundDifference {
  double mean_distortion_db = 0.0;
  double largest_distortion_db = 0.0;
  double largest_level_db = 0.0;
  double voicing_flips = 0.0;
  double largest_f0_cents = 0.0;
  double voiced = 0.0;
};
// Throws std::invalid_argument when the two do not have the same frames or no frame is loud.
SoundDifference CompareSound(const SoundFeatures& render, const SoundFeatures& reference);

}  // namespace dwtest

/*
 * Measures a sound with SPTK and reduces two such measurements to a few distances. AnalyseSound
 * produces the features, and CompareSound walks two sets frame by frame, which is why their sizes
 * must agree. Spectral figures come from the reference's louder frames only, voicing and pitch
 * figures from all F0 frames.
 */
#include "tests/support/dw_sound_difference.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

#include "tests/support/dw_sptk_command.h"

namespace dwtest {

SoundFeatures AnalyseSound(const std::vector<double>& samples, unsigned long rate) {
  const SptkCommand sptk;
  const std::string path = sptk.WriteFloats("render.f", samples);
  // mcep's alpha for the rate: about 0.42 at 16 kHz, 0.55 at 48 kHz.
  const double alpha = rate >= 44100 ? 0.55 : rate >= 32000 ? 0.45 : 0.42;
  SoundFeatures features;
  features.mcep = sptk.Run("frame -l 1024 -p " + std::to_string(rate / 50) + " | sptk window -l 1024 | sptk mcep -l 1024 -m " +
                               std::to_string(SOUND_MCEP_ORDER) + " -a " + std::to_string(alpha) + " -e 1e-4",
                           path);
  // The tool takes the rate in kHz and the step in samples: at 16000 Hz these are 16 and 80, a
  // step of 5 ms.
  features.f0 = sptk.Run("pitch -a 1 -s " + std::to_string(static_cast<double>(rate) / 1000.0) + " -p " +
                             std::to_string(rate / 200) + " -L 80 -H 600 -o 1",
                         path);
  return features;
}

SoundDifference CompareSound(const SoundFeatures& render, const SoundFeatures& reference) {
  constexpr std::size_t WIDTH = SOUND_MCEP_ORDER + 1;
  if (render.mcep.size() != reference.mcep.size() || render.f0.size() != reference.f0.size() ||
      reference.mcep.size() % WIDTH != 0 || reference.f0.empty())
    throw std::invalid_argument("CompareSound: the render and the reference do not have the same frames");
  // Turns a natural logarithm of power into dB, about 4.34 per unit. c0 is a logarithm of
  // amplitude, so level differences use twice that, about 8.69.
  constexpr double DB = 10.0 / std::numbers::ln10;
  const std::size_t frames = reference.mcep.size() / WIDTH;
  double loudest = -HUGE_VAL;
  for (std::size_t t = 0; t < frames; ++t) loudest = std::max(loudest, reference.mcep[t * WIDTH]);
  SoundDifference difference;
  std::size_t judged = 0;
  for (std::size_t t = 0; t < frames; ++t) {
    const double* a = render.mcep.data() + t * WIDTH;
    const double* b = reference.mcep.data() + t * WIDTH;
    // The reference alone picks the frames, so different renders are judged on the same ones. 40
    // dB corresponds to a c0 about 4.6 below the loudest.
    if (2.0 * DB * (loudest - b[0]) > 40.0) continue;
    ++judged;
    double squares = 0.0;
    // Starting at 1 keeps loudness out of the distortion; c0 is compared separately below.
    for (std::size_t m = 1; m < WIDTH; ++m) squares += (a[m] - b[m]) * (a[m] - b[m]);
    // A single coefficient off by 0.1 gives 4.34 * sqrt(0.02), about 0.61 dB.
    const double distortion = DB * std::sqrt(2.0 * squares);
    difference.mean_distortion_db += distortion;
    difference.largest_distortion_db = std::max(difference.largest_distortion_db, distortion);
    difference.largest_level_db = std::max(difference.largest_level_db, 2.0 * DB * std::fabs(a[0] - b[0]));
  }
  if (judged == 0) throw std::invalid_argument("CompareSound: the reference has no frame to judge");
  difference.mean_distortion_db /= static_cast<double>(judged);

  std::size_t flips = 0;
  std::size_t voiced = 0;
  for (std::size_t t = 0; t < reference.f0.size(); ++t) {
    const bool render_voiced = render.f0[t] > 0.0;
    const bool reference_voiced = reference.f0[t] > 0.0;
    if (render_voiced != reference_voiced) ++flips;
    if (reference_voiced) ++voiced;
    // Cents takes a logarithm of the ratio, so an unvoiced 0 on either side must not reach it.
    if (render_voiced && reference_voiced)
      difference.largest_f0_cents =
          std::max(difference.largest_f0_cents, std::fabs(Cents(render.f0[t], reference.f0[t])));
  }
  // Both shares are taken of all F0 frames; the size check at the top rules out a division by
  // zero.
  const auto share = [&](std::size_t count) {
    return static_cast<double>(count) / static_cast<double>(reference.f0.size());
  };
  difference.voicing_flips = share(flips);
  difference.voiced = share(voiced);
  return difference;
}

}  // namespace dwtest

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/support/dw_sptk_command.h"
#include "tests/support/dw_sung_song.h"

namespace dwtest {

// Sings ShortSong(notes) twice with the voice that `setup` gives and expects: the song as long as its score,
// finite, loud where it is sung and near silent in the opening rest, each note's median F0 (SPTK's pitch,
// SWIPE') within 50 cents of the written pitch, and the second render bit for bit the first.
inline void ExpectSongFollowsScore(const std::vector<SungNote>& notes, const std::string& english_data,
                                   const SingerSetup& setup) {
  const std::vector<double> samples = RenderSong(ShortSong(notes), english_data, setup);
  EXPECT_NEAR(static_cast<double>(samples.size()), SONG_SECONDS * SONG_RATE, 160.0);
  ASSERT_TRUE(std::all_of(samples.begin(), samples.end(), [](double s) { return std::isfinite(s); }));
  const double pause = Rms(samples, 0.5, 1.5);
  const SptkCommand sptk;
  const std::vector<double> f0 = sptk.Run("pitch -a 1 -s 32 -p 160 -L 80 -H 600 -o 1", samples);
  for (std::size_t n = 0; n < notes.size(); ++n) {
    SCOPED_TRACE(std::string(notes[n].lyric) + " " + notes[n].step + std::to_string(notes[n].octave));
    const double begin = SONG_FIRST_NOTE + SONG_NOTE_SECONDS * static_cast<double>(n);
    EXPECT_GT(Rms(samples, begin + 0.15, begin + 0.4), 30.0 * std::max(pause, 1.0));
    const double median = MedianVoicedF0(f0, begin + 0.15, begin + 0.4, 11);
    ASSERT_GT(median, 0.0) << "too few voiced frames";
    EXPECT_NEAR(1200.0 * std::log2(median / notes[n].hz), 0.0, 50.0);
  }
  EXPECT_EQ(RenderSong(ShortSong(notes), english_data, setup), samples);
}

// The two songs every shipped voice sings: "la" three times with preset pronunciations, and English words
// through the en_US data.
inline const std::vector<SungNote> LA_LA_LA = {
    {"la[l,aa]", "A", 0, 3, 220.0}, {"la[l,aa]", "C", 0, 4, 261.6256}, {"la[l,aa]", "E", 0, 4, 329.6276}};
inline const std::vector<SungNote> SING_A_SONG = {
    {"sing", "G", 0, 3, 195.9977}, {"a", "B", -1, 3, 233.0819}, {"song", "D", 0, 4, 293.6648}};

}  // namespace dwtest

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

constexpr double IN_TUNE_CENTS = 30.0;
constexpr double IN_TUNE_SHORTEST_NOTE = 0.15;  // seconds; shorter notes are mostly transition

// Sings the song once with the voice that `setup` gives and expects: the song as long as its score, finite,
// and each note longer than IN_TUNE_SHORTEST_NOTE with the median F0 (SPTK's pitch) over the middle half of
// its written span within IN_TUNE_CENTS of the written pitch. A quarter of those frames must be voiced: the
// consonants before a short note's vowel may take much of its middle.
inline void ExpectSongInTune(const PitchSong& song, const std::string& english_data, const SingerSetup& setup) {
  const std::vector<double> samples = RenderSong(song.MusicXml(), english_data, setup);
  EXPECT_NEAR(static_cast<double>(samples.size()), song.Seconds() * SONG_RATE, 160.0);
  ASSERT_TRUE(std::all_of(samples.begin(), samples.end(), [](double s) { return std::isfinite(s); }));
  const SptkCommand sptk;
  const std::vector<double> f0 = sptk.Run("pitch -a 1 -s 32 -p 160 -L 80 -H 600 -o 1", samples);
  for (std::size_t n = 0; n < song.notes.size(); ++n) {
    const PitchedNote& note = song.notes[n];
    const double begin = song.NoteStart(n);
    const double length = song.NoteStart(n + 1) - begin;
    if (length <= IN_TUNE_SHORTEST_NOTE) continue;
    SCOPED_TRACE(std::string(song.name) + ", note " + std::to_string(n + 1) + " (" +
                 (note.lyric != nullptr ? note.lyric : "held") + " " + note.step +
                 (note.alter > 0 ? "#" : note.alter < 0 ? "b" : "") + std::to_string(note.octave) + ")");
    const auto middle_frames = static_cast<std::size_t>(length / 2 * 200.0);  // 5 ms frames
    const double median = MedianVoicedF0(f0, begin + length / 4, begin + 3 * length / 4, middle_frames / 4);
    ASSERT_GT(median, 0.0) << "too few voiced frames";
    EXPECT_NEAR(1200.0 * std::log2(median / note.Hz()), 0.0, IN_TUNE_CENTS);
  }
}

// Songs no voice was tuned for: every English vowel in words with voiced and unvoiced consonants, from C3 to
// C5, eighth to whole notes at 120, a legato run of semitones at 70 and octave leaps at 160.
inline const std::vector<PitchSong> PITCH_SONGS = {
    {"vowels at 120", 120,
     {{"hot", "C", 0, 3, 2}, {"cat", "D", 0, 3, 2},
      {"love", "E", 0, 3, 4}, {"saw", "G", 0, 3, 1}, {"now", "A", 0, 3, 1}, {"fly", "C", 0, 4, 2},
      {"bed", "E", 0, 4, 6}, {"bird", "G", 0, 4, 2},
      {"day", "A", 0, 4, 8},
      {"sing", "C", 0, 5, 2}, {"sweet", "B", 0, 4, 2}, {"go", "G", 0, 4, 1}, {"joy", "E", 0, 4, 1},
      {"good", "D", 0, 4, 1}, {"moon", "C", 0, 4, 1}}},
    {"legato semitones at 70", 70,
     {{"ah", "C", 0, 4, 1}, {nullptr, "C", 1, 4, 1}, {nullptr, "D", 0, 4, 1}, {nullptr, "E", -1, 4, 1},
      {"the", "E", 0, 4, 1}, {"cheese", "F", 0, 4, 1}, {"think", "F", 1, 4, 1}, {"then", "G", 0, 4, 1},
      {"zoo", "A", -1, 4, 2}, {"shoe", "G", 0, 4, 2}}},
    {"octave leaps at 160", 160,
     {{"up", "C", 0, 4, 1}, {"high", "C", 0, 5, 1}, {"so", "C", 0, 4, 2},
      {"deep", "C", 0, 3, 2}, {"and", "C", 0, 4, 2}, {"far", "G", 0, 4, 2}, {"tall", "G", 0, 3, 2},
      {"sky", "C", 0, 5, 4}, {"fall", "C", 0, 4, 4}}},
};

// The two songs every shipped voice sings: "la" three times with preset pronunciations, and English words
// through the en_US data.
inline const std::vector<SungNote> LA_LA_LA = {
    {"la[l,aa]", "A", 0, 3, 220.0}, {"la[l,aa]", "C", 0, 4, 261.6256}, {"la[l,aa]", "E", 0, 4, 329.6276}};
inline const std::vector<SungNote> SING_A_SONG = {
    {"sing", "G", 0, 3, 195.9977}, {"a", "B", -1, 3, 233.0819}, {"song", "D", 0, 4, 293.6648}};

}  // namespace dwtest

#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dwsinger2 {
class DWSinger;
}

namespace dwtest {

// A quarter note of a test song: its English lyric (preset pronunciations in brackets allowed), its written
// pitch and that pitch's frequency.
struct SungNote {
  const char* lyric;
  const char* step;
  int alter;
  int octave;
  double hz;
};

constexpr unsigned long SONG_RATE = 32000;
constexpr double SONG_NOTE_SECONDS = 0.5;  // a quarter note at 120
constexpr double SONG_FIRST_NOTE = 2.0;    // after a measure of rest
constexpr double SONG_SECONDS = 4.0;       // two measures of 4/4
constexpr double LONG_SONG_SECONDS = 30.0;

// Two measures of 4/4 at 120 as MusicXML: a measure of rest, then the notes (at most four) and a closing rest
// that fills the second measure.
std::string ShortSong(const std::vector<SungNote>& notes);
// A 30 s song at 120: a measure of rest, then 14 measures of "la" quarter notes up and down a scale.
std::string LongSong();

// A note of a pitch test song: its lyric (null: no lyric, the note holds the syllable before it, legato),
// its written pitch and its length in eighths.
struct PitchedNote {
  const char* lyric;
  const char* step;
  int alter;
  int octave;
  int eighths;

  // The written pitch in Hz, equal temperament with A4 at 440 Hz.
  double Hz() const;
};

// A song in 4/4 at `tempo` quarters a minute: a half rest, the notes, and a rest closing the last measure.
// No note may cross a bar line.
struct PitchSong {
  static constexpr int OPENING_REST_EIGHTHS = 4;
  static constexpr int EIGHTHS_PER_MEASURE = 8;

  const char* name;
  int tempo;
  std::vector<PitchedNote> notes;

  double EighthSeconds() const;
  // The eighths from the start of the song to note `n`.
  int EighthsBefore(std::size_t n) const;
  // Where note `n` starts, in seconds from the start of the song; NoteStart(notes.size()) is where the last ends.
  double NoteStart(std::size_t n) const;
  // The whole song with its closing rest.
  double Seconds() const;
  // The song as MusicXML; throws std::invalid_argument when a note crosses a bar line.
  std::string MusicXml() const;
};

// Gives the singer its voice: answers the status of DWSinger::Initialize.
using SingerSetup = std::function<unsigned long(dwsinger2::DWSinger&)>;

// Readies `singer` to sing the MusicXML song: the score is analysed with the en_US data of the folder, the
// singer set up, given the output rate SONG_RATE and the score. Throws std::runtime_error naming the step that
// failed.
void PrepareSong(dwsinger2::DWSinger& singer, const std::string& musicxml, const std::string& english_data,
                 const SingerSetup& setup);
// Sings the prepared song synchronously into a sample buffer; throws std::runtime_error when it fails.
std::vector<double> SingSong(dwsinger2::DWSinger& singer);
// Both steps on a fresh singer.
std::vector<double> RenderSong(const std::string& musicxml, const std::string& english_data,
                               const SingerSetup& setup);

// The root mean square of the samples from `begin` to `end` seconds at SONG_RATE; 0 for an empty span.
double Rms(const std::vector<double>& samples, double begin, double end);
// The median of the voiced (positive) F0 values, one per 5 ms frame, from `begin` to `end` seconds; 0 when
// fewer than `least` frames are voiced.
double MedianVoicedF0(const std::vector<double>& f0, double begin, double end, std::size_t least);

}  // namespace dwtest

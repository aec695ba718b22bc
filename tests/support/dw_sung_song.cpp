/*
 * Writes small songs as MusicXML, sings them and measures the result. ShortSong, LongSong and
 * PitchSong::MusicXml assemble a score from the same note and rest helpers. RenderSong takes such
 * a text through PrepareSong, which loads, analyzes and hands the score to a singer, and then
 * through SingSong, which synthesizes it. Rms and MedianVoicedF0 look at a span of seconds in the
 * samples or in an F0 track, and PitchSong's timing methods give the spans where its notes are
 * written.
 */
#include "tests/support/dw_sung_song.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_synth_condition.h"

namespace dwtest {
namespace {

// F0 tracks passed to MedianVoicedF0 must have one value every 5 ms, as a pitch step of 160
// samples at 32 kHz gives.
constexpr double F0_FRAMES_PER_SECOND = 200.0;

// The opening of a one-part song in 4/4 with `divisions` per quarter, at `tempo` quarters a minute.
std::string SongStart(int divisions, int tempo) {
  // Measure 1 and the part stay open: the caller adds the notes and closes both. Durations count
  // in divisions, so a full measure is 4 * divisions.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\"><part-name>V</part-name></score-part>"
         "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>" +
         std::to_string(divisions) +
         "</divisions><time><beats>4</beats><beat-type>4</beat-type></time></attributes><sound tempo=\"" +
         std::to_string(tempo) + "\"/>";
}

std::string Rest(int duration) {
  return "<note><rest/><duration>" + std::to_string(duration) + "</duration></note>";
}

// A sung note; a null lyric leaves the note without one, so that it holds the syllable before it.
std::string Note(const char* lyric, const char* step, int alter, int octave, int duration) {
  // The alter element is written only for a sharp or a flat; a natural note goes without it.
  std::string xml = std::string("<note><pitch><step>") + step + "</step>" +
                    (alter != 0 ? "<alter>" + std::to_string(alter) + "</alter>" : "") + "<octave>" +
                    std::to_string(octave) + "</octave></pitch><duration>" + std::to_string(duration) +
                    "</duration>";
  if (lyric != nullptr) {
    xml += std::string("<lyric><syllabic>single</syllabic><text xml:lang=\"en\">") + lyric + "</text></lyric>";
  }
  return xml + "</note>";
}

std::string Quarter(const char* lyric, const char* step, int alter, int octave) {
  // A duration of 1 is a quarter only in a song started with one division per quarter.
  return Note(lyric, step, alter, octave, 1);
}

void Require(unsigned long status, const char* step) {
  // The engine calls report success as 0. Anything else ends the preparation or the singing with
  // an exception that names the step.
  if (status != 0) throw std::runtime_error(std::string(step) + " failed with status " + std::to_string(status));
}

}  // namespace

std::string ShortSong(const std::vector<SungNote>& notes) {
  if (notes.size() > 4) throw std::invalid_argument("ShortSong: more than one measure of notes");
  // At 120 quarters a minute the opening rest lasts 2 seconds and each note half a second.
  std::string xml = SongStart(1, 120) + Rest(4) + "</measure><measure number=\"2\">";
  for (const SungNote& note : notes) xml += Quarter(note.lyric, note.step, note.alter, note.octave);
  // Fills the second measure up to four quarters: three notes are followed by a rest of 1.
  xml += Rest(static_cast<int>(4 - notes.size()));
  return xml + "</measure></part></score-partwise>\n";
}

std::string LongSong() {
  // 14 measures of four notes are 56 notes or 28 seconds of singing, after 2 seconds of rest.
  constexpr int SUNG_MEASURES = 14;
  // Up the C major scale and back down without repeating either end, so the cycle of 12 joins
  // smoothly when the index wraps from D to C.
  const char* const steps[] = {"C", "D", "E", "F", "G", "A", "B", "A", "G", "F", "E", "D"};
  std::string xml = SongStart(1, 120) + Rest(4) + "</measure>";
  for (int measure = 0; measure < SUNG_MEASURES; ++measure) {
    // The rest has taken number 1, so the sung measures start at 2.
    xml += "<measure number=\"" + std::to_string(measure + 2) + "\">";
    for (int beat = 0; beat < 4; ++beat) xml += Quarter("la[l,aa]", steps[(measure * 4 + beat) % 12], 0, 4);
    xml += "</measure>";
  }
  return xml + "</part></score-partwise>\n";
}

double PitchedNote::Hz() const {
  // A letter's place in this string is its distance from C in semitones: D is at 2, F at 5 and B
  // at 11. The blanks stand for the black keys.
  static constexpr const char* STEPS = "C D EF G A B";
  const char* found = std::strchr(STEPS, step[0]);
  // The empty step is tested first, since strchr would find the terminator for it and step[1]
  // would lie past the end. A blank is found too, but names no note.
  if (step[0] == '\0' || step[1] != '\0' || found == nullptr || *found == ' ') {
    throw std::invalid_argument(std::string("PitchedNote: no step ") + step);
  }
  // A sits at place 9, so A4 gives 0. B flat in octave 3 gives 11 - 9 - 1 - 12 = -11, about 233.08
  // Hz.
  const int semitones_from_a4 = static_cast<int>(found - STEPS) - 9 + alter + 12 * (octave - 4);
  return 440.0 * std::pow(2.0, semitones_from_a4 / 12.0);
}

// The tempo counts quarters, so an eighth lasts half of 60 / tempo: 0.25 seconds at 120.
double PitchSong::EighthSeconds() const { return 30.0 / static_cast<double>(tempo); }

int PitchSong::EighthsBefore(std::size_t n) const {
  // The count includes the opening rest. n may equal the number of notes, which gives the end of
  // the last one; a larger n makes at() throw.
  int eighths = OPENING_REST_EIGHTHS;
  for (std::size_t i = 0; i < n; ++i) eighths += notes.at(i).eighths;
  return eighths;
}

double PitchSong::NoteStart(std::size_t n) const { return EighthsBefore(n) * EighthSeconds(); }

double PitchSong::Seconds() const {
  // Follows MusicXml, which closes the song with a rest. At eight eighths a measure, 20 eighths
  // end in measure 3, while 24 end on a bar line and get a fourth measure of rest.
  const int measures = EighthsBefore(notes.size()) / EIGHTHS_PER_MEASURE + 1;
  return measures * EIGHTHS_PER_MEASURE * EighthSeconds();
}

std::string PitchSong::MusicXml() const {
  // Two divisions per quarter make a duration of 1 an eighth, so the notes' lengths are written
  // unchanged.
  std::string xml = SongStart(2, tempo) + Rest(OPENING_REST_EIGHTHS);
  int filled = OPENING_REST_EIGHTHS;
  int measure = 1;
  for (const PitchedNote& note : notes) {
    // Notes are written without ties, so each must fit into what is left of its measure.
    if (note.eighths <= 0 || filled + note.eighths > EIGHTHS_PER_MEASURE) {
      throw std::invalid_argument(std::string("PitchSong: a note crosses a bar line in ") + name);
    }
    xml += Note(note.lyric, note.step, note.alter, note.octave, note.eighths);
    filled += note.eighths;
    if (filled == EIGHTHS_PER_MEASURE) {
      // The next measure opens at once, so one is open whenever a note or the closing rest is
      // added.
      xml += "</measure><measure number=\"" + std::to_string(++measure) + "\">";
      filled = 0;
    }
  }
  // The last measure is closed by a rest; a full one when the notes end on a bar line.
  xml += Rest(EIGHTHS_PER_MEASURE - filled);
  return xml + "</measure></part></score-partwise>\n";
}

void PrepareSong(dwsinger2::DWSinger& singer, const std::string& musicxml, const std::string& english_data,
                 const SingerSetup& setup) {
  dwsinger2::DWScore score;
  Require(score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(musicxml.data()), musicxml.size()),
          "Loading the song");
  dwsinger2::DWAnalyzer analyzer;
  Require(analyzer.Load("en_US", english_data, ""), "Loading the en_US data");
  dwsinger2::DWAnalyzedScore analyzed;
  Require(analyzer.Analyze(score, analyzed), "Analysing the song");
  // The caller's setup runs before the rate and the score are set, so SONG_RATE is applied after
  // anything it does to the singer.
  Require(setup(singer), "Setting the singer up");
  Require(singer.SetSamplingFrequency(SONG_RATE), "Setting the output rate");
  Require(singer.SetScore(analyzed), "Setting the score");
}

std::vector<double> SingSong(dwsinger2::DWSinger& singer) {
  std::vector<double> samples;
  dwsinger2::DWSynthCondition condition;
  // The buffer has to be attached before Synthesize, which delivers the samples through it.
  condition.SetWaveformBuffer(samples);
  Require(singer.Synthesize(condition, false), "Singing");
  return samples;
}

std::vector<double> RenderSong(const std::string& musicxml, const std::string& english_data,
                               const SingerSetup& setup) {
  // Each render gets a singer of its own, so a repeated render starts from a new object and can be
  // compared with the first.
  dwsinger2::DWSinger singer;
  PrepareSong(singer, musicxml, english_data, setup);
  return SingSong(singer);
}

double Rms(const std::vector<double>& samples, double begin, double end) {
  const auto first = static_cast<std::size_t>(begin * SONG_RATE);
  // The end is cut to the samples there are. A span that is empty or starts past the end gives 0.
  const auto last = std::min(samples.size(), static_cast<std::size_t>(end * SONG_RATE));
  double sum = 0;
  for (std::size_t i = first; i < last; ++i) sum += samples[i] * samples[i];
  return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

double MedianVoicedF0(const std::vector<double>& f0, double begin, double end, std::size_t least) {
  std::vector<double> voiced;
  const auto last = std::min(f0.size(), static_cast<std::size_t>(end * F0_FRAMES_PER_SECOND));
  for (auto f = static_cast<std::size_t>(begin * F0_FRAMES_PER_SECOND); f < last; ++f) {
    if (f0[f] > 0) voiced.push_back(f0[f]);
  }
  // Too few voiced frames make the median unreliable, so 0 reports that instead. A span of 0.25
  // seconds has about 50 frames, of which a least of 11 must be voiced. The second test covers a
  // least of 0.
  if (voiced.size() < least || voiced.empty()) return 0.0;
  const auto middle = voiced.begin() + static_cast<std::ptrdiff_t>(voiced.size() / 2);
  std::nth_element(voiced.begin(), middle, voiced.end());
  return *middle;
}

}  // namespace dwtest

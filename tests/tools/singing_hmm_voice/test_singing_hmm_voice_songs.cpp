#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/synthesis/dw_analyzed_score.h"
#include "engine/synthesis/dw_analyzer.h"
#include "engine/synthesis/dw_score.h"
#include "engine/synthesis/dw_singer.h"
#include "engine/synthesis/dw_synth_condition.h"
#include "engine/synthesis/dw_voice_set_handle.h"
#include "tests/support/dw_sptk_command.h"

namespace dwsinger2 {
namespace {

#if defined(DW_SINGING_HMM_VOICE) && defined(DW_ENGLISH_DATA)

constexpr unsigned long RATE = 32000;
constexpr double NOTE_SECONDS = 0.5;   // a quarter note at 120
constexpr double FIRST_NOTE = 2.0;     // after a measure of rest
constexpr double SONG_SECONDS = 4.0;   // two measures of 4/4

struct Note { const char* lyric; const char* syllabic; const char* step; int alter; int octave; double hz; };

// One measure of rest, then the notes (a quarter each) and a closing rest that fills the second measure.
std::string Song(const std::vector<Note>& notes) {
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\"><part-name>V</part-name></score-part>"
      "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
      "<time><beats>4</beats><beat-type>4</beat-type></time></attributes><sound tempo=\"120\"/>"
      "<note><rest/><duration>4</duration></note></measure><measure number=\"2\">";
  for (const Note& note : notes) {
    xml += std::string("<note><pitch><step>") + note.step + "</step>" +
           (note.alter != 0 ? "<alter>" + std::to_string(note.alter) + "</alter>" : "") + "<octave>" +
           std::to_string(note.octave) + "</octave></pitch><duration>1</duration><lyric><syllabic>" +
           note.syllabic + "</syllabic><text xml:lang=\"en\">" + note.lyric + "</text></lyric></note>";
  }
  xml += "<note><rest/><duration>" + std::to_string(4 - notes.size()) + "</duration></note>";
  return xml + "</measure></part></score-partwise>\n";
}

std::vector<double> Render(const std::string& song) {
  DWScore score;
  EXPECT_EQ(score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(song.data()), song.size()), 0u);
  DWAnalyzer analyzer;
  EXPECT_EQ(analyzer.Load("en_US", DW_ENGLISH_DATA, ""), 0u);
  DWAnalyzedScore analyzed;
  EXPECT_EQ(analyzer.Analyze(score, analyzed), 0u);
  DWVoiceSet voices;
  EXPECT_EQ(voices.Load({DW_SINGING_HMM_VOICE}), 0u);
  DWSinger singer;
  EXPECT_EQ(singer.Initialize(voices), 0u);
  EXPECT_EQ(singer.SetSamplingFrequency(RATE), 0u);
  EXPECT_EQ(singer.SetScore(analyzed), 0u);
  std::vector<double> samples;
  DWSynthCondition condition;
  condition.SetWaveformBuffer(samples);
  EXPECT_EQ(singer.Synthesize(condition, false), 0u);
  return samples;
}

double Rms(const std::vector<double>& samples, double begin, double end) {
  const auto first = static_cast<std::size_t>(begin * RATE);
  const auto last = std::min(samples.size(), static_cast<std::size_t>(end * RATE));
  double sum = 0;
  for (std::size_t i = first; i < last; ++i) sum += samples[i] * samples[i];
  return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

// The song is as long as its score, finite, loud where it is sung and near silent in the opening rest, each
// note's median F0 (SPTK's pitch, SWIPE') lies within 50 cents of the written pitch, and a second render is
// bit for bit the same.
void CheckSong(const std::vector<Note>& notes) {
  const std::vector<double> samples = Render(Song(notes));
  EXPECT_NEAR(static_cast<double>(samples.size()), SONG_SECONDS * RATE, 160.0);
  ASSERT_TRUE(std::all_of(samples.begin(), samples.end(), [](double s) { return std::isfinite(s); }));
  const double pause = Rms(samples, 0.5, 1.5);
  const dwtest::SptkCommand sptk;
  const std::vector<double> f0 = sptk.Run("pitch -a 1 -s 32 -p 160 -L 80 -H 600 -o 1", samples);
  for (std::size_t n = 0; n < notes.size(); ++n) {
    SCOPED_TRACE(notes[n].lyric);
    const double begin = FIRST_NOTE + NOTE_SECONDS * static_cast<double>(n);
    EXPECT_GT(Rms(samples, begin + 0.15, begin + 0.4), 30.0 * std::max(pause, 1.0));
    std::vector<double> voiced;
    for (auto f = static_cast<std::size_t>((begin + 0.15) * 200); f < (begin + 0.4) * 200 && f < f0.size(); ++f) {
      if (f0[f] > 0) voiced.push_back(f0[f]);
    }
    ASSERT_GT(voiced.size(), 10u);
    std::nth_element(voiced.begin(), voiced.begin() + static_cast<std::ptrdiff_t>(voiced.size() / 2), voiced.end());
    EXPECT_NEAR(1200.0 * std::log2(voiced[voiced.size() / 2] / notes[n].hz), 0.0, 50.0);
  }
  EXPECT_EQ(Render(Song(notes)), samples);
}

TEST(SingingHmmVoiceSongTest, LaLaLaWithGivenPronunciationsFollowsTheScore) {
  CheckSong({{"la[l,aa]", "single", "A", 0, 3, 220.0},
             {"la[l,aa]", "single", "C", 0, 4, 261.6256},
             {"la[l,aa]", "single", "E", 0, 4, 329.6276}});
}

TEST(SingingHmmVoiceSongTest, EnglishWordsFollowTheScore) {
  CheckSong({{"sing", "single", "G", 0, 3, 195.9977},
             {"a", "single", "B", -1, 3, 233.0819},
             {"song", "single", "D", 0, 4, 293.6648}});
}

#else

TEST(SingingHmmVoiceSongTest, SkippedWithoutTheVoiceOrTheEnglishData) {
  GTEST_SKIP() << "the singing HMM voice or the en_US data was not built (run scripts/setup)";
}

#endif

}  // namespace
}  // namespace dwsinger2

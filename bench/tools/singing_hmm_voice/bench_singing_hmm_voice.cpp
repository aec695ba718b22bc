// The singing HMM voice set through DWSinger: the real-time factor (seconds of work per second of audio) of
// rendering a 30 s song, a measure of rest and then 14 measures of "la" quarter notes up and down a scale.
// DWSinger builds its synthesizer with the singer defaults but for the worker thread count, 1 or 3.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/synthesis/dw_analyzed_score.h"
#include "engine/synthesis/dw_analyzer.h"
#include "engine/synthesis/dw_score.h"
#include "engine/foundation/dw_configuration.h"
#include "engine/synthesis/dw_singer.h"
#include "engine/synthesis/dw_singer_internal.h"
#include "engine/synthesis/dw_synth_condition.h"
#include "engine/synthesis/dw_voice_set.h"

namespace dwsinger2 {
namespace {

constexpr double SONG_SECONDS = 30.0;
constexpr int SUNG_MEASURES = 14;

std::string ThirtySecondSong() {
  const char* const steps[] = {"C", "D", "E", "F", "G", "A", "B", "A", "G", "F", "E", "D"};
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\"><part-name>V</part-name></score-part>"
      "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions>"
      "<time><beats>4</beats><beat-type>4</beat-type></time></attributes><sound tempo=\"120\"/>"
      "<note><rest/><duration>4</duration></note></measure>";
  for (int measure = 0; measure < SUNG_MEASURES; ++measure) {
    xml += "<measure number=\"" + std::to_string(measure + 2) + "\">";
    for (int beat = 0; beat < 4; ++beat) {
      xml += std::string("<note><pitch><step>") + steps[(measure * 4 + beat) % 12] +
             "</step><octave>4</octave></pitch><duration>1</duration><lyric><syllabic>single</syllabic>"
             "<text xml:lang=\"en\">la[l,aa]</text></lyric></note>";
    }
    xml += "</measure>";
  }
  return xml + "</part></score-partwise>\n";
}

// The voice set, building its synthesizers with a given number of worker threads.
class ThreadedVoiceSet : public ISynthesizerCreator {
 public:
  explicit ThreadedVoiceSet(int threads) : threads_(std::to_string(threads)) {}
  VoiceSet& Voices() { return voices_; }
  ISynthesizer* CreateSynthesizer(const Configuration& configuration) const override {
    Configuration threaded = configuration;
    threaded.Set("SYNTHESIZER_NUM_THREADS", threads_);
    return voices_.CreateSynthesizer(threaded);
  }
  const LabelAnalyzer& GetLabelAnalyzer() const override { return voices_.GetLabelAnalyzer(); }

 private:
  VoiceSet voices_;
  std::string threads_;
};

void BM_SingThirtySecondSong(benchmark::State& state) {
#if defined(DW_SINGING_HMM_VOICE) && defined(DW_ENGLISH_DATA)
  const std::string song = ThirtySecondSong();
  DWScore score;
  DWAnalyzer analyzer;
  DWAnalyzedScore analyzed;
  ThreadedVoiceSet voices(static_cast<int>(state.range(0)));
  DWSinger singer;
  if (score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(song.data()), song.size()) != 0 ||
      analyzer.Load("en_US", DW_ENGLISH_DATA, "") != 0 || analyzer.Analyze(score, analyzed) != 0 ||
      voices.Voices().Load({DW_SINGING_HMM_VOICE}) != StatusCode::CODE_SUCCESS ||
      DWSingerInternals::Initialize(singer, voices, false) != 0 ||
      singer.SetScore(analyzed) != 0) {
    state.SkipWithError("the song or the voice did not load");
    return;
  }
  std::vector<double> samples;
  for (auto _ : state) {
    singer.ReleaseCache();
    DWSynthCondition condition;
    condition.SetWaveformBuffer(samples);
    if (singer.Synthesize(condition, false) != 0) {
      state.SkipWithError("the song was not sung");
      return;
    }
    benchmark::DoNotOptimize(samples.data());
  }
  state.counters["real_time_factor"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * SONG_SECONDS, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
#else
  state.SkipWithError("the singing HMM voice or the en_US data was not built (run scripts/setup)");
#endif
}
BENCHMARK(BM_SingThirtySecondSong)->ArgName("threads")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace dwsinger2

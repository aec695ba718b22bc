// How fast a song exports, against the processors the process may use: a 3-minute song of 150 notes at 100, legato
// throughout or in phrases that breathe, exported to a 16-bit WAV at 48 kHz with each demo voice, by a process
// restricted to one processor and by one restricted to three. The engine sizes its shared workers and the neural
// network's pool by the processors the process may use, so each export runs in a child process of this program
// started with that affinity (the child inherits the calling thread's), and only the export itself is timed, in the
// child, after the voice's load and the song's analysis. One run gives each export's real-time factor (median of
// the repetitions, seconds of work per second of audio), the three-against-one speed-up of each voice and the
// neural export's time against the HMM's. BM_ExportAfterAnEdit exports the phrased song, raises one note an octave
// and exports it again on the same singer, which renders again only the phrases the edit changed: the seconds of
// each export on three processors, and the phrases the second one rendered and took from the singer's cache.
//
//   bench_export_speed                           all the figures, 3 repetitions of each export
//   DW_EXPORT_REPETITIONS=5 bench_export_speed    more repetitions
//   DW_EXPORT_WHOLE=1 bench_export_speed          every export rendered whole, as one stream: a blocking render
//                                                made inside an update of the singer is never cut at the rests
//
// The machine needs three processors the process may use; fewer, and the benchmark says so and is skipped.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/dw_worker_speedup.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "engine/synthesis/api/dw_analyzer.h"
#include "engine/synthesis/api/dw_neural_voice_handle.h"
#include "engine/synthesis/api/dw_score.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_synth_condition.h"
#include "engine/synthesis/api/dw_voice_set_handle.h"
#include "tests/support/dw_sung_song.h"

namespace dwsinger2 {
namespace {

#if defined(DW_SINGING_HMM_VOICE) && defined(DW_SINGING_NEURAL_VOICE) && defined(DW_ENGLISH_DATA)

constexpr unsigned long EXPORT_RATE = 48000;
constexpr int SONG_NOTES = 150;
constexpr int SONG_TEMPO = 100;
constexpr int NOTE_EIGHTHS = 4;  // half notes: 1.2 s each at 100
// What the child is told to export, and the environment variable that tells it.
constexpr const char* CHILD_VOICE = "DW_EXPORT_CHILD_VOICE";
constexpr const char* CHILD_SONG = "DW_EXPORT_CHILD_SONG";
constexpr const char* CHILD_EDIT = "DW_EXPORT_CHILD_EDIT";
// The note the edit raises: the second of the phrase in the song's middle.
constexpr int EDITED_NOTE = 4 * (SONG_NOTES / 8) + 1;

// A 3-minute song of 150 notes at 100 after a measure of rest, as MusicXML, and its length in seconds. Legato:
// half notes up and down a scale, one phrase throughout. Phrased: two-measure phrases of a half note, two quarters
// and a half note, each closed by a half rest, as songs breathe.
struct ExportedSong {
  std::string musicxml;
  double seconds = 0.0;
};

ExportedSong MakeSong(bool phrased, int raised = -1) {
  const char* const steps[] = {"C", "D", "E", "F", "G", "A", "B", "A", "G", "F", "E", "D"};
  if (!phrased) {
    dwtest::PitchSong song{"legato", SONG_TEMPO, {}};
    for (int i = 0; i < SONG_NOTES; ++i) song.notes.push_back({"la[l,aa]", steps[i % 12], 0, 4, NOTE_EIGHTHS});
    return {song.MusicXml(), song.Seconds()};
  }
  const auto note = [&](int i, int quarters) {
    return std::string("<note><pitch><step>") + steps[i % 12] + "</step><octave>" + (i == raised ? "5" : "4") +
           "</octave></pitch><duration>" +
           std::to_string(quarters) +
           "</duration><lyric><syllabic>single</syllabic><text xml:lang=\"en\">la[l,aa]</text></lyric></note>";
  };
  const auto rest = [](int quarters) {
    return "<note><rest/><duration>" + std::to_string(quarters) + "</duration></note>";
  };
  std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<score-partwise version=\"2.0\"><part-list><score-part id=\"P1\"><part-name>V</part-name></score-part>"
      "</part-list><part id=\"P1\"><measure number=\"1\"><attributes><divisions>1</divisions><time><beats>4"
      "</beats><beat-type>4</beat-type></time></attributes><sound tempo=\"" +
      std::to_string(SONG_TEMPO) + "\"/>" + rest(4) + "</measure>";
  // Note `i` when the song has it, else a rest as long.
  const auto slot = [&](int i, int quarters) { return i < SONG_NOTES ? note(i, quarters) : rest(quarters); };
  int measures = 1;
  for (int i = 0; i < SONG_NOTES; i += 4) {
    xml += "<measure number=\"" + std::to_string(++measures) + "\">" + slot(i, 2) + slot(i + 1, 1) + slot(i + 2, 1);
    xml += "</measure><measure number=\"" + std::to_string(++measures) + "\">" + slot(i + 3, 2) + rest(2) +
           "</measure>";
  }
  return {xml + "</part></score-partwise>\n", measures * 4 * 60.0 / SONG_TEMPO};
}

const ExportedSong& Song(bool phrased) {
  static const ExportedSong legato = MakeSong(false);
  static const ExportedSong breathing = MakeSong(true);
  return phrased ? breathing : legato;
}

// The seconds of one export of the singer's song to a WAV file, negative when it failed.
double TimedExport(DWSinger& singer, bool phrased) {
  const std::filesystem::path wav =
      std::filesystem::temp_directory_path() / ("dw_export_speed_" + std::to_string(getpid()) + ".wav");
  DWSynthCondition condition;
  condition.SetSaveFilePath(wav.string(), 0);
  const bool whole = std::getenv("DW_EXPORT_WHOLE") != nullptr;
  const auto begun = std::chrono::steady_clock::now();
  if (whole) singer.BeginUpdate();
  const unsigned long status = singer.Synthesize(condition, false);
  if (whole) singer.EndUpdate();
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
  std::error_code ignored;
  const auto bytes = std::filesystem::file_size(wav, ignored);
  std::filesystem::remove(wav, ignored);
  // 16-bit mono: the file must hold the whole song.
  if (status != 0 || bytes < static_cast<std::uintmax_t>(Song(phrased).seconds * EXPORT_RATE)) return -1.0;
  return took.count();
}

// In the child: loads the voice, prepares the song, exports it to a WAV file, and answers the export's seconds
// (negative when a step failed). With `edit`, then raises EDITED_NOTE, exports again and answers as well the
// second export's seconds and the phrases it rendered and took from the cache.
std::vector<double> ExportOnce(const std::string& voice, bool phrased, bool edit) {
  DWVoiceSet hmm;
  DWNeuralVoice neural;
  DWSinger singer;
  const std::string folder = std::filesystem::path(DW_SINGING_NEURAL_VOICE).parent_path().string();
  try {
    dwtest::PrepareSong(singer, Song(phrased).musicxml, DW_ENGLISH_DATA, [&](DWSinger& s) {
      if (voice == "hmm") return hmm.Load({DW_SINGING_HMM_VOICE}) != 0 ? 2ul : s.Initialize(hmm);
      return neural.Load(DW_SINGING_NEURAL_VOICE, {folder}) != 0 ? 2ul : s.Initialize(neural, false);
    });
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return {-1.0};
  }
  if (singer.SetSamplingFrequency(EXPORT_RATE) != 0) return {-1.0};
  const double first = TimedExport(singer, phrased);
  if (!edit || first < 0) return {first};
  // The edit as the wrapper hands it on: the song analysed again.
  const std::string edited = MakeSong(phrased, EDITED_NOTE).musicxml;
  DWScore score;
  DWAnalyzer analyzer;
  DWAnalyzedScore analysed;
  if (score.LoadFromMusicXML(reinterpret_cast<const unsigned char*>(edited.data()), edited.size()) != 0 ||
      analyzer.Load("en_US", DW_ENGLISH_DATA, "") != 0 || analyzer.Analyze(score, analysed) != 0 ||
      singer.SetScore(analysed) != 0)
    return {-1.0};
  const std::uint64_t rendered = singer.GetPhraseRenderCount();
  const std::uint64_t served = singer.GetPhraseCacheHitCount();
  const double second = TimedExport(singer, phrased);
  return {first, second, static_cast<double>(singer.GetPhraseRenderCount() - rendered),
          static_cast<double>(singer.GetPhraseCacheHitCount() - served)};
}

// The first `count` processors of those the calling thread may use; empty when there are fewer.
bool FirstProcessors(unsigned count, cpu_set_t& chosen) {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  CPU_ZERO(&chosen);
  if (sched_getaffinity(0, sizeof(allowed), &allowed) != 0) return false;
  unsigned taken = 0;
  for (int cpu = 0; cpu < CPU_SETSIZE && taken < count; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    CPU_SET(cpu, &chosen);
    ++taken;
  }
  return taken == count;
}

// Runs one export in a child process restricted to the first `processors` usable processors; what it answers (its
// seconds first), or a negative number when it failed.
std::vector<double> ExportInChild(const std::string& voice, bool phrased, unsigned processors, bool edit = false) {
  cpu_set_t previous;
  cpu_set_t chosen;
  if (sched_getaffinity(0, sizeof(previous), &previous) != 0 || !FirstProcessors(processors, chosen)) return {-1.0};
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0) return {-1.0};
  const std::string command = std::string(CHILD_VOICE) + "=" + voice + " " + CHILD_SONG + "=" +
                              (phrased ? "phrased" : "legato") + (edit ? std::string(" ") + CHILD_EDIT + "=1" : "") +
                              " '" + std::string(self, length) + "'";
  if (sched_setaffinity(0, sizeof(chosen), &chosen) != 0) return {-1.0};
  FILE* child = popen(command.c_str(), "r");
  sched_setaffinity(0, sizeof(previous), &previous);
  if (child == nullptr) return {-1.0};
  std::vector<double> answers;
  double answer = 0.0;
  while (std::fscanf(child, "%lf", &answer) == 1) answers.push_back(answer);
  if (pclose(child) != 0 || answers.empty()) return {-1.0};
  return answers;
}

// Every export `repetitions` times, each repetition taking the four exports in turn so that a slow spell of the
// machine touches all of them alike. Counters: <voice>_<n>cpu_rtf (median), <voice>_<n>cpu_s (median seconds),
// <voice>_speedup_3v1 (median of the repetitions' ratios, and its least and most), and neural_over_hmm_<n>cpu.
void BM_ExportSpeed(benchmark::State& state, bool phrased) {
  const char* asked = std::getenv("DW_EXPORT_REPETITIONS");
  const int repetitions = asked != nullptr ? std::max(1, std::atoi(asked)) : 3;
  cpu_set_t three;
  if (!FirstProcessors(3, three)) return state.SkipWithError("fewer than three processors may be used");
  const double audio = Song(phrased).seconds;
  const auto& voices = dwbench::SPEEDUP_VOICES;
  const auto& counts = dwbench::SPEEDUP_COUNTS;
  // seconds[voice][count][repetition]
  std::vector<double> seconds[2][2];
  for (auto _ : state) {
    for (int r = 0; r < repetitions; ++r) {
      for (int v = 0; v < 2; ++v) {
        for (int c = 0; c < 2; ++c) {
          const double took = ExportInChild(voices[v], phrased, counts[c]).front();
          if (took <= 0.0) return state.SkipWithError("an export failed (run scripts/setup for the demo voices)");
          seconds[v][c].push_back(took);
        }
      }
    }
  }
  state.counters["song_s"] = audio;
  state.counters["repetitions"] = repetitions;
  dwbench::ReportSpeedups(state, seconds, audio);
  for (int c = 0; c < 2; ++c) {
    std::vector<double> ratios;
    for (std::size_t r = 0; r < seconds[1][c].size(); ++r) ratios.push_back(seconds[1][c][r] / seconds[0][c][r]);
    const std::string name = "neural_over_hmm_" + std::to_string(counts[c]) + "cpu";
    state.counters[name] = dwbench::MiddleOf(ratios);
    state.counters[name + "_most"] = *std::max_element(ratios.begin(), ratios.end());
  }
}
BENCHMARK_CAPTURE(BM_ExportSpeed, legato, false)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_ExportSpeed, phrased, true)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// The phrased song exported, one note raised and exported again, `repetitions` times for each voice on three
// processors. Counters: <voice>_first_s and <voice>_edited_s (median seconds of the two exports), and
// <voice>_phrases_rendered and <voice>_phrases_served (the second export's, most and least over the repetitions).
void BM_ExportAfterAnEdit(benchmark::State& state) {
  const char* asked = std::getenv("DW_EXPORT_REPETITIONS");
  const int repetitions = asked != nullptr ? std::max(1, std::atoi(asked)) : 3;
  cpu_set_t three;
  if (!FirstProcessors(3, three)) return state.SkipWithError("fewer than three processors may be used");
  const char* const voices[] = {"hmm", "neural"};
  // answers[voice]: first seconds, edited seconds, phrases rendered, phrases served; one of each per repetition
  std::vector<double> answers[2][4];
  for (auto _ : state) {
    for (int r = 0; r < repetitions; ++r) {
      for (int v = 0; v < 2; ++v) {
        const std::vector<double> got = ExportInChild(voices[v], true, 3, true);
        if (got.size() != 4 || got[0] <= 0.0 || got[1] <= 0.0)
          return state.SkipWithError("an export failed (run scripts/setup for the demo voices)");
        for (int i = 0; i < 4; ++i) answers[v][i].push_back(got[i]);
      }
    }
  }
  for (int v = 0; v < 2; ++v) {
    const std::string name = voices[v];
    state.counters[name + "_first_s"] = dwbench::MiddleOf(answers[v][0]);
    state.counters[name + "_edited_s"] = dwbench::MiddleOf(answers[v][1]);
    state.counters[name + "_phrases_rendered"] = *std::max_element(answers[v][2].begin(), answers[v][2].end());
    state.counters[name + "_phrases_served"] = *std::min_element(answers[v][3].begin(), answers[v][3].end());
  }
}
BENCHMARK(BM_ExportAfterAnEdit)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

#else

void BM_ExportSpeed(benchmark::State& state) {
  state.SkipWithError("the demo voices or the en_US data were not built (run scripts/setup)");
}
BENCHMARK(BM_ExportSpeed);

#endif

}  // namespace
}  // namespace dwsinger2

// A child started by BM_ExportSpeed prints the seconds of its one export; otherwise the benchmarks run.
int main(int argc, char** argv) {
#if defined(DW_SINGING_HMM_VOICE) && defined(DW_SINGING_NEURAL_VOICE) && defined(DW_ENGLISH_DATA)
  if (const char* voice = std::getenv(dwsinger2::CHILD_VOICE)) {
    const char* song = std::getenv(dwsinger2::CHILD_SONG);
    const std::vector<double> answers = dwsinger2::ExportOnce(
        voice, song != nullptr && std::strcmp(song, "phrased") == 0, std::getenv(dwsinger2::CHILD_EDIT) != nullptr);
    for (double answer : answers) std::printf("%.6f\n", answer);
    return answers.front() > 0.0 ? 0 : 1;
  }
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

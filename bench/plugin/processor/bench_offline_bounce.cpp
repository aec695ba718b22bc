// How fast a host bounces the instrument offline: a 3-minute song of phrases that breathe (four notes in two
// measures at 120, the last half of each a rest), pulled through processBlock in host blocks of 512 at 48 kHz with
// the host's offline flag set, by a process restricted to one processor and by one restricted to three. With one
// the blocks render one after another; with three the track renders ahead on the shared workers, cut at the rests.
// The engine sizes its workers by the processors the process may use, so each bounce runs in a child process of
// this program started with that affinity, and only the blocks are timed, after the voice's load and the song's
// analysis. One run gives each bounce's real-time factor (median of the repetitions) and the three-against-one
// speed-up of each voice.
//
//   bench_plugin_offline_bounce                           3 repetitions of each bounce
//   DW_BOUNCE_REPETITIONS=5 bench_plugin_offline_bounce    more repetitions
//
// The machine needs three processors the process may use; fewer, and the benchmark says so and is skipped.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <juce_events/juce_events.h>

#include "bench/app/dw_host_block_bench.h"
#include "bench/dw_worker_speedup.h"
#include "plugin/processor/singer_plugin_processor.h"

namespace {

constexpr int BLOCK = 512;
constexpr int PHRASES = 45;  // 4 s each: 3 minutes
constexpr int QUARTER = 960;  // clocks
// What the child is told to bounce, and the environment variable that tells it.
constexpr const char* CHILD_VOICE = "DW_BOUNCE_CHILD_VOICE";

#if defined(DW_ENGLISH_DATA)

// The demo track singing the phrased song.
class PhrasedSinger : public dwbench::DemoSinger {
 public:
  explicit PhrasedSinger(std::unique_ptr<SentryWrapper>& reporter) : DemoSinger(reporter, TrackVariant::PLUGIN) {}

  // As DemoSinger::Sing, over the phrased song; what failed, empty when it sings.
  std::string SingPhrases(dwbench::DemoVoice voice) {
    const int quarters[] = {2, 1, 1, 2};
    const int steps[] = {60, 62, 64, 65, 67, 69, 71, 69, 67, 65, 64, 62};
    for (int phrase = 0; phrase < PHRASES; ++phrase) {
      int clock = 4 * QUARTER + phrase * 8 * QUARTER;
      for (int i = 0; i < 4; ++i) {
        score_.note_track_.AddEvent(NoteTrack::CreateNote(clock, quarters[i] * QUARTER, "la",
                                                          steps[(4 * phrase + i) % 12], 0, 0, false, false, false,
                                                          false),
                                    nullptr);
        clock += quarters[i] * QUARTER;
      }
    }
    return SingTheScore(voice);
  }
};

// In the child: the instrument singing the song with `voice`, bounced offline from its start to its end; the
// bounce's seconds and the song's, or a negative number when a step failed.
double BounceOnce(const std::string& voice, double& songSeconds) {
  PhrasedSinger* singer = nullptr;
  SingerPluginProcessor processor(
      [](const juce::String&, std::unique_ptr<juce::FileLogger>) { return std::unique_ptr<SentryWrapper>(); },
      [&singer](std::unique_ptr<SentryWrapper>& reporter) {
        auto made = std::make_unique<PhrasedSinger>(reporter);
        singer = made.get();
        return made;
      });
  processor.setPlayConfigDetails(0, 2, dwbench::RATE, BLOCK);
  processor.prepareToPlay(dwbench::RATE, BLOCK);
  const std::string failed = singer->SingPhrases(voice == "hmm" ? dwbench::DemoVoice::HMM : dwbench::DemoVoice::NEURAL);
  if (!failed.empty()) {
    std::fprintf(stderr, "%s\n", failed.c_str());
    return -1.0;
  }
  processor.prepareToPlay(dwbench::RATE, BLOCK);
  double end = 0.0;
  if (!singer->GetEndTime(end) || end <= 0.0) return -1.0;
  songSeconds = end;
  processor.setNonRealtime(true);
  dwtest::ScriptedPlayHead head;
  processor.setPlayHead(&head);
  juce::AudioBuffer<float> buffer(2, BLOCK);
  juce::MidiBuffer midi;
  head.Set(false, 0);
  processor.processBlock(buffer, midi);
  const auto last = static_cast<std::int64_t>(end * dwbench::RATE);
  double sung = 0.0;
  const auto begun = std::chrono::steady_clock::now();
  for (std::int64_t position = 0; position < last; position += BLOCK) {
    head.Set(true, position);
    buffer.clear();
    processor.processBlock(buffer, midi);
    sung = std::max(sung, static_cast<double>(buffer.getMagnitude(0, 0, BLOCK)));
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begun;
  processor.setPlayHead(nullptr);
  processor.releaseResources();
  return sung > 0.01 ? took.count() : -1.0;
}

// The first `count` processors of those the calling thread may use; false when there are fewer.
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

// One bounce in a child process restricted to the first `processors` usable processors: its seconds, or a negative
// number when it failed; the song's seconds into `songSeconds`.
double BounceInChild(const std::string& voice, unsigned processors, double& songSeconds) {
  cpu_set_t previous;
  cpu_set_t chosen;
  if (sched_getaffinity(0, sizeof(previous), &previous) != 0 || !FirstProcessors(processors, chosen)) return -1.0;
  char self[4096] = {};
  const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (length <= 0) return -1.0;
  const std::string command = std::string(CHILD_VOICE) + "=" + voice + " '" + std::string(self, length) + "'";
  if (sched_setaffinity(0, sizeof(chosen), &chosen) != 0) return -1.0;
  FILE* child = popen(command.c_str(), "r");
  sched_setaffinity(0, sizeof(previous), &previous);
  if (child == nullptr) return -1.0;
  double seconds = -1.0;
  if (std::fscanf(child, "%lf %lf", &seconds, &songSeconds) != 2) seconds = -1.0;
  return pclose(child) == 0 ? seconds : -1.0;
}

// Every bounce `repetitions` times, each repetition taking the four in turn so that a slow spell of the machine
// touches all of them alike. Counters: <voice>_<n>cpu_s and _rtf (medians), <voice>_speedup_3v1 (median of the
// repetitions' ratios, with its least and most).
void BM_OfflineBounce(benchmark::State& state) {
  const char* asked = std::getenv("DW_BOUNCE_REPETITIONS");
  const int repetitions = asked != nullptr ? std::max(1, std::atoi(asked)) : 3;
  cpu_set_t three;
  if (!FirstProcessors(3, three)) return state.SkipWithError("fewer than three processors may be used");
  const auto& voices = dwbench::SPEEDUP_VOICES;
  const auto& counts = dwbench::SPEEDUP_COUNTS;
  std::vector<double> seconds[2][2];
  double song = 0.0;
  for (auto _ : state) {
    for (int r = 0; r < repetitions; ++r) {
      for (int v = 0; v < 2; ++v) {
        for (int c = 0; c < 2; ++c) {
          const double took = BounceInChild(voices[v], counts[c], song);
          if (took <= 0.0) return state.SkipWithError("a bounce failed (run scripts/setup for the demo voices)");
          seconds[v][c].push_back(took);
        }
      }
    }
  }
  state.counters["song_s"] = song;
  state.counters["repetitions"] = repetitions;
  dwbench::ReportSpeedups(state, seconds, song);
}
BENCHMARK(BM_OfflineBounce)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

#else

void BM_OfflineBounce(benchmark::State& state) {
  state.SkipWithError("the demo voices or the en_US data were not built (run scripts/setup)");
}
BENCHMARK(BM_OfflineBounce);

#endif

}  // namespace

// JUCE's message system lives for the whole run, and the settings are read from a fresh temporary folder. A child
// started by BM_OfflineBounce prints the seconds of its one bounce and the song's; otherwise the benchmark runs.
int main(int argc, char** argv) {
  std::string pattern = (std::filesystem::temp_directory_path() / "dwbouncebench-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("cannot create the benchmark's settings folder");
    return 1;
  }
  setenv("XDG_CONFIG_HOME", pattern.c_str(), 1);
  setenv("XDG_DATA_HOME", pattern.c_str(), 1);
  int status = 0;
  {
    juce::ScopedJuceInitialiser_GUI juce_initialiser;
#if defined(DW_ENGLISH_DATA)
    if (const char* voice = std::getenv(CHILD_VOICE)) {
      double song = 0.0;
      const double seconds = BounceOnce(voice, song);
      std::printf("%.6f %.6f\n", seconds, song);
      status = seconds > 0.0 ? 0 : 1;
    } else
#endif
    {
      benchmark::Initialize(&argc, argv);
      if (benchmark::ReportUnrecognizedArguments(argc, argv)) status = 1;
      else benchmark::RunSpecifiedBenchmarks();
      benchmark::Shutdown();
    }
  }
  std::error_code ignored;
  std::filesystem::remove_all(pattern, ignored);
  return status;
}

// The cost of bringing a saved track back over the fake engine: the host's restore of a plug-in state (the
// wrapper's part of the instrument's LoadStateInformation: song, two sung passes, stored timing and curves) and
// the undoable track-data import ("Load Project"). Small songs: a few notes near clock 0, or the same notes and
// one note ending just before the latest song clock, each without drawn curve points, with points near the start,
// or with those points in lists as long as the song, as earlier saves wrote them. The states are written by a track
// as a save writes them. Counters: the bytes the load asked for and the
// engine pushes of curves; peak_rss_mb is the process's peak, so it is the case's own only when one case runs
// per process (--benchmark_filter).

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <memory>
#include <vector>

#include "app/document/common_utilities.h"
#include "app/document/note_track.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"
#include "app/document/tempo_track.h"
#include "app/services/config.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/saved_track_load.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_fake_engine.h"

namespace {

constexpr int FIRST_NOTE = 3840;  // the second measure
constexpr int QUARTER = 960;

// A track over the fake engine singing an installed voice record.
class BenchWrapper : public DWSingerWrapper {
 public:
  explicit BenchWrapper(std::unique_ptr<SentryWrapper>& reporter)
      : DWSingerWrapper(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG, TrackVariant::PLUGIN) {
    voice_language_id_ = SingerConstants::ENGLISH;
    if (!LoadVoice(InstalledVoice())) std::abort();
  }
  ~BenchWrapper() override {
    if (voice_hash_check_thread_ != nullptr) voice_hash_check_thread_->waitForThreadToExit(-1);
  }

  // The wrapper's steps of a host restore, as the instrument's LoadStateInformation takes them.
  void Restore(const juce::ValueTree& state) {
    for (const juce::String& problem : score_.LoadScore(state.getChildWithName(TAG_SONG), nullptr, false, false)) {
      juce::ignoreUnused(problem);
    }
    SetScoreToDWSinger();
    CheckAndRemovePastAnalyzedPhoneme();
    SetScoreToDWSinger();
    LoadParameterChanges(state.getChildWithName(TAG_PARAMETER));
  }

  // A few quarter notes from the second measure, and with `late` one more ending one tick before the latest clock.
  void Write(bool late, bool points) {
    for (int i = 0; i < 4; ++i) {
      score_.note_track_.AddEvent(NoteTrack::CreateNote(FIRST_NOTE + QUARTER * i, QUARTER, "la", 60, 0, 0, false,
                                                        false, false, false),
                                  nullptr);
    }
    if (late) {
      score_.note_track_.AddEvent(NoteTrack::CreateNote(MAX_SONG_CLOCK - 1 - QUARTER, QUARTER, "la", 60, 0, 0, false,
                                                        false, false, false),
                                  nullptr);
    }
    if (!SetScoreToDWSinger()) std::abort();
    if (!points) return;
    // 200 coarse ticks (2,000 clock ticks) of each curve over the first notes, as an editor draws them.
    const std::vector<double> values(200, 0.25);
    for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
      if (!ChangeFrameParameterInCoarseTicks(kind.id, values, FIRST_NOTE / 10)) std::abort();
    }
  }

  static juce::ValueTree InstalledVoice() {
    const juce::File folder = DEFAULT_SONG_VOICE_DIR().getChildFile("bench").getChildFile("1.0");
    folder.createDirectory();
    const juce::File file = folder.getChildFile("bench.voice");
    if (!file.existsAsFile()) file.replaceWithText("voice of the benchmark");
    juce::ValueTree voice(TAG_VOICE_INFORMATION);
    voice.setProperty(ATTRIBUTE_VOICE_FILE_NAME, "bench.voice", nullptr);
    voice.setProperty(ATTRIBUTE_VOICE_VERSION, "1.0", nullptr);
    voice.setProperty(ATTRIBUTE_LANGUAGE, "en_US", nullptr);
    voice.setProperty(ATTRIBUTE_CHARACTER_NAME, "Bench", nullptr);
    voice.setProperty(ATTRIBUTE_VOICE_HASH, VoiceFileDigest(file), nullptr);
    return voice;
  }
};

// `points`: 0 none, 1 drawn, 2 drawn in lists padded to the song's end.
juce::ValueTree SavedState(bool late, int points) {
  std::unique_ptr<SentryWrapper> reporter;
  BenchWrapper writer(reporter);
  writer.Write(late, points > 0);
  juce::ValueTree state(TAG_PLUGIN_ROOT);
  writer.AddStateInformation(state, false);
  if (points == 2) {
    const int ticks = writer.GetSynthesizedDataSizeInCoarseTicks();
    const int frames = SecondsToFrame(writer.GetScore().tempo_track_->TicksToSeconds(ticks * 10)) + 1;
    for (juce::ValueTree list : state.getChildWithName(TAG_PARAMETER)) {
      list.setProperty(ATTRIBUTE_LENGTH, list.getType().toString().endsWith("CTick") ? ticks : frames, nullptr);
    }
  }
  return state;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

size_t CurvePushes() {
  size_t pushes = 0;
  for (const dwtest::FakeEngineCall& call : dwtest::FakeEngine::Get().Calls("SetParameters")) {
    if (FrameParamRow(static_cast<unsigned long>(call.numbers.at(0))) >= 0) ++pushes;
  }
  return pushes;
}

// range(0): 1 with the late note; range(1): the points as SavedState takes them; `import`: the undoable import,
// else the restore.
void BM_Load(benchmark::State& state, bool import) {
  dwtest::FakeEngine::Get().Reset();
  const juce::ValueTree saved = SavedState(state.range(0) != 0, static_cast<int>(state.range(1)));
  std::unique_ptr<SentryWrapper> reporter;
  double bytes = 0;
  double pushes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    dwtest::FakeEngine::Get().Reset();
    auto track = std::make_unique<BenchWrapper>(reporter);
    dwtest::FakeEngine::Get().Reset();
    state.ResumeTiming();
    const dwtest::AllocationCounter counter;
    if (import) {
      SavedTrackLoadRules rules;
      rules.applyExcitation = [](const juce::ValueTree&) {};
      rules.report = [](const juce::String&) {};
      LoadSavedTrack(*track, saved, track->GetVoiceInformation().createCopy(), false, rules);
    } else {
      track->Restore(saved);
    }
    bytes += static_cast<double>(counter.Bytes());
    state.PauseTiming();
    pushes += static_cast<double>(CurvePushes());
    track.reset();
    state.ResumeTiming();
  }
  state.counters["allocated_mb"] = benchmark::Counter(bytes / (1 << 20), benchmark::Counter::kAvgIterations);
  state.counters["curve_pushes"] = benchmark::Counter(pushes, benchmark::Counter::kAvgIterations);
  state.counters["peak_rss_mb"] = PeakResidentMegabytes();
}

BENCHMARK_CAPTURE(BM_Load, host_restore, false)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"late", "points"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_Load, track_import, true)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->ArgNames({"late", "points"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

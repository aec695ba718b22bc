/*
 * Times saving and loading one ten-minute song document in memory, with an external xmllint parse
 * of the same bytes for comparison. The three benchmarks share a document that is built on first
 * use and kept for the life of the process. Writing loads it into a manager before the timed loop,
 * while reading makes a new manager in every pass.
 */
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "datalib/dw_synthesis_data_manager.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsynthesisdata {
namespace {

// Ten minutes of 5 ms frames.
constexpr std::size_t FRAMES = 120000;

// A ten-minute song of one note per second whose seven lanes change every frame.
const std::vector<unsigned char>& TenMinuteProject() {
  // The static initialiser runs once, so later calls return the same bytes and both directions
  // measure the same document.
  static const std::vector<unsigned char> bytes = [] {
    dwsinger2::DWScore score;
    score.AddTempoMark(120.0);
    score.AddBeatMark(4, 4);
    // At 120 beats per minute a beat lasts 0.5 s, so 1920 ticks fill one second at 960 ticks per
    // beat; 600 notes last 600 s, matching 120000 frames of 5 ms.
    for (int i = 0; i < 600; ++i) score.AddNote(1920, "la", 60 + i % 12, false, false, 0, 0, 0, false, 0);
    DWSingerData song;
    song.SetScore(score);
    song.SetGlobalAlphaShift(0.1);
    for (unsigned long id : {1ul, 8ul, 7ul, 9ul, 10ul, 6ul, 12ul}) {
      std::vector<double> values(FRAMES);
      // The id scales the phase step, so each lane gets its own curve within -0.5 to 0.5: id 8
      // advances 0.008 rad per frame.
      for (std::size_t f = 0; f < FRAMES; ++f) values[f] = std::sin(static_cast<double>(f * id) * 1e-3) * 0.5;
      song.SetParameters(id, values);
    }
    DWSynthesisDataManager manager;
    manager.SetParameter(0, song);
    std::vector<unsigned char> out;
    manager.SaveToQPX(out);
    return out;
  }();
  return bytes;
}

void ReportPeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  // Linux gives ru_maxrss in KiB, hence the division. It is the process's high-water mark and
  // never falls, so it includes building the document and any benchmark run earlier.
  state.counters["peak_rss_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
  state.counters["bytes"] = static_cast<double>(TenMinuteProject().size());
}

void BM_WriteTenMinuteSong(benchmark::State& state) {
  DWSynthesisDataManager manager;
  manager.LoadFromQPX(TenMinuteProject());
  for (auto _ : state) {
    std::vector<unsigned char> out;
    benchmark::DoNotOptimize(manager.SaveToQPX(out));
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_WriteTenMinuteSong)->Unit(benchmark::kMillisecond);

void BM_ReadTenMinuteSong(benchmark::State& state) {
  const std::vector<unsigned char>& bytes = TenMinuteProject();
  for (auto _ : state) {
    DWSynthesisDataManager manager;
    benchmark::DoNotOptimize(manager.LoadFromQPX(bytes));
  }
  ReportPeakMemory(state);
}
BENCHMARK(BM_ReadTenMinuteSong)->Unit(benchmark::kMillisecond);

// Reference: libxml2 parsing the same file (xmllint --noout --timing prints its own phases on stderr).
void BM_XmllintReference(benchmark::State& state) {
  dwtest::TempDir dir;
  const std::vector<unsigned char>& bytes = TenMinuteProject();
  const std::string path = dir.Write("song.qpx", std::string(bytes.begin(), bytes.end()));
  const std::string command = "xmllint --noout --timing " + path + " 2>/dev/null";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(std::system(command.c_str()));
    // The measured span includes starting the shell and the xmllint process, not just the parse.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
}
// Manual time is needed because the work happens in a child process, which this thread's CPU time
// does not show.
BENCHMARK(BM_XmllintReference)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace dwsynthesisdata

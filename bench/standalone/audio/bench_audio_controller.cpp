// The cost of one device block of the standalone's graph, per track, at 48 kHz and 512 samples (a budget of
// 10.67 ms a block), for 1, 8 and 32 audio tracks; beside it sox mixing the same files, per block of output.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "standalone/audio/audio_controller.h"

namespace {

// The rate sox writes the files at below must equal this one, so that SECONDS * RATE is the length
// of a file in samples: 480,000.
constexpr double RATE = 48000.0;
constexpr int BLOCK = 512;
constexpr double SECONDS = 10.0;
constexpr double BLOCK_BUDGET_MS = 1000.0 * BLOCK / RATE;

// `count` stereo 16-bit files of ten seconds of noise, made by sox in a temporary folder.
class SoundFiles {
 public:
  // Any sox failure ends the whole program, so a benchmark can't report figures for fewer tracks
  // than its argument says.
  explicit SoundFiles(int count) {
    for (int i = 0; i < count; ++i) {
      const juce::File file = folder_.getFile().getChildFile("track" + juce::String(i) + ".wav");
      // The temporary path is used as a folder here. Asking again for a folder that exists
      // succeeds, so the call can stay in the loop.
      folder_.getFile().createDirectory();
      const std::string command = "sox -n -r 48000 -c 2 -b 16 '" + file.getFullPathName().toStdString() +
                                  "' synth " + std::to_string(SECONDS) + " pinknoise vol 0.1";
      if (std::system(command.c_str()) != 0) std::abort();
      paths.push_back(file.getFullPathName().toStdString());
    }
  }
  // The folder has files in it by now, so it is removed with its contents before folder_ itself is
  // destroyed.
  ~SoundFiles() { folder_.getFile().deleteRecursively(); }

  std::vector<std::string> paths;

 private:
  juce::TemporaryFile folder_;
};

void BM_ProcessBlockPerTrack(benchmark::State& state) {
  const int tracks = static_cast<int>(state.range(0));
  const SoundFiles files(tracks);
  juce::ApplicationCommandManager commands;
  std::unique_ptr<SentryWrapper> reporter;
  VoiceCatalogue catalogue{VoiceDirInfo{}};
  AudioController controller(commands, reporter, catalogue, nullptr);
  controller.PrepareToPlay(BLOCK, RATE);
  for (const std::string& path : files.paths) controller.AddTrack(ITrackControl::AUDIO, true, -1, path);
  // Prepared again now that the tracks are in, with the same block size and rate, and before the
  // transport starts.
  controller.PrepareToPlay(BLOCK, RATE);
  controller.TransportPlay(true, juce::dontSendNotification);
  juce::AudioBuffer<float> buffer(2, BLOCK);
  // The rewind comes a second before the files run out, at sample 9 * 48000 = 432,000 of 480,000,
  // so the timed blocks have sound to read.
  const auto end = static_cast<std::int64_t>((SECONDS - 1.0) * RATE);
  double maxMs = 0.0;
  double totalMs = 0.0;
  for (auto _ : state) {
    // Clearing stays outside the counters' own clock, though the library's reported time includes
    // it.
    buffer.clear();
    const auto start = std::chrono::steady_clock::now();
    controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, BLOCK));
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    maxMs = std::max(maxMs, took.count());
    totalMs += took.count();
    benchmark::DoNotOptimize(buffer.getReadPointer(0));
    // The seek is left out of both measures: the block's time was taken above, and the library's
    // timer is paused.
    if (controller.GetPlayHead().position_ >= end) {
      state.PauseTiming();
      controller.SetPlayPosition(0.0);
      state.ResumeTiming();
    }
  }
  // The library divides this by the iterations as well: 400 ms over 1,000 blocks of 8 tracks gives
  // 400 / 8 / 1000 = 0.05 ms.
  state.counters["mean_ms_per_track"] = benchmark::Counter(totalMs / tracks, benchmark::Counter::kAvgIterations);
  // The longest single block with all its tracks, the figure to hold against budget_ms.
  state.counters["max_ms"] = maxMs;
  state.counters["max_ms_per_track"] = maxMs / tracks;
  state.counters["budget_ms"] = BLOCK_BUDGET_MS;
}
BENCHMARK(BM_ProcessBlockPerTrack)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

// sox reading and mixing the same files into nothing; the time per 512-sample block of output.
void BM_SoxMixPerBlock(benchmark::State& state) {
  const int tracks = static_cast<int>(state.range(0));
  const SoundFiles files(tracks);
  std::string command = "sox";
  // sox mixes only two or more inputs, so a single file is read without -m.
  if (tracks > 1) command += " -m";
  for (const std::string& path : files.paths) command += " '" + path + "'";
  command += " -n";
  // 10 * 48000 / 512 = 937.5; the fraction is kept because this is only a divisor.
  const double blocks = SECONDS * RATE / BLOCK;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) state.SkipWithError("sox failed");
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // One iteration is a whole sox run, process start included, spread evenly over the blocks; it
    // gives a mean and can't show a slow block.
    state.SetIterationTime(took.count() / blocks);
  }
  state.counters["budget_ms"] = BLOCK_BUDGET_MS;
}
BENCHMARK(BM_SoxMixPerBlock)->Arg(1)->Arg(8)->Arg(32)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

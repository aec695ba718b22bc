#pragma once

// The real-time factor (seconds of work per second of audio) of a demo voice singing the 30 s song through
// DWSinger, which builds its synthesizer with the singer defaults but for the worker thread count, the
// benchmark's argument.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "bench/dw_real_time_factor.h"
#include "engine/foundation/dw_configuration.h"
#include "engine/synthesis/api/dw_singer.h"
#include "engine/synthesis/api/dw_singer_internal.h"
#include "engine/synthesis/vocoder/dw_synthesizer.h"
#include "tests/support/dw_sung_song.h"

namespace dwsinger2 {

// A voice that builds its synthesizers with a given number of worker threads.
class ThreadedVoice : public ISynthesizerCreator {
 public:
  ThreadedVoice(const ISynthesizerCreator& voice, long threads) : voice_(voice), threads_(std::to_string(threads)) {}
  ISynthesizer* CreateSynthesizer(const Configuration& configuration) const override {
    Configuration threaded = configuration;
    threaded.Set("SYNTHESIZER_NUM_THREADS", threads_);
    return voice_.CreateSynthesizer(threaded);
  }
  const LabelAnalyzer& GetLabelAnalyzer() const override { return voice_.GetLabelAnalyzer(); }

 private:
  const ISynthesizerCreator& voice_;
  std::string threads_;
};

inline void SingLongSong(benchmark::State& state, const ISynthesizerCreator& voice, const std::string& english_data) {
  const ThreadedVoice threaded(voice, state.range(0));
  DWSinger singer;
  try {
    dwtest::PrepareSong(singer, dwtest::LongSong(), english_data,
                        [&](DWSinger& s) { return DWSingerInternals::Initialize(s, threaded, false); });
    for (auto _ : state) {
      singer.ReleaseCache();
      const std::vector<double> samples = dwtest::SingSong(singer);
      benchmark::DoNotOptimize(samples.data());
    }
  } catch (const std::runtime_error& e) {
    state.SkipWithError(e.what());
    return;
  }
  SetRealTimeFactor(state, dwtest::LONG_SONG_SECONDS);
}

}  // namespace dwsinger2

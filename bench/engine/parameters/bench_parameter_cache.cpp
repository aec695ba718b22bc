/*
 * Measures frames per second and allocations per frame for two ways of reading through a
 * ParameterCache. One is a node averaging a sliding window straight from its cache, the other a
 * cache reader feeding a pad that meets missing frames. Both hand their node to ReadFrames, which
 * pulls a fixed number of frames per call and seeks back to frame 0 at the end of each pass.
 */
#include <benchmark/benchmark.h>

#include <cstddef>

#include "engine/parameters/dw_generated_parameters.h"
#include "engine/parameters/dw_parameter_cache.h"
#include "engine/parameters/dw_parameter_cache_reader.h"
#include "engine/parameters/dw_parameter_pad.h"
#include "tests/support/dw_allocation_counter.h"
#include "tests/support/dw_scripted_node.h"

namespace dwsinger2 {
namespace {

constexpr std::size_t D = 60;
// Frames of one pass; a pass ends with a seek back to frame 0.
constexpr std::size_t PASS_FRAMES = 20000;
constexpr std::size_t HALF_WINDOW = 20;

// A node that averages a 41-frame window around each frame, read in place from its own cache, as
// the smoothing filters and interpolators do.
class WindowAverage : public IRandomAccessParameter<double> {
 public:
  explicit WindowAverage(IRandomAccessParameter<double>& upstream) : cache_(&upstream, D, 128) {}

  bool Open(const ILabelWithTime&) override { return true; }
  void Close() override {}
  std::size_t Read(std::size_t frames, IParameters<double>& out) override {
    for (std::size_t i = 0; i < frames; ++i, ++position_) {
      // The position is unsigned, so the start is held at 0 instead of wrapping below it: frame 50
      // starts its window at 30, frame 5 at 0.
      const std::size_t first = position_ > HALF_WINDOW ? position_ - HALF_WINDOW : 0;
      const std::size_t cached = cache_.Cache(first, 2 * HALF_WINDOW + 1);
      double* target = out.FrameParameterVector(i);
      for (std::size_t d = 0; d < D; ++d) target[d] = 0;
      for (std::size_t f = first; f < first + cached; ++f) {
        const double* vector = cache_.GetCachedParameterVector(f);
        for (std::size_t d = 0; d < D; ++d) target[d] += vector[d];
      }
      // Divides by the frames the cache really delivered, which can be fewer than 41 when the
      // upstream ends.
      for (std::size_t d = 0; d < D; ++d) target[d] /= static_cast<double>(cached);
    }
    return frames;
  }
  // The direction is ignored and the offset taken from the start, which suffices because
  // ReadFrames only seeks to frame 0 from the beginning.
  std::size_t Seek(int offset, std::ios_base::seekdir) override { return position_ = static_cast<std::size_t>(offset); }
  std::size_t GetPosition() override { return position_; }

 private:
  ParameterCache<double> cache_;
  std::size_t position_ = 0;
};

// Reads `per_read` frames per call from `node`, starting a new pass every PASS_FRAMES frames, and
// reports frames per second and allocations per frame.
void ReadFrames(benchmark::State& state, IRandomAccessParameter<double>& node) {
  const std::size_t per_read = static_cast<std::size_t>(state.range(0));
  GeneratedParameters<double> out(per_read, D);
  std::size_t frames = 0;
  dwtest::AllocationCounter counter;
  for (auto _ : state) {
    // Seeks before a read that would cross the end of the pass. With 100 frames per read, the
    // 200th read ends at 20000 and the next one starts again at 0.
    if (node.GetPosition() + per_read > PASS_FRAMES) node.Seek(0, std::ios_base::beg);
    frames += node.Read(per_read, out);
    benchmark::DoNotOptimize(out.FrameParameterVector(0)[0]);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["allocs/frame"] = static_cast<double>(counter.Calls()) / static_cast<double>(frames);
}

void BM_SlidingWindowCache(benchmark::State& state) {
  // The 20 extra frames keep the window full to the end of a pass: frame 19999 reads 19979 to
  // 20019.
  dwtest::RampNode upstream(D, PASS_FRAMES + HALF_WINDOW);
  upstream.KeepLog(false);
  WindowAverage node(upstream);
  ReadFrames(state, node);
}
BENCHMARK(BM_SlidingWindowCache)->Arg(1)->Arg(100);

void BM_CacheReaderIntoPad(benchmark::State& state) {
  // Frames 0, 7, 14 and so on carry the no-data marker, so a read of 100 frames meets 14 or 15 of
  // them and the pad handles both kinds.
  dwtest::RampNode upstream(D, PASS_FRAMES, [](std::size_t f, std::size_t d) {
    return f % 7 == 0 ? SYNTHESIZER_NO_DATA : dwtest::RampNode::Ramp(f, d);
  });
  dwtest::RampNode padding(D, PASS_FRAMES);
  upstream.KeepLog(false);
  padding.KeepLog(false);
  ParameterCache<double> cache(&upstream, D, 128);
  // Requests the whole pass before the timing starts, so that the loop measures the reader and the
  // pad rather than the filling of the cache.
  cache.Cache(0, PASS_FRAMES);
  ParameterCacheReader<double> reader(cache, &upstream);
  ParameterPad pad(reader, padding);
  ReadFrames(state, pad);
}
BENCHMARK(BM_CacheReaderIntoPad)->Arg(1)->Arg(100);

}  // namespace
}  // namespace dwsinger2

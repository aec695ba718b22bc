// The instrument's processBlock with the real engine and the demo voices: the 30-note song playing from the
// host's start, a command listener attached and the host's position moving, 2,000 blocks of 64 and 256 samples
// at 48 kHz. Per-block mean, p99 and longest block against the budget, the audio thread's allocations per
// block and the silent blocks where the song sings. With edits, the blocks play on an audio thread at the device's
// pace while the message thread moves the sounding note a semitone through the track's note edit every half second
// of the song, DW_BENCH_PASSES passes (10 when unset), with the figures of dw_edit_figures.h: the blocks that lost
// sound against the offline render (lost_sung_blocks, lost_worst_pass) and how soon the edits were heard
// (edit_heard_ms, edit_heard_max_ms).

#include <memory>

#include "bench/app/dw_host_block_bench.h"
#include "plugin/processor/singer_plugin_processor.h"

namespace {

void BM_InstrumentBlocks(benchmark::State& state, dwbench::DemoVoice voice, bool edits = false) {
  const int size = static_cast<int>(state.range(0));
  dwbench::DemoSinger* singer = nullptr;
  SingerPluginProcessor processor(
      [](const juce::String&, std::unique_ptr<juce::FileLogger>) { return std::unique_ptr<SentryWrapper>(); },
      [&singer](std::unique_ptr<SentryWrapper>& reporter) {
        auto made = std::make_unique<dwbench::DemoSinger>(reporter, TrackVariant::PLUGIN);
        singer = made.get();
        return made;
      });
  // The first preparation applies the instance's empty state; the second gives the sung track its rate.
  processor.setRateAndBufferSizeDetails(dwbench::RATE, size);
  processor.prepareToPlay(dwbench::RATE, size);
  const std::string failed = singer->Sing(voice);
  if (!failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  processor.prepareToPlay(dwbench::RATE, size);
  singer->WaitAtTheSongsStart();
  dwbench::CountingListener listener;
  processor.AddCommandListener(&listener);
  if (edits) {
    dwbench::EditReferences references{dwbench::OfflineRender(voice), dwbench::OfflineRender(voice, 1)};
    if (references.song.empty() || references.raised.empty()) {
      processor.RemoveCommandListener(&listener);
      state.SkipWithError("the offline render failed");
      return;
    }
    dwbench::MeasureEditedProcessorBlocks(state, size, processor, *singer, processor, references);
  } else {
    dwbench::MeasureProcessorBlocks(state, size, processor, processor);
  }
  processor.RemoveCommandListener(&listener);
  processor.releaseResources();
}

BENCHMARK_CAPTURE(BM_InstrumentBlocks, hmm, dwbench::DemoVoice::HMM)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstrumentBlocks, neural, dwbench::DemoVoice::NEURAL)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstrumentBlocks, hmm_edits, dwbench::DemoVoice::HMM, true)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_InstrumentBlocks, neural_edits, dwbench::DemoVoice::NEURAL, true)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// The effect's processBlock with the real engine and the demo voices: the 30-note song playing from the host's
// start, without excitation and with the host's audio as the excitation (a region of the track playing a 220 Hz
// tone over the whole song, which the instance reads as a host plays it), a command listener
// on the track and the host's position moving, 2,000 blocks of 64 and 256 samples at 48 kHz. Per-block figures
// against the budget, the audio thread's allocations and the silent blocks where the song sings. With edits, the
// blocks play on an audio thread at the device's pace while the message thread moves the sounding note a semitone
// through the track's note edit every half second of the song, as the effect's note editor does, DW_BENCH_PASSES
// passes (10 when unset); the silent sung blocks that began while an edit was under way are counted apart, and the
// figures of dw_edit_figures.h are added: the blocks that lost sound against the offline render (lost_sung_blocks,
// lost_worst_pass) and, without excitation, how soon the edits were heard (edit_heard_ms, edit_heard_max_ms). With
// the host's audio as the excitation the voice sings at the tone's pitch whatever the note, so a note's pitch
// edit is not heard as a pitch and the edit figures stop at the lost blocks.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/app/dw_host_block_bench.h"
#include "effect/ara/vocetta_audio_processor.h"
#include "effect/ara/vocetta_editor_renderer.h"
#include "effect/ara/vocetta_region_sequence.h"
#include "tests/support/dw_ara_test_host.h"

namespace {

// Makes each host track over a demo singer; the first one made is in reach.
class DemoController : public dwara::ARADocumentControllerSpecialisation {
 public:
  bool doStoreObjectsToStream(dwara::ARAOutputStream&, const dwara::StoreObjectsFilter*) override { return true; }
  bool doRestoreObjectsFromStream(dwara::ARAInputStream&, const dwara::RestoreObjectsFilter*) override { return true; }
  std::unique_ptr<dwara::ARARegionSequence> doCreateRegionSequence(dwara::ARADocument& document,
                                                                   dwara::ARARegionSequenceHostRef hostRef) override {
    return std::make_unique<VocettaRegionSequence>(&document, hostRef, reporter_,
                                                   [this](std::unique_ptr<SentryWrapper>& reporter) {
                                                     auto made = std::make_unique<dwbench::DemoSinger>(
                                                         reporter, TrackVariant::EFFECT);
                                                     if (singer == nullptr) singer = made.get();
                                                     return made;
                                                   });
  }

  dwbench::DemoSinger* singer = nullptr;

 protected:
  dwara::ARAEditorRenderer* doCreateEditorRenderer() override { return new VocettaEditorRenderer(*this, reporter_); }

 private:
  std::unique_ptr<SentryWrapper> reporter_;
};

void BM_EffectBlocks(benchmark::State& state, dwbench::DemoVoice voice, bool excitation, bool edits = false) {
  const int size = static_cast<int>(state.range(0));
  DemoController controller;
  dwtest::AraTestHost host(controller);
  auto& track = host.AddTrackAs<VocettaRegionSequence>();
  dwbench::CountingListener listener;
  track.AddCommandListener(&listener);
  // The host's audio: a recording of the tone under the track's whole song.
  const double seconds = dwbench::SONG_END_SECONDS + 1.0;
  auto& recording = host.AddRecording(dwbench::RATE, 1, seconds, [](int, std::int64_t index) {
    return static_cast<float>(0.25 * std::sin(2.0 * juce::MathConstants<double>::pi * 220.0 *
                                              static_cast<double>(index) / dwbench::RATE));
  });
  auto& region = host.AddRegion(track, recording, 0.0, seconds);
  {
    VocettaAudioProcessor processor;
    host.Bind(processor, dwara::AudioProcessorARAExtension::PLAYBACK_RENDERER |
                             dwara::AudioProcessorARAExtension::EDITOR_RENDERER);
    dwara::ARAEditorRenderer& renderer = *processor.getEditorRenderer();
    renderer.addRegionSequence(&track);
    renderer.addPlaybackRegion(&region);
    processor.setPlayConfigDetails(2, 2, dwbench::RATE, size);
    // The first preparation applies the track's empty state; the second gives the sung track its rate.
    processor.prepareToPlay(dwbench::RATE, size);
    track.GetSinger()->excitation_mode_ = excitation;
    const std::string failed = controller.singer->Sing(voice);
    if (!failed.empty()) {
      state.SkipWithError(failed.c_str());
      track.RemoveCommandListener(&listener);
      return;
    }
    processor.prepareToPlay(dwbench::RATE, size);
    controller.singer->WaitAtTheSongsStart();
    if (edits) {
      dwbench::EditReferences references{dwbench::OfflineRender(voice),
                                         excitation ? std::vector<double>() : dwbench::OfflineRender(voice, 1),
                                         !excitation};
      if (references.song.empty() || (!excitation && references.raised.empty())) {
        state.SkipWithError("the offline render failed");
        processor.releaseResources();
        track.RemoveCommandListener(&listener);
        return;
      }
      dwbench::MeasureEditedProcessorBlocks(state, size, processor, *controller.singer, track, references);
    } else {
      dwbench::MeasureProcessorBlocks(state, size, processor, track);
    }
    processor.releaseResources();
  }
  track.RemoveCommandListener(&listener);
}

BENCHMARK_CAPTURE(BM_EffectBlocks, hmm, dwbench::DemoVoice::HMM, false)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectBlocks, neural, dwbench::DemoVoice::NEURAL, false)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectBlocks, hmm_excitation, dwbench::DemoVoice::HMM, true)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectBlocks, neural_excitation, dwbench::DemoVoice::NEURAL, true)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectBlocks, hmm_edits, dwbench::DemoVoice::HMM, false, true)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectBlocks, neural_edits, dwbench::DemoVoice::NEURAL, false, true)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectBlocks, hmm_excitation_edits, dwbench::DemoVoice::HMM, true, true)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_EffectBlocks, neural_excitation_edits, dwbench::DemoVoice::NEURAL, true, true)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

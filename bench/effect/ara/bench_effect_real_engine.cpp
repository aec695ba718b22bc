// The effect's processBlock with the real engine and the demo voices: the 30-note song playing from the host's
// start, without excitation and with the host's audio as the excitation (a region of the track playing a 220 Hz
// tone over the whole song, which the instance reads as a host plays it), a command listener
// on the track and the host's position moving, 2,000 blocks of 64 and 256 samples at 48 kHz. Per-block figures
// against the budget, the audio thread's allocations and the silent blocks where the song sings. With edits,
// another thread moves the next note up a semitone through the track's note edit every half second of the song
// while it plays, as the effect's note editor does; the silent sung blocks that began while an edit held the track
// are counted apart.

#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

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

// Moves a note of the song up a semitone each time the player asks, on its own thread, as the note editor's
// "Change Note" does; `changing` is set while an edit is under way.
class NoteEditor {
 public:
  explicit NoteEditor(Singer& singer) : singer_(singer), thread_([this] { Run(); }) {}
  ~NoteEditor() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    asked_.notify_one();
    thread_.join();
  }
  // Asks for the note at `index` to be moved; an edit still under way takes the later ask after it.
  void Ask(int index) {
    {
      std::lock_guard lock(mutex_);
      wanted_ = index;
    }
    asked_.notify_one();
  }
  bool Changing() const { return changing_.load(std::memory_order_acquire); }
  int Edits() const { return edits_.load(); }

 private:
  void Run() {
    for (;;) {
      int index = -1;
      {
        std::unique_lock lock(mutex_);
        asked_.wait(lock, [&] { return done_ || wanted_ >= 0; });
        if (done_) return;
        index = wanted_;
        wanted_ = -1;
      }
      changing_.store(true, std::memory_order_release);
      if (dwbench::RaiseNote(singer_, index)) ++edits_;
      changing_.store(false, std::memory_order_release);
    }
  }

  Singer& singer_;
  std::mutex mutex_;
  std::condition_variable asked_;
  int wanted_ = -1;    // guarded by mutex_
  bool done_ = false;  // guarded by mutex_
  std::atomic<bool> changing_{false};
  std::atomic<int> edits_{0};
  std::thread thread_;
};

// The blocks of MeasureBlocks with the edits: at each half second of the song the note after the one sung is moved.
void MeasureEditedBlocks(benchmark::State& state, int size, juce::AudioProcessor& processor, Singer& singer,
                         ProcessorCommandIDBroadcaster& notices) {
  dwtest::ScriptedPlayHead head;
  processor.setPlayHead(&head);
  juce::MidiBuffer midi;
  NoteEditor editor(singer);
  const auto half = static_cast<std::int64_t>(dwbench::RATE / 2);
  const auto first = static_cast<std::int64_t>(dwbench::SONG_START_SECONDS * dwbench::RATE);
  std::int64_t next = 0;
  int silent_while_changing = 0;
  dwbench::MeasureBlocks(
      state, size,
      [&](juce::AudioBuffer<float>& buffer, std::int64_t start) {
        const bool changing = editor.Changing();
        head.Set(true, start, dwbench::RATE);
        processor.processBlock(buffer, midi);
        next = start + size;
        if ((changing || editor.Changing()) && dwbench::Sings(start, size) &&
            buffer.getMagnitude(0, 0, size) == 0.0f) {
          ++silent_while_changing;
        }
      },
      [&] {
        notices.DeliverPublishedCommands();
        if (next > first && (next - first) / half != (next - size - first) / half)
          editor.Ask(static_cast<int>((next - first) / half) + 1);
      });
  processor.setPlayHead(nullptr);
  state.counters["edits"] = editor.Edits();
  state.counters["silent_blocks_while_changing"] = silent_while_changing;
}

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
      MeasureEditedBlocks(state, size, processor, *track.GetSinger(), track);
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

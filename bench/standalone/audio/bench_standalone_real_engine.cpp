// The standalone's device block (the graph, the transport and its position poll) with the real engine and the
// demo voices: one singer track singing the 30-note song from the transport's start, its command listener and
// a play listener attached, 2,000 blocks of 64 and 256 samples at 48 kHz. Per-block mean, p99 and longest block
// against the budget, the audio thread's allocations per block and the silent blocks where the song sings. With
// edits, the device blocks play on an audio thread of their own at the device's pace while the message thread polls
// the transport and moves the sounding note a semitone through the track's note edit every half second of the
// song, DW_BENCH_PASSES passes (10 when unset), each from the transport's start, with the figures of
// dw_edit_figures.h: the blocks that lost sound against the offline render (lost_sung_blocks, lost_worst_pass) and
// how soon the edits were heard (edit_heard_ms, edit_heard_max_ms).

#include <memory>
#include <string>

#include "bench/app/dw_host_block_bench.h"
#include "standalone/audio/audio_actions.h"
#include "standalone/audio/audio_controller.h"
#include "standalone/audio/singer_processor.h"

namespace {

class CountingPlayListener : public dwbench::CountingListener, public AudioController::PlayControlListener {
 public:
  void PlayPositionChanged(double) override { ++count; }
  void LoopStateChanged(bool) override {}
  void PlayStateChanged(bool) override {}
};

// Inserts a singer track over a document the benchmark made, as bringing a removed track back does.
class InsertDocumentTrack : public AbstractAudioAction {
 public:
  InsertDocumentTrack(AudioController& controller, std::unique_ptr<Singer> document)
      : AbstractAudioAction(controller), document_(std::move(document)) {}
  bool perform() override {
    ITrackControl::TrackInfo info;
    info.name = controller_.GetTrackName(ITrackControl::SINGER);
    info.type = ITrackControl::SINGER;
    juce::MemoryBlock noState;
    const int index = controller_.GetNumTracks();
    if (!InsertTrackData(index, info, document_, noState)) return false;
    controller_.ConnectAudioNodes(index, false);
    return true;
  }
  bool undo() override { return false; }

 private:
  std::unique_ptr<Singer> document_;
};

void BM_StandaloneBlocks(benchmark::State& state, dwbench::DemoVoice voice, bool edits = false) {
  const int size = static_cast<int>(state.range(0));
  juce::ApplicationCommandManager commands;
  std::unique_ptr<SentryWrapper> reporter;
  VoiceCatalogue catalogue{VoiceDirInfo{}};
  AudioController controller(commands, reporter, catalogue, nullptr);
  controller.PrepareToPlay(size, dwbench::RATE);
  auto document = std::make_unique<dwbench::DemoSinger>(reporter, TrackVariant::STANDALONE);
  dwbench::DemoSinger& singer = *document;
  InsertDocumentTrack insert(controller, std::move(document));
  if (!insert.perform()) {
    state.SkipWithError("the track was not added");
    return;
  }
  // The node takes the document's (empty) voice record first; the demo voice comes after it.
  const std::string failed = singer.Sing(voice);
  if (!failed.empty()) {
    state.SkipWithError(failed.c_str());
    return;
  }
  controller.PrepareToPlay(size, dwbench::RATE);
  // The track's refresh after a load works out the song's end, which the blocks sing up to.
  double end = 0.0;
  singer.GetEndTime(end);
  singer.WaitAtTheSongsStart();
  CountingPlayListener listener;
  SingerProcessor& node = *controller.GetSingerProcessor(0);
  node.AddCommandListener(&listener);
  controller.AddPlayControlListener(&listener);
  const auto block = [&](juce::AudioBuffer<float>& buffer, std::int64_t) {
    controller.ProcessBlock(juce::AudioSourceChannelInfo(&buffer, 0, size));
  };
  const auto poll = [&] {
    controller.PollPlayPosition();
    node.DeliverPublishedCommands();
  };
  if (edits) {
    const dwbench::EditReferences references{dwbench::OfflineRender(voice), dwbench::OfflineRender(voice, 1)};
    if (references.song.empty() || references.raised.empty()) {
      state.SkipWithError("the offline render failed");
    } else {
      dwbench::MeasureEditedBlocks(state, size, singer, block, poll,
                                   [&] {
                                     controller.TransportPlay(false, juce::dontSendNotification);
                                     poll();
                                     controller.SetPlayPosition(dwbench::SONG_START_SECONDS);
                                     // The device's blocks go on while the transport stands, and the editor's
                                     // timer polls before play.
                                     dwbench::StandStopped(size, [&](juce::AudioBuffer<float>& stopped) {
                                       controller.ProcessBlock(juce::AudioSourceChannelInfo(&stopped, 0, size));
                                     });
                                     poll();
                                     singer.WaitAtTheSongsStart();
                                     controller.TransportPlay(true, juce::dontSendNotification);
                                   },
                                   references);
    }
  } else {
    controller.SetPlayPosition(dwbench::SONG_START_SECONDS);
    controller.TransportPlay(true, juce::dontSendNotification);
    dwbench::MeasureBlocks(state, size, block, poll);
  }
  controller.TransportPlay(false, juce::dontSendNotification);
  controller.RemovePlayControlListener(&listener);
  node.RemoveCommandListener(&listener);
}

BENCHMARK_CAPTURE(BM_StandaloneBlocks, hmm, dwbench::DemoVoice::HMM)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StandaloneBlocks, neural, dwbench::DemoVoice::NEURAL)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StandaloneBlocks, hmm_edits, dwbench::DemoVoice::HMM, true)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_StandaloneBlocks, neural_edits, dwbench::DemoVoice::NEURAL, true)
    ->ArgName("block")->Arg(64)->Arg(256)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

// One host block of the effect at 48 kHz, 64, 256 and 1024 samples, while the host plays a track whose region
// holds a recording at the host's rate: the host's audio read, the fake engine's song rendered, with excitation
// on (the host's audio analysed into the vocoder's excitation) and off.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/document/note_track.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "effect/ara/vocetta_audio_processor.h"
#include "effect/ara/vocetta_editor_renderer.h"
#include "effect/ara/vocetta_region_sequence.h"
#include "engine/synthesis/api/dw_analyzed_score.h"
#include "tests/support/dw_ara_test_host.h"
#include "tests/support/dw_scripted_play_head.h"

namespace {

constexpr double RATE = 48000.0;

// An effect track singing eight quarter notes with a fake voice.
class BenchSinger : public Singer {
 public:
  explicit BenchSinger(std::unique_ptr<SentryWrapper>& reporter)
      : Singer(nullptr, nullptr, nullptr, nullptr, reporter, TAG_SINGER_CONFIG, TrackVariant::EFFECT) {
    // Eight notes of 960 ticks lie end to end: note 0 starts at 3840, note 7 at 3840 + 960 * 7 =
    // 10560, and the song ends at 11520. At 120 quarter notes a minute that is 2 s to 6 s, the
    // stretch BM_EffectBlock loops over.
    for (int i = 0; i < 8; ++i) {
      score_.note_track_.AddEvent(NoteTrack::CreateNote(3840 + 960 * i, 960, "la", 60, 0, 0, false, false, false, false),
                                  nullptr);
    }
    // The temporary file is deleted when this constructor returns, so the voice has to be loaded
    // within it.
    const juce::TemporaryFile file(".voice");
    file.getFile().replaceWithText("voice");
    dwsinger2::DWScore engineScore;
    dwsinger2::DWAnalyzedScore analysed;
    // The order matters, and || stops at the first failure: the singer is initialised on the
    // loaded voice, and the score is copied before it is analysed and handed over. The calls
    // compared with 0 return 0 on success, while CopyToDWScore returns true. A constructor has no
    // benchmark state to report to, so a failure ends the process.
    if (neural_voice_.Load(file.getFile().getFullPathName().toStdString(), {}) != 0 ||
        singer_.Initialize(neural_voice_, true) != 0 || analyzer_.Load("en_US", "", "") != 0 ||
        !score_.CopyToDWScore(engineScore, juce::ValueTree(), false, false) ||
        analyzer_.Analyze(engineScore, analysed) != 0 || singer_.SetScore(analysed) != 0) {
      std::abort();
    }
    // Taken from the same analysis the singer was given, so the phonemes and the sung score agree.
    analysed.GetPhonemeSequence(phoneme_sequence_, false);
    is_analyzer_valid_ = true;
    voice_information_ = juce::ValueTree(TAG_VOICE_INFORMATION);
  }
};

class BenchController : public dwara::ARADocumentControllerSpecialisation {
 public:
  bool doStoreObjectsToStream(dwara::ARAOutputStream&, const dwara::StoreObjectsFilter*) override { return true; }
  bool doRestoreObjectsFromStream(dwara::ARAInputStream&, const dwara::RestoreObjectsFilter*) override { return true; }
  std::unique_ptr<dwara::ARARegionSequence> doCreateRegionSequence(dwara::ARADocument& document,
                                                                   dwara::ARARegionSequenceHostRef hostRef) override {
    return std::make_unique<VocettaRegionSequence>(
        &document, hostRef, reporter_,
        [](std::unique_ptr<SentryWrapper>& reporter) { return std::make_unique<BenchSinger>(reporter); });
  }

 protected:
  dwara::ARAEditorRenderer* doCreateEditorRenderer() override { return new VocettaEditorRenderer(*this, reporter_); }

 private:
  std::unique_ptr<SentryWrapper> reporter_;
};

void BM_EffectBlock(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  BenchController controller;
  dwtest::AraTestHost host(controller);
  auto& track = host.AddTrackAs<VocettaRegionSequence>();
  track.GetSinger()->excitation_mode_ = state.range(1) != 0;
  // 0.0575 radians a sample is about 439 Hz at 48 kHz, the same on both channels. The 10 s outlast
  // the looped stretch, so no block runs out of recording.
  dwara::ARAAudioSource& recording = host.AddRecording(RATE, 2, 10.0, [](int, std::int64_t i) {
    return static_cast<float>(0.25 * std::sin(static_cast<double>(i) * 0.0575));
  });
  {
    // The inner scope destroys the processor while the controller, the host and the track it was
    // bound to still exist.
    VocettaAudioProcessor processor;
    host.Bind(processor, dwara::AudioProcessorARAExtension::EDITOR_RENDERER);
    dwara::ARAEditorRenderer& renderer = *processor.getEditorRenderer();
    renderer.addRegionSequence(&track);
    renderer.addPlaybackRegion(&host.AddRegion(track, recording, 0.0, 10.0));
    processor.setPlayConfigDetails(2, 2, RATE, block);
    processor.setNonRealtime(true);
    processor.prepareToPlay(RATE, block);
    dwtest::ScriptedPlayHead head;
    processor.setPlayHead(&head);
    juce::AudioBuffer<float> buffer(2, block);
    juce::MidiBuffer midi;
    const auto first = static_cast<std::int64_t>(2.0 * RATE);
    const auto last = static_cast<std::int64_t>(6.0 * RATE);
    std::int64_t position = first;
    for (auto _ : state) {
      head.Set(true, position, RATE);
      processor.processBlock(buffer, midi);
      benchmark::DoNotOptimize(buffer.getReadPointer(0));
      // The start of the next block decides the wrap. At 1024 samples the last block starts at
      // 287488, below 288000, and so reaches 512 samples past the end before the position returns
      // to 96000.
      position = position + block < last ? position + block : first;
    }
    processor.releaseResources();
  }
  // Items are samples per channel, so 48,000 items a second is real time.
  state.SetItemsProcessed(state.iterations() * block);
}
BENCHMARK(BM_EffectBlock)->ArgNames({"block", "excitation"})->ArgsProduct({{64, 256, 1024}, {1, 0}});

}  // namespace

#pragma once

// The effect's editor renderer, the only place where the effect sounds. Each block it reads the host's own audio
// of its playback regions into the buffer, then lets the singer of its track sing the block (with that audio as
// the vocoder's excitation when excitation mode is on), or plays the piano-key preview while nothing plays.

#include <atomic>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/services/read_ahead_sample_feed.h"
#include "app/services/sentry_wrapper.h"
#include "effect/ara/vocetta_region_sequence.h"
#include "effect/shared/playback_region_reader.h"
#include "app/ara/ara_document_controller.h"

class VocettaEditorRenderer : public dwara::ARAEditorRenderer {
 public:
  // Breadcrumbs go to `crashReporter` (the document controller's holder) while it holds a reporter; copies of
  // the host's audio go under `temporaryRoot`. 48000 Hz, 256 samples and 1 channel until the host prepares it.
  VocettaEditorRenderer(dwara::ARADocumentControllerSpecialisation& controller,
                        std::unique_ptr<SentryWrapper>& crashReporter,
                        const juce::File& temporaryRoot = juce::File::getSpecialLocation(juce::File::tempDirectory));
  // Deletes the copies.
  ~VocettaEditorRenderer() override;

  // Prepares the track and rebuilds the reader table for the host's rate, block size and channels.
  void prepareToPlay(double sampleRate, int maximumSamplesPerBlock, int numChannels,
                     juce::AudioProcessor::ProcessingPrecision precision,
                     AlwaysNonRealtime alwaysNonRealtime = AlwaysNonRealtime::no) override;
  // Silences the preview and drops the readers, their copies and the mix buffer.
  void releaseResources() override;
  // The host's audio thread; always true. Failures reach the track's editors as command 12.
  bool processBlock(juce::AudioBuffer<float>& buffer, juce::AudioProcessor::Realtime realtime,
                    const juce::AudioPlayHead::PositionInfo& positionInfo) noexcept override;

  // The reader table: emptied (its copies deleted), or rebuilt for the assigned regions.
  void ClearAudioSourceReaders();
  void ResetAudioBuffer();

  const PlaybackRegionReader& GetRegionReader() const { return region_reader_; }
  // Message thread (the renderer's timer, or a test): leaves one breadcrumb per run of blocks in which a region's
  // audio was not read ahead in time.
  void PollRegionReading();
  // The track this renderer sings: the first assigned region sequence, else that of the first assigned region
  // with one; null when neither exists.
  VocettaRegionSequence* GetBoundRegionSequence() const { return bound_.load(); }

 protected:
  void didAddPlaybackRegion(dwara::ARAPlaybackRegion* region) override;
  void willRemovePlaybackRegion(dwara::ARAPlaybackRegion* region) override;
  void didRemovePlaybackRegion(dwara::ARAPlaybackRegion* region) override;
  void didAddRegionSequence(dwara::ARARegionSequence* sequence) override;
  void willRemoveRegionSequence(dwara::ARARegionSequence* sequence) override;

 private:
  // Recomputes the bound track, leaving out what is about to go; a newly bound track takes the restored state the
  // document controller keeps for this renderer.
  void UpdateBoundRegionSequence(const dwara::ARARegionSequence* leaving = nullptr,
                                 const dwara::ARAPlaybackRegion* leavingRegion = nullptr);
  void PrepareTrack(dwara::ARARegionSequence* sequence) const;
  static void SilencePreview(dwara::ARARegionSequence* sequence);
  // Takes the host's position into the track's transport record; tells the editors of changes.
  void UpdatePosition(VocettaRegionSequence& track, const juce::AudioPlayHead::PositionInfo& position);
  // The track sings the block from its stored host position.
  void Sing(VocettaRegionSequence& track, juce::AudioBuffer<float>& buffer, bool realtime, bool editorPlaying);
  void AddBreadcrumb(const juce::String& text) const;

  // Polls the region reading on the message thread.
  class ReadingPoll : public juce::Timer {
   public:
    explicit ReadingPoll(VocettaEditorRenderer& owner) : owner_(owner) {}
    void timerCallback() override { owner_.PollRegionReading(); }

   private:
    VocettaEditorRenderer& owner_;
  };

  std::unique_ptr<SentryWrapper>& crash_reporter_;
  double sample_rate_ = 48000.0;
  int maximum_block_size_ = 256;
  int channel_count_ = 1;
  PlaybackRegionReader region_reader_;
  std::atomic<VocettaRegionSequence*> bound_{nullptr};  // set on the notifying thread, read by the audio thread
  std::vector<double> input_;   // audio thread; reserved by prepareToPlay
  SampleFeedMissReport miss_report_;  // message thread
  ReadingPoll reading_poll_{*this};
};

#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include "app/services/read_ahead_sample_feed.h"
#include "standalone/audio/plain_audio_processor.h"
#include "standalone/audio/track_control.h"

// One audio event: a sound file placed on the timeline at an offset, played in step with the graph's play
// head, with a waveform thumbnail that fills in the background. Parameter 0, "Position", holds the offset
// in whole milliseconds and is its only store.
//
// The file plays from a read-ahead feed opened with the event: the shared feed worker decodes ahead of the
// play position, and processBlock only copies from the feed's ring (and resamples when the file's rate is not
// the graph's), with no lock, no allocation and no file access. A block the feed does not hold yet (after a
// jump in a file longer than the ring) is silent there and counts as a miss, which TakeFeedMiss reports to the
// message thread. An offline render waits for the feed instead of missing.
class AudioFileProcessor : public PlainAudioProcessor, private juce::AudioProcessorListener {
 public:
  // A path that is not a readable regular file gives a silent event of length 0.
  AudioFileProcessor(juce::String path, double offsetSeconds);
  ~AudioFileProcessor() override;

  // Path, offset and length in seconds (0 while the file's length is unknown).
  void GetEventInfo(ITrackControl::EventInfo& info) const;
  double GetOffsetSeconds() const;
  // Moves the event and tells the listeners of "Position"; the same whole milliseconds change nothing.
  void SetOffset(double offsetSeconds);

  juce::AudioThumbnail& GetThumbnail() { return thumbnail_; }
  const juce::AudioThumbnail& GetThumbnail() const { return thumbnail_; }

  // Message thread (the poll): whether some block missed the feed, or the feed failed to decode, since the
  // last call.
  bool TakeFeedMiss() noexcept;

  // Whole milliseconds of an offset: negative and NaN offsets give 0, offsets beyond what the parameter
  // holds its top, 2147483520 (about 24.9 days).
  static int ToMilliseconds(double offsetSeconds);

  // File frames a feed holds whole, so that no jump inside such a file ever misses, and the ring of a longer
  // file, both as seconds at the file's rate.
  static constexpr double WHOLE_FILE_SECONDS = 12.0;
  static constexpr double RING_SECONDS = 4.0;

  const juce::String getName() const override { return "AudioFileProcessor"; }
  void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
  void releaseResources() override;
  void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) noexcept override;

  using PlainAudioProcessor::processBlock;

 private:
  // A second-order low-pass on the file's samples ahead of the interpolator when the file's rate is above the
  // graph's, so that what the lower rate cannot hold does not fold back.
  struct LowPass {
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
    void Design(double cutoffPerSample) noexcept;
    void Reset() noexcept { x1 = x2 = y1 = y2 = 0.0; }
    void Process(float* samples, int count) noexcept;
  };

  void audioProcessorParameterChanged(juce::AudioProcessor* processor, int parameterIndex, float newValue) override;
  void audioProcessorChanged(juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}

  // The file's read position, in samples at sampleRate, that plays at play-head sample playHeadSample.
  std::int64_t ReadPositionFor(std::int64_t playHeadSample, double sampleRate) const;
  // The audio thread: the first file frame a block playing from read position `readPosition` (samples at the
  // graph's rate) takes from the feed.
  std::int64_t FirstFrameFor(std::int64_t readPosition) const noexcept;
  // The audio thread: the next block plays from read position `readPosition`.
  void JumpTo(std::int64_t readPosition) noexcept;
  // The audio thread: reads file frames [position, position + count) into `into` from `offset` on, waiting for
  // the feed when rendering offline.
  void ReadFeed(std::int64_t position, int count, juce::AudioBuffer<float>& into, int offset) noexcept;
  // The audio thread: the block's samples, at the file's rate or resampled to the graph's.
  void PlayDirect(juce::AudioBuffer<float>& buffer) noexcept;
  void PlayResampled(juce::AudioBuffer<float>& buffer) noexcept;

  juce::AudioFormatManager format_manager_;
  juce::AudioThumbnailCache thumbnail_cache_{5};
  juce::AudioThumbnail thumbnail_;
  const juce::String path_;
  juce::AudioParameterInt* position_ = nullptr;  // owned by the processor's parameter list
  // Held for as long as the feed lives; declared before it, so that it goes after it.
  juce::SharedResourcePointer<SampleFeedWorker> worker_;
  // Null for a path without playable sound. Opened and freed on the message thread; read only by processBlock.
  std::unique_ptr<ReadAheadSampleFeed> feed_;
  // The play-head sample the next block is expected at; written on the audio thread during playback.
  std::atomic<std::int64_t> expected_position_{0};
  // Set when the offset moved; the next playing block re-positions the file on the audio thread.
  std::atomic<bool> offset_moved_{false};
  // Set by prepareToPlay: the next playing block starts from the expected position.
  std::atomic<bool> reposition_{true};

  // Made by prepareToPlay, which never runs while processBlock does; then the audio thread's own.
  // File frames per block sample; 1 when the file's rate is the graph's.
  double ratio_ = 1.0;
  bool resampling_ = false;
  // The next file frame a block reads when not resampling, or the interpolators take when resampling.
  std::int64_t next_frame_ = 0;
  // The interpolators' step position, followed here as they step; negative until the frames after a jump
  // are taken in.
  double sub_position_ = -1.0;
  // The file's frames of one block, ahead of the interpolators.
  juce::AudioBuffer<float> source_block_;
  std::array<juce::LagrangeInterpolator, 2> interpolators_;
  std::array<LowPass, 2> low_passes_;
  bool low_pass_ = false;
};

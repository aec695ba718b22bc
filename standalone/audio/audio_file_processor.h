#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include "standalone/audio/plain_audio_processor.h"
#include "standalone/audio/track_control.h"

// One audio event: a sound file placed on the timeline at an offset, played in step with the graph's play
// head, with a waveform thumbnail that fills in the background. Parameter 0, "Position", holds the offset
// in whole milliseconds and is its only store.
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

  // Whole milliseconds of an offset: negative and NaN offsets give 0, offsets beyond what the parameter
  // holds its top, 2147483520 (about 24.9 days).
  static int ToMilliseconds(double offsetSeconds);

  const juce::String getName() const override { return "AudioFileProcessor"; }
  void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
  void releaseResources() override;
  void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

  using PlainAudioProcessor::processBlock;

 private:
  void audioProcessorParameterChanged(juce::AudioProcessor* processor, int parameterIndex, float newValue) override;
  void audioProcessorChanged(juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}

  // The file's read position, in samples at sampleRate, that plays at play-head sample playHeadSample.
  std::int64_t ReadPositionFor(std::int64_t playHeadSample, double sampleRate) const;

  juce::AudioFormatManager format_manager_;
  std::unique_ptr<juce::AudioFormatReaderSource> reader_source_;
  juce::AudioTransportSource transport_;
  juce::AudioThumbnailCache thumbnail_cache_{5};
  juce::AudioThumbnail thumbnail_;
  const juce::String path_;
  juce::AudioParameterInt* position_ = nullptr;  // owned by the processor's parameter list
  // The play-head sample the next block is expected at; written on the audio thread during playback.
  std::atomic<std::int64_t> expected_position_{0};
  // Set when the offset moved; the next playing block re-positions the file on the audio thread.
  std::atomic<bool> offset_moved_{false};
};

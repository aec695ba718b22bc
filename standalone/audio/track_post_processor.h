#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include "standalone/audio/plain_audio_processor.h"

// The volume and pan stage between a track's node and the graph's output. Parameter 0 is the volume in
// decibels over VOLUME_NORMALIZER, parameter 1 the pan over PAN_NORMALIZER; callers find them by position.
class TrackPostProcessor : public PlainAudioProcessor {
 public:
  TrackPostProcessor();
  ~TrackPostProcessor() override;

  const juce::String getName() const override { return "TrackPostProcessor"; }
  void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) override;
  void releaseResources() override {}
  void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiMessages) override;

  using PlainAudioProcessor::processBlock;

 private:
  // The pan of parameter 1, or 0 without one.
  float CurrentPan() const;

  // Gains ramp linearly over 0.05 s; only the audio thread (and prepareToPlay, outside playback) touches it.
  juce::dsp::Panner<float> panner_;
};

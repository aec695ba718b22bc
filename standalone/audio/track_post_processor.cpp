/*
 * Applies a track's volume and then its pan to each block in place. Both settings live in the
 * processor's parameters and are read afresh per block; preparation primes the panner from the
 * same pan reading, so it must precede processing.
 */
#include "standalone/audio/track_post_processor.h"

#include <cmath>

#include "app/document/host_tags.h"

TrackPostProcessor::TrackPostProcessor()
    : PlainAudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)) {
  panner_.setRule(juce::dsp::PannerRule::sin3dB);
  panner_.reset();
  // Order matters: volume must be added first, since the code reads it at index 0 and pan at index
  // 1.
  addParameter(new juce::AudioParameterFloat(juce::ParameterID{"Volume", 0}, "Volume", VOLUME_NORMALIZER, 0.0f));
  addParameter(new juce::AudioParameterFloat(juce::ParameterID{"Pan", 0}, "Pan", PAN_NORMALIZER, 0.0f));
}

TrackPostProcessor::~TrackPostProcessor() = default;

float TrackPostProcessor::CurrentPan() const {
  const auto& parameters = getParameters();
  if (parameters.size() < 2) return 0.0f;
  return juce::jlimit(-1.0f, 1.0f, PAN_NORMALIZER.convertFrom0to1(parameters[1]->getValue()));
}

void TrackPostProcessor::prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock) {
  // The ramps restart at the pan the parameter holds now, so a new rate or a freshly loaded pan is not
  // heard as a glide.
  panner_.setPan(CurrentPan());
  panner_.prepare({sampleRate, static_cast<juce::uint32>(juce::jmax(1, maximumExpectedSamplesPerBlock)), 2});
}

void TrackPostProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
  juce::ScopedNoDenormals noDenormals;
  for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel) {
    buffer.clear(channel, 0, buffer.getNumSamples());
  }

  const auto& parameters = getParameters();
  if (parameters.size() > 0) {
    const float decibels = VOLUME_NORMALIZER.convertFrom0to1(parameters[0]->getValue());
    // Decibels to linear gain: -20 gives 10^-1 = 0.1. At -100 or below the gain is exactly 0, so
    // the track goes fully silent.
    const float gain = decibels > -100.0f ? static_cast<float>(std::pow(10.0, 0.05 * decibels)) : 0.0f;
    buffer.applyGain(gain);
  }

  // Buffers with fewer than two channels skip panning. Otherwise each block sets a new target, and
  // the panner ramps towards it instead of jumping.
  if (parameters.size() > 1 && buffer.getNumChannels() >= 2) {
    panner_.setPan(CurrentPan());
    juce::dsp::AudioBlock<float> block(buffer);
    panner_.process(juce::dsp::ProcessContextReplacing<float>(block));
  }
}

#include "effect/ara/vocetta_audio_processor.h"

#include "effect/ara/vocetta_audio_processor_editor.h"

VocettaAudioProcessor::VocettaAudioProcessor()
    : juce::AudioProcessor(BusesProperties()
                               .withInput("Input", juce::AudioChannelSet::stereo(), true)
                               .withOutput("Output", juce::AudioChannelSet::stereo(), true)) {}

bool VocettaAudioProcessor::isBusesLayoutSupported(const BusesLayout& layouts) const {
  const juce::AudioChannelSet output =
      layouts.outputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layouts.getMainOutputChannelSet();
  if (output != juce::AudioChannelSet::mono() && output != juce::AudioChannelSet::stereo()) return false;
  const juce::AudioChannelSet input =
      layouts.inputBuses.isEmpty() ? juce::AudioChannelSet::disabled() : layouts.getMainInputChannelSet();
  return input == output;
}

void VocettaAudioProcessor::prepareToPlay(double sampleRate, int samplesPerBlock) {
  prepareToPlayForARA(sampleRate, samplesPerBlock, getTotalNumInputChannels(), getProcessingPrecision());
}

void VocettaAudioProcessor::releaseResources() { releaseResourcesForARA(); }

juce::AudioPlayHead::PositionInfo VocettaAudioProcessor::PositionOf(juce::AudioPlayHead* head) {
  if (head != nullptr) {
    if (const auto position = head->getPosition()) return *position;
  }
  return {};
}

void VocettaAudioProcessor::processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) {
  const juce::AudioPlayHead::PositionInfo position = PositionOf(getPlayHead());
  processBlockForARA(buffer, isNonRealtime() ? juce::AudioProcessor::Realtime::no : juce::AudioProcessor::Realtime::yes,
                     position);
}

juce::AudioProcessorEditor* VocettaAudioProcessor::createEditor() { return new VocettaAudioProcessorEditor(*this); }

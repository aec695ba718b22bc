#pragma once

// The effect plug-in's audio processor. It has no processing, parameters or state of its own: bound to an ARA
// host it hands preparation, release and every block to the renderers its document controller made for it;
// without ARA it passes its input through.

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/ara/ara_instance_roles.h"

class VocettaAudioProcessor : public juce::AudioProcessor, public dwara::AudioProcessorARAExtension {
 public:
  // The name hosts list the plug-in by, apart from the other effect; its dialogs and crash reports keep the
  // product name "Arvelle Song Editor(Effect)".
  static constexpr const char* NAME = "Vocetta";

  // One stereo input bus "Input" and one stereo output bus "Output".
  VocettaAudioProcessor();

  const juce::String getName() const override { return NAME; }
  void prepareToPlay(double sampleRate, int samplesPerBlock) override;
  void releaseResources() override;
  // The renderers write the block; MIDI is ignored.
  void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
  double getTailLengthSeconds() const override { return 0.0; }
  bool acceptsMidi() const override { return false; }
  bool producesMidi() const override { return false; }
  bool isMidiEffect() const override { return false; }
  juce::AudioProcessorEditor* createEditor() override;
  bool hasEditor() const override { return true; }
  int getNumPrograms() override { return 1; }
  int getCurrentProgram() override { return 0; }
  void setCurrentProgram(int) override {}
  const juce::String getProgramName(int) override { return {}; }
  void changeProgramName(int, const juce::String&) override {}
  // Everything the effect keeps goes through the host's ARA document archive: the plug-in state stays empty.
  void getStateInformation(juce::MemoryBlock&) override {}
  void setStateInformation(const void*, int) override {}
  // Mono in and out, or stereo in and out.
  bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

  // The host's transport of the block: the play head's position, else one where nothing is set and the
  // transport stands still.
  static juce::AudioPlayHead::PositionInfo PositionOf(juce::AudioPlayHead* head);
};

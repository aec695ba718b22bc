#pragma once

// The effect's editor window. Outside an ARA host, or before the host gives the instance an editor view, it
// shows a notice that the plug-in works only in ARA mode.

#include <juce_audio_processors/juce_audio_processors.h>

class VocettaAudioProcessor;

class VocettaAudioProcessorEditor : public juce::AudioProcessorEditor {
 public:
  static constexpr int MINIMUM_WIDTH = 720;
  static constexpr int MINIMUM_HEIGHT = 430;
  static constexpr const char* NO_ARA_NOTICE = "ARA host isn't detected. This plugin only supports ARA mode";

  explicit VocettaAudioProcessorEditor(VocettaAudioProcessor& processor);

  void paint(juce::Graphics& g) override;

 private:
  VocettaAudioProcessor& processor_;
};

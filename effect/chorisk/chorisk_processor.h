#pragma once

// The per-instance effect plug-in's audio processor: one singer track that the host's audio can drive.

#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/plugin_track/plugin_track_processor.h"

// The effect over the shared track processor: a stereo input before its stereo output, and a block in which the
// host's audio, as the ARA renderers or the host left it, becomes the vocoder's excitation while the track's
// excitation mode is on.
class ChoriskProcessor : public PluginTrackProcessor {
 public:
  // Hosts list the effect by its plug-in name, which tells it apart from the other effect; its crash reports and
  // dialogs name the product.
  static constexpr const char* NAME = "Chorisk";
  static constexpr const char* PRODUCT_NAME = "Arvelle Song Editor(Effect)";

  ChoriskProcessor();
  // With the given makers of the crash reporter and of the track's document (tests).
  ChoriskProcessor(CrashReporterFactory makeCrashReporter, SingerFactory makeSinger);
  ~ChoriskProcessor() override;

  const juce::String getName() const override { return NAME; }
  bool acceptsMidi() const override { return false; }
  // A mono or stereo main input and a mono or stereo main output.
  bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

  void prepareToPlay(double sampleRate, int maximumBlockSize) override;
  void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
  // The host's audio passes untouched, with the transport record still following the host.
  void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

 private:
  // A stereo input before the stereo output.
  static BusesProperties Buses();
  // The ARA renderers' or the host's audio in the buffer drives the song while excitation mode is on, and is
  // cleared before singing while it is off.
  void ProcessEffectBlock(juce::AudioBuffer<float>& buffer);
  // The buffer's audio as the wrapper's excitation input: channel 0, or the mean of channels 0 and 1, on the
  // 16-bit scale; zeros without a channel.
  const std::vector<double>& HostInput(const juce::AudioBuffer<float>& buffer);

  std::vector<double> host_input_;  // the excitation input of one block; reserved in prepareToPlay
};

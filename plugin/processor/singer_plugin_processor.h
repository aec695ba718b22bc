#pragma once

// The instrument plug-in's audio processor: one singer track inside a host.

#include <atomic>
#include <cstdint>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/plugin_track/plugin_track_processor.h"
#include "plugin/processor/host_midi_capture.h"

// The instrument over the shared track processor: MIDI in, the capture of the host's MIDI while it records, and
// the instrument's block.
class SingerPluginProcessor : public PluginTrackProcessor {
 public:
  // The instrument sings its song; the effect also takes the host's audio in, as the vocoder's excitation while
  // its track's excitation mode is on.
  enum class Build { INSTRUMENT, EFFECT };

  static constexpr const char* NAME = "Arvelle Song Editor";
  // The effect build's product name, in its crash reports and dialogs; hosts list it by its own plug-in name,
  // which tells it apart from the other effect.
  static constexpr const char* EFFECT_NAME = "Arvelle Song Editor(Effect)";
  static constexpr const char* EFFECT_PLUGIN_NAME = "Chorisk";

  SingerPluginProcessor();
  explicit SingerPluginProcessor(Build build);
  // With the given makers of the crash reporter and of the track's document (tests).
  SingerPluginProcessor(CrashReporterFactory makeCrashReporter, SingerFactory makeSinger,
                        Build build = Build::INSTRUMENT);

  bool IsEffect() const { return build_ == Build::EFFECT; }
  const juce::String getName() const override { return IsEffect() ? EFFECT_PLUGIN_NAME : NAME; }
  bool acceptsMidi() const override { return !IsEffect(); }
  // Mono or stereo main output. The instrument does not look at inputs; the effect takes a mono or stereo main
  // input.
  bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

  void prepareToPlay(double sampleRate, int maximumBlockSize) override;
  void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
  // The instrument's silence or the effect's untouched input, with the transport record still following the host.
  void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

  // Message thread: feeds what the audio thread captured so far, then merges the capture into the song (the
  // tool bar's early end of a capture).
  void CommitCapture();

 protected:
  // The effect takes the excitation mode that a state's "SignerConfig" element carries; nothing when it carries
  // none.
  void ApplySavedExcitation(const juce::ValueTree& config) override;
  // Audio thread, at the host's stop: the message thread's poll commits the capture.
  void EndCaptureAtHostStop() override;
  // Message thread: the shared poll, then the captured host MIDI.
  void PollAudioThreadState() override;

 private:
  // The buses of a build: the effect takes a stereo input before its stereo output.
  static BusesProperties Buses(Build build);
  // The effect's block: the ARA renderers' or the host's audio in the buffer drives the song while excitation
  // mode is on, and is cleared before singing while it is off.
  void ProcessEffectBlock(juce::AudioBuffer<float>& buffer);
  // The buffer's audio as the wrapper's excitation input: channel 0, or the mean of channels 0 and 1, on the
  // 16-bit scale; zeros without a channel.
  const std::vector<double>& HostInput(const juce::AudioBuffer<float>& buffer);
  // Audio thread: the block's tempo, time signature and notes into the capture queue.
  void CaptureHostBlock(const juce::MidiBuffer& midi);
  // Message thread: queued capture records into the track's capture while it runs or awaits its commit
  // (records of a capture already ended are dropped), then the posted commit.
  void DrainCapture();
  // Message thread: the queued capture records into the track's capture.
  void FeedCapture();

  const Build build_;
  std::vector<double> host_input_;  // the effect's excitation input of one block; reserved in prepareToPlay
  // Set by the audio thread at the host's stop, taken by the message thread's poll.
  std::atomic<bool> capture_commit_pending_{false};
  HostMidiCapture capture_;
};

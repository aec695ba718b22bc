#pragma once

// The instrument plug-in's audio processor: one singer track inside a host.

#include <atomic>
#include <cstdint>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/plugin_track/plugin_track_processor.h"
#include "plugin/processor/host_midi_capture.h"

// The instrument over the shared track processor: MIDI in, the capture of the host's MIDI while it records, and
// the instrument's block.
class SingerPluginProcessor : public PluginTrackProcessor {
 public:
  static constexpr const char* NAME = "Arvelle Song Editor";

  SingerPluginProcessor();
  // With the given makers of the crash reporter and of the track's document (tests).
  SingerPluginProcessor(CrashReporterFactory makeCrashReporter, SingerFactory makeSinger);
  ~SingerPluginProcessor() override;

  const juce::String getName() const override { return NAME; }
  bool acceptsMidi() const override { return true; }
  // Mono or stereo main output; inputs are not looked at.
  bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

  void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
  // Silence, with the transport record still following the host.
  void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

  // Message thread: feeds what the audio thread captured so far, then merges the capture into the song (the
  // tool bar's early end of a capture).
  void CommitCapture();

 protected:
  // Audio thread, at the host's stop: the message thread's poll commits the capture.
  void EndCaptureAtHostStop() override;
  // Message thread: the shared poll, then the captured host MIDI.
  void PollAudioThreadState() override;

 private:
  // Audio thread: the block's tempo, time signature and notes into the capture queue.
  void CaptureHostBlock(const juce::MidiBuffer& midi);
  // Message thread: queued capture records into the track's capture while it runs or awaits its commit
  // (records of a capture already ended are dropped), then the posted commit.
  void DrainCapture();
  // Message thread: the queued capture records into the track's capture.
  void FeedCapture();

  // Set by the audio thread at the host's stop, taken by the message thread's poll.
  std::atomic<bool> capture_commit_pending_{false};
  HostMidiCapture capture_;
};

#pragma once

// A singer track's node in the standalone's processing graph.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/editor_foundation/clipboard.h"
#include "app/track/piano_keys_audio_source.h"
#include "app/track/processor_command_ids.h"
#include "app/track/nested_suspension.h"
#include "app/track/singer_track_runtime.h"
#include "app/services/sentry_wrapper.h"
#include "app/services/voice_catalogue.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer.h"
#include "standalone/audio/plain_audio_processor.h"
#include "standalone/audio/play_control.h"

class KeyTrack;
class TempoTrack;
class TimeSignatureTrack;

// Owns the track's song document and its state tree. While the transport plays it pulls the rendered samples
// from the wrapper on the audio thread; while it is stopped it plays the piano-key preview. It tells its
// editors about position, play state, loads and failures through the command broadcaster. A saved state comes back
// through ImportStateInformation, not setStateInformation.
class SingerProcessor : public PlainAudioProcessor,
                        public ProcessorCommandIDBroadcaster,
                        public DWSingerWrapper::VoiceListener {
 public:
  using MarkChangeCallback = std::function<void(DWSingerWrapper*)>;
  // Makes the editor window of a track; installed once by the application.
  using EditorFactory = std::function<juce::AudioProcessorEditor*(SingerProcessor&)>;

  // A new track: its document shares the project's undo manager and its tempo, time-signature and key tracks.
  // `state` (a "StateInformation" tree, or invalid) is applied at the first prepareToPlay.
  SingerProcessor(VoiceCatalogue& catalogue, std::unique_ptr<SentryWrapper>& crashReporter,
                  juce::ApplicationCommandManager& commandManager, IPlayControl& transport,
                  juce::UndoManager& undoManager, TempoTrack& tempoTrack, TimeSignatureTrack& timeSignatureTrack,
                  KeyTrack& keyTrack, const juce::ValueTree& state, MarkChangeCallback beforeMarkChange,
                  MarkChangeCallback afterMarkChange);
  // A track over an existing document (a copied track, a deleted one brought back); its engine state is rebuilt
  // from the document at once.
  SingerProcessor(VoiceCatalogue& catalogue, std::unique_ptr<SentryWrapper>& crashReporter,
                  juce::ApplicationCommandManager& commandManager, IPlayControl& transport,
                  std::unique_ptr<Singer> singer, const juce::ValueTree& state,
                  MarkChangeCallback beforeMarkChange, MarkChangeCallback afterMarkChange);
  ~SingerProcessor() override;

  static void SetEditorFactory(EditorFactory factory);

  const juce::String getName() const override { return "Arvelle Song Editor"; }
  bool hasEditor() const override { return true; }
  juce::AudioProcessorParameter* getBypassParameter() const override { return bypass_; }
  bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

  // Any thread: applies a state waiting since construction (LoadStateInformation), then takes the new rate into
  // the engine, the transport snapshot and the preview and drops a freeze made at another rate. A rate outside 240
  // to 192000 Hz reaches the preview only.
  void prepareToPlay(double sampleRate, int blockSize) override;
  void releaseResources() override;
  void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
  // Silence, with the transport snapshot still following the play head.
  void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
  // The installed factory's editor, registered as a command listener; null without a factory.
  juce::AudioProcessorEditor* createEditor() override;

  // Appends the track's state tree, as JUCE's binary value-tree stream, to `destData`; a state whose reload waits
  // for the message thread goes as it is (SingerTrackRuntime::AppendState).
  void getStateInformation(juce::MemoryBlock& destData) override;
  // Applies a saved state as undoable steps: voice choice, song, timing, curves, global values, freeze and the
  // editor layout. `keepMarks` keeps the project's tempo, time-signature and key marks; `beginTransaction`
  // opens "Load Project"; `voiceReplaced` tells whether the stored voice had to be replaced.
  void ImportStateInformation(const juce::ValueTree& state, bool keepMarks, bool beginTransaction,
                              bool& voiceReplaced);

  // The state waiting since construction, applied to the document through the track runtime's reload: the voice
  // before the song, and the project's undo history left as it was. Off the message thread, where the editor edits
  // the same song, the reload waits for it with the track held back. Once applied, later calls do nothing, so a
  // track added to the project gets its voice whether or not an audio device ever prepares it.
  void LoadStateInformation();

  // Audio thread: takes the play head's position into the transport snapshot and publishes it to the editors;
  // the position, or nothing when the play head gave none.
  juce::Optional<juce::AudioPlayHead::PositionInfo> UpdatePositionInfo();
  // The song's end in seconds; 0 without a document or an end.
  double GetScoreEndTime() const;

  // Any thread: holds the track back from the graph and lets it go again. Holds nest with those of the track's own
  // changes, freeze and load: the first suspends the node's processing, the last release resumes it.
  void HoldProcessing() { suspension_.Hold(); }
  void ReleaseProcessing() { suspension_.Release(); }

  Singer* GetSinger() const { return singer_.get(); }
  // Gives up the track's document, as a removed track leaves it: no listener, no hooks, no published notes, its
  // engine, voice and analyser released. Null without one.
  std::unique_ptr<Singer> ReleaseSinger();
  PluginStatus& GetPluginStatus() { return plugin_status_; }
  juce::MidiKeyboardState& GetKeyboardState() { return runtime_.GetKeyboardState(); }
  PianoKeysAudioSource& GetPreviewSource() { return runtime_.GetPreviewSource(); }
  juce::ValueTree& GetStateTree() { return state_; }
  VoiceCatalogue& GetVoiceCatalogue() { return catalogue_; }
  juce::ApplicationCommandManager& GetCommandManager() { return command_manager_; }
  IPlayControl& GetTransport() { return transport_; }
  Clipboard& GetClipboard() { return *clipboard_; }

  void VoiceChanged(juce::ValueTree, juce::ValueTree) override {}
  void VoiceHashCheckStarted() override {}
  // On success the preview sings with the checked voice and the voice becomes the last one chosen; on failure
  // the preview falls back to the sine tone.
  void VoiceHashCheckCompleted(bool ok) override;

 private:
  // What both tracks share. With `fromDocument` the singer's document holds the track already: its engine is
  // rebuilt from it at once and `state` is not applied again.
  SingerProcessor(VoiceCatalogue& catalogue, std::unique_ptr<SentryWrapper>& crashReporter,
                  juce::ApplicationCommandManager& commandManager, IPlayControl& transport,
                  std::unique_ptr<Singer> singer, const juce::ValueTree& state, bool fromDocument,
                  MarkChangeCallback beforeMarkChange, MarkChangeCallback afterMarkChange);
  // Message thread: the engine's curves after a start of play.
  void PollAudioThreadState() override;

  juce::AudioParameterBool* bypass_ = nullptr;  // owned by the processor's parameter tree
  std::unique_ptr<Singer> singer_;
  VoiceCatalogue& catalogue_;
  std::unique_ptr<SentryWrapper>& crash_reporter_;
  juce::ApplicationCommandManager& command_manager_;
  IPlayControl& transport_;
  std::atomic<bool> is_state_information_dirty_{true};
  juce::ValueTree state_;
  PluginStatus plugin_status_{false};
  // The holds of the singer's change and freeze hooks and of the deferred load: they nest.
  NestedSuspension suspension_{*this};
  SingerTrackRuntime runtime_{crash_reporter_, plugin_status_, *this};
  juce::SharedResourcePointer<Clipboard> clipboard_;
  // Held for the whole of prepareToPlay, and by an import while it takes over the editor state of state_.
  PluginStatus::Mutex lock_;

  JUCE_DECLARE_WEAK_REFERENCEABLE(SingerProcessor)
};

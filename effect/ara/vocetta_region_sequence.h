#pragma once

// The effect's model of one host track: a complete singer track with its transport record, saved state and
// piano-key preview, following one musical context of the host's document.

#include <atomic>
#include <functional>
#include <memory>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>
#include <juce_events/juce_events.h>

#include "app/track/piano_keys_audio_source.h"
#include "app/track/processor_command_ids.h"
#include "app/services/message_boxes.h"
#include "app/services/sentry_wrapper.h"
#include "app/services/voice_catalogue.h"
#include "app/track/musical_context_follower.h"
#include "app/track/singer_track_runtime.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer.h"
#include "effect/ara/render_suspension.h"
#include "app/ara/ara_model_objects.h"
#include "app/ara/ara_region_objects.h"
#include "app/plugin_track/ara_musical_context_following.h"

// Made by the document controller for every host track that uses the effect, and destroyed with the track.
// Construction, destruction, the document and context notices, the undo manager's change messages and the
// voice-check notices run on the message thread; the editor renderer reads the singer, the transport record,
// the keyboard and the sample rate on the audio thread and renders the singer only inside a
// RenderSuspension::ScopedBlock of GetRenderSuspension(). The editors listen to it as a command broadcaster.
class VocettaRegionSequence : public dwara::ARARegionSequence,
                              public DWSingerWrapper::VoiceListener,
                              public ProcessorCommandIDBroadcaster,
                              public dwara::ARAMusicalContextListener,
                              public dwara::ARADocumentListener,
                              public juce::ChangeListener {
 public:
  // Makes the track's singer over the crash-reporter holder.
  using SingerFactory = std::function<std::unique_ptr<Singer>(std::unique_ptr<SentryWrapper>&)>;

  // Follows the document's first musical context, if it has one. `crashReporter` is the document controller's
  // holder; it may hold nothing.
  VocettaRegionSequence(dwara::ARADocument* document, dwara::ARARegionSequenceHostRef hostRef,
                        std::unique_ptr<SentryWrapper>& crashReporter);
  // With the given maker of the singer (tests).
  VocettaRegionSequence(dwara::ARADocument* document, dwara::ARARegionSequenceHostRef hostRef,
                        std::unique_ptr<SentryWrapper>& crashReporter, const SingerFactory& makeSinger);
  ~VocettaRegionSequence() override;
  VocettaRegionSequence(const VocettaRegionSequence&) = delete;
  VocettaRegionSequence& operator=(const VocettaRegionSequence&) = delete;

  // The renderer's preparation: a rate of 240 to 192000 Hz goes into the singer, the engine and the transport
  // record, drops a freeze made at another rate and gives the preview the track's voice; every rate reaches
  // the preview and GetSampleRate(). The block size is not used.
  void prepareToPlay(double sampleRate, int maximumExpectedSamplesPerBlock);

  // Following the host's tempo map.
  // The first context added while none is followed becomes followed.
  void didAddMusicalContextToDocument(dwara::ARADocument* document, dwara::ARAMusicalContext* context) override;
  // Removing any context stops following until the host adds one.
  void willRemoveMusicalContextFromDocument(dwara::ARADocument* document, dwara::ARAMusicalContext* context) override;
  // With tempo sync on, new content of the followed context becomes the song's tempo marks.
  void doUpdateMusicalContextContent(dwara::ARAMusicalContext* context, dwara::ARAContentUpdateScopes scopes) override;
  void willDestroyMusicalContext(dwara::ARAMusicalContext* context) override;
  void willDestroyDocument(dwara::ARADocument* document) override;
  // Follows `context` (null: none), listening to it alone; a newly followed context is announced to the
  // editors (command 10) and, with tempo sync on, read at once.
  void SelectMusicalContext(dwara::ARAMusicalContext* context);
  // Makes the song's tempo marks those of the followed context's tempo map as one undoable step "Change Mark";
  // nothing when no context is followed or the marks are equal already. Callers check tempo sync first.
  void UpdateTempo();

  // The freeze guard: on a change message of the singer's undo manager, a freeze under way is stopped and a
  // frozen track that no longer matches its state at freeze is unfrozen (command 9 either way).
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  void VoiceChanged(juce::ValueTree, juce::ValueTree) override {}
  void VoiceHashCheckStarted() override {}
  // Later on the message thread: the preview sings with the checked voice, or falls back to its default sound.
  void VoiceHashCheckCompleted(bool ok) override;

  // The track state (written and loaded with the singer's saved state, the tempo sync and the editor state).
  // Writing to `path` replaces the file only once the whole state is written; false when nothing was replaced.
  bool GetStateInformation(const juce::String& path);
  // Appends the state to `block`; a restore whose reload still waits for the message thread as it was restored.
  // Off the message thread (the host's document archive) the whole state published after the last change.
  void GetStateInformation(juce::MemoryBlock& block);
  // Imports the track-data file at `path` as SongFileReading::ReadTrackData reads it, or the track state that
  // `stream` holds; a file or stream that holds none changes nothing, and the user is told why in an "Error" box.
  void SetStateInformation(const juce::String& path, const VoiceCatalogue& catalogue);
  void SetStateInformation(juce::InputStream& stream, const VoiceCatalogue& catalogue);
  // Applies state_information_ to the singer while it is marked dirty.
  void LoadStateInformation(const VoiceCatalogue& catalogue);
  // The host's archive restores `blob` as this track's state: a tree equivalent to the present one changes
  // nothing; any other replaces it and is applied at once. Bytes that hold no tree, or a tree of another type,
  // change nothing. True when the state was replaced.
  bool RestoreStateInformation(const juce::MemoryBlock& blob, const VoiceCatalogue& catalogue);
  // Where the import's warning goes; JUCE's boxes unless replaced.
  void SetMessageBoxes(MessageBoxes& boxes) { message_boxes_ = &boxes; }

  // Rendering is held back while the singer changes: the singer's change hooks call these, and so does any
  // other owner of a change; they nest.
  void SuspendRendering() { suspension_.Suspend(); }
  void ResumeRendering() { suspension_.Resume(); }
  bool IsSuspended() const { return suspension_.IsSuspended(); }
  RenderSuspension& GetRenderSuspension() { return suspension_; }

  Singer* GetSinger() const { return singer_.get(); }
  PluginStatus& GetPluginStatus() { return plugin_status_; }
  juce::MidiKeyboardState& GetKeyboardState() { return runtime_.GetKeyboardState(); }
  PianoKeysAudioSource& GetPianoKeysAudioSource() { return runtime_.GetPreviewSource(); }
  SentryWrapper* GetCrashReporter() const { return crash_reporter_.get(); }
  dwara::ARAMusicalContext* GetMusicalContext() const { return context_.Get(); }
  bool GetTempoSync() const { return follower_.GetTempoSync(); }
  void SetTempoSync(bool on) {
    follower_.SetTempoSync(on);
    runtime_.SavedStateChanged();
  }
  bool IsStateInformationDirty() const { return is_state_information_dirty_.load(); }
  // The track's state tree, read and written under the state lock: a host restores on a thread of its own.
  const juce::ValueTree& GetStateInformationTree() const { return state_information_; }
  PluginStatus::Mutex& GetStateLock() { return state_lock_; }
  // The rate of the last prepareToPlay (48000 before the first).
  double GetSampleRate() const { return sample_rate_.load(); }
  // The track's runtime; the renderer calls its block path on the audio thread.
  SingerTrackRuntime& GetRuntime() { return runtime_; }
  // The host time the renderer saw last; audio thread.
  double GetLastTimeInSeconds() const { return last_time_in_seconds_; }
  void SetLastTimeInSeconds(double seconds) { last_time_in_seconds_ = seconds; }

 private:
  // Imports `tree` unless it is equivalent to the track's state, after the warning for a newer version.
  void ImportAfterVersionCheck(const juce::ValueTree& tree, const VoiceCatalogue& catalogue);
  // A track-data import of `tree` into the track and the editor state, as one undoable "Load Project".
  void ImportStateInformation(const juce::ValueTree& tree, const VoiceCatalogue& catalogue);
  // Message thread: the engine's curves after a start of play.
  void PollAudioThreadState() override;
  // The saved state under the state lock (SingerTrackRuntime::AppendState).
  void AppendState(juce::MemoryBlock& block);

  std::unique_ptr<Singer> singer_;
  PluginStatus plugin_status_{true};
  std::unique_ptr<SentryWrapper>& crash_reporter_;
  std::atomic<bool> is_state_information_dirty_{true};
  // A host restores on a thread of its own while the message thread saves and reloads.
  PluginStatus::Mutex state_lock_;
  juce::ValueTree state_information_;  // guarded by state_lock_
  double last_time_in_seconds_ = 0.0;  // audio thread after construction
  // Before the runtime, whose hooks of the singer reach it.
  RenderSuspension suspension_;
  SingerTrackRuntime runtime_{crash_reporter_, plugin_status_, *this};
  MusicalContextFollower follower_{runtime_, *this};
  AraMusicalContextFollowing context_{*this, follower_};
  std::atomic<double> sample_rate_{48000.0};
  JuceMessageBoxes juce_message_boxes_;
  MessageBoxes* message_boxes_ = &juce_message_boxes_;

  JUCE_DECLARE_WEAK_REFERENCEABLE(VocettaRegionSequence)
};

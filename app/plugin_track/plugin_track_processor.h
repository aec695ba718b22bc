#pragma once

// What the plug-ins that hold one singer track per instance share: the instrument and the per-instance effect.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/ara/ara_instance_roles.h"
#include "app/track/piano_keys_audio_source.h"
#include "app/track/processor_command_ids.h"
#include "app/editor_foundation/clipboard.h"
#include "app/plugin_track/ara_musical_context_following.h"
#include "app/services/message_boxes.h"
#include "app/services/sentry_wrapper.h"
#include "app/services/speaker_data_download_manager.h"
#include "app/services/voice_catalogue.h"
#include "app/services/zelbrook_api_client.h"
#include "app/track/musical_context_follower.h"
#include "app/track/nested_suspension.h"
#include "app/track/singer_track_runtime.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer.h"

class IEditorState;

// The web-service client every instance of the process shares. The first processor of the process tells it who
// the plug-in is.
struct SharedServiceClient {
  SharedServiceClient();
  // Gives the client `identity` unless an identity was set up before; any thread.
  void SetUpOnce(const ZelbrookApiClient::Identity& identity);

  std::unique_ptr<ZelbrookApiClient> client;

 private:
  std::once_flag set_up_;
};

// Owns the track's `Singer`, its transport record, the preview keyboard and the crash reporter, its state tree
// and the host's ARA binding. The host's audio thread renders the song block by block in step with the host's
// transport; the editor's play button plays it while the host stands still. Editors hear about position, play
// state and failures through the broadcaster. The plug-in over it gives its buses, name and block.
class PluginTrackProcessor : public juce::AudioProcessor,
                             public dwara::AudioProcessorARAExtension,
                             public dwara::ARAMusicalContextListener,
                             public dwara::ARADocumentListener,
                             public SpeakerDataDownloadManager::Listener,
                             public juce::Timer,
                             public ProcessorCommandIDBroadcaster,
                             public DWSingerWrapper::VoiceListener,
                             public juce::ChangeListener {
 public:
  // Makes the crash reporter (with the log file, which may be empty) for a given release text.
  using CrashReporterFactory = CrashReporterStart;
  // Makes the track's document over the processor's crash-reporter holder.
  using SingerFactory = std::function<std::unique_ptr<Singer>(std::unique_ptr<SentryWrapper>&)>;

  // Who the plug-in is to its crash reports and the web service.
  struct Identity {
    const char* product_name;  // the release's name, before "@" and the version
    const char* client_kind;   // "instrument" or "effect"
  };

  static constexpr const char* VERSION = "1.12.2.1";

  // The crash reporter of a shipped plug-in.
  static std::unique_ptr<SentryWrapper> StartCrashReporter(const juce::String& release,
                                                           std::unique_ptr<juce::FileLogger> log);
  // The track's document of a shipped plug-in, of the given variant.
  static SingerFactory ShippedSinger(TrackVariant variant);

  // The poll of the published commands runs on the plug-in's message thread, which may not be the thread that
  // makes or deletes the processor: the most derived processor starts it once it is whole and stops it before
  // its own members go (StartPolling, StopPolling).
  PluginTrackProcessor(const BusesProperties& buses, const Identity& identity,
                       CrashReporterFactory makeCrashReporter, SingerFactory makeSinger);
  ~PluginTrackProcessor() override;

  double getTailLengthSeconds() const override { return 0.0; }
  bool producesMidi() const override { return false; }
  bool isMidiEffect() const override { return false; }
  bool hasEditor() const override { return true; }
  juce::AudioProcessorEditor* createEditor() override;
  int getNumPrograms() override { return 1; }
  int getCurrentProgram() override { return 0; }
  void setCurrentProgram(int) override {}
  const juce::String getProgramName(int) override { return {}; }
  void changeProgramName(int, const juce::String&) override {}

  // Loads a pending state, then takes a rate of 240 to 192000 Hz into the engine and the transport record and
  // drops a freeze made at another rate. Other rates reach the preview only.
  void prepareToPlay(double sampleRate, int maximumBlockSize) override;
  void releaseResources() override;
  // Appends the state tree, refreshed from the editor, the tempo sync and the track on the message thread; on any
  // other thread the whole state the message thread published after the last change (SingerTrackRuntime::
  // AppendState).
  void getStateInformation(juce::MemoryBlock& destData) override;
  // Applies a state tree unless it is the one held already; bytes that hold no state tree change nothing.
  void setStateInformation(const void* data, int sizeInBytes) override;
  // Writes the state tree, with the track's state in any case, to the file at `path`, replacing it only once the
  // whole tree is written. False when nothing was replaced.
  bool GetStateInformation(const juce::String& path);

  // Takes the host's position into the transport record and derives the play state from it
  // (SingerTrackRuntime::UpdatePositionInfo).
  void UpdatePositionInfo();

  // The followed musical context: the host's document listed it first or added it while none was followed.
  void didAddMusicalContextToDocument(dwara::ARADocument* document, dwara::ARAMusicalContext* context) override;
  void willRemoveMusicalContextFromDocument(dwara::ARADocument* document, dwara::ARAMusicalContext* context) override;
  void willDestroyDocument(dwara::ARADocument* document) override;
  void willDestroyMusicalContext(dwara::ARAMusicalContext* context) override;
  // Binds to the host's document once it exists and follows its first context.
  void timerCallback() override;
  // Follows `context` (none allowed), listening to it alone, and tells the editors of the change.
  void SelectMusicalContext(dwara::ARAMusicalContext* context);
  dwara::ARAMusicalContext* GetMusicalContext() const { return context_.Get(); }
  // With tempo sync on, the followed context's new content becomes the song's tempo marks.
  void doUpdateMusicalContextContent(dwara::ARAMusicalContext* context, dwara::ARAContentUpdateScopes scopes) override;
  // Makes the song's tempo marks those of the followed context's tempo map, as one undoable step; nothing
  // when they are already equal or no context is followed.
  void UpdateTempo();
  // The tempo-sync switch; it takes effect only while a context is followed.
  void SetTempoSync(bool on);
  bool GetTempoSync() const { return follower_.GetTempoSync(); }
  bool IsTempoSyncActive() const { return follower_.IsTempoSyncActive(); }

  // Drops a freeze that the song no longer matches; changes of other broadcasters are ignored.
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;
  void VoiceDownloadCompleted() override;
  void ImageDownloadCompleted() override;
  void VoiceChanged(juce::ValueTree, juce::ValueTree) override {}
  void VoiceHashCheckStarted() override {}
  // On the message thread: the preview sings with the checked voice, or falls back to the sine tone.
  void VoiceHashCheckCompleted(bool ok) override;

  Singer* GetSinger() const { return singer_.get(); }
  PluginStatus& GetPluginStatus() { return plugin_status_; }
  juce::MidiKeyboardState& GetKeyboardState() { return runtime_.GetKeyboardState(); }
  PianoKeysAudioSource& GetPreviewSource() { return runtime_.GetPreviewSource(); }
  VoiceCatalogue& GetVoiceCatalogue() { return catalogue_; }
  Clipboard& GetClipboard() { return *clipboard_; }
  ZelbrookApiClient& GetServiceClient() { return *service_client_->client; }
  SpeakerDataDownloadManager& GetDownloadManager() { return *download_manager_; }
  juce::SharedResourcePointer<Clipboard>& GetSharedClipboard() { return clipboard_; }
  SentryWrapper* GetCrashReporter() const { return crash_reporter_.get(); }
  juce::AudioParameterInt& GetStateParameter() const { return *state_parameter_; }
  // The state tree, read and written under the state lock.
  juce::ValueTree& GetStateTree() { return state_; }
  PluginStatus::Mutex& GetStateLock() { return state_lock_; }
  bool IsStateInformationDirty() const { return is_state_information_dirty_; }

  // The host program's file name without extension, taken once per process.
  static juce::String HostName();

  // Track-data import (menu, dropped file, mobile project).
  // Imports the track-data file at `path` as SongFileReading::ReadTrackData reads it (a song that sings from the
  // first bar comes one bar later), as the stream below does; a file that cannot be read shows its reason in an
  // error box and changes nothing.
  void SetStateInformation(const juce::String& path);
  // Imports the state tree `input` holds as one undoable step "Load Project", after a warning when a newer
  // version wrote it. Bytes without a state tree change nothing and show an error box.
  void SetStateInformation(juce::InputStream& input);
  // Where the import's boxes go; JUCE's boxes unless replaced.
  void SetMessageBoxes(MessageBoxes& boxes) { message_boxes_ = &boxes; }

 protected:
  // Audio thread, at the host's stop while a capture of host MIDI runs: the plug-in ends its capture. The play
  // state then follows the host as after any stop.
  virtual void EndCaptureAtHostStop();

  void AddBreadcrumb(bool problem, const juce::String& text) const;
  // True, with the preview's keys released, while the host or the editor plays; `state` is the play state then.
  bool IsSinging(std::int64_t& state);
  // Audio thread: hands the host's tempo to the message thread's poll, which gives it to an untouched song.
  void FollowHostTempo();
  // Message thread: the host's tempo into an untouched song and the engine's curves after a start of play.
  void PollAudioThreadState() override;
  // Sings the block at the transport record's position into channel 0 and copies it to channel 1; with
  // `hostInput` the host's audio on the 16-bit scale is the vocoder's excitation.
  void Render(juce::AudioBuffer<float>& buffer, bool editorPlaying, const std::vector<double>* hostInput = nullptr);

  PluginStatus plugin_status_{true};
  std::unique_ptr<SentryWrapper> crash_reporter_;
  SingerTrackRuntime runtime_{crash_reporter_, plugin_status_, *this};

 private:
  void MakeCrashReporter(const CrashReporterFactory& makeCrashReporter, const char* productName);
  // Audio thread, before the transport record takes the host's new position: true keeps the record while the
  // editor plays, or while the host stands still where it stood before, once the song is edited. At the host's
  // stop while a capture runs, the capture ends (EndCaptureAtHostStop) and the record takes the position.
  bool KeepsRecordAt(const juce::AudioPlayHead::PositionInfo& position);
  // True while no event track of the song has been edited since the song was made.
  bool IsSongUntouched() const;
  // Any thread, caller holds state_lock_: the track's reload of the pending state tree (SingerTrackRuntime::
  // ReloadSavedStateOnMessageThread), at once on the message thread; elsewhere it is posted there (once for any
  // number of restores before it runs) and processing is suspended until it has run.
  void LoadStateInformation();
  // The voice a state tree asks for: its own record, else the last chosen one, else the newest installed.
  juce::ValueTree ChooseVoice(const juce::ValueTree& state) const;
  // Imports a track state tree: at once, or after a warning when a newer version wrote it.
  void ImportAfterVersionCheck(const juce::ValueTree& tree);
  // Track-data import as one undoable "Load Project" (SingerTrackRuntime::ImportSavedTrack), with an information
  // box when the file's voice is not installed and another one stands in for it.
  void ImportStateInformation(const juce::ValueTree& tree);
  // The active editor whose view state a save writes: on the message thread only. Asked for before the state
  // lock is taken: a host opening the editor holds the processor's editor lock while the editor reads the tree
  // under the state lock.
  const IEditorState* EditorToSave() const;
  // The view state of `editor` (none: the tree's stays), the tempo sync and the saving version into the tree.
  void RefreshStateAttributes(const IEditorState* editor);
  // The saved state under the state lock (SingerTrackRuntime::AppendState).
  void AppendState(juce::MemoryBlock& destData);
  // Leaves the host document's listeners and stops following a context.
  void LeaveDocument();

  VoiceCatalogue catalogue_;
  juce::SharedResourcePointer<SharedServiceClient> service_client_;
  std::unique_ptr<SpeakerDataDownloadManager> download_manager_;
  double last_host_time_ = 0.0;  // seconds; audio thread
  juce::SharedResourcePointer<Clipboard> clipboard_;
  MusicalContextFollower follower_{runtime_, *this};
  AraMusicalContextFollowing context_{*this, follower_};
  std::atomic<bool> is_state_information_dirty_{true};
  juce::ValueTree state_;  // guarded by state_lock_
  // The singer's change hooks suspend processing through it until the singer is gone: the first of nested holds
  // stops it and the last release resumes it, so that an edit inside a state load does not let the host render a
  // half-loaded track.
  NestedSuspension suspension_{*this};
  std::unique_ptr<Singer> singer_;
  juce::AudioParameterInt* state_parameter_ = nullptr;  // owned by the processor's parameter tree
  // The host tempo last given to the song; the song's first tempo until then. Message thread.
  double requested_tempo_ = 120.0;
  // The host's tempo as the audio thread saw it last; the song's first tempo until then.
  std::atomic<double> host_tempo_{120.0};
  // Whether no event track of the song is edited, as the message thread's poll found it.
  std::atomic<bool> song_untouched_{true};
  PluginStatus::Mutex state_lock_;
  JuceMessageBoxes juce_message_boxes_;
  MessageBoxes* message_boxes_ = &juce_message_boxes_;

  JUCE_DECLARE_WEAK_REFERENCEABLE(PluginTrackProcessor)
};

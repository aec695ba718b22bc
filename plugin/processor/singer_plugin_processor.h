#pragma once

// The instrument plug-in's audio processor: one singer track inside a host.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>

#include "app/editor_foundation/clipboard.h"
#include "app/editor/piano_keys_audio_source.h"
#include "app/editor/processor_command_ids.h"
#include "app/services/message_boxes.h"
#include "app/services/sentry_wrapper.h"
#include "app/services/speaker_data_download_manager.h"
#include "app/services/voice_catalogue.h"
#include "app/services/zelbrook_api_client.h"
#include "app/track/musical_context_follower.h"
#include "app/track/singer_track_runtime.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/singer.h"
#include "app/ara/ara_instance_roles.h"
#include "plugin/processor/ara_musical_context_following.h"
#include "plugin/processor/host_midi_capture.h"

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

// Owns the track's `Singer`, its transport record, the preview keyboard and the crash reporter. The host's audio
// thread renders the song block by block in step with the host's transport; the editor's play button plays it
// while the host stands still. Editors hear about position, play state and failures through the broadcaster.
class SingerPluginProcessor : public juce::AudioProcessor,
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

  // The instrument sings its song; the effect also takes the host's audio in, as the vocoder's excitation while
  // its track's excitation mode is on.
  enum class Build { INSTRUMENT, EFFECT };

  static constexpr const char* NAME = "Arvelle Song Editor";
  // The effect build's product name, in its crash reports and dialogs; hosts list it by its own plug-in name,
  // which tells it apart from the other effect.
  static constexpr const char* EFFECT_NAME = "Arvelle Song Editor(Effect)";
  static constexpr const char* EFFECT_PLUGIN_NAME = "Chorisk";
  static constexpr const char* VERSION = "1.12.2.1";

  SingerPluginProcessor();
  explicit SingerPluginProcessor(Build build);
  // With the given makers of the crash reporter and of the track's document (tests).
  SingerPluginProcessor(CrashReporterFactory makeCrashReporter, SingerFactory makeSinger,
                        Build build = Build::INSTRUMENT);
  ~SingerPluginProcessor() override;

  bool IsEffect() const { return build_ == Build::EFFECT; }
  const juce::String getName() const override { return IsEffect() ? EFFECT_PLUGIN_NAME : NAME; }
  double getTailLengthSeconds() const override { return 0.0; }
  bool acceptsMidi() const override { return !IsEffect(); }
  bool producesMidi() const override { return false; }
  bool isMidiEffect() const override { return false; }
  bool hasEditor() const override { return true; }
  juce::AudioProcessorEditor* createEditor() override;
  int getNumPrograms() override { return 1; }
  int getCurrentProgram() override { return 0; }
  void setCurrentProgram(int) override {}
  const juce::String getProgramName(int) override { return {}; }
  void changeProgramName(int, const juce::String&) override {}
  // Mono or stereo main output. The instrument does not look at inputs; the effect takes a mono or stereo main
  // input.
  bool isBusesLayoutSupported(const BusesLayout& layouts) const override;

  // Loads a pending state, then takes a rate of 240 to 192000 Hz into the engine and the transport record and
  // drops a freeze made at another rate. Other rates reach the preview only.
  void prepareToPlay(double sampleRate, int maximumBlockSize) override;
  void releaseResources() override;
  void processBlock(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
  // The instrument's silence or the effect's untouched input, with the transport record still following the host.
  void processBlockBypassed(juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
  // Appends the state tree, refreshed from the editor (on the message thread), the tempo sync and the track.
  void getStateInformation(juce::MemoryBlock& destData) override;
  // Applies a state tree unless it is the one held already; bytes that hold no state tree change nothing.
  void setStateInformation(const void* data, int sizeInBytes) override;
  // Writes the state tree, with the track's state in any case, to the file at `path`, replacing it only once the
  // whole tree is written. False when nothing was replaced.
  bool GetStateInformation(const juce::String& path);

  // Takes the host's position into the transport record and derives the play state from it.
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
  // Message thread: feeds what the audio thread captured so far, then merges the capture into the song (the
  // tool bar's early end of a capture).
  void CommitCapture();
  // The tempo-sync switch; it takes effect only while a context is followed.
  void SetTempoSync(bool on) { follower_.SetTempoSync(on); }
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

 private:
  // The buses of a build: the effect takes a stereo input before its stereo output.
  static BusesProperties Buses(Build build);
  void MakeCrashReporter(const CrashReporterFactory& makeCrashReporter);
  // The effect's block: the ARA renderers' or the host's audio in the buffer drives the song while excitation
  // mode is on, and is cleared before singing while it is off.
  void ProcessEffectBlock(juce::AudioBuffer<float>& buffer);
  // The buffer's audio as the wrapper's excitation input: channel 0, or the mean of channels 0 and 1, on the
  // 16-bit scale; zeros without a channel.
  const std::vector<double>& HostInput(const juce::AudioBuffer<float>& buffer);
  // The effect takes the excitation mode that a state's "SignerConfig" element carries; nothing when it carries
  // none.
  void ApplyExcitation(const juce::ValueTree& config);
  void InstallHooks();
  // Audio processing stops at the first of nested suspensions and comes back at the last resumption, so that an
  // edit inside a state load does not let the host render a half-loaded track.
  void SuspendProcessing();
  void ResumeProcessing();
  void AddBreadcrumb(bool problem, const juce::String& text) const;
  // All keys up, pending events dropped, only the sine tone left.
  void ResetPreviewToSine();
  // True, with the preview's keys released, while the host or the editor plays; `state` is the play state then.
  bool IsSinging(std::int64_t& state);
  // True while no event track of the song has been edited since the song was made.
  bool IsSongUntouched() const;
  // Audio thread: hands the host's tempo to the message thread's poll, which gives it to an untouched song.
  void FollowHostTempo();
  // Message thread: the host's tempo into an untouched song, the engine's curves after a start of play, and the
  // captured host MIDI.
  void PollAudioThreadState() override;
  // Sings the block at the transport record's position into channel 0 and copies it to channel 1; with
  // `hostExcitation` the buffer's audio first becomes the vocoder's excitation.
  void Render(juce::AudioBuffer<float>& buffer, bool editorPlaying, bool hostExcitation = false);
  // Applies a pending state tree to the track; caller holds state_lock_. Message thread.
  void LoadStateInformation();
  // Loads the pending state tree at once on the message thread; elsewhere the load is posted there (once for any
  // number of restores before it runs) and processing is suspended until it has run. Caller holds state_lock_.
  void ApplyPendingState();
  // The voice a state tree asks for: its own record, else the last chosen one, else the newest installed.
  juce::ValueTree ChooseVoice(const juce::ValueTree& state) const;
  // Freezes the track on the freeze folder's WAV whose digest the state names; unfreezes it otherwise.
  void RestoreFreeze();
  // Imports a track state tree: at once, or after a warning when a newer version wrote it.
  void ImportAfterVersionCheck(const juce::ValueTree& tree);
  // Track-data import: the tree into the track, then the view-state elements, then the notices.
  void ImportStateInformation(const juce::ValueTree& tree);
  // The "Load Project" step: voice, song, globals, tuning, timing, curves and freeze of `tree`.
  void LoadProject(const juce::ValueTree& tree, const juce::ValueTree& voice, bool tempoSyncActive);
  // The editor's view state (on the message thread), the tempo sync and the saving version into the tree.
  void RefreshStateAttributes();
  // Leaves the host document's listeners and stops following a context.
  void LeaveDocument();
  // Stops and unlocks the track and tells the editors.
  void DropFreeze();
  // Audio thread: the block's tempo, time signature and notes into the capture queue.
  void CaptureHostBlock(const juce::MidiBuffer& midi);
  // Audio thread, at the host's stop: the message thread's poll commits the capture.
  void PostCaptureCommit();
  // Message thread: queued capture records into the track's capture while it runs or awaits its commit
  // (records of a capture already ended are dropped), then the posted commit.
  void DrainCapture();
  // Message thread: the queued capture records into the track's capture.
  void FeedCapture();

  const Build build_;
  VoiceCatalogue catalogue_;
  juce::SharedResourcePointer<SharedServiceClient> service_client_;
  std::unique_ptr<SpeakerDataDownloadManager> download_manager_;
  PluginStatus plugin_status_{true};
  double last_host_time_ = 0.0;  // seconds; audio thread
  juce::SharedResourcePointer<Clipboard> clipboard_;
  std::unique_ptr<SentryWrapper> crash_reporter_;
  SingerTrackRuntime runtime_{crash_reporter_, plugin_status_, *this};
  MusicalContextFollower follower_{runtime_, *this};
  AraMusicalContextFollowing context_{*this, follower_};
  std::atomic<bool> is_state_information_dirty_{true};
  juce::ValueTree state_;  // guarded by state_lock_
  std::unique_ptr<Singer> singer_;
  juce::AudioParameterInt* state_parameter_ = nullptr;  // owned by the processor's parameter tree
  std::vector<double> host_input_;  // the effect's excitation input of one block; reserved in prepareToPlay
  // The host tempo last given to the song; the song's first tempo until then. Message thread.
  double requested_tempo_ = 120.0;
  // The host's tempo as the audio thread saw it last; the song's first tempo until then.
  std::atomic<double> host_tempo_{120.0};
  // Whether no event track of the song is edited, as the message thread's poll found it.
  std::atomic<bool> song_untouched_{true};
  PluginStatus::Mutex state_lock_;
  juce::CriticalSection suspension_lock_;
  int suspensions_ = 0;  // guarded by suspension_lock_
  // Set by the audio thread at the host's stop, taken by the message thread's poll.
  std::atomic<bool> capture_commit_pending_{false};
  HostMidiCapture capture_;
  JuceMessageBoxes juce_message_boxes_;
  MessageBoxes* message_boxes_ = &juce_message_boxes_;

  JUCE_DECLARE_WEAK_REFERENCEABLE(SingerPluginProcessor)
};

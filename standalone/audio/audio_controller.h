#pragma once

// The standalone's multi-track engine: the track list, the processing graph that mixes it, the transport and
// the project's undo history.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "app/document/key_track.h"
#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"
#include "app/services/message_boxes.h"
#include "app/services/read_ahead_sample_feed.h"
#include "app/services/sentry_wrapper.h"
#include "app/services/voice_catalogue.h"
#include "app/track/processor_command_ids.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/snapshot_actions.h"
#include "app/wrapper/song_lead_in.h"
#include "standalone/audio/audio_thread_transport_fades.h"
#include "standalone/audio/host_audio_play_head.h"
#include "standalone/audio/play_control.h"
#include "standalone/audio/track_control.h"

namespace dwsynthesisdata {
class DWSynthesisDataManager;
}

class AudioTrackProcessor;
class DWSingerWrapper;
class Singer;
class SingerProcessor;

// Each track is a node (a SingerProcessor or an AudioTrackProcessor) feeding its own TrackPostProcessor, which
// feeds the one audio output node. Solo and mute bypass a track's node and never change a connection. Track
// changes run on the message thread through the undoable actions of audio_actions.h, with the graph's
// processing suspended; the audio thread renders a whole block under mutex_, which it only tries (a block that
// finds it taken is silent) and which only the graph's own changes take (a device start, an export's switch
// offline). The transport lives in the play head's atomics: the message thread writes them without the
// controller's mutex, a device block moves the position on by a compare and swap that a seek made meanwhile wins,
// and publishes the position it left into a fixed queue that PollPlayPosition drains. The transport's readers
// (GetLoopRange, IsPlaying) take no lock.
class AudioController : public IPlayControl,
                        public ITrackControl,
                        public juce::ChangeBroadcaster,
                        public juce::ChangeListener {
 public:
  // Told about the transport on the message thread, holding no lock a device block takes, so device blocks
  // play on while a listener works. Played blocks move the position at the next PollPlayPosition.
  class PlayControlListener {
   public:
    virtual ~PlayControlListener() = default;
    virtual void PlayPositionChanged(double seconds) = 0;
    virtual void LoopStateChanged(bool looping) = 0;
    virtual void PlayStateChanged(bool playing) = 0;
  };

  // The component command posted to the main component when a frozen track was unlocked.
  static constexpr int TRACK_UNLOCKED_MESSAGE = 9;

  // `mainComponent` (may be null) receives TRACK_UNLOCKED_MESSAGE.
  AudioController(juce::ApplicationCommandManager& commandManager, std::unique_ptr<SentryWrapper>& crashReporter,
                  VoiceCatalogue& catalogue, juce::Component* mainComponent);
  ~AudioController() override;
  AudioController(const AudioController&) = delete;
  AudioController& operator=(const AudioController&) = delete;

  // Track list.
  // Adds a track of type 0 or 2 at `index` (-1 appends) as one "Add Track" transaction, an audio track with the
  // file at `path` as its first event; `postAction` wires it at once. False, with nothing added, for another
  // type, an index out of range or a refused addition.
  bool AddTrack(TrackType type, bool postAction, int index, juce::String path);
  // "Singer" or "Audio" and the type's next number; empty for other types.
  juce::String GetTrackName(TrackType type);
  void InsertTrackInfo(int index, const TrackInfo& info);
  // Stores the state; 2 and 3 bypass the track's node, 0 and 1 unbypass it.
  void SetState(int index, TrackState state);
  // The processor of a new track: an empty audio track, or a singer track over `singer` (taken when it holds
  // a document, else a new one that takes `state` when first prepared). Null for other types.
  std::unique_ptr<juce::AudioProcessor> CreatePluginInstance(TrackType type, std::unique_ptr<Singer>& singer,
                                                             const juce::ValueTree& state);
  // A new project: one singer track, selected, and one audio track, default marks, nothing to undo.
  void CreateInitialTrack();
  // An empty project: no tracks, transport at 0 without a loop, names numbered from 1, nothing to undo.
  void ResetAudioState();
  // Replaces everything with the project in `tree` (root "DWSolution"; another root changes nothing): transport,
  // then the tracks of "Tracks" in order, each wired when complete. `markSourceIndex` is the child position of
  // the singer track whose tempo, time-signature and key marks the project keeps; negative: each singer track
  // brings its own. Relative event paths are taken from `projectFolder`. Replaced voices are named in one box.
  void LoadStateInformation(juce::ValueTree tree, int markSourceIndex, const juce::String& projectFolder);
  // The state tree in a singer track's stored bytes ("PluginData"), plain or framed; invalid when none parses.
  juce::ValueTree ExtractStateInformation(const juce::MemoryBlock& bytes) const;
  // Appends a singer track named after the file, filled from a track-data file (one state tree), as one
  // "Load dwsprj" step. A file from a newer version is warned about first; a file that is no track-data file
  // adds nothing and is warned about with the reason. `keepMarks` keeps the project's tempo, time-signature and
  // key marks; false takes the file's.
  void ImportTrackData(const juce::String& path, bool keepMarks);
  // Appends one singer track per part of a MusicXML score and one more per further voice or staff of a part
  // (MusicXmlParts), named after the file for a score of one line and after its part and line names otherwise, as
  // one "Load MusicXML" step; the first part brings the file's marks unless `keepMarks`. A score that does not
  // read or a part that does not load adds nothing and is warned about with the reason.
  void ImportMusicXML(const juce::String& path, bool keepMarks, bool adjustBackgroundAndLyrics,
                      const juce::String& initialLyric);
  // Appends the song and external-audio tracks of `data` as one "Import" step; text-vocal tracks are skipped.
  // Unless `keepMarks`, the project's tempo, time-signature and key marks become those of song track
  // `markTrackIndex` (negative: the first song track), the other singer tracks keeping their timing and curves;
  // without such a track the marks stay. Audio paths (either slash) are taken from `baseFolder`. A mark the
  // project refuses, or a song its track (one with a voice) refuses, undoes the whole step and is warned about
  // with the reason (and the track's name). A project that sings inside the first bar of the marks it comes in on
  // comes one bar of them later, all its parts and clips alike (SongLeadIn).
  void ImportSynthesisData(const dwsynthesisdata::DWSynthesisDataManager& data, bool keepMarks, int markTrackIndex,
                           const juce::File& baseFolder);
  // Fills `data` with every track, at the same index: names, volume, pan, solo and mute, audio events with paths
  // relative to `baseFolder`, and each singer track's song, edited timing (values equal to the engine's own
  // written as "don't overwrite"), edited curves, global values and voice mix.
  void ExportSynthesisData(dwsynthesisdata::DWSynthesisDataManager& data, const juce::File& baseFolder) const;
  // Appends a mobile project ("DezovoDedoDodivi"; another root or no singer state changes nothing) as one
  // "Load dwmsln" step: a singer track named `name` and, when the project holds a recording, an audio track
  // playing it from a new FLAC file in `folder`/<name>_Audio. A recording that cannot be decoded or written
  // takes the whole import back.
  void ImportMobileProjectData(const juce::ValueTree& tree, const juce::String& name, const juce::File& folder,
                               bool keepMarks);
  // Where the controller's message boxes go (JUCE alert windows until set); `boxes` must outlive the controller.
  void SetMessageBoxes(MessageBoxes& boxes) { message_boxes_ = &boxes; }

  // After an undo or redo, while processing is suspended: every singer track's end time and timing are read
  // again, so that the audio thread finds them ready.
  void ExecuteHeavyProcessWhileSuspending();
  // Whether a singer track's engine refused an undo or redo step since the last call.
  bool TakeRefusedStep();

  // Graph and audio callback.
  // Device start: the block size and rate reach the play head and the graph; freezing tracks and frozen ones of
  // another rate are unlocked. The output node is made once and kept across restarts.
  void PrepareToPlay(int samplesPerBlockExpected, double sampleRate);
  // One device block: the graph renders unless suspended; a playing transport advances or loops, and the new
  // position waits in the played-position queue for the message thread's poll.
  void ProcessBlock(const juce::AudioSourceChannelInfo& info);
  // Message thread (the main component's timer): the latest position that played blocks moved to since the last
  // poll reaches the listeners, once; audio events whose read-ahead feeds missed leave a breadcrumb.
  void PollPlayPosition();
  // Any thread: the played positions the queue dropped since the controller was made.
  std::uint64_t DroppedPlayPositions() const noexcept { return played_positions_.Dropped(); }
  // Wires track `index` through its post processor to the output; `exclusive` also silences every other track.
  void ConnectAudioNodes(int index, bool exclusive);
  // Renders with `head` from now on (an export's own play head, or the controller's back): the graph is prepared
  // at the head's rate and the controller's block size, and has its output node, whatever the device did.
  void SetPlayHead(HostAudioPlayHead& head);
  SingerProcessor* GetSingerProcessor(int index) const;

  // Keeps the other singer tracks' timing and curves across a change of the shared marks; `excluded` is the
  // track making the change (null: none). Called in pairs, with no track change between them.
  void PreProcessOnMarkChangeExcludeDynamics(DWSingerWrapper* excluded);
  void PostProcessOnMarkChangeExcludeDynamics(DWSingerWrapper* excluded);

  // IPlayControl.
  void TransportPlay(bool shouldPlay, juce::NotificationType notification) override;
  void TransportLoop(bool shouldLoop, juce::NotificationType notification) override;
  void SetLoopRange(const juce::Range<double>& range) override;
  juce::Range<double> GetLoopRange() const override;
  void MovePosition(double deltaSeconds) override;
  void MoveToStartPosition() override;
  void SetPlayPosition(double seconds) override;
  bool IsPlaying() const override;
  void AddPlayControlListener(PlayControlListener* listener) { play_listeners_.add(listener); }
  void RemovePlayControlListener(PlayControlListener* listener) { play_listeners_.remove(listener); }

  // ITrackControl.
  void SetTrackName(int index, const juce::String& name) override;
  void SetSolo(int index, bool shouldBeOn) override;
  void SetMute(int index, bool shouldBeOn) override;
  void SetVolume(int index, double value) override;
  void SetVolumeToUndoManager(int index, double oldValue, double newValue) override;
  void SetPan(int index, double value) override;
  void SetPanToUndoManager(int index, double oldValue, double newValue) override;
  void SetSelected(int index, bool selected) override;
  bool GetTrackInfo(int index, TrackInfo& info) const override;
  bool GetEventInfo(int trackIndex, int eventIndex, EventInfo& info) const override;
  void DrawMeasureGrid(juce::Graphics& g, const juce::Rectangle<float>& area, double startSeconds,
                       double endSeconds) const override;
  void DrawMeasureGridOnContentArea(juce::Graphics& g, const juce::Rectangle<float>& area, double startSeconds,
                                    double endSeconds) const override;
  // The ruler form, or with `onContentArea` the content-area form.
  void DrawMeasureGrid(juce::Graphics& g, const juce::Rectangle<float>& area, double startSeconds, double endSeconds,
                       bool onContentArea) const;
  void DrawTrackEvent(int trackIndex, juce::Graphics& g, const juce::Rectangle<int>& area, double startSeconds,
                      double endSeconds, int eventIndex) const override;
  bool IsWaveformFullyLoaded(int trackIndex, int eventIndex) const override;
  double GetTrackTime(int index) const override;
  int GetNumEvents(int index) const override;
  double GetMeasureLength(double seconds) const override;
  double GetSnappedTimeOffset(double seconds, double pixelsPerSecond) const override;
  int GetNumTracks() const override { return static_cast<int>(track_nodes_.size()); }
  bool AddTrack(TrackType type, int index, juce::String path) override;
  void CopySelectedTracks() override;
  bool DeleteTrack(int index) override;
  bool DeleteSelectedTracks() override;
  bool MoveSelectedTracks(int index) override;
  bool AddEvent(int index, juce::String path, double offset) override;
  bool RemoveEvents(int index, const std::vector<int>& eventIndices) override;
  bool MoveEvents(int sourceIndex, const std::vector<int>& eventIndices, int destinationIndex,
                  double delta) override;
  void StartFreezing(int index) override;
  void Stop(int index) override;
  void Unlock(int index) override;
  bool IsFreezed(int index) const override;
  bool IsFreezing(int index) const override;
  std::uint64_t GetFreezeProgress(int index) const override;
  std::uint64_t GetFreezeTotalSize(int index) const override;
  juce::ValueTree GetVoiceInformation(int index) const override;
  bool LoadVoice(int index, const juce::ValueTree& voice) override;
  AllSelectedVoicesMap::VoicesMap GetAllSelectedVoicesMap(int index) const override;
  bool LoadDwsprj(int index, const juce::ValueTree& state, bool keepMarks, bool& voiceReplaced) override;
  bool LoadMidi(int index, const juce::MidiMessageSequence* notes, const juce::MidiMessageSequence& tempo,
                const juce::MidiMessageSequence& timeSignatures, short ticksPerQuarterNote, double quantizeTicks,
                bool keepMarks, bool movableDo, const juce::String& lyric) override;
  bool LoadQPX(int index, const dwsynthesisdata::DWSingerData& data, bool keepMarks) override;
  bool LoadXml(int index, const std::string& musicXml, bool keepMarks, bool movableDo,
               const juce::String& lyric) override;

  // An edit, undo or redo that changes a frozen track's state ends its freeze.
  void changeListenerCallback(juce::ChangeBroadcaster* source) override;

  juce::UndoManager& GetUndoManager() { return undo_manager_; }
  juce::AudioProcessorGraph& GetGraph() { return *graph_; }
  HostAudioPlayHead& GetPlayHead() { return play_head_; }
  TempoTrack& GetTempoTrack() { return tempo_track_; }
  TimeSignatureTrack& GetTimeSignatureTrack() { return time_signature_track_; }
  KeyTrack& GetKeyTrack() { return key_track_; }
  int GetBlockSize() const { return block_size_; }
  // The lock block processing holds; a WAV export renders and switches the graph offline under it.
  PluginStatus::Mutex& GetGraphMutex() const { return mutex_; }
  juce::AudioProcessorGraph::Node::Ptr GetOutputNode() const { return output_node_; }
  // The node of track `index`; null for an index out of range.
  juce::AudioProcessorGraph::Node::Ptr GetTrackNode(int index) const {
    return IsValidIndex(index) ? track_nodes_[static_cast<size_t>(index)] : nullptr;
  }

  // Called with a track's node just before the node leaves the graph.
  std::function<void(juce::AudioProcessorGraph::Node::Ptr)> on_removing_track_node_;
  // Asked on the message thread before the transport starts; false keeps it stopped and tells the play
  // listeners so. Unset, the transport always starts.
  std::function<bool()> can_start_playing_;

 private:
  friend class AbstractAudioAction;

  void AddBreadcrumb(bool problem, const juce::String& text) const;
  bool IsValidIndex(int index) const { return index >= 0 && index < GetNumTracks(); }
  // The document of a singer track at `index`; null for anything else.
  DWSingerWrapper* SingerOf(int index) const;
  void SetBypassed(int index, bool bypassed);
  // The song document of a singer track at `index`, for the loaders; null for anything else.
  Singer* SongOf(int index) const;
  // The audio track at `index`; null for anything else.
  AudioTrackProcessor* AudioTrackOf(int index) const;
  // The post processor of track `index`; null for an index out of range.
  juce::AudioProcessor* PostProcessorOf(int index) const;
  // Indices of the tracks in state `state`, top first.
  std::vector<int> TracksInState(TrackState state) const;
  // Records the removal of track `index`, its events first, into the open transaction.
  void RecordTrackRemoval(int index);
  // Performs `action` in the open transaction; a refusal leaves a warning breadcrumb `failure`.
  void Perform(juce::UndoableAction* action, const char* failure);
  void PostTrackUnlocked();
  // Message thread: takes the audio tracks' feed misses into one breadcrumb per run of missing polls.
  void PollAudioFeeds();
  // Makes the output node unless it exists; the caller holds mutex_.
  void AddOutputNode();
  // The index of the song track whose marks an import of `data` takes: `markTrackIndex`, or the first song track
  // when it is negative.
  static std::size_t MarkTrackOf(const dwsynthesisdata::DWSynthesisDataManager& data, int markTrackIndex);
  // Replaces the shared marks with those of song track `markTrackIndex` of `data` (negative: the first song
  // track), keeping the other singer tracks' timing and curves; nothing without such a track. With a `leadIn` the
  // marks after the start come that much later. False when a mark was refused: the marks copied so far are in the
  // open transaction.
  bool TakeSynthesisDataMarks(const dwsynthesisdata::DWSynthesisDataManager& data, int markTrackIndex,
                              const std::optional<SongLeadIn::Bar>& leadIn);
  // The song data of singer track `index`, filled as far as it goes; a failed step leaves a breadcrumb.
  void ExportSingerData(int index, dwsynthesisdata::DWSingerData& out) const;
  // Writes the FLAC file in `encoded` (sized Base64 text) again as `file`; false, with no file left, on failure.
  static bool WriteMobileRecording(const juce::String& encoded, const juce::File& file);
  // Appends an empty singer track named `name` into the open transaction; false when refused.
  bool AppendSingerTrack(const juce::String& name);
  // Wires track `index` into the open transaction; false when refused.
  bool PostAddTrack(int index);
  // Imports the "PluginData" of project child `track` into singer track `index`; nothing for another kind of
  // track or without a binary block. Sets `voiceReplaced` when the stored voice had to be replaced.
  void LoadTrackState(int index, const juce::ValueTree& track, bool keepMarks, bool& voiceReplaced);
  // Resets the shared tempo, time-signature and key tracks to their default marks, outside the undo history.
  void ResetSharedMarks();
  template <typename Call>
  void CallPlayListeners(Call&& call);
  // Message thread: the play head's position becomes `samples`, and played positions read before are not told.
  void StorePosition(std::int64_t samples);
  // Message thread, after a seek: every singer track's engine starts making the frames at `seconds`, so that
  // the first blocks there sing.
  void PrefetchSingerTracksAt(double seconds);

  std::unique_ptr<juce::AudioProcessorGraph> graph_;
  juce::AudioProcessorGraph::Node::Ptr output_node_;
  std::vector<juce::AudioProcessorGraph::Node::Ptr> track_nodes_;
  std::vector<juce::AudioProcessorGraph::Node::Ptr> post_nodes_;
  std::vector<TrackInfo> track_infos_;
  HostAudioPlayHead play_head_;
  double play_start_position_ = 0.0;  // seconds; message thread
  mutable PluginStatus::Mutex mutex_;
  int singer_name_counter_ = 1;
  int audio_name_counter_ = 1;
  int block_size_ = 512;
  juce::ListenerList<PlayControlListener> play_listeners_;
  // The positions played blocks left: the device's thread publishes, the poll drains.
  ProcessorNoticeQueue played_positions_;
  // Counts the message thread's moves of the position, each counted after the position is stored; a played
  // position read before the latest move is not told.
  std::atomic<std::uint64_t> seeks_{0};
  // The device's thread's: the fades around a seek or a stop while the song sounds.
  AudioThreadTransportFades transport_fades_;
  // Message thread: the audio events' runs of feed misses.
  SampleFeedMissReport feed_miss_report_;
  TempoTrack tempo_track_;
  TimeSignatureTrack time_signature_track_;
  KeyTrack key_track_;
  juce::UndoManager undo_manager_{3000, 30};
  juce::ApplicationCommandManager& command_manager_;
  std::unique_ptr<SentryWrapper>& crash_reporter_;
  VoiceCatalogue& catalogue_;
  juce::Component* main_component_;
  std::deque<BufferForParameterSaveAction::Ptr> parameter_save_buffers_;
  JuceMessageBoxes juce_message_boxes_;
  MessageBoxes* message_boxes_ = &juce_message_boxes_;
};

#pragma once

// What a singer track does the same way in the standalone, the instrument and the effect: the host's rate
// change, the sung block into the host's buffer, the piano-key preview, the hand-over of a start of play to the
// message thread and the crash breadcrumbs.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

#include "app/track/piano_keys_audio_source.h"
#include "app/track/processor_command_ids.h"
#include "app/services/sentry_wrapper.h"
#include "app/track/nested_suspension.h"
#include "app/track/saved_state_snapshot.h"
#include "app/track/singer_track_player.h"
#include "app/wrapper/singer.h"
#include "app/wrapper/plugin_status.h"
#include "app/wrapper/saved_track_load.h"

class MusicalContextFollower;

// Owned by a host's track class (the standalone's node, the instrument's processor, the effect's region
// sequence), which keeps the singer and installs the runtime as the singer's track (InstallChangeHooks): the
// runtime hears of every change the singer makes and tells the singer's track of the changes it makes itself.
// The block path (RenderSung, PlayAtPlayHead, PlayPreview, ReleasePreviewKeys, NotePlayStarted, PublishPosition,
// UpdatePositionInfo, SingsFromHostAudio) is the track's SingerTrackPlayer, which reads the singer only through
// the playable state the singer publishes after each change; the others run on the message thread unless they
// say otherwise.
class SingerTrackRuntime : public TrackChangeListener {
 public:
  // The rates the engine takes; the preview takes any.
  static constexpr double MIN_SAMPLE_RATE = 240.0;
  static constexpr double MAX_SAMPLE_RATE = 192000.0;
  // Whether a host's bus of channel set `set` suits the track, which sings in mono and copies it to a second
  // channel: mono or stereo.
  static bool IsMonoOrStereo(const juce::AudioChannelSet& set) {
    return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
  }

  // `status` is the host's transport record and `notices` the broadcaster its editors listen to; both outlive
  // the runtime. `crashReporter` may hold nothing.
  SingerTrackRuntime(std::unique_ptr<SentryWrapper>& crashReporter, PluginStatus& status,
                     ProcessorCommandIDBroadcaster& notices);
  ~SingerTrackRuntime() override;
  SingerTrackRuntime(const SingerTrackRuntime&) = delete;
  SingerTrackRuntime& operator=(const SingerTrackRuntime&) = delete;

  // The track's singer, or null while it has none.
  // Message thread, while no block runs: the player plays `singer` from now on.
  void SetSinger(Singer* singer);
  Singer* GetSinger() const { return singer_; }
  // Message thread: the host gives up its singer, as a removed track does: the preview keeps only the sine tone,
  // which reads nothing of the singer, and the singer leaves the runtime and gives up its engine
  // (Singer::ReleaseEngine). Nothing without a singer.
  void ReleaseSinger();
  // Message thread: `voices` hears of the singer's voice checks and `edits`, when given, of its undo manager's
  // changes. Nothing without a singer.
  void AddSingerListeners(DWSingerWrapper::VoiceListener& voices, juce::ChangeListener* edits);
  // Message thread, as the host goes: the singer's freeze render, which reaches the host through the runtime, ends
  // while the host is whole; then the runtime and the listeners given to AddSingerListeners leave the singer.
  // Nothing without a singer.
  void LeaveSinger(DWSingerWrapper::VoiceListener& voices, juce::ChangeListener* edits);

  // The host's preparation, on any thread: the block buffer and the preview take the block size and the rate.
  // A rate from 240 to 192000 Hz also goes into the singer inside a change of its track and into the transport
  // record, drops a freeze that was made at another rate or is still under way (TRACK_UNLOCKED), and gives the
  // preview the track's voice. Off the message thread that change is posted there, where the editor edits the
  // singer, and the change's begin holds the track back until it has run.
  void Prepare(double sampleRate, int maximumBlockSize);

  // Audio thread: sings the block at the transport record's position into channel 0 and copies it to channel 1;
  // with `hostInput` the host's audio drives the vocoder. Silent without a ready voice or without a position; a
  // refused render publishes SYNTHESIS_FAILED. With `editorPlaying` the record's position moves on by the block
  // and UPDATE_POSITION is published.
  void RenderSung(juce::AudioBuffer<float>& buffer, double sampleRate, bool realtime,
                  const std::vector<double>* hostInput, bool editorPlaying);
  // Audio thread: a block that follows the host's play `head` alone. Its position goes into the transport record
  // (UpdatePositionInfo); when the head gives none, the record's own stands in. The buffer is cleared; while the
  // position stands still the preview plays, while it plays the preview's keys are let go and the song sings from
  // it as RenderSung does, without the record. Silent without a singer, a rate or a position.
  void PlayAtPlayHead(juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* head, double sampleRate, bool realtime);
  // Audio thread: the preview's keys over the whole buffer.
  void PlayPreview(juce::AudioBuffer<float>& buffer);
  // Audio thread, while the song plays: the preview's held keys are let go.
  void ReleasePreviewKeys() { player_.ReleasePreviewKeys(); }
  // Audio thread: the host started playing; the engine's curves follow at the next PollAudioThreadState.
  void NotePlayStarted() { player_.NotePlayStarted(); }
  // Audio thread, once the transport record has taken the play head's new position: UPDATE_PLAY_STATE when the
  // play state changed, and at a start of play the song sings from its start again with its curves handed over
  // at the next poll; then UPDATE_POSITION.
  void PublishPosition(bool playStateChanged, bool startedPlaying);
  // Audio thread: the position of the host's play `head` into the transport record, whose play state follows the
  // position's playing flag (HOST_PLAYING or STOPPED) unless the host records, then PublishPosition. The record
  // stays as it is and nothing is published when it has the position already or when keep_record_ says so. The
  // play head's position, or nothing without a singer, a play head or a position.
  juce::Optional<juce::AudioPlayHead::PositionInfo> UpdatePositionInfo(juce::AudioPlayHead* head);
  // Audio thread, before the transport record takes a position it does not have yet: true keeps the record as it
  // is. It may change the record's transport state. Empty: the record takes every new position. Set before the
  // first block.
  SingerTrackPlayer::KeepRecord keep_record_;
  // Audio thread: whether the host's audio drives the vocoder, as the singer last published it.
  bool SingsFromHostAudio() const { return player_.SingsFromHostAudio(); }
  // The audio thread's side of the track.
  SingerTrackPlayer& GetPlayer() { return player_; }
  // Message thread, from the host's poll: released preview keys, the end of an offline bounce's render ahead once
  // the host plays in real time (the installed hooks' `realtime`), the song's end when a block found it stale, the
  // breadcrumbs of the problems the playback blocks met, then the engine's curves after a start of
  // play (SYNTHESIS_FAILED when they are refused).
  void PollAudioThreadState();

  // Inside a change of the singer, with the track held back: the song sings from its start again with its
  // curves handed to the engine; for `realtime` playback the timing is read back and the song's end worked out
  // here, so that no block does either. After an edit the track `sangOn` through (real-time playback only), the
  // play position and the analysis of the host's audio stay the audio thread's, which plays on. After an edit
  // (`edited`) only the curves the edit did not hand over go, since the edit's update carried its own.
  void RefreshAfterChange(bool realtime, bool sangOn = false, bool edited = false);
  // All keys up, pending key events dropped, only the sine tone left.
  void ResetPreviewToSine();
  // The preview sings with the track's voice, of whichever kind the track loaded it as.
  void SetPreviewVoice(const Singer& singer);
  // Any thread: later on the message thread the preview sings with the checked voice, or falls back to the sine
  // tone when the check failed or the track has no voice; on_voice_confirmed_ then hears of a voice that passed.
  void VoiceHashCheckCompleted(bool ok);
  std::function<void(const juce::ValueTree& voice)> on_voice_confirmed_;

  // The steps of a saved state's load, each on the message thread with the track held back; hosts differ only
  // in what they do around them and in the order of song and voice. The "GlobalParameter" element into the
  // singer's globals.
  void LoadSavedGlobals(const juce::ValueTree& state);
  // The "Song" (each problem a breadcrumb), handed to the engine with the analysed phonemes past the song dropped.
  void LoadSavedSong(const juce::ValueTree& state);
  // The voice record `voice` into the singer; VOICE_LOAD_FAILED when it is refused.
  void LoadSavedVoice(const juce::ValueTree& voice);
  // The state's "Parameter" tree: vocoder shift, timing and curves.
  void LoadSavedParameters(const juce::ValueTree& state);
  // A host's restore or preparation off the message thread: the load waits for the message thread, where the
  // editor edits the same trees. `hold` runs at once and holds the track back, so that the old song does not
  // sing on once the host has replaced it; later, on the message thread, `load` runs under `stateLock`, then
  // `release`. Asks made before the load has run post nothing more: the load reads the latest state. Callers
  // hold `stateLock`.
  void DeferLoad(PluginStatus::Mutex& stateLock, const std::function<void()>& hold, std::function<void()> load,
                 std::function<void()> release);
  // Whether a deferred load has yet to run; read under the state lock given to DeferLoad.
  bool IsLoadDeferred() const { return load_deferred_; }
  // A loaded state's freeze: the track freezes on the freeze folder's WAV whose digest `config`'s string
  // "SnapShot" names; without a usable one it is unlocked and "SnapShot" leaves `config`, so that no later save
  // claims the freeze.
  void RestoreFreeze(juce::ValueTree config);
  // The freeze guard, at a change message of the singer's undo manager: a freeze under way stops and a freeze
  // the song no longer matches goes (TRACK_UNLOCKED).
  void UnlockFreezeAfterEdit();
  // Stops and unlocks the singer and tells the editors (TRACK_UNLOCKED).
  void DropFreeze();
  void AddBreadcrumb(bool problem, const juce::String& text) const;

  // What a host does around a change of its singer.
  struct ChangeHooks {
    // Holds the track back before a change and lets it go after it: the host's own suspension; they nest.
    std::function<void()> hold;
    std::function<void()> release;
    // Whether the host plays in real time now (RefreshAfterChange).
    std::function<bool()> realtime;
    // As a render of the whole song begins (true, on the engine's worker) and ends (false); empty: nothing.
    std::function<void(bool freezing)> freezing;
    // Inside a change, as a change of the shared tempo, time-signature or key marks begins (true) and ends
    // (false); empty: nothing.
    std::function<void(bool begins)> markChange;
  };
  // Makes the runtime the singer's track (DWSingerWrapper::SetTrackListener) and keeps `hooks` for the reload:
  // before a change `hold`; after it RefreshAfterChange while the track is still held, then `release`. An undoable
  // edit holds the track back in the same way only while the host does not play in real time; in real time the
  // track sings on through it and is refreshed after it. A voice set leaves the preview the sine tone alone
  // (ResetPreviewToSine); a render's begin and end go to `freezing`, a mark change's to `markChange`. The singer
  // tells the runtime until LeaveSinger or ReleaseSinger: what the hooks reach of the host lives that long.
  void InstallChangeHooks(ChangeHooks hooks);
  // InstallChangeHooks for a host that holds its `processor` back through `suspension`: each change and each
  // freeze render holds it, and it plays in real time unless it renders offline.
  void InstallChangeHooks(NestedSuspension& suspension, const juce::AudioProcessor& processor,
                          std::function<void(bool begins)> markChange = {});

  // A loaded state's excitation mode: an effect track takes the "Excitation" of the state's config `config` when
  // it is a bool; other tracks have none.
  void ApplySavedExcitation(const juce::ValueTree& config);
  // What a host gives the reload of its own saved state.
  struct SavedStateReload {
    // The voice the state asks for, from the host's catalogue, chosen when the reload runs.
    std::function<juce::ValueTree()> chooseVoice;
    // The host's follower of the musical context, whose saved tempo sync loads; null: none.
    MusicalContextFollower* follower = nullptr;
    // Whether the undo history stays as it was: a history the host's tracks share keeps the others' steps.
    bool keepUndoHistory = false;
  };
  // Message thread: the reload of a host's own saved `state`, which `dirty` marks as not loaded yet. Breadcrumb
  // "LoadStateInformation is_state_information_dirty_ = " and "true" or "false"; then, only with `dirty` set and a
  // singer, held back through the installed hooks' `hold` and `release` and without undo steps: the globals, the
  // chosen voice, the song (analysed with that voice, in its language), the parameters, the tempo sync, the
  // excitation mode and the freeze the state's config names (RestoreFreeze); the undo history is cleared (unless
  // `keepUndoHistory`), `dirty` cleared and STATE_LOADED posted. The host has installed its hooks through
  // InstallChangeHooks.
  void ReloadSavedState(const juce::ValueTree& state, std::atomic<bool>& dirty, const SavedStateReload& host);
  // Any thread, under `stateLock`: ReloadSavedState at once on the message thread; elsewhere it waits for the
  // message thread (DeferLoad), with the track held back until it has run there and read the latest `state`.
  // `state`, `dirty` and what `host` reaches live as long as the runtime.
  void ReloadSavedStateOnMessageThread(const juce::ValueTree& state, std::atomic<bool>& dirty,
                                       const SavedStateReload& host, PluginStatus::Mutex& stateLock);
  // Appends a host's saved `state`, which `dirty` marks as not loaded yet, to `destData` as JUCE's binary
  // value-tree stream. A state whose reload waits for the message thread goes as the host handed it. Otherwise,
  // on the message thread, `refresh` (the host's own attributes of `state`) runs first, and the state takes the
  // singer's saved state with its freeze when the singer has a ready voice (without one the track elements of the
  // last restore or save stay); what is written becomes the published saved state. On any other thread, where the
  // message thread may be editing the song, the published saved state goes as it is, or `state` as it stands while
  // none is published. Callers hold what guards `state`.
  void AppendState(juce::ValueTree& state, const std::atomic<bool>& dirty, juce::MemoryBlock& destData,
                   const std::function<void()>& refresh);
  // Set by a host that saves off the message thread, before its first change: its own save on the message thread
  // (AppendState there, under the lock of its state). After each change of the track it runs there once the
  // change is through (once for any number of changes before it runs), so that the published saved state is the
  // latest whole one.
  void SetSavedStateBuilder(std::function<void()> build);
  // Any thread: the track's saved state may have changed; the builder runs later on the message thread.
  void SavedStateChanged();
  // Any thread: the host restores `tree` as its saved `state`. Nothing changes for a tree that is invalid or not
  // a "StateInformation" tree (each a problem breadcrumb) or that is equivalent to `state`; any other replaces
  // `state` under `stateLock`, marks it `dirty` and runs the host's `reload` of it, still under the lock. True
  // when `state` was replaced.
  bool RestoreState(const juce::ValueTree& tree, juce::ValueTree& state, std::atomic<bool>& dirty,
                    PluginStatus::Mutex& stateLock, const std::function<void()>& reload);
  // Any thread: on the message thread, under `stateLock`, `refresh` (the host's own attributes of its `state`),
  // then the singer's saved state with its freeze, written into `state`; on any other the published saved state
  // (AppendState). The file at `path` is replaced only once the whole state is written. False, with nothing
  // replaced, for a path that is not absolute or names a folder, or without a singer.
  bool ExportState(const juce::String& path, juce::ValueTree& state, PluginStatus::Mutex& stateLock,
                   const std::function<void()>& refresh);
  // Message thread: a track-data import of `tree` as one undoable "Load Project". When the tree has children, its
  // "TempoSync" (on only as a true bool) goes to `follower`, whose then active sync keeps the song's tempo;
  // breadcrumb "LoadProject"; a valid tree loads with `voice` (LoadSavedTrack with `rules`, taking the excitation
  // as ApplySavedExcitation and each refused step as a problem breadcrumb); then the editor state of `tree`
  // replaces that of the host's `state` under `stateLock` (TakeOverEditorState) and STATE_LOADED is posted.
  void ImportSavedTrack(const juce::ValueTree& tree, const juce::ValueTree& voice, SavedTrackLoadRules rules,
                        MusicalContextFollower& follower, juce::ValueTree& state, PluginStatus::Mutex& stateLock);
  // As above without a followed musical context: the song's tempo, time-signature and key marks stay with
  // `keepMarks`.
  void ImportSavedTrack(const juce::ValueTree& tree, const juce::ValueTree& voice, SavedTrackLoadRules rules,
                        bool keepMarks, juce::ValueTree& state, PluginStatus::Mutex& stateLock);

  juce::MidiKeyboardState& GetKeyboardState() { return keyboard_state_; }
  PianoKeysAudioSource& GetPreviewSource() { return preview_; }
  void ReleasePreview() { preview_.releaseResources(); }

 private:
  // Message thread, after the begin of a change of the singer's track: the rate into the singer, the change's end,
  // the record and the preview's voice.
  void ChangeRate(double sampleRate);
  // Message thread: what the player reads of the singer after a change of it.
  void PublishPlayableState();
  // What the singer tells its track (InstallChangeHooks).
  void BeginChange() override;
  void EndChange() override;
  void BeginEdit() override;
  void EndEdit() override;
  void VoiceSet() override;
  void BeginMarkChange() override;
  void EndMarkChange() override;
  void FreezeBegan() override;
  void FreezeEnded() override;

  std::unique_ptr<SentryWrapper>& crash_reporter_;
  PluginStatus& status_;
  ProcessorCommandIDBroadcaster& notices_;
  Singer* singer_ = nullptr;  // owned by the host's track class
  juce::MidiKeyboardState keyboard_state_;
  PianoKeysAudioSource preview_{keyboard_state_};
  SingerTrackPlayer player_{status_, notices_, preview_, keep_record_};
  bool load_deferred_ = false;  // guarded by the state lock given to DeferLoad
  // Set by InstallChangeHooks, on the message thread before the singer changes.
  ChangeHooks change_hooks_;
  // Per undoable edit under way, innermost last: whether the track sings on through it. Message thread.
  std::vector<bool> edits_sung_on_;
  // What a save off the message thread writes; replaced whole on the message thread and by a restore.
  SavedStateSnapshot saved_state_;
  // Set once by the host before the track changes; run on the message thread only.
  std::function<void()> build_saved_state_;
  // Whether the builder's run is posted and has not started yet.
  std::atomic<bool> saved_state_build_posted_{false};
  // Made in the constructor, so that a change on another thread (a freeze's end) can post the builder's run.
  juce::WeakReference<SingerTrackRuntime> self_;

  JUCE_DECLARE_WEAK_REFERENCEABLE(SingerTrackRuntime)
};

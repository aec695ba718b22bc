/*
 * Joins a track's singer to the audio-thread player, the key preview and the notices for its
 * editors. Changes, edits and reloads alter the singer on the message thread, then publish a
 * playable state that later blocks read. The block methods hand over to the player, and
 * PollAudioThreadState picks up what the blocks left for the message thread. A singer comes in
 * through SetSinger before InstallChangeHooks, and the hooks `hold`, `release` and `realtime` must
 * be filled before a change begins, since the change methods call them without a test.
 */
#include "app/track/singer_track_runtime.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <utility>

#include "app/document/singer_tags.h"
#include "app/services/message_thread_check.h"
#include "app/track/musical_context_follower.h"
#include "app/track/saved_track_import.h"
#include "app/wrapper/host_samples.h"
#include "app/wrapper/saved_track_load.h"

SingerTrackRuntime::SingerTrackRuntime(std::unique_ptr<SentryWrapper>& crashReporter, PluginStatus& status,
                                       ProcessorCommandIDBroadcaster& notices)
    : crash_reporter_(crashReporter), status_(status), notices_(notices) {
  self_ = this;
  // The notices the blocks publish carry this track's transport record.
  notices_.SetNoticeSource(&status_);
}

SingerTrackRuntime::~SingerTrackRuntime() {
  // The source goes first, so ids published from here on no longer read this track's record.
  // Clearing the master reference then turns the weak references null, and calls still waiting in
  // the message queue return without touching the runtime.
  notices_.SetNoticeSource(nullptr);
  masterReference.clear();
}

// A null singer detaches the player and publishes nothing. With a singer, publishing at once gives
// the blocks a state to read without waiting for the first poll or edit.
void SingerTrackRuntime::SetSinger(Singer* singer) {
  singer_ = singer;
  player_.Attach(singer != nullptr ? &singer->GetBlockRenderer() : nullptr,
                 singer != nullptr ? &singer->GetPlayableStates() : nullptr);
  PublishPlayableState();
}

void SingerTrackRuntime::PublishPlayableState() {
  if (singer_ != nullptr) singer_->PublishPlayableState();
}

void SingerTrackRuntime::ReleaseSinger() {
  if (!RequireMessageThread("SingerTrackRuntime::ReleaseSinger", crash_reporter_.get())) return;
  if (singer_ == nullptr) return;
  // The local reference keeps the singer reachable once the member is null. The preview lets go of
  // the singer's voice and the player of its renderer before the engine is released, so neither is
  // left pointing at what goes away. A second call ends at the null test above.
  Singer& singer = *singer_;
  ResetPreviewToSine();
  singer_ = nullptr;
  player_.Attach(nullptr, nullptr);
  singer.ReleaseEngine();
}

void SingerTrackRuntime::AddSingerListeners(DWSingerWrapper::VoiceListener& voices, juce::ChangeListener* edits) {
  if (singer_ == nullptr) return;
  singer_->AddVoiceListener(voices);
  if (edits != nullptr) singer_->GetUndoManager().addChangeListener(edits);
}

// Call it before ReleaseSinger, with the arguments given to AddSingerListeners: once `singer_` is
// null it returns and removes nothing. It also takes away the track listener that
// InstallChangeHooks set, so later changes no longer reach the hooks.
void SingerTrackRuntime::LeaveSinger(DWSingerWrapper::VoiceListener& voices, juce::ChangeListener* edits) {
  if (singer_ == nullptr) return;
  singer_->StopRender();
  singer_->SetTrackListener(nullptr);
  if (edits != nullptr) singer_->GetUndoManager().removeChangeListener(edits);
  singer_->RemoveVoiceListener(voices);
}

void SingerTrackRuntime::AddBreadcrumb(bool problem, const juce::String& text) const {
  if (crash_reporter_ != nullptr) crash_reporter_->AddBreadcrumb(problem, text);
}

void SingerTrackRuntime::Prepare(double sampleRate, int maximumBlockSize) {
  player_.Prepare(maximumBlockSize);
  preview_.prepareToPlay(maximumBlockSize, sampleRate);
  // Both limits are themselves accepted. Outside them, or without a singer, the player and the
  // preview are prepared but the singer keeps its rate.
  if (sampleRate < MIN_SAMPLE_RATE || sampleRate > MAX_SAMPLE_RATE || singer_ == nullptr) return;
  // Holds the track back until the rate has changed.
  if (TrackChangeListener* track = singer_->GetTrackListener()) track->BeginChange();
  const juce::MessageManager* manager = juce::MessageManager::getInstanceWithoutCreating();
  // Without a message manager there is no queue to post to, so the change runs on the calling
  // thread.
  if (manager == nullptr || manager->isThisTheMessageThread()) {
    ChangeRate(sampleRate);
    return;
  }
  // The singer's trees are the message thread's, where the editor edits them: the rate changes there.
  juce::WeakReference<SingerTrackRuntime> self(this);
  // The runtime or its singer may be gone by the time the call runs, so both are looked up again
  // there; the rate travels as a copy.
  juce::MessageManager::callAsync([self, sampleRate] {
    SingerTrackRuntime* runtime = self.get();
    if (runtime != nullptr && runtime->singer_ != nullptr) runtime->ChangeRate(sampleRate);
  });
}

// Needs a singer, which both paths in Prepare test for. EndChange closes the change that Prepare
// began.
void SingerTrackRuntime::ChangeRate(double sampleRate) {
  if (!RequireMessageThread("SingerTrackRuntime::ChangeRate", crash_reporter_.get())) return;
  Singer& singer = *singer_;
  singer.ClearSynthesizedBuffer(0);
  singer.SetHostSamplingFrequency(sampleRate);
  if (TrackChangeListener* track = singer.GetTrackListener()) track->EndChange();
  status_.ChangeSampleRate(sampleRate);
  // A freeze that does not hold at the new rate is given up, and the editors learn of it through
  // TRACK_UNLOCKED.
  if (!singer.KeepsFreezeAt(sampleRate)) DropFreeze();
  if (singer.GetVoiceInformation().isValid()) SetPreviewVoice(singer);
}

void SingerTrackRuntime::RefreshAfterChange(bool realtime, bool sangOn, bool edited) {
  if (singer_ == nullptr) return;
  Singer& singer = *singer_;
  // When the blocks sang on through the edit, the rendered audio stays for them to play; otherwise
  // it is dropped and rendered anew.
  if (!sangOn) singer.ClearSynthesizedBuffer(0);
  // EndEdit asks for the changed curves only, while EndChange has the frame parameters set again.
  if (edited) {
    singer.HandChangedCurvesToDWSinger();
  } else {
    singer.SetFrameParametersToDWSinger();
  }
  if (!realtime) return;
  // Reading the timing first, since a fresh read marks the end time stale.
  std::vector<double> timing;
  // Both results are thrown away on return: the reads are made for what they bring up to date in
  // the singer. Off real time they are skipped.
  singer.GetElapsedTimeParameter(timing, true);
  double end = 0.0;
  singer.GetEndTime(end);
  // The reads above stop the engine's workers: they start again on what the next block sings.
  singer.PrefetchPlayPosition();
}

void SingerTrackRuntime::RenderSung(juce::AudioBuffer<float>& buffer, double sampleRate, bool realtime,
                                    const std::vector<double>* hostInput, bool editorPlaying) {
  player_.RenderSung(buffer, sampleRate, realtime, hostInput, editorPlaying);
}

void SingerTrackRuntime::PlayAtPlayHead(juce::AudioBuffer<float>& buffer, juce::AudioPlayHead* head, double sampleRate,
                                        bool realtime) {
  player_.PlayAtPlayHead(buffer, head, sampleRate, realtime);
}

void SingerTrackRuntime::PublishPosition(bool playStateChanged, bool startedPlaying) {
  player_.PublishPosition(playStateChanged, startedPlaying);
}

juce::Optional<juce::AudioPlayHead::PositionInfo> SingerTrackRuntime::UpdatePositionInfo(juce::AudioPlayHead* head) {
  return player_.UpdatePositionInfo(head);
}

void SingerTrackRuntime::PlayPreview(juce::AudioBuffer<float>& buffer) { player_.PlayPreview(buffer); }

void SingerTrackRuntime::PollAudioThreadState() {
  if (!RequireMessageThread("SingerTrackRuntime::PollAudioThreadState", crash_reporter_.get())) return;
  preview_.PollReleasedKeys();
  if (singer_ != nullptr) {
    // Back in real time, a bounce's render ahead has no more blocks to serve.
    if (change_hooks_.realtime && change_hooks_.realtime()) singer_->GetBlockRenderer().EndOfflineBounce();
    singer_->UpdateEndTimeCacheIfAsked();
    singer_->ReportAudioThreadProblems();
    // Also takes along a song end a block off real time worked out, and frees the states the blocks left.
    singer_->PublishPlayableState();
  }
  // The flag is taken before the singer is tested, so a start noted while there was no singer is
  // used up and does not reach a singer set later.
  if (!player_.TakePlayStarted() || singer_ == nullptr) return;
  // Delivered straight to the listeners: the queue has the audio thread as its only producer, so
  // this thread must not publish into it.
  if (!singer_->SetFrameParametersToDWSinger()) notices_.DeliverNotice(ProcessorCommandIDs::SYNTHESIS_FAILED);
}

void SingerTrackRuntime::SetPreviewVoice(const Singer& singer) {
  if (singer.SingsHmmVoice()) {
    preview_.SetVoice(singer.GetHmmVoiceSet(), singer.GetAnalyzer(), singer.GetVoiceLanguageID());
  } else {
    preview_.SetVoice(singer.GetNeuralVoice(), singer.GetAnalyzer(), singer.GetVoiceLanguageID());
  }
}

// Leaves the preview without a hold on the singer's voice or analyzer. ReleaseSinger depends on
// that, and so does a voice that failed its check.
void SingerTrackRuntime::ResetPreviewToSine() {
  keyboard_state_.reset();
  preview_.ClearSoundsAndVoices();
  preview_.SetDefaultSound();
}

void SingerTrackRuntime::VoiceHashCheckCompleted(bool ok) {
  juce::WeakReference<SingerTrackRuntime> self(this);
  // Posted even when already on the message thread. The singer is looked up when the call runs, so
  // one released since then, or a failed check, ends in the sine sound and `on_voice_confirmed_`
  // is not called.
  juce::MessageManager::callAsync([self, ok] {
    SingerTrackRuntime* runtime = self.get();
    if (runtime == nullptr) return;
    const Singer* singer = runtime->singer_;
    if (!ok || singer == nullptr || !singer->GetVoiceInformation().isValid()) {
      runtime->ResetPreviewToSine();
      return;
    }
    runtime->SetPreviewVoice(*singer);
    if (runtime->on_voice_confirmed_) runtime->on_voice_confirmed_(singer->GetVoiceInformation());
  });
}

// Like the other LoadSaved steps it uses the singer untested, so the caller makes sure there is
// one. A state without the element leaves the present values alone.
void SingerTrackRuntime::LoadSavedGlobals(const juce::ValueTree& state) {
  if (!RequireMessageThread("SingerTrackRuntime::LoadSavedGlobals", crash_reporter_.get())) return;
  const juce::ValueTree globals = state.getChildWithName(TAG_GLOBAL_PARAMETERS);
  if (globals.isValid()) singer_->LoadGlobalParameters(globals);
}

void SingerTrackRuntime::LoadSavedSong(const juce::ValueTree& state) {
  if (!RequireMessageThread("SingerTrackRuntime::LoadSavedSong", crash_reporter_.get())) return;
  Singer& singer = *singer_;
  const juce::ValueTree song = state.getChildWithName(TAG_SONG);
  if (song.isValid()) {
    // A problem in the score becomes a breadcrumb and does not stop the load.
    for (const juce::String& problem : singer.GetScore().LoadScore(song, nullptr, false, false)) {
      AddBreadcrumb(true, problem);
    }
  }
  // Without a loaded voice the score is not handed over here, and no failure is reported.
  if (singer.IsVoiceLoaded() && !singer.SetScoreToDWSinger()) {
    AddBreadcrumb(true, "Failed to set score.");
  }
  singer.CheckAndRemovePastAnalyzedPhoneme();
  // Handed over again after the check above, so the engine holds the score as the check left it.
  singer.SetScoreToDWSinger();
}

void SingerTrackRuntime::LoadSavedVoice(const juce::ValueTree& voice) {
  if (!RequireMessageThread("SingerTrackRuntime::LoadSavedVoice", crash_reporter_.get())) return;
  // A failed voice is announced at once, but ReloadSavedState still goes on to load the song and
  // the parameters.
  if (!singer_->LoadVoice(voice)) notices_.PostCommandMessageToEditor(ProcessorCommandIDs::VOICE_LOAD_FAILED);
}

void SingerTrackRuntime::LoadSavedParameters(const juce::ValueTree& state) {
  if (!RequireMessageThread("SingerTrackRuntime::LoadSavedParameters", crash_reporter_.get())) return;
  const juce::ValueTree parameter = state.getChildWithName(TAG_PARAMETER);
  if (parameter.isValid()) singer_->LoadParameterChanges(parameter);
}

void SingerTrackRuntime::DeferLoad(PluginStatus::Mutex& stateLock, const std::function<void()>& hold,
                                   std::function<void()> load, std::function<void()> release) {
  // While one load waits, further requests return before `hold`, so one hold meets one release.
  // The waiting load serves them too, as long as `load` reads its data when it runs.
  if (load_deferred_) return;
  load_deferred_ = true;
  hold();
  juce::WeakReference<SingerTrackRuntime> self(this);
  // `stateLock` is captured by reference and must outlive the posted call.
  juce::MessageManager::callAsync([self, &stateLock, load = std::move(load), release = std::move(release)] {
    SingerTrackRuntime* runtime = self.get();
    if (runtime == nullptr) return;
    {
      const std::lock_guard<PluginStatus::Mutex> lock(stateLock);
      // Reset under the lock and before the load, so a request that takes the lock afterwards
      // queues a load of its own.
      runtime->load_deferred_ = false;
      load();
    }
    // Called outside the lock, once the load is complete.
    release();
  });
}

// `config` is a handle that shares its node with the caller's tree, so removing the property also
// changes the saved state it came from. That happens unless the saved digest freezes the track: a
// snapshot that no longer applies is not left to be tried again. An invalid `config` has no
// snapshot, and the track is just unlocked.
void SingerTrackRuntime::RestoreFreeze(juce::ValueTree config) {
  if (!RequireMessageThread("SingerTrackRuntime::RestoreFreeze", crash_reporter_.get())) return;
  const juce::var* snapshot = config.getPropertyPointer(ATTRIBUTE_SNAPSHOT);
  if (snapshot != nullptr && snapshot->isString() &&
      singer_->FreezeOnSavedDigest(snapshot->toString()) == SavedFreeze::FROZEN) {
    return;
  }
  singer_->Unlock();
  config.removeProperty(ATTRIBUTE_SNAPSHOT, nullptr);
}

void SingerTrackRuntime::UnlockFreezeAfterEdit() {
  if (!RequireMessageThread("SingerTrackRuntime::UnlockFreezeAfterEdit", crash_reporter_.get())) return;
  if (singer_ != nullptr && singer_->UnlockFreezeAfterEdit()) {
    notices_.PostCommandMessageToEditor(ProcessorCommandIDs::TRACK_UNLOCKED);
  }
  // Every undoable edit, undo and redo ends in this change message.
  SavedStateChanged();
}

// Needs a singer. Unlike UnlockFreezeAfterEdit it unlocks without asking and posts the notice each
// time.
void SingerTrackRuntime::DropFreeze() {
  singer_->Stop();
  singer_->Unlock();
  notices_.PostCommandMessageToEditor(ProcessorCommandIDs::TRACK_UNLOCKED);
}

void SingerTrackRuntime::ApplySavedExcitation(const juce::ValueTree& config) {
  const juce::var* excitation = config.getPropertyPointer(ATTRIBUTE_EXCITATION);
  // Only a true boolean counts: a number or a text in the property leaves the mode as it is, and
  // so does a track that is no effect track.
  if (singer_ == nullptr || !singer_->IsEffectTrack() || excitation == nullptr || !excitation->isBool()) return;
  singer_->SetExcitationMode(static_cast<bool>(*excitation));
}

void SingerTrackRuntime::ReloadSavedState(const juce::ValueTree& state, std::atomic<bool>& dirty,
                                          const SavedStateReload& host) {
  if (!RequireMessageThread("SingerTrackRuntime::ReloadSavedState", crash_reporter_.get())) return;
  const bool pending = dirty.load();
  AddBreadcrumb(false, juce::String("LoadStateInformation is_state_information_dirty_ = ") + (pending ? "true" : "false"));
  // A state already loaded is not loaded twice. Without a singer the flag stays set, so a call
  // after SetSinger can still load it.
  if (!pending || singer_ == nullptr) return;
  change_hooks_.hold();
  LoadSavedGlobals(state);
  // The voice first: the song is analysed with the voice it was written for, not the one it replaces.
  LoadSavedVoice(host.chooseVoice());
  LoadSavedSong(state);
  LoadSavedParameters(state);
  if (host.follower != nullptr) host.follower->LoadSavedTempoSync(state);
  const juce::ValueTree config = state.getChildWithName(singer_->GetConfigTag());
  ApplySavedExcitation(config);
  // Runs with voice, song, parameters and excitation in place, so the saved digest meets the track
  // as loaded.
  RestoreFreeze(config);
  if (!host.keepUndoHistory) singer_->GetUndoManager().clearUndoHistory();
  dirty = false;
  // Published before the release, so the first block let through reads the reloaded track and not
  // the one before it.
  PublishPlayableState();
  notices_.PostCommandMessageToEditor(ProcessorCommandIDs::STATE_LOADED);
  change_hooks_.release();
  SavedStateChanged();
}

void SingerTrackRuntime::InstallChangeHooks(ChangeHooks hooks) {
  change_hooks_ = std::move(hooks);
  // The listener goes to the singer present now. SetSinger does not set it, so a singer that comes
  // later needs the hooks installed again.
  if (singer_ != nullptr) singer_->SetTrackListener(this);
}

void SingerTrackRuntime::BeginChange() { change_hooks_.hold(); }

void SingerTrackRuntime::EndChange() {
  RefreshAfterChange(change_hooks_.realtime());
  // The new state is out before the hold ends, for the same reason as in ReloadSavedState.
  PublishPlayableState();
  change_hooks_.release();
  SavedStateChanged();
}

void SingerTrackRuntime::BeginEdit() {
  // In real time the blocks never wait for the edit: while it holds the engine they play what the engine held.
  const bool singOn = change_hooks_.realtime();
  // Kept on a stack because edits may nest, and because the host may change between real time and
  // a bounce before the edit ends.
  edits_sung_on_.push_back(singOn);
  if (!singOn) change_hooks_.hold();
}

void SingerTrackRuntime::EndEdit() {
  // Takes back what the matching BeginEdit decided. An edit begun in real time pushed true and
  // held nothing; if the host is bouncing by now, true is popped and nothing is released. Asking
  // the host again here would release a hold that was not taken.
  const bool sangOn = !edits_sung_on_.empty() && edits_sung_on_.back();
  if (!edits_sung_on_.empty()) edits_sung_on_.pop_back();
  RefreshAfterChange(sangOn || change_hooks_.realtime(), sangOn, true);
  PublishPlayableState();
  if (!sangOn) change_hooks_.release();
  SavedStateChanged();
}

// A new voice is previewed as a sine until VoiceHashCheckCompleted confirms it or a rate change
// sets it.
void SingerTrackRuntime::VoiceSet() { ResetPreviewToSine(); }

void SingerTrackRuntime::BeginMarkChange() {
  if (change_hooks_.markChange) change_hooks_.markChange(true);
}

void SingerTrackRuntime::EndMarkChange() {
  if (change_hooks_.markChange) change_hooks_.markChange(false);
}

void SingerTrackRuntime::FreezeBegan() {
  if (change_hooks_.freezing) change_hooks_.freezing(true);
}

void SingerTrackRuntime::FreezeEnded() {
  if (!change_hooks_.freezing) return;
  change_hooks_.freezing(false);
  // The saved config names the freeze file the render made.
  SavedStateChanged();
}

// The hooks keep references to `suspension` and `processor`, so both must outlive them. A freeze
// holds the same suspension as a change does, so each FreezeBegan needs its FreezeEnded.
// `markChange` may be empty.
void SingerTrackRuntime::InstallChangeHooks(NestedSuspension& suspension, const juce::AudioProcessor& processor,
                                            std::function<void(bool begins)> markChange) {
  ChangeHooks hooks;
  hooks.hold = [&suspension] { suspension.Hold(); };
  hooks.release = [&suspension] { suspension.Release(); };
  hooks.realtime = [&processor] { return !processor.isNonRealtime(); };
  hooks.freezing = [&suspension](bool freezing) { freezing ? suspension.Hold() : suspension.Release(); };
  hooks.markChange = std::move(markChange);
  InstallChangeHooks(std::move(hooks));
}

void SingerTrackRuntime::ReloadSavedStateOnMessageThread(const juce::ValueTree& state, std::atomic<bool>& dirty,
                                                         const SavedStateReload& host,
                                                         PluginStatus::Mutex& stateLock) {
  // The lock covers the deferred path too, where it guards `load_deferred_` against the posted
  // call that resets it.
  const std::lock_guard<PluginStatus::Mutex> lock(stateLock);
  if (juce::MessageManager::existsAndIsCurrentThread()) {
    ReloadSavedState(state, dirty, host);
    return;
  }
  // The host may prepare or restore on another thread: the reload waits for the message thread, where the editor
  // reads the same score, voice and undo history, and the track stays silent until it has run.
  DeferLoad(
      stateLock, change_hooks_.hold, [this, &state, &dirty, host] { ReloadSavedState(state, dirty, host); },
      change_hooks_.release);
}

void SingerTrackRuntime::ImportSavedTrack(const juce::ValueTree& tree, const juce::ValueTree& voice,
                                          SavedTrackLoadRules rules, MusicalContextFollower& follower,
                                          juce::ValueTree& state, PluginStatus::Mutex& stateLock) {
  if (!RequireMessageThread("SingerTrackRuntime::ImportSavedTrack", crash_reporter_.get())) return;
  // The file's tempo sync counts only where a musical context is followed.
  if (tree.getNumChildren() > 0) {
    const juce::var* sync = tree.getPropertyPointer(ATTRIBUTE_TEMPO_SYNC);
    follower.ImportTempoSync(sync != nullptr && sync->isBool() && static_cast<bool>(*sync));
  }
  // Whether sync is active is asked after the import above, so the file's own setting decides
  // whether the marks are kept.
  ImportSavedTrack(tree, voice, std::move(rules), follower.IsTempoSyncActive(), state, stateLock);
}

void SingerTrackRuntime::ImportSavedTrack(const juce::ValueTree& tree, const juce::ValueTree& voice,
                                          SavedTrackLoadRules rules, bool keepMarks, juce::ValueTree& state,
                                          PluginStatus::Mutex& stateLock) {
  if (!RequireMessageThread("SingerTrackRuntime::ImportSavedTrack", crash_reporter_.get())) return;
  AddBreadcrumb(false, "LoadProject");
  // Without a valid tree or a singer no track is loaded, yet the editor state is still taken over
  // and STATE_LOADED still goes out.
  if (tree.isValid() && singer_ != nullptr) {
    // `rules` is this call's own copy, so filling in the two callbacks does not reach the caller.
    // They capture `this` for the load below.
    rules.applyExcitation = [this](const juce::ValueTree& config) { ApplySavedExcitation(config); };
    rules.report = [this](const juce::String& problem) { AddBreadcrumb(true, problem); };
    LoadSavedTrack(*singer_, tree, voice, keepMarks, rules);
    PublishPlayableState();
  }
  {
    // The lock covers only the change to `state`. It is free again before the post, which runs the
    // listeners on this thread at once.
    const std::lock_guard<PluginStatus::Mutex> lock(stateLock);
    TakeOverEditorState(state, tree);
  }
  notices_.PostCommandMessageToEditor(ProcessorCommandIDs::STATE_LOADED);
  SavedStateChanged();
}

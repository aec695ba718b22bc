/*
 * Connects the host's audio processor and ARA callbacks to the singer and its track runtime. The
 * host's transport and tempo arrive on the audio thread and are kept as plain values; the message
 * thread polls them and makes any edit to the song. Saved state travels through state_ under
 * state_lock_: a restore marks it dirty, and it is loaded into the singer at the restore or at the
 * next prepareToPlay. An instance that is purely a playback renderer skips the song, its state and
 * its document.
 */
#include "app/plugin_track/plugin_track_processor.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/editor_state.h"
#include "app/plugin_track/singer_plugin_editor.h"
#include "app/services/checked_value_tree_reader.h"
#include "app/services/config.h"
#include "app/wrapper/saved_track_load.h"

namespace {

// Stands in wherever no tempo is known: for a score whose tempo track yields none, and for a host
// position without one.
constexpr double DEFAULT_TEMPO = 120.0;
constexpr int BINDING_INTERVAL_MS = 100;
// The state parameter counts state changes up to 2^24 and wraps: hosts keep it as a float, which holds every
// integer step exactly only up to there.
constexpr int STATE_PARAMETER_END = 1 << 24;

VoiceDirInfo DefaultVoiceFolders() {
  VoiceDirInfo folders;
  folders.song_voice_dir = DEFAULT_SONG_VOICE_DIR().getFullPathName();
  folders.song_vocoder_dir = DEFAULT_SONG_VOCODER_DIR().getFullPathName();
  return folders;
}

}  // namespace

SharedServiceClient::SharedServiceClient() : client(MakeZelbrookApiClient(Config::GetInstance())) {}

// The first identity given to this object stays: later calls change nothing, even with another
// client kind. Callers that arrive during the first call wait until it is done.
void SharedServiceClient::SetUpOnce(const ZelbrookApiClient::Identity& identity) {
  std::call_once(set_up_, [&] { client->SetIdentity(identity); });
}

std::unique_ptr<SentryWrapper> PluginTrackProcessor::StartCrashReporter(const juce::String& release,
                                                                        std::unique_ptr<juce::FileLogger> log) {
  return StartSentryWrapper(release, std::move(log));
}

// The variant is captured by value, so the factory can be kept and run after this call. The singer
// takes the crash reporter by reference to its owning pointer, which must outlive it.
PluginTrackProcessor::SingerFactory PluginTrackProcessor::ShippedSinger(TrackVariant variant) {
  return [variant](std::unique_ptr<SentryWrapper>& crashReporter) {
    return std::make_unique<Singer>(nullptr, nullptr, nullptr, nullptr, crashReporter, TAG_SINGER_CONFIG, variant);
  };
}

PluginTrackProcessor::PluginTrackProcessor(const BusesProperties& buses, const Identity& identity,
                                           CrashReporterFactory makeCrashReporter, SingerFactory makeSinger)
    : juce::AudioProcessor(buses), catalogue_(DefaultVoiceFolders()) {
  // The catalogue starts empty; LoadStateInformation fills it from the voice folder just before a
  // voice is chosen.
  catalogue_.Clear();
  download_manager_ = std::make_unique<SpeakerDataDownloadManager>(*service_client_->client, DEFAULT_SONG_VOICE_DIR());
  service_client_->SetUpOnce(
      {VERSION, HostName(), identity.client_kind, juce::SystemStats::getOperatingSystemName()});
  // The crash reporter is made before the singer, which is handed a reference to it.
  MakeCrashReporter(makeCrashReporter, identity.product_name);
  state_ = juce::ValueTree(TAG_PLUGIN_ROOT);

  singer_ = makeSinger(crash_reporter_);
  runtime_.SetSinger(singer_.get());
  runtime_.AddSingerListeners(*this, this);
  runtime_.InstallChangeHooks(suspension_, *this);
  // A host may save on a thread of its own at any time: the state it gets is built on the message thread.
  runtime_.SetSavedStateBuilder([this] {
    if (isPlaybackRendererOnly()) return;
    juce::MemoryBlock bytes;
    AppendState(bytes);
  });
  runtime_.keep_record_ = [this](const juce::AudioPlayHead::PositionInfo& position) { return KeepsRecordAt(position); };
  // Both tempo values start from the score's own tempo, so the first poll sees no difference and
  // leaves the song alone until the host reports another tempo.
  double firstTempo = DEFAULT_TEMPO;
  singer_->GetScore().tempo_track_->GetTempo(0, firstTempo);
  requested_tempo_ = firstTempo;
  host_tempo_ = firstTempo;
  song_untouched_ = IsSongUntouched();

  // Marked dirty from the start, so the first prepareToPlay loads a state even when the host has
  // restored none.
  is_state_information_dirty_ = true;
  last_host_time_ = plugin_status_.GetPositionSeconds().value_or(0.0);
  // The mark tells the host the state changed; it is nothing a user would automate.
  state_parameter_ = new juce::AudioParameterInt(juce::ParameterID("kUpdatePluginState", 1), "PluginState", 0,
                                                 STATE_PARAMETER_END, 0,
                                                 juce::AudioParameterIntAttributes().withAutomatable(false));
  // The processor takes ownership, and state_parameter_ is just a view of it.
  // SignalPluginStateChanged steps the first parameter of the processor, so a parameter added
  // ahead of this one would be stepped instead.
  addParameter(state_parameter_);
  download_manager_->AddListener(this);
}

// Callbacks are stopped first: the timer, the polling and then the singer's listeners, so that
// none of them meets a half-dismantled processor. The lock waits for a state save or load still
// running on another thread. The crash reporter goes late, after the breadcrumb above has been
// left.
PluginTrackProcessor::~PluginTrackProcessor() {
  AddBreadcrumb(false, "~SingerPluginProcessor");
  stopTimer();
  StopPolling();
  runtime_.LeaveSinger(*this, this);
  const std::lock_guard<PluginStatus::Mutex> lock(state_lock_);
  LeaveDocument();
  download_manager_->RemoveListener(this);
  crash_reporter_.reset();
  // Weak references to the processor turn null here, while its members still exist.
  masterReference.clear();
}

juce::String PluginTrackProcessor::HostName() {
  // Looked up on the first call and then shared by the instances in this process, since the host
  // application stays the same.
  static const juce::String name =
      juce::File::getSpecialLocation(juce::File::hostApplicationPath).getFileNameWithoutExtension();
  return name;
}

void PluginTrackProcessor::MakeCrashReporter(const CrashReporterFactory& makeCrashReporter, const char* productName) {
  crash_reporter_ = StartPluginCrashReporter(makeCrashReporter, juce::String(productName) + "@" + VERSION,
                                             "App start", HostName());
}

void PluginTrackProcessor::AddBreadcrumb(bool problem, const juce::String& text) const {
  runtime_.AddBreadcrumb(problem, text);
}

juce::AudioProcessorEditor* PluginTrackProcessor::createEditor() { return new SingerPluginEditor(*this); }

void PluginTrackProcessor::prepareToPlay(double sampleRate, int maximumBlockSize) {
  AddBreadcrumb(false, "prepareToPlay");
  // The ARA side is prepared in every role; a pure playback renderer then stops, as it has no song
  // to load.
  prepareToPlayForARA(sampleRate, maximumBlockSize, getTotalNumOutputChannels(), getProcessingPrecision());
  if (isPlaybackRendererOnly()) return;
  {
    const std::lock_guard<PluginStatus::Mutex> lock(state_lock_);
    // A pending state is loaded before the runtime is prepared, and both happen under one lock, so
    // no other holder of the lock sees the song between the two steps.
    if (is_state_information_dirty_) LoadStateInformation();
    runtime_.Prepare(sampleRate, maximumBlockSize);
  }
  // Looking for a document makes sense just for an editor view that follows no context yet; a
  // repeated prepareToPlay does not restart a running timer.
  if (!isTimerRunning() && GetMusicalContext() == nullptr && isEditorView()) startTimer(BINDING_INTERVAL_MS);
}

void PluginTrackProcessor::releaseResources() {
  AddBreadcrumb(false, "releaseResources");
  releaseResourcesForARA();
  if (isPlaybackRendererOnly()) return;
  // Leaving also clears the followed context, which is what lets the next prepareToPlay start the
  // timer and join again.
  LeaveDocument();
  runtime_.GetPreviewSource().ClearSoundsAndVoices();
}

void PluginTrackProcessor::LeaveDocument() {
  dwara::ARADocumentController* controller = getDocumentController();
  // Without a controller there is no document to stop listening to, but the context is still
  // dropped.
  context_.Leave(controller != nullptr ? controller->getDocument() : nullptr, *this);
}

void PluginTrackProcessor::timerCallback() {
  // A context found by another route simply ends the timer. After a join the timer stops even if
  // the document has no context yet, because the document listener then reports the first one
  // added.
  if (GetMusicalContext() == nullptr) {
    dwara::ARADocumentController* controller = getDocumentController();
    dwara::ARADocument* document = controller != nullptr ? controller->getDocument() : nullptr;
    // The host may make its document after preparing the instance: ask again at the next tick.
    if (document == nullptr) return;
    context_.Join(*document, *this);
  }
  stopTimer();
}

void PluginTrackProcessor::SelectMusicalContext(dwara::ARAMusicalContext* context) { context_.Select(context); }

void PluginTrackProcessor::didAddMusicalContextToDocument(dwara::ARADocument*, dwara::ARAMusicalContext* context) {
  context_.ContextAdded(context);
}

void PluginTrackProcessor::willRemoveMusicalContextFromDocument(dwara::ARADocument*, dwara::ARAMusicalContext*) {
  context_.ContextRemoved();
}

void PluginTrackProcessor::willDestroyDocument(dwara::ARADocument* document) {
  if (document != nullptr) document->removeListener(this);
}

void PluginTrackProcessor::willDestroyMusicalContext(dwara::ARAMusicalContext* context) {
  context_.ContextDestroyed(context);
}

// Edits reach this through the undo manager's change notice; notices from other broadcasters are
// ignored.
void PluginTrackProcessor::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source == &singer_->GetUndoManager()) runtime_.UnlockFreezeAfterEdit();
}

void PluginTrackProcessor::VoiceDownloadCompleted() {
  PostCommandMessageToEditor(ProcessorCommandIDs::VOICE_DOWNLOADED);
}

void PluginTrackProcessor::ImageDownloadCompleted() {
  PostCommandMessageToEditor(ProcessorCommandIDs::IMAGE_DOWNLOADED);
}

void PluginTrackProcessor::VoiceHashCheckCompleted(bool ok) { runtime_.VoiceHashCheckCompleted(ok); }

// True while the host or the editor plays. `state` is filled in either case, so a caller can use
// it after a false answer. Preview keys are released once the song sounds, so that a held key does
// not carry on over it.
bool PluginTrackProcessor::IsSinging(std::int64_t& state) {
  const PluginStatus::Transport transport = plugin_status_.TransportOnAudioThread();
  state = transport.state;
  if (!transport.host_playing && state != PluginStatus::EDITOR_PLAYING) return false;
  runtime_.ReleasePreviewKeys();
  return true;
}

// Untouched means that none of the five tracks reports an edit. A single edited track, even the
// key track alone, ends the following of the host's tempo.
bool PluginTrackProcessor::IsSongUntouched() const {
  const Score& score = singer_->GetScore();
  const EventTrack* const tracks[] = {score.tempo_track_, score.time_signature_track_, score.key_track_,
                                      &score.dynamics_track_, &score.note_track_};
  return std::none_of(std::begin(tracks), std::end(tracks), [](const EventTrack* track) { return track->IsEdited(); });
}

// The audio thread's half of tempo following: it stores the number, and PollAudioThreadState
// applies it to the score.
void PluginTrackProcessor::FollowHostTempo() {
  host_tempo_ = plugin_status_.PositionOnAudioThread().getBpm().orFallback(DEFAULT_TEMPO);
}

void PluginTrackProcessor::PollAudioThreadState() {
  runtime_.PollAudioThreadState();
  // The score's trees are the message thread's: the edit runs here, with processing suspended by its hooks.
  song_untouched_ = IsSongUntouched();
  // Read once, so the value compared is also the value applied, even if the audio thread stores
  // another in between.
  const double tempo = host_tempo_;
  // With 120 requested and the host at 140, an untouched song is set to 140 and 140 is remembered,
  // so the next poll does nothing. Comparing with the request rather than the score avoids
  // repeated edits if the score holds a slightly different value.
  if (song_untouched_ && tempo != requested_tempo_) {
    requested_tempo_ = tempo;
    singer_->SetInitialTempo(tempo);
    song_untouched_ = IsSongUntouched();
  }
}

void PluginTrackProcessor::Render(juce::AudioBuffer<float>& buffer, bool editorPlaying,
                                  const std::vector<double>* hostInput) {
  // Offline rendering is passed on as not real time. A null `hostInput` means that there is no
  // host audio to sing from.
  runtime_.RenderSung(buffer, getSampleRate(), !isNonRealtime(), hostInput, editorPlaying);
}

void PluginTrackProcessor::UpdatePositionInfo() { runtime_.UpdatePositionInfo(getPlayHead()); }

// Answers the runtime's keep_record_ question: true keeps the stored position, false lets the new
// one in. A position is ignorable when the host is not playing and either the editor plays or
// nothing moved: stopped at 4.0 seconds, another 4.0 is ignorable and 4.5 is not.
bool PluginTrackProcessor::KeepsRecordAt(const juce::AudioPlayHead::PositionInfo& position) {
  const std::int64_t state = plugin_status_.GetTransportState();
  // The new position is not stored yet, so this still reads the previous one; the pair shows the
  // moment the host stops.
  const bool wasPlaying = plugin_status_.PositionOnAudioThread().getIsPlaying();
  const bool playing = position.getIsPlaying();
  const double seconds = position.getTimeInSeconds().orFallback(0.0);
  const bool ignorable = !playing && (state == PluginStatus::EDITOR_PLAYING ||
                                      (state == PluginStatus::STOPPED && seconds == last_host_time_));
  // Updated before any return, so a move of the host's cursor is remembered even when its position
  // is ignored.
  last_host_time_ = seconds;
  // An untouched song takes even an idle position, because FollowHostTempo reads the tempo from
  // the stored one.
  if (ignorable && !song_untouched_) return true;
  if (state == PluginStatus::HOST_RECORDING && wasPlaying && !playing) {
    // The capture's end is posted before the play-state command, so the editor sees the merged song. The record
    // then turns to stopped and reports it.
    EndCaptureAtHostStop();
    // The change is made from the current value, so a state that another thread has set since the
    // read above is left as it is.
    plugin_status_.UpdateTransportState([](std::int64_t now) {
      return now == PluginStatus::HOST_RECORDING ? PluginStatus::HOST_PLAYING : now;
    });
  }
  return false;
}

void PluginTrackProcessor::EndCaptureAtHostStop() {}

const IEditorState* PluginTrackProcessor::EditorToSave() const {
  // Editor components are read on the message thread only; elsewhere the view state in the tree is written.
  if (!juce::MessageManager::existsAndIsCurrentThread()) return nullptr;
  // Null as well when no editor is open or when the open one keeps no editor state.
  return dynamic_cast<const IEditorState*>(getActiveEditor());
}

void PluginTrackProcessor::RefreshStateAttributes(const IEditorState* editor) {
  if (editor != nullptr) editor->AddStateInformation(state_);
  state_.setProperty(ATTRIBUTE_TEMPO_SYNC, IsTempoSyncActive(), nullptr);
  state_.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, VERSION, nullptr);
}

void PluginTrackProcessor::getStateInformation(juce::MemoryBlock& destData) {
  AddBreadcrumb(false, "getStateInformation");
  if (isPlaybackRendererOnly()) return;
  AppendState(destData);
}

void PluginTrackProcessor::AppendState(juce::MemoryBlock& destData) {
  // The editor is looked up before the lock is taken. The refresh is passed as a callback, so the
  // attributes are written while the lock is held.
  const IEditorState* editor = EditorToSave();
  const std::lock_guard<PluginStatus::Mutex> lock(state_lock_);
  runtime_.AppendState(state_, is_state_information_dirty_, destData,
                       [this, editor] { RefreshStateAttributes(editor); });
}

void PluginTrackProcessor::SetTempoSync(bool on) {
  follower_.SetTempoSync(on);
  // The switch is part of the saved state, written by RefreshStateAttributes, so the runtime has
  // to hear that the state changed.
  runtime_.SavedStateChanged();
}

bool PluginTrackProcessor::GetStateInformation(const juce::String& path) {
  const IEditorState* editor = EditorToSave();
  // Unlike in AppendState, the lock is not taken here but handed to the runtime together with the
  // tree.
  return runtime_.ExportState(path, state_, state_lock_, [this, editor] { RefreshStateAttributes(editor); });
}

// A negative size counts as zero bytes; cast directly to size_t it would become a huge length.
// Null data is dropped and leaves the current state in place.
void PluginTrackProcessor::setStateInformation(const void* data, int sizeInBytes) {
  AddBreadcrumb(false, "setStateInformation");
  if (isPlaybackRendererOnly() || data == nullptr) return;
  // The host hands back whatever bytes it stored: they are checked before JUCE builds a tree from them.
  runtime_.RestoreState(ReadCheckedValueTree(data, static_cast<size_t>(std::max(sizeInBytes, 0))), state_,
                        is_state_information_dirty_, state_lock_, [this] { LoadStateInformation(); });
}

juce::ValueTree PluginTrackProcessor::ChooseVoice(const juce::ValueTree& state) const {
  return ChooseSavedVoice(catalogue_, state);
}

// Called by prepareToPlay with state_lock_ held, and by the runtime during a restore. The voice is
// chosen inside the callback, so it is picked from state_ as it stands when the reload gets there,
// not from a copy made here.
void PluginTrackProcessor::LoadStateInformation() {
  SingerTrackRuntime::SavedStateReload reload;
  reload.chooseVoice = [this] {
    // The installed voices may have changed since the last load.
    catalogue_.FillFromSongVoiceDir();
    return ChooseVoice(state_);
  };
  reload.follower = &follower_;
  runtime_.ReloadSavedStateOnMessageThread(state_, is_state_information_dirty_, reload, state_lock_);
}

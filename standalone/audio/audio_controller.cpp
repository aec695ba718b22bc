/*
 * Keeps the standalone's track list, transport and audio graph. A track is one index into three
 * parallel lists (source node, post node, record), wired source to post to a single output node,
 * and edits of the list run as undoable actions on one undo manager. The device's thread renders
 * in ProcessBlock, moves the play head on and queues the new position; PollPlayPosition hands it
 * to the listeners on the message thread. A seek stores a position and raises a counter, so that a
 * block under way cannot override it. Imports add, wire and fill tracks inside one transaction.
 */
#include "standalone/audio/audio_controller.h"

#include <algorithm>
#include <iostream>
#include <mutex>
#include <utility>

#include "app/services/application_version.h"
#include "app/services/checked_value_tree_reader.h"
#include "app/document/common_utilities.h"
#include "app/services/config.h"
#include "app/services/message_thread_check.h"
#include "app/services/replace_file_contents.h"
#include "app/services/sized_base64.h"
#include "app/document/event_track.h"
#include "app/document/host_tags.h"
#include "app/document/singer_editor_tags.h"
#include "app/document/singer_tags.h"
#include "app/editor/song_file_reading.h"
#include "app/track/singer_track_runtime.h"
#include "app/wrapper/music_xml_parts.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/singer_parameter_formatter.h"
#include "datalib/dw_synthesis_data_manager.h"
#include "app/wrapper/singer.h"
#include "standalone/audio/audio_actions.h"
#include "standalone/audio/audio_file_processor.h"
#include "standalone/audio/audio_track_processor.h"
#include "standalone/audio/plugin_data.h"
#include "standalone/audio/singer_processor.h"
#include "standalone/audio/timeline_marks.h"
#include "standalone/audio/track_post_processor.h"

namespace {

// A function and not a constant, because TRANS looks the text up when it runs: the message follows
// the translation in force at that moment.
juce::String VoicesReplacedText() {
  return TRANS(
      "The following tracks are assigned different voice libraries because the voice libraries do not exist in the "
      "current environment.");
}

using IOProcessor = juce::AudioProcessorGraph::AudioGraphIOProcessor;

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// For the breadcrumbs of the clip edits: {3, 1} gives "3, 1", and an empty list gives an empty
// text.
juce::String JoinIndices(const std::vector<int>& indices) {
  juce::StringArray texts;
  for (const int index : indices) texts.add(juce::String(index));
  return texts.joinIntoString(", ");
}

}  // namespace

// The crash reporter is kept as a reference to the caller's pointer, which must outlive the
// controller and may be empty, so each use tests it. Listening to the undo manager is what brings
// edits to changeListenerCallback, where a freeze made stale by an edit is dropped.
AudioController::AudioController(juce::ApplicationCommandManager& commandManager,
                                 std::unique_ptr<SentryWrapper>& crashReporter, VoiceCatalogue& catalogue,
                                 juce::Component* mainComponent)
    : graph_(std::make_unique<juce::AudioProcessorGraph>()),
      command_manager_(commandManager),
      crash_reporter_(crashReporter),
      catalogue_(catalogue),
      main_component_(mainComponent) {
  undo_manager_.addChangeListener(this);
}

AudioController::~AudioController() {
  // Change messages arrive later through the message loop. Without this step one sent by the
  // clearing below could reach a controller that is already gone.
  undo_manager_.removeChangeListener(this);
  // Documents kept by undo steps and the tracks' documents refer to the shared tracks: they go first.
  undo_manager_.clearUndoHistory();
  graph_->clear();
  graph_.reset();
}

// Does nothing without a reporter, so callers need no test of their own. `problem` is true for
// failures and false for the trail of ordinary calls.
void AudioController::AddBreadcrumb(bool problem, const juce::String& text) const {
  if (crash_reporter_ != nullptr) crash_reporter_->AddBreadcrumb(problem, text);
}

template <typename Call>
void AudioController::CallPlayListeners(Call&& call) {
  play_listeners_.call(std::forward<Call>(call));
}

// Called after a seek, once the play head's lock has been released, so that the singer tracks can
// get ready where playback will go on. Tracks without a singer are passed over.
void AudioController::PrefetchSingerTracksAt(double seconds) {
  for (int index = 0; index < GetNumTracks(); ++index) {
    if (DWSingerWrapper* singer = SingerOf(index)) singer->PrefetchPlayPosition(seconds);
  }
}

// Runs up to three actions in one transaction: the track, its first clip, the wiring. One undo
// therefore takes back all of them. An index of -1 appends; with 3 tracks, 0 to 3 are accepted and
// 4 is refused. With `postAction` false the track is not connected, and the caller must run
// PostAddTrack after filling it, as LoadStateInformation does.
bool AudioController::AddTrack(TrackType type, bool postAction, int index, juce::String path) {
  AddBreadcrumb(false, "AddTrack type = " + juce::String(static_cast<int>(type)) + ", index = " + juce::String(index) +
                           ", path = " + path);
  // A type without a processor would leave a transaction without a track, and callers that go on writing into
  // "the new track" would change the previous one.
  if (index < -1 || index > GetNumTracks() || (type != SINGER && type != AUDIO)) return false;
  TrackInfo info;
  // The name is drawn before the action runs, so an add that fails still uses up a number.
  info.name = GetTrackName(type);
  info.type = type;
  if (index == -1) index = GetNumTracks();
  undo_manager_.beginNewTransaction("Add Track");
  if (!undo_manager_.perform(new AddTrackAction(*this, index, info))) {
    AddBreadcrumb(true, "Failed to add track.");
    return false;
  }
  // A clip that cannot be added, like a failed wiring below, is recorded but does not make the
  // call fail: the result says whether the track itself exists.
  if (type == AUDIO && path.isNotEmpty() && !undo_manager_.perform(new AddAudioEventAction(*this, index, path, 0.0))) {
    AddBreadcrumb(true, "Failed to add event.");
  }
  if (postAction && !undo_manager_.perform(new PostActionOfAddTrack(*this, index))) {
    AddBreadcrumb(true, "Failed post action of add track.");
  }
  return true;
}

// Gives "Singer1", "Singer2" and so on, with a count of its own for audio tracks. Deleting a track
// gives no number back; ResetAudioState starts both counts at 1 again.
juce::String AudioController::GetTrackName(TrackType type) {
  if (type == SINGER) return "Singer" + juce::String(singer_name_counter_++);
  if (type == AUDIO) return "Audio" + juce::String(audio_name_counter_++);
  return {};
}

// Touches the records alone. The caller must insert into both node lists at the same index, since
// every lookup relies on the three lists running in parallel, and `index` must lie between 0 and
// the number of records because it is not tested here.
void AudioController::InsertTrackInfo(int index, const TrackInfo& info) {
  track_infos_.insert(track_infos_.begin() + index, info);
}

// `index` must be valid, as the list is read without a test. The bypass is put on the track's
// source node and not on its post node, so volume and pan keep their values while the track is
// silent.
void AudioController::SetBypassed(int index, bool bypassed) {
  const juce::AudioProcessorGraph::Node::Ptr& node = track_nodes_[static_cast<size_t>(index)];
  if (node == nullptr) return;
  if (juce::AudioProcessorParameter* bypass = node->getProcessor()->getBypassParameter()) {
    bypass->setValueNotifyingHost(bypassed ? 1.0f : 0.0f);
  }
  node->setBypassed(bypassed);
}

// Both silent states bypass the track in the same way; the record alone remembers which one it is.
// SetSolo depends on that difference: when a solo ends it wakes the tracks in SILENCED_BY_SOLO and
// leaves those in MUTE. No undo step is recorded and no listener is told, so the public callers
// send the change message.
void AudioController::SetState(int index, TrackState state) {
  track_infos_[static_cast<size_t>(index)].state = state;
  if (state == MUTE || state == SILENCED_BY_SOLO) SetBypassed(index, true);
  if (state == NORMAL || state == SOLO) SetBypassed(index, false);
}

// A document passed in is moved into the new processor and leaves `singer` empty, which is how a
// removed track returns with its own song. Without one, the processor is built on the shared
// tempo, time signature and key tracks and the common undo manager. Null for a type that has no
// processor.
std::unique_ptr<juce::AudioProcessor> AudioController::CreatePluginInstance(TrackType type,
                                                                           std::unique_ptr<Singer>& singer,
                                                                           const juce::ValueTree& state) {
  if (type == AUDIO) return std::make_unique<AudioTrackProcessor>();
  if (type != SINGER) return nullptr;
  // Both callbacks hold `this`, so no singer processor may outlive the controller. They pass the
  // singer that changes the marks, which is then excluded from the holding and saving done for the
  // other tracks.
  auto before = [this](DWSingerWrapper* wrapper) { PreProcessOnMarkChangeExcludeDynamics(wrapper); };
  auto after = [this](DWSingerWrapper* wrapper) { PostProcessOnMarkChangeExcludeDynamics(wrapper); };
  if (singer != nullptr) {
    return std::make_unique<SingerProcessor>(catalogue_, crash_reporter_, command_manager_, *this, std::move(singer),
                                             state, before, after);
  }
  return std::make_unique<SingerProcessor>(catalogue_, crash_reporter_, command_manager_, *this, undo_manager_,
                                           tempo_track_, time_signature_track_, key_track_, state, before, after);
}

// Clears without an undo manager, unlike TakeSynthesisDataMarks, so no step is recorded that could
// bring the marks back. Both callers empty the undo history afterwards, which leaves no older step
// that expects the cleared marks.
void AudioController::ResetSharedMarks() {
  tempo_track_.Clear(nullptr);
  key_track_.Clear(nullptr);
  time_signature_track_.Clear(nullptr);
}

void AudioController::CreateInitialTrack() {
  ResetSharedMarks();
  // The new singer track starts selected, so that its editor shows.
  if (AddTrack(SINGER, true, -1, {})) SetSelected(GetNumTracks() - 1, true);
  AddTrack(AUDIO, true, -1, {});
  // The two starting tracks were added through undoable actions. Emptying the history makes them
  // the ground state, so that a first undo does not take them away.
  undo_manager_.clearUndoHistory();
}

void AudioController::ResetAudioState() {
  // From the last track down, so that each removal leaves the indices still to come unchanged.
  for (int index = GetNumTracks() - 1; index >= 0; --index) DeleteTrack(index);
  TransportLoop(false, juce::sendNotification);
  // Looping is already off here, so the empty range, which would otherwise switch it off, sends no
  // second notice.
  SetLoopRange({0.0, 0.0});
  SetPlayPosition(0.0);
  singer_name_counter_ = 1;
  audio_name_counter_ = 1;
  ResetSharedMarks();
  // The deletions above left steps that keep whole tracks. Dropping the history frees them and
  // stops an undo from putting tracks of the old project into the next one.
  undo_manager_.clearUndoHistory();
}

// The root is tested before the reset, so a foreign tree leaves the open project as it is. With a
// negative `markSourceIndex` each singer track loads its state in the first pass. Otherwise only
// that child does, bringing its marks, and the other singers follow in a second pass that keeps
// them: with singers at children 0 and 2 and source 2, child 2 loads first and child 0 then goes
// onto its marks.
void AudioController::LoadStateInformation(juce::ValueTree tree, int markSourceIndex,
                                           const juce::String& projectFolder) {
  if (!tree.hasType(TAG_HOST_ROOT)) return;
  ResetAudioState();

  if (const juce::ValueTree play = tree.getChildWithName(TAG_PLAY_CONTROL); play.isValid()) {
    const juce::var& loop = play[ATTRIBUTE_LOOP];
    if (loop.isBool()) TransportLoop(static_cast<bool>(loop), juce::sendNotification);
    const juce::var& start = play[ATTRIBUTE_LOOP_START];
    const juce::var& end = play[ATTRIBUTE_LOOP_END];
    // The range is set after the loop flag because an empty range ends the looping. A stored 8.0
    // to 5.0 is raised to 8.0 to 8.0 and so switches off the loop turned on just before. Unless
    // both ends are doubles, the range stays as the reset left it.
    if (start.isDouble() && end.isDouble()) {
      const double from = start;
      SetLoopRange({from, std::max(from, static_cast<double>(end))});
    }
    const juce::var& position = play[ATTRIBUTE_PLAY_POSITION];
    if (position.isDouble()) SetPlayPosition(position);
  }

  const juce::ValueTree tracks = tree.getChildWithName(TAG_TRACKS);
  // The track each child created (-1: none), so that a skipped child moves no later child's state onto
  // another track; the mark source still counts child positions.
  std::vector<int> created(static_cast<size_t>(tracks.getNumChildren()), -1);
  juce::String replacedList;
  const auto noteReplaced = [&replacedList](const juce::ValueTree& track) {
    replacedList << "\"" << track[ATTRIBUTE_TRACK_NAME].toString() << "\"\n";
  };

  for (int child = 0; child < tracks.getNumChildren(); ++child) {
    const juce::ValueTree track = tracks.getChild(child);
    const juce::var& typeValue = track[ATTRIBUTE_TRACK_TYPE];
    if (!track.hasType(TAG_TRACK) || !typeValue.isInt()) continue;
    const auto type = static_cast<TrackType>(static_cast<int>(typeValue));
    // Added without its wiring: the track is connected by PostAddTrack at the end of the pass,
    // after its name, levels and clips are in. The add appends, so the new track is the last one.
    if (!AddTrack(type, false, -1, {})) continue;
    const int index = GetNumTracks() - 1;
    if (index < 0) continue;
    created[static_cast<size_t>(child)] = index;

    if (const juce::var& name = track[ATTRIBUTE_TRACK_NAME]; name.isString()) SetTrackName(index, name);
    // A number outside NORMAL to SILENCED_BY_SOLO is ignored before the cast, and the track keeps
    // the state it was added with.
    if (const juce::var& state = track[ATTRIBUTE_TRACK_STATE];
        state.isInt() && static_cast<int>(state) >= NORMAL && static_cast<int>(state) <= SILENCED_BY_SOLO) {
      SetState(index, static_cast<TrackState>(static_cast<int>(state)));
    }
    if (const juce::var& volume = track[ATTRIBUTE_TRACK_VOLUME]; volume.isDouble()) SetVolume(index, volume);
    if (const juce::var& pan = track[ATTRIBUTE_TRACK_PAN]; pan.isDouble()) SetPan(index, pan);

    if (type == SINGER && (markSourceIndex < 0 || child == markSourceIndex)) {
      bool replaced = false;
      LoadTrackState(index, track, false, replaced);
      if (replaced) noteReplaced(track);
    } else if (type == AUDIO) {
      // Clip paths are resolved against the project folder; getChildFile returns an absolute path
      // as it is, so both kinds work. An event that lacks a text path or a double offset is
      // skipped, and the others still load.
      for (const juce::ValueTree& event : track) {
        const juce::var& path = event[ATTRIBUTE_AUDIO_PATH];
        const juce::var& offset = event[ATTRIBUTE_AUDIO_OFFSET];
        if (!event.hasType(TAG_AUDIO_EVENT) || !path.isString() || !offset.isDouble()) continue;
        AddEvent(index, juce::File(projectFolder).getChildFile(path.toString()).getFullPathName(), offset);
      }
    }
    PostAddTrack(index);
  }

  if (markSourceIndex >= 0) {
    // Runs only when one child was named as the source of the marks. A child that made no track
    // has -1 in `created`; LoadTrackState finds no processor for it and does nothing.
    for (int child = 0; child < tracks.getNumChildren(); ++child) {
      const juce::ValueTree track = tracks.getChild(child);
      const juce::var& typeValue = track[ATTRIBUTE_TRACK_TYPE];
      if (child == markSourceIndex || !track.hasType(TAG_TRACK) || !typeValue.isInt() ||
          static_cast<int>(typeValue) != SINGER) {
        continue;
      }
      bool replaced = false;
      LoadTrackState(created[static_cast<size_t>(child)], track, true, replaced);
      if (replaced) noteReplaced(track);
    }
  }

  if (replacedList.isNotEmpty()) {
    message_boxes_->ShowInformation(HOST_APPLICATION_NAME, VoicesReplacedText() + "\n\n" + replacedList);
  }
}

// The file is read before the transaction opens, so an unreadable one leaves both tracks and
// history alone. Adding the track, importing its state and wiring it share one transaction, and a
// single undo takes the import back.
void AudioController::ImportTrackData(const juce::String& path, bool keepMarks) {
  AddBreadcrumb(false, "ImportTrackData");
  juce::ValueTree state;
  if (const juce::String reason = SongFileReading::ReadTrackData(path, state); reason.isNotEmpty()) {
    message_boxes_->ShowWarning(HOST_APPLICATION_NAME, reason + "\n" + path);
    return;
  }
  if (state.hasProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED)) {
    const juce::String version = state[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED].toString();
    // A negative result means that the file's version is above the program's. This only warns, and
    // the import goes on with what can be read.
    if (CommonUtilities::CompareVersionNumber(APPLICATION_VERSION, version) < 0) {
      message_boxes_->ShowWarning(
          TRANS("Warning"),
          TRANS("This file was created with a newer version of Arvelle (XXX) and some information may not be "
                "loaded correctly.\nPlease get the latest version of Arvelle from the website.")
              .replace("XXX", version));
    }
  }
  undo_manager_.beginNewTransaction("Load dwsprj");
  if (!AppendSingerTrack(juce::File(path).getFileNameWithoutExtension())) return;
  const int index = GetNumTracks() - 1;
  bool replaced = false;
  if (SingerProcessor* processor = GetSingerProcessor(index); processor != nullptr) {
    processor->ImportStateInformation(state, keepMarks, false, replaced);
  }
  if (!PostAddTrack(index)) return;
  if (replaced) message_boxes_->ShowInformation(HOST_APPLICATION_NAME, VoicesReplacedText());
}

// Makes one singer track for each part, all in one transaction. A single part is named after the
// file, several keep their own names. With `keepMarks` false and three parts, part 0 loads with
// false and parts 1 and 2 with true; with `keepMarks` true no part brings its marks. Reading comes
// before the transaction, so a bad file changes nothing.
void AudioController::ImportMusicXML(const juce::String& path, bool keepMarks, bool adjustBackgroundAndLyrics,
                                     const juce::String& initialLyric) {
  AddBreadcrumb(false, "ImportMusicXML");
  std::vector<MusicXmlParts::Part> parts;
  if (const juce::String reason = MusicXmlParts::Read(path, parts); reason.isNotEmpty()) {
    message_boxes_->ShowWarning(HOST_APPLICATION_NAME, reason + "\n" + path);
    return;
  }
  undo_manager_.beginNewTransaction("Load MusicXML");
  // A part that does not load takes the tracks made so far with it; the reason is copied before they go.
  const auto fail = [this, &path](juce::String reason) {
    undo_manager_.undoCurrentTransactionOnly();
    message_boxes_->ShowWarning(HOST_APPLICATION_NAME, reason + "\n" + path);
  };
  const juce::String fileName = juce::File(path).getFileNameWithoutExtension();
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (!AppendSingerTrack(parts.size() == 1 ? fileName : parts[i].name)) return fail(TRANS("Failed to add track."));
    const int index = GetNumTracks() - 1;
    if (!PostAddTrack(index)) return fail(TRANS("Failed to add track."));
    Singer* song = SongOf(index);
    // A track without a song document stays in the list, empty, and the next part is taken.
    if (song == nullptr) continue;
    // The first part brings the file's marks; the others sing over them.
    const bool keep = keepMarks || i > 0;
    if (!song->LoadFromMusicXML(*parts[i].score, keep, keep, adjustBackgroundAndLyrics, initialLyric, false)) {
      return fail(song->GetLastError());
    }
  }
}

// Order matters here: the marks are settled first, then the tracks come in one by one, and each
// song is loaded onto the marks that are already there. A track that cannot be added or wired is
// skipped with a breadcrumb, while refused marks or a refused song undo the whole transaction and
// show the reason.
void AudioController::ImportSynthesisData(const dwsynthesisdata::DWSynthesisDataManager& data, bool keepMarks,
                                          int markTrackIndex, const juce::File& baseFolder) {
  using namespace dwsynthesisdata;
  AddBreadcrumb(false, "ImportSynthesisData");
  undo_manager_.beginNewTransaction("Import");
  // A refused mark or song takes the whole import with it.
  const auto fail = [this](juce::String reason) {
    undo_manager_.undoCurrentTransactionOnly();
    message_boxes_->ShowWarning(HOST_APPLICATION_NAME, reason);
  };
  // The tracks come in on one set of marks, the file's or the project's; a project that sings inside their first bar
  // comes one bar of them later, every part by the same clocks and the clips by what the bar lasts on those marks.
  const std::optional<SongLeadIn::Bar> fileBar =
      keepMarks ? std::nullopt : SongLeadIn::FirstBarOf(data, MarkTrackOf(data, markTrackIndex));
  // Measured on the bar of the marks that will apply: the file's first bar when its marks are
  // taken, else the project's. An empty value means that nothing is moved.
  const std::optional<SongLeadIn::Bar> leadIn =
      SongLeadIn::LeadInOf(data, fileBar ? *fileBar : SongLeadIn::FirstBarOf(tempo_track_, time_signature_track_));
  if (!keepMarks && !TakeSynthesisDataMarks(data, markTrackIndex, leadIn)) {
    return fail(TRANS("The file holds a mark or a note the song cannot take."));
  }

  for (std::size_t i = 0; i < data.Size(); ++i) {
    const unsigned long kind = data.GetTrackType(i);
    _TrackInfomation record;
    if ((kind != PROJECT_TRACK_SINGER_SONG && kind != PROJECT_TRACK_OUTER_AUDIO) ||
        data.GetTrackInfomation(i, record) != 0) {
      continue;
    }
    TrackInfo info;
    info.name = juce::String::fromUTF8(record.name.c_str());
    info.type = kind == PROJECT_TRACK_SINGER_SONG ? SINGER : AUDIO;
    info.volume = record.volume;
    info.pan = record.pan;
    // Taken from the track list and not from `i`: a skipped record adds no track, and the project
    // may already hold some. With two tracks present and record 0 skipped, record 1 becomes track
    // 2.
    const int index = GetNumTracks();
    if (!undo_manager_.perform(new AddTrackAction(*this, index, info))) {
      AddBreadcrumb(true, "Failed to add track.");
      continue;
    }
    if (!PostAddTrack(index)) continue;
    if (info.type == SINGER) {
      DWSingerData song;
      Singer* singer = SongOf(index);
      // A track without a voice holds no song yet and stays empty; a song the track refuses ends the import.
      if (singer == nullptr || !singer->GetVoiceInformation().isValid() || data.GetParameter(i, song) != 0) continue;
      if (leadIn && !SongLeadIn::MoveLater(song, leadIn->clocks)) {
        return fail(TRANS("The file holds a mark or a note the song cannot take.") + "\n" + info.name);
      }
      // Told to keep the marks whatever `keepMarks` says, because TakeSynthesisDataMarks has
      // already put the file's marks in place when they were wanted.
      if (singer->LoadFromQPX(song, true, true, false)) continue;
      return fail(singer->GetLastError() + "\n" + info.name);
    }
    std::vector<_AudioData> clips;
    if (data.GetParameter(i, clips) != 0) continue;
    for (const _AudioData& clip : clips) {
      // Stored paths may use backslashes. With forward slashes "audio\take.wav" becomes
      // "audio/take.wav" and is found below the base folder on every platform.
      const juce::String path = juce::String::fromUTF8(clip.file_path.c_str()).replaceCharacter('\\', '/');
      const juce::String full = baseFolder.getChildFile(path).getFullPathName();
      // Songs are moved by clocks, clips by seconds, both for the same bar: with a lead-in of 2.0
      // seconds a clip at 3.5 starts at 5.5 and still meets the notes it belongs to.
      const double start = clip.start_time + (leadIn ? leadIn->seconds : 0.0);
      if (!undo_manager_.perform(new AddAudioEventAction(*this, index, full, start))) {
        AddBreadcrumb(true, "Failed to add event.");
      }
    }
  }
}

// An index given by the caller comes back untested; a negative one asks for the first singer
// track. Tracks audio, audio, singer give 2, and data without a singer gives Size(), so the caller
// must compare the result with Size() before using it.
std::size_t AudioController::MarkTrackOf(const dwsynthesisdata::DWSynthesisDataManager& data, int markTrackIndex) {
  if (markTrackIndex >= 0) return static_cast<std::size_t>(markTrackIndex);
  std::size_t source = 0;
  while (source < data.Size() && data.GetTrackType(source) != dwsynthesisdata::PROJECT_TRACK_SINGER_SONG) ++source;
  return source;
}

// True also when there is no track to take marks from, because the project then simply keeps its
// own. False means that the song could not be moved or its marks not be copied in full; the marks
// may then be half replaced, and the caller has to undo the transaction.
bool AudioController::TakeSynthesisDataMarks(const dwsynthesisdata::DWSynthesisDataManager& data, int markTrackIndex,
                                             const std::optional<SongLeadIn::Bar>& leadIn) {
  const std::size_t source = MarkTrackOf(data, markTrackIndex);
  // The record is read before anything is cleared: without one the project keeps its marks.
  dwsynthesisdata::DWSingerData song;
  if (source >= data.Size() || data.GetParameter(source, song) != 0) return true;
  if (leadIn && !SongLeadIn::MoveLater(song, leadIn->clocks)) return false;
  // Null excludes no singer: each singer track is held and its parameters are saved while the
  // marks under it change.
  PreProcessOnMarkChangeExcludeDynamics(nullptr);
  // The clearing goes through the undo manager and joins the import's transaction, so undoing the
  // import brings the old marks back.
  tempo_track_.Clear(&undo_manager_);
  time_signature_track_.Clear(&undo_manager_);
  key_track_.Clear(&undo_manager_);
  Score shared(&tempo_track_, &time_signature_track_, &key_track_);
  Score::ScoreForMusicalSymbol marks(shared, &undo_manager_);
  const bool copied = song.GetScore().CopyTo(marks) == 0;
  // Must run after a failed copy as well. It releases the processing held above, and without it
  // the singer tracks would stay held.
  PostProcessOnMarkChangeExcludeDynamics(nullptr);
  return copied;
}

// Writes each track at the slot that equals its index, so the order in the data is the order of
// the list. Clip paths are stored relative to `baseFolder`, the counterpart of how
// ImportSynthesisData resolves them. The record of name, levels and flags is written for each
// track, whatever became of its content.
void AudioController::ExportSynthesisData(dwsynthesisdata::DWSynthesisDataManager& data,
                                          const juce::File& baseFolder) const {
  using namespace dwsynthesisdata;
  AddBreadcrumb(false, "ExportSynthesisData");
  for (int h = 0; h < GetNumTracks(); ++h) {
    const auto slot = static_cast<std::size_t>(h);
    const TrackInfo& info = track_infos_[slot];
    if (info.type == AUDIO) {
      std::vector<_AudioData> clips;
      for (int e = 0; e < GetNumEvents(h); ++e) {
        EventInfo event;
        if (!GetEventInfo(h, e, event)) continue;
        _AudioData clip;
        clip.start_time = event.offset;
        clip.file_path = juce::File(event.path).getRelativePathFrom(baseFolder).toStdString();
        clips.push_back(clip);
      }
      data.SetParameter(slot, clips);
    } else if (GetSingerProcessor(h) != nullptr) {
      DWSingerData song;
      ExportSingerData(h, song);
      data.SetParameter(slot, song);
    }
    _TrackInfomation record;
    record.name = info.name.toStdString();
    record.volume = info.volume;
    record.pan = info.pan;
    record.solo = info.state == SOLO;
    // Both silent states are written as mute, since a track silenced by another's solo is not
    // heard either; the soloed track carries the solo flag beside it.
    record.mute = info.state == MUTE || info.state == SILENCED_BY_SOLO;
    data.SetTrackInfomation(slot, record);
  }
}

// Fills `out` step by step and stops at the first refusal with a breadcrumb. What was set before
// that stays in `out`, and ExportSynthesisData stores it as it is.
void AudioController::ExportSingerData(int index, dwsynthesisdata::DWSingerData& out) const {
  Singer* singer = SongOf(index);
  if (singer == nullptr) return;
  const auto failed = [this](const char* text) { AddBreadcrumb(true, text); };
  const juce::ValueTree symbols = singer->GetVoiceInformation().getChildWithName(TAG_SPECIAL_SYMBOL);
  dwsinger2::DWScore score;
  if (!singer->GetScore().CopyToDWScore(score, symbols, false, false)) return failed("Failed to copy score.");
  if (out.SetScore(score) != 0) return failed("Failed to set score.");

  std::vector<double> timing;
  std::vector<double> reference;
  singer->GetElapsedTimeParameter(timing, false);
  singer->GetElapsedTimeParameter(reference, true);
  // Only timings that differ from the reference are written as numbers; equal ones become the
  // marker. Timings 0.0, 0.52, 1.0 against a reference of 0.0, 0.50, 1.0 leave 0.52 as the one
  // value. The shorter length bounds the loop in case the lists differ in size.
  for (std::size_t i = 0; i < std::min(timing.size(), reference.size()); ++i) {
    if (timing[i] == reference[i]) timing[i] = DW_DONT_OVERWRITE;
  }
  if (out.SetParameters(1, timing) != 0) return failed("Failed to set duration parameter.");

  // The curves are read over the song's length in coarse ticks and then resampled to times with
  // the tempo track, because the exported parameters run by time and not by musical position.
  const int ticks = singer->GetSynthesizedDataSizeInCoarseTicks();
  for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
    std::vector<double> curve;
    singer->GetFrameParameterInCoarseTicks(kind.id, curve, false, 0, ticks, false);
    std::vector<double> frames;
    int firstFrame = 0;
    SingerParameterFormatter::SampleFrameParameterFromCoarseTicksToTimes(tempo_track_, curve, 0, frames, firstFrame);
    // A curve that gives no frames is left unset and is not a failure; the next kind is still
    // exported.
    if (!frames.empty() && out.SetParameters(kind.id, frames) != 0) return failed("Failed to set frame parameter.");
  }

  using Setter = unsigned long (dwsynthesisdata::DWSingerData::*)(double);
  // Pairs each global value with the setter that takes it and the text to record on refusal. A
  // further value needs just a row here, as the loop below treats them alike.
  const std::pair<DWGlobalParameterID, std::pair<Setter, const char*>> globals[] = {
      {GLOBAL_TUNE, {&dwsynthesisdata::DWSingerData::SetGlobalTuneShift, "Failed to set global tune parameter."}},
      {GLOBAL_VIBRATO_AMPLITUDE,
       {&dwsynthesisdata::DWSingerData::SetGlobalVibratoAmplitudeRatio, "Failed to set global via parameter."}},
      {GLOBAL_VIBRATO_FREQUENCY,
       {&dwsynthesisdata::DWSingerData::SetGlobalVibratoFrequencyRatio, "Failed to set global vif parameter."}},
      {GLOBAL_ALPHA, {&dwsynthesisdata::DWSingerData::SetGlobalAlphaShift, "Failed to set global alpha parameter."}},
      {GLOBAL_HUSKINESS,
       {&dwsynthesisdata::DWSingerData::SetGlobalHuskyShift, "Failed to set global husky parameter."}},
  };
  for (const auto& [id, setter] : globals) {
    if ((out.*setter.first)(singer->GetGlobalParameter(id)) != 0) return failed(setter.second);
  }

  std::vector<double> ratios;
  singer->GetGlobalInterpolationRatio(ratios);
  if (!ratios.empty() && out.SetGlobalInterpolationRatio(ratios) != 0) {
    return failed("Failed to set global interpolation ratio.");
  }
  if (out.SetVocoderLogF0Shift(singer->GetVocoderLogF0Shift()) != 0) failed("Failed to set vocoder LogF0 shift.");
}

// Adds a singer track and, if the project holds a recording, an audio track, in one transaction.
// The root type and the song data are tested before it opens, so a tree that does not fit changes
// nothing. Any later failure that goes through `fail` takes back the singer track too, while a
// missing recording is a normal end with the singer track kept.
void AudioController::ImportMobileProjectData(const juce::ValueTree& tree, const juce::String& name,
                                              const juce::File& folder, bool keepMarks) {
  AddBreadcrumb(false, "ImportMobileProjectData");
  const juce::var& singerData = tree.getChildWithName(TAG_MOBILE_SINGER_TRACK)[ATTRIBUTE_MOBILE_SINGER_DATA];
  if (!tree.hasType(TAG_MOBILE_EDITOR) || !singerData.isBinaryData()) return;
  undo_manager_.beginNewTransaction("Load dwmsln");
  const auto fail = [this](const char* text) {
    if (text != nullptr) AddBreadcrumb(true, text);
    undo_manager_.undoCurrentTransactionOnly();
  };

  TrackInfo singer;
  singer.name = name;
  const int singerIndex = GetNumTracks();
  if (!undo_manager_.perform(new AddTrackAction(*this, singerIndex, singer))) return fail("Failed to add song track.");
  bool replaced = false;
  if (SingerProcessor* processor = GetSingerProcessor(singerIndex); processor != nullptr) {
    processor->ImportStateInformation(ReadCheckedValueTree(*singerData.getBinaryData()), keepMarks, false, replaced);
  }
  if (!undo_manager_.perform(new PostActionOfAddTrack(*this, singerIndex))) {
    return fail("Failed post action of add song track.");
  }
  // `replaced` is copied into the lambda, so the lambda has to be made after the state import that
  // sets it.
  const auto reportReplaced = [this, replaced] {
    if (replaced) message_boxes_->ShowInformation(HOST_APPLICATION_NAME, VoicesReplacedText());
  };

  const juce::ValueTree recording = tree.getChildWithName(TAG_MOBILE_AUDIO_TRACK);
  const juce::var& audioData = recording[ATTRIBUTE_MOBILE_AUDIO_DATA];
  if (!audioData.isString()) return reportReplaced();

  TrackInfo audio;
  audio.name = name;
  audio.type = AUDIO;
  audio.volume = static_cast<float>(static_cast<double>(recording[ATTRIBUTE_MOBILE_VOLUME]));
  const int audioIndex = GetNumTracks();
  if (!undo_manager_.perform(new AddTrackAction(*this, audioIndex, audio))) return fail("Failed to add audio track.");
  // The offset is stored in ticks. It is converted after the song's import, because that import
  // may have replaced the tempo marks the conversion depends on.
  const double start = tempo_track_.TicksToSeconds(static_cast<int>(recording[ATTRIBUTE_MOBILE_OFFSET]));
  // A fresh identifier names each recording, so importing the same project twice writes a second
  // file and leaves the one that earlier clips play untouched.
  const juce::File file = folder.getChildFile(name + "_Audio").getChildFile(juce::Uuid().toString() + ".flac");
  if (!file.getParentDirectory().createDirectory() || !WriteMobileRecording(audioData.toString(), file)) {
    return fail(nullptr);
  }
  if (!undo_manager_.perform(new AddAudioEventAction(*this, audioIndex, file.getFullPathName(), start))) {
    return fail("Failed to add event.");
  }
  if (!undo_manager_.perform(new PostActionOfAddTrack(*this, audioIndex))) {
    return fail("Failed post action of add audio track.");
  }
  reportReplaced();
}

// Decodes the text to bytes, reads them as FLAC and encodes the samples again into `file` at the
// same rate, channel count and bit depth. False for text that does not decode, empty data, data
// that is not FLAC, or a failed write.
bool AudioController::WriteMobileRecording(const juce::String& encoded, const juce::File& file) {
  juce::MemoryBlock bytes;
  if (!DecodeSizedBase64(encoded, bytes) || bytes.isEmpty()) return false;
  juce::FlacAudioFormat flac;
  // The stream reads straight from `bytes` without a copy of its own, so `bytes` must live as long
  // as the reader.
  const std::unique_ptr<juce::AudioFormatReader> reader(
      flac.createReaderFor(new juce::MemoryInputStream(bytes, false), true));
  if (reader == nullptr) return false;
  // The file appears only whole: a full disk leaves none.
  WholeFileWrite write(file);
  std::unique_ptr<juce::OutputStream> out = write.OpenStream();
  if (out == nullptr) return false;
  std::unique_ptr<juce::AudioFormatWriter> writer(flac.createWriterFor(
      out.get(), reader->sampleRate, reader->numChannels, static_cast<int>(reader->bitsPerSample), {}, 0));
  // A failed createWriterFor does not take the stream, so `out` still owns it and closes it here.
  // After success the writer deletes the stream, which is why `out` gives it up below.
  if (writer == nullptr) {
    out.reset();
    return false;
  }
  out.release();  // the writer owns the stream now
  // The length of -1 copies from sample 0 to the end of the reader.
  const bool copied = writer->writeFromAudioReader(*reader, 0, -1);
  // Destroying the writer flushes the encoder and closes the stream. This has to happen before
  // Finish puts the file in place, or its end could be missing.
  writer.reset();
  return copied && write.Finish().wasOk();
}

// Opens no transaction and connects nothing. The caller begins the transaction first and calls
// PostAddTrack afterwards, so that all parts of an import are undone together.
bool AudioController::AppendSingerTrack(const juce::String& name) {
  TrackInfo info;
  info.name = name;
  info.type = SINGER;
  if (undo_manager_.perform(new AddTrackAction(*this, GetNumTracks(), info))) return true;
  AddBreadcrumb(true, "Failed to add track.");
  return false;
}

bool AudioController::PostAddTrack(int index) {
  if (undo_manager_.perform(new PostActionOfAddTrack(*this, index))) return true;
  AddBreadcrumb(true, "Failed post action of add track.");
  return false;
}

juce::ValueTree AudioController::ExtractStateInformation(const juce::MemoryBlock& bytes) const {
  return DecodePluginData(bytes);
}

// Does nothing, and leaves `voiceReplaced` as it was, for a track without binary plugin data or an
// index without a singer processor. Callers therefore start the flag at false.
void AudioController::LoadTrackState(int index, const juce::ValueTree& track, bool keepMarks, bool& voiceReplaced) {
  const juce::var& data = track[ATTRIBUTE_PLUGIN_DATA];
  SingerProcessor* processor = GetSingerProcessor(index);
  if (!data.isBinaryData() || processor == nullptr) return;
  processor->ImportStateInformation(ExtractStateInformation(*data.getBinaryData()), keepMarks, true, voiceReplaced);
}

// Null for an invalid index, an audio track or a missing node. The per-track calls below rely on
// this one test and need no look at the track's type.
DWSingerWrapper* AudioController::SingerOf(int index) const {
  SingerProcessor* processor = GetSingerProcessor(index);
  return processor != nullptr ? processor->GetSinger() : nullptr;
}

bool AudioController::TakeRefusedStep() {
  bool refused = false;
  for (int index = 0; index < GetNumTracks(); ++index) {
    // The call stands left of the `||` so that each singer's mark is taken. The other way round,
    // the first true would skip the rest, and their marks would show up at a later call.
    if (DWSingerWrapper* singer = SingerOf(index)) refused = singer->TakeRefusedStep() || refused;
  }
  return refused;
}

// The end time and the timing that are read here are dropped: the calls are made for the work they
// cause in each singer track, not for their results.
void AudioController::ExecuteHeavyProcessWhileSuspending() {
  for (int index = 0; index < GetNumTracks(); ++index) {
    DWSingerWrapper* singer = SingerOf(index);
    if (singer == nullptr) continue;
    double end = 0.0;
    singer->GetEndTime(end);
    std::vector<double> reference;
    singer->GetElapsedTimeParameter(reference, true);
    // The timing read stops the engine's workers: while the song plays they start again where its blocks are.
    if (IsPlaying()) singer->PrefetchPlayPosition();
  }
}

void AudioController::PostTrackUnlocked() {
  if (main_component_ != nullptr) main_component_->postCommandMessage(TRACK_UNLOCKED_MESSAGE);
}

// Runs when a device starts or changes. The locked tracks are noted before the graph is prepared,
// because preparing may already drop a freeze, and afterwards nobody could tell that there had
// been one.
void AudioController::PrepareToPlay(int samplesPerBlockExpected, double sampleRate) {
  block_size_ = samplesPerBlockExpected;
  play_head_.SetSampleRate(sampleRate);
  graph_->setPlayConfigDetails(0, 2, sampleRate, block_size_);
  // A node the graph prepares again drops a freeze that no longer fits itself; the graph leaves a node prepared
  // at the same rate and block size alone, and such a freeze is dropped here. The window hears of each.
  std::vector<bool> locked;
  for (int index = 0; index < GetNumTracks(); ++index) {
    const DWSingerWrapper* singer = SingerOf(index);
    locked.push_back(singer != nullptr && singer->GetFreezeState() != 0);
  }
  graph_->prepareToPlay(sampleRate, block_size_);
  // A freeze that survived and fits the rate is left alone. One that survived but does not fit is
  // unlocked here. One that vanished during the preparation needs only the message to the window.
  for (int index = 0; index < GetNumTracks(); ++index) {
    DWSingerWrapper* singer = SingerOf(index);
    if (singer == nullptr || !locked[static_cast<size_t>(index)]) continue;
    if (singer->GetFreezeState() != 0 && singer->KeepsFreezeAt(sampleRate)) continue;
    if (singer->GetFreezeState() != 0) singer->Unlock();
    PostTrackUnlocked();
  }
  // Shared with ProcessBlock, which outputs silence rather than waits while this is held: no block
  // sees the play head or the output node half set.
  const std::lock_guard<PluginStatus::Mutex> lock(mutex_);
  graph_->setPlayHead(&play_head_);
  AddOutputNode();
}

void AudioController::AddOutputNode() {
  // One output node for the life of the controller: every connection made to it survives a device restart.
  if (output_node_ == nullptr) output_node_ = graph_->addNode(std::make_unique<IOProcessor>(IOProcessor::audioOutputNode));
}

// Renders one block, then works out where the next one starts. Each early return leaves the
// position as it is, so a block that was not rendered is not counted as played.
void AudioController::ProcessBlock(const juce::AudioSourceChannelInfo& info) {
  // The device's thread never waits: while another thread holds the controller (a transport change, the graph's
  // switch offline) the block is silent and the position stays.
  const std::unique_lock<PluginStatus::Mutex> lock(mutex_, std::try_to_lock);
  if (info.buffer == nullptr) return;
  if (!lock.owns_lock()) {
    info.clearActiveBufferRegion();
    return;
  }
  // An offline renderer has the graph, and the transport waits for it. Checked under the lock, which whoever
  // switches the graph offline takes: a block that began before the switch has finished by then.
  if (graph_->isNonRealtime()) return;
  // Tells the tracks during this one render where a fade comes from. It goes back to -1 right
  // after the graph has run, so the next block starts without it.
  play_head_.fading_from_ = transport_fades_.Begin(play_head_.playing_, seeks_.load(), play_head_.sample_rate_);
  if (!graph_->isSuspended()) {
    if (!info.buffer->hasBeenCleared()) info.clearActiveBufferRegion();
    juce::MidiBuffer midi;
    graph_->processBlock(*info.buffer, midi);
  }
  play_head_.fading_from_ = -1;
  // A block that played on from before a seek or a stop leaves the position to the next one.
  if (transport_fades_.End(*info.buffer, info.startSample, info.numSamples, play_head_.playing_)) return;
  // The message thread writes the transport without the controller's mutex: the block reads the head's atomics
  // and moves the position on only if no seek came meanwhile, which then wins.
  if (!play_head_.playing_) return;
  // The count first: a position read after it is no older than the seek it counts.
  const std::uint64_t seeks = seeks_.load();
  // Copied once into locals, so that the tests below work on the same numbers even if the message
  // thread changes the range meanwhile.
  const std::int64_t loopStart = play_head_.loop_start_;
  const std::int64_t loopEnd = play_head_.loop_end_;
  std::int64_t position = play_head_.position_;
  // From 96000 a block of 512 leads to 96512. The jump back is decided by the position the block
  // started from: once that has reached the loop's end, the next position is the loop's start.
  std::int64_t next = position + info.buffer->getNumSamples();
  // A loop over an empty range would jump back every block and replay the first block for ever.
  if (play_head_.looping_ && loopEnd > loopStart && position >= loopEnd) next = loopStart;
  transport_fades_.Played(next);
  // Fails when a seek has changed the position since it was read. The seek's value then stays, and
  // no notice is queued for the old one.
  if (!play_head_.position_.compare_exchange_strong(position, next)) return;
  ProcessorNotice played =
      ProcessorNotice::At(ProcessorCommandIDs::UPDATE_POSITION, next, play_head_.sample_rate_, true);
  // The count travels with the notice, so that PollPlayPosition can drop it if a seek comes after
  // this block but before the listeners hear of it.
  played.seeks = seeks;
  played_positions_.Push(played);
}

// The position is written before the count is raised, and ProcessBlock reads them the other way
// round. If the count rose first, a block could pair the new count with the old position, and its
// notice would pass the test in PollPlayPosition and throw the cursor back.
void AudioController::StorePosition(std::int64_t samples) {
  play_head_.position_ = samples;
  seeks_.fetch_add(1);
}

// To be called regularly on the message thread; from any other it returns at once. It empties the
// queue that ProcessBlock fills, so listeners hear each played position that no seek has
// overtaken, in order.
void AudioController::PollPlayPosition() {
  if (!RequireMessageThread("AudioController::PollPlayPosition")) return;
  // Holding no lock: the audio thread plays on while the listeners draw.
  played_positions_.Drain([this](const ProcessorNotice& notice) {
    // A block that read the position before the latest seek played on from where the seek left it.
    if (notice.seeks != seeks_.load()) return;
    const double seconds = notice.seconds;
    CallPlayListeners([seconds](PlayControlListener& listener) { listener.PlayPositionChanged(seconds); });
  });
  PollAudioFeeds();
}

void AudioController::PollAudioFeeds() {
  bool missed = false;
  for (int index = 0; index < GetNumTracks(); ++index) {
    // The call comes first in the `||` so that each track's misses are taken on this poll, even
    // after one was found.
    if (AudioTrackProcessor* track = AudioTrackOf(index)) missed = track->TakeFeedMisses() || missed;
  }
  // Asked on each poll, also when nothing was missed, so that it can tell the start of a run of
  // misses from its continuation and the breadcrumbs do not fill up.
  if (feed_miss_report_.StartsRun(missed)) AddBreadcrumb(true, "An audio event's file was not read ahead in time.");
}

// Joins the track's source to its post node and that to the output, on channels 0 and 1, then
// applies the state in the record. Links that exist are left alone, so repeated calls do no harm.
// `exclusive` makes this the one track that is heard.
void AudioController::ConnectAudioNodes(int index, bool exclusive) {
  if (output_node_ == nullptr) {
    if (crash_reporter_ != nullptr) {
      crash_reporter_->CaptureMessage(CrashReportLevel::kWarning, "audio", "I/O node is invalid.");
    }
    return;
  }
  if (index < 0) return;
  const auto connect = [this](const juce::AudioProcessorGraph::Node::Ptr& from,
                              const juce::AudioProcessorGraph::Node::Ptr& to, int channel) {
    const juce::AudioProcessorGraph::Connection connection{{from->nodeID, channel}, {to->nodeID, channel}};
    if (!graph_->isConnected(connection)) graph_->addConnection(connection);
  };
  if (IsValidIndex(index)) {
    // If the three lists differ in length, an index may not mean the same track in each of them,
    // so nothing is wired.
    if (post_nodes_.size() != track_nodes_.size() || track_infos_.size() != track_nodes_.size()) return;
    const auto i = static_cast<size_t>(index);
    for (int channel = 0; channel < 2; ++channel) {
      connect(track_nodes_[i], post_nodes_[i], channel);
      connect(post_nodes_[i], output_node_, channel);
      SetState(index, track_infos_[i].state);
    }
  }
  if (!exclusive) return;
  // Cuts the other tracks off at the output and bypasses them, but leaves the state in their
  // records alone. Calling this function for them later, without `exclusive`, connects them again
  // and brings that state back.
  for (int other = 0; other < GetNumTracks(); ++other) {
    if (other == index) continue;
    const juce::AudioProcessorGraph::Node::Ptr& post = post_nodes_[static_cast<size_t>(other)];
    for (int channel = 0; channel < 2; ++channel) {
      const juce::AudioProcessorGraph::Connection connection{{post->nodeID, channel}, {output_node_->nodeID, channel}};
      if (!graph_->isConnected(connection)) continue;
      graph_->removeConnection(connection);
      SetBypassed(other, true);
    }
  }
}

void AudioController::SetPlayHead(HostAudioPlayHead& head) {
  if (graph_ == nullptr) return;
  double rate = 0.0;
  {
    // The rate is read under the head's own lock, which is released before the graph is prepared,
    // so that the longer work does not hold it.
    const std::lock_guard<PluginStatus::Mutex> lock(head.mutex_);
    rate = head.sample_rate_;
  }
  graph_->setPlayHead(&head);
  graph_->setPlayConfigDetails(0, 2, rate, block_size_);
  graph_->prepareToPlay(rate, block_size_);
  // An export renders with a head of its own before any device may have started: the tracks need the output
  // node to be heard.
  const std::lock_guard<PluginStatus::Mutex> lock(mutex_);
  AddOutputNode();
}

SingerProcessor* AudioController::GetSingerProcessor(int index) const {
  if (!IsValidIndex(index) || track_infos_[static_cast<size_t>(index)].type != SINGER) return nullptr;
  const juce::AudioProcessorGraph::Node::Ptr& node = track_nodes_[static_cast<size_t>(index)];
  return node != nullptr ? dynamic_cast<SingerProcessor*>(node->getProcessor()) : nullptr;
}

// First half of a pair with PostProcessOnMarkChangeExcludeDynamics. Each singer but the excluded
// one stops processing and has its parameters saved in a snapshot before the marks change. Both
// halves must get the same singer, and the track list must not change between them, because
// snapshots are matched to tracks by order alone.
void AudioController::PreProcessOnMarkChangeExcludeDynamics(DWSingerWrapper* excluded) {
  parameter_save_buffers_.clear();
  for (int index = 0; index < GetNumTracks(); ++index) {
    SingerProcessor* processor = GetSingerProcessor(index);
    if (processor == nullptr || processor->GetSinger() == excluded) continue;
    processor->HoldProcessing();
    DWSingerWrapper* singer = processor->GetSinger();
    BufferForParameterSaveAction::Ptr snapshot;
    if (singer != nullptr) {
      snapshot = new BufferForParameterSaveAction(*singer, 0, 0);
      if (!singer->GetUndoManager().perform(new ParameterSaveActionBeforeScoreChange(*singer, snapshot))) {
        AddBreadcrumb(true, "Failed to save parameters.");
      }
    }
    // Pushed even when null: each held processor needs its entry, or the second half would give a
    // track its neighbour's snapshot.
    parameter_save_buffers_.push_back(snapshot);
  }
}

// Walks the tracks backwards and takes snapshots from the end of the list. Singers at 0, 2 and 3
// were saved in that order and are restored as 3, 2, 0, which also undoes the holds in reverse.
void AudioController::PostProcessOnMarkChangeExcludeDynamics(DWSingerWrapper* excluded) {
  for (int index = GetNumTracks() - 1; index >= 0; --index) {
    SingerProcessor* processor = GetSingerProcessor(index);
    if (processor == nullptr || processor->GetSinger() == excluded || parameter_save_buffers_.empty()) continue;
    const BufferForParameterSaveAction::Ptr snapshot = parameter_save_buffers_.back();
    DWSingerWrapper* singer = processor->GetSinger();
    if (snapshot != nullptr && singer != nullptr &&
        !singer->GetUndoManager().perform(new ParameterSaveActionAfterScoreChange(*singer, snapshot))) {
      AddBreadcrumb(true, "Failed to restore parameters.");
    }
    // Released even when the parameters could not be restored, otherwise the track would stay
    // held.
    processor->ReleaseProcessing();
    parameter_save_buffers_.pop_back();
  }
}

// Starting remembers the current position, and stopping returns to it if the setting asks for
// that: play from 12.0 seconds, stop at 15.5, and the head goes back to 12.0. SetPlayPosition
// moves the remembered point as well, so after a seek during playback the head returns to where
// the seek went.
void AudioController::TransportPlay(bool shouldPlay, juce::NotificationType notification) {
  AddBreadcrumb(false, juce::String("TransportPlay new state = ") + TrueFalse(shouldPlay));
  if (shouldPlay && can_start_playing_ != nullptr && !can_start_playing_()) {
    // The caller's play button may already show playing; every listener hears that the transport stayed put.
    const bool playing = IsPlaying();
    CallPlayListeners([playing](PlayControlListener& listener) { listener.PlayStateChanged(playing); });
    return;
  }
  const bool returnToStart = Config::GetInstance().GetToReturnToStartPosition();
  double start = 0.0;
  {
    const std::lock_guard<PluginStatus::Mutex> headLock(play_head_.mutex_);
    if (shouldPlay) play_start_position_ = static_cast<double>(play_head_.position_) / play_head_.sample_rate_;
    play_head_.playing_ = shouldPlay;
    start = play_start_position_;
  }
  // Outside the block above, because SetPlayPosition takes the same lock itself and then calls
  // listeners.
  if (!shouldPlay && returnToStart) SetPlayPosition(start);
  if (notification != juce::dontSendNotification) {
    CallPlayListeners([shouldPlay](PlayControlListener& listener) { listener.PlayStateChanged(shouldPlay); });
  }
}

// The listeners are called after the lock is released, so one that asks for the transport's state
// or changes it does not meet a lock held here.
void AudioController::TransportLoop(bool shouldLoop, juce::NotificationType notification) {
  AddBreadcrumb(false, juce::String("TransportLoop new state = ") + TrueFalse(shouldLoop));
  {
    const std::lock_guard<PluginStatus::Mutex> headLock(play_head_.mutex_);
    play_head_.looping_ = shouldLoop;
  }
  if (notification != juce::dontSendNotification) {
    CallPlayListeners([shouldLoop](PlayControlListener& listener) { listener.LoopStateChanged(shouldLoop); });
  }
}

// Stores the range in samples: at 48000 per second, 2.0 to 4.0 seconds become 96000 to 192000. A
// range with equal ends also switches looping off, and the listeners hear of that only if it was
// on.
void AudioController::SetLoopRange(const juce::Range<double>& range) {
  AddBreadcrumb(false, "SetLoopRange start = " + juce::String(range.getStart()) + ", end = " +
                           juce::String(range.getEnd()));
  bool switchedOff = false;
  {
    const std::lock_guard<PluginStatus::Mutex> headLock(play_head_.mutex_);
    const double rate = play_head_.sample_rate_;
    const auto end = static_cast<std::int64_t>(range.getEnd() * rate);
    play_head_.loop_start_ = std::min(static_cast<std::int64_t>(range.getStart() * rate), end);
    play_head_.loop_end_ = end;
    if (range.getStart() == range.getEnd() && play_head_.looping_) {
      play_head_.looping_ = false;
      switchedOff = true;
    }
  }
  if (switchedOff) CallPlayListeners([](PlayControlListener& listener) { listener.LoopStateChanged(false); });
}

juce::Range<double> AudioController::GetLoopRange() const {
  // The arrangement asks as it scrolls and zooms: from the head's atomics, with no lock a device block takes.
  const double rate = play_head_.sample_rate_;
  const double start = static_cast<double>(play_head_.loop_start_) / rate;
  const double end = static_cast<double>(play_head_.loop_end_) / rate;
  // Start and end are read one after the other without a lock, so a change may fall between the
  // two reads. Raising the end to at least the start keeps the range in order.
  return {start, std::max(start, end)};
}

// Moves relative to the current position and stops at 0: from 0.5 seconds, a step of -2.0 gives
// 0.0. Ignored while playing. The point a stop returns to is left alone, unlike in
// SetPlayPosition.
void AudioController::MovePosition(double deltaSeconds) {
  // No breadcrumb: a held wind key moves the position every 2 ms.
  double seconds = 0.0;
  {
    const std::lock_guard<PluginStatus::Mutex> headLock(play_head_.mutex_);
    if (play_head_.playing_) return;
    const auto moved = play_head_.position_ + static_cast<std::int64_t>(deltaSeconds * play_head_.sample_rate_);
    const std::int64_t samples = std::max<std::int64_t>(0, moved);
    StorePosition(samples);
    seconds = static_cast<double>(samples) / play_head_.sample_rate_;
  }
  PrefetchSingerTracksAt(seconds);
  CallPlayListeners([seconds](PlayControlListener& listener) { listener.PlayPositionChanged(seconds); });
}

void AudioController::MoveToStartPosition() {
  AddBreadcrumb(false, "MoveToStartPosition");
  {
    const std::lock_guard<PluginStatus::Mutex> headLock(play_head_.mutex_);
    StorePosition(0);
  }
  PrefetchSingerTracksAt(0.0);
  CallPlayListeners([](PlayControlListener& listener) { listener.PlayPositionChanged(0.0); });
}

// The time is cut down to a whole sample and the listeners get that rounded value: at 48000 per
// second, 1.00001 becomes sample 48000 and is reported as 1.0. What they draw thus agrees with
// what is played.
void AudioController::SetPlayPosition(double seconds) {
  AddBreadcrumb(false, "SetPlayPosition time = " + juce::String(seconds));
  double now = 0.0;
  {
    const std::lock_guard<PluginStatus::Mutex> headLock(play_head_.mutex_);
    const auto samples = static_cast<std::int64_t>(seconds * play_head_.sample_rate_);
    StorePosition(samples);
    play_start_position_ = seconds;
    now = static_cast<double>(samples) / play_head_.sample_rate_;
  }
  PrefetchSingerTracksAt(now);
  CallPlayListeners([now](PlayControlListener& listener) { listener.PlayPositionChanged(now); });
}

bool AudioController::IsPlaying() const { return play_head_.playing_; }

bool AudioController::GetTrackInfo(int index, TrackInfo& info) const {
  if (!IsValidIndex(index)) return false;
  info = track_infos_[static_cast<size_t>(index)];
  return true;
}

// False, with `info` untouched, for an index that names no audio track, an event index out of
// range, or a node that holds no audio file.
bool AudioController::GetEventInfo(int trackIndex, int eventIndex, EventInfo& info) const {
  const AudioTrackProcessor* track = AudioTrackOf(trackIndex);
  if (track == nullptr || eventIndex < 0 || static_cast<size_t>(eventIndex) >= track->events_.size()) return false;
  const juce::AudioProcessorGraph::Node::Ptr& event = track->events_[static_cast<size_t>(eventIndex)];
  auto* file = event != nullptr ? dynamic_cast<AudioFileProcessor*>(event->getProcessor()) : nullptr;
  if (file == nullptr) return false;
  file->GetEventInfo(info);
  return true;
}

// State 2 counts as frozen and state 1, in IsFreezing, as under way. PrepareToPlay treats
// everything but 0 as locked.
bool AudioController::IsFreezed(int index) const {
  const DWSingerWrapper* singer = SingerOf(index);
  return singer != nullptr && singer->GetFreezeState() == 2;
}

bool AudioController::IsFreezing(int index) const {
  const DWSingerWrapper* singer = SingerOf(index);
  return singer != nullptr && singer->GetFreezeState() == 1;
}

// Runs after the undo manager reports a change. An empty history means it was just cleared, which
// is no edit, so freezes stay. Otherwise each singer is asked whether the edit ended its freeze,
// and the window gets a message for each one that says so.
void AudioController::changeListenerCallback(juce::ChangeBroadcaster* source) {
  if (source != &undo_manager_ || (!undo_manager_.canUndo() && !undo_manager_.canRedo())) return;
  for (int index = 0; index < GetNumTracks(); ++index) {
    DWSingerWrapper* singer = SingerOf(index);
    if (singer != nullptr && singer->UnlockFreezeAfterEdit()) PostTrackUnlocked();
  }
}

// Null if the track has no singer, or one that is not a full Singer document; the imports and
// loads test for this.
Singer* AudioController::SongOf(int index) const { return dynamic_cast<Singer*>(SingerOf(index)); }

AudioTrackProcessor* AudioController::AudioTrackOf(int index) const {
  if (!IsValidIndex(index) || track_infos_[static_cast<size_t>(index)].type != AUDIO) return nullptr;
  const juce::AudioProcessorGraph::Node::Ptr& node = track_nodes_[static_cast<size_t>(index)];
  return node != nullptr ? dynamic_cast<AudioTrackProcessor*>(node->getProcessor()) : nullptr;
}

juce::AudioProcessor* AudioController::PostProcessorOf(int index) const {
  if (!IsValidIndex(index) || static_cast<size_t>(index) >= post_nodes_.size()) return nullptr;
  const juce::AudioProcessorGraph::Node::Ptr& node = post_nodes_[static_cast<size_t>(index)];
  return node != nullptr ? node->getProcessor() : nullptr;
}

std::vector<int> AudioController::TracksInState(TrackState state) const {
  std::vector<int> tracks;
  for (int index = 0; index < GetNumTracks(); ++index) {
    if (track_infos_[static_cast<size_t>(index)].state == state) tracks.push_back(index);
  }
  return tracks;
}

// The undo manager owns the action from this call on and deletes it on failure too. Callers pass a
// new object and must not touch it afterwards.
void AudioController::Perform(juce::UndoableAction* action, const char* failure) {
  if (!undo_manager_.perform(action)) AddBreadcrumb(true, failure);
}

void AudioController::SetTrackName(int index, const juce::String& name) {
  AddBreadcrumb(false, "SetTrackName index = " + juce::String(index) + ", name = " + name);
  if (!IsValidIndex(index)) return;
  undo_manager_.beginNewTransaction("Change Track Name");
  Perform(new ChangeTrackNameAction(*this, index, name, track_infos_[static_cast<size_t>(index)].name),
          "Failed to change track name.");
  sendChangeMessage();
}

// Take A muted, B and C normal. Solo on B silences C and leaves A muted; solo on C makes B and C
// heard together. Switching B off silences it, because C is still soloed. Switching C off, the
// last one, returns B and C to normal while A stays muted. A call that asks for the present state
// does nothing.
void AudioController::SetSolo(int index, bool shouldBeOn) {
  AddBreadcrumb(false, juce::String("SetSolo index = ") + juce::String(index) + ", should_be_on = " +
                           TrueFalse(shouldBeOn));
  if (!IsValidIndex(index)) return;
  const std::vector<int> soloed = TracksInState(SOLO);
  const bool isSoloed = std::find(soloed.begin(), soloed.end(), index) != soloed.end();
  if (shouldBeOn == isSoloed) return;
  const auto setOthers = [this, index](TrackState state) {
    for (int other = 0; other < GetNumTracks(); ++other) {
      if (other != index && track_infos_[static_cast<size_t>(other)].state != MUTE) SetState(other, state);
    }
  };
  if (shouldBeOn) {
    SetState(index, SOLO);
    if (soloed.empty()) setOthers(SILENCED_BY_SOLO);
  } else if (soloed.size() == 1) {
    SetState(index, NORMAL);
    setOthers(NORMAL);
  } else {
    SetState(index, SILENCED_BY_SOLO);
  }
  sendChangeMessage();
}

// Muting the one soloed track also ends the solo, so the tracks it silenced become normal again
// and the project does not fall silent. If another track is soloed too, the rest stay as they are.
// Unmuting acts on a track silenced by a solo as well as on a muted one.
void AudioController::SetMute(int index, bool shouldBeOn) {
  AddBreadcrumb(false, juce::String("SetMute index = ") + juce::String(index) + ", should_be_on = " +
                           TrueFalse(shouldBeOn));
  if (!IsValidIndex(index)) return;
  const std::vector<int> soloed = TracksInState(SOLO);
  const TrackState state = track_infos_[static_cast<size_t>(index)].state;
  if (shouldBeOn) {
    SetState(index, MUTE);
    if (soloed == std::vector<int>{index}) {
      for (int other = 0; other < GetNumTracks(); ++other) {
        if (other != index && track_infos_[static_cast<size_t>(other)].state != MUTE) SetState(other, NORMAL);
      }
    }
  } else {
    if (state == NORMAL || state == SOLO) return;
    // Beside a solo, an unmuted track joins the soloed tracks so that it is heard.
    SetState(index, soloed.empty() ? NORMAL : SOLO);
  }
  sendChangeMessage();
}

// Changes the record and the sound at once, with no undo step and no change message.
// SetVolumeToUndoManager records the step and gets the old value from its caller, since the record
// may already hold the new one by then. Volume is parameter 0 of the post processor, pan parameter
// 1.
void AudioController::SetVolume(int index, double value) {
  AddBreadcrumb(false, "SetVolume index = " + juce::String(index) + ", value = " + juce::String(value));
  juce::AudioProcessor* post = PostProcessorOf(index);
  if (post == nullptr) return;
  track_infos_[static_cast<size_t>(index)].volume = value;
  SetPostProcessorParameter(*post, 0, VOLUME_NORMALIZER, value);
}

void AudioController::SetVolumeToUndoManager(int index, double oldValue, double newValue) {
  AddBreadcrumb(false, "SetVolumeToUndoManager index = " + juce::String(index) + ", old_value = " +
                           juce::String(oldValue) + ", new_value = " + juce::String(newValue));
  if (!IsValidIndex(index)) return;
  undo_manager_.beginNewTransaction("Change Volume");
  Perform(new ChangeVolAction(*this, index, oldValue, newValue), "Failed to change volume.");
  sendChangeMessage();
}

void AudioController::SetPan(int index, double value) {
  AddBreadcrumb(false, "SetPan index = " + juce::String(index) + ", value = " + juce::String(value));
  juce::AudioProcessor* post = PostProcessorOf(index);
  if (post == nullptr) return;
  track_infos_[static_cast<size_t>(index)].pan = value;
  SetPostProcessorParameter(*post, 1, PAN_NORMALIZER, value);
}

void AudioController::SetPanToUndoManager(int index, double oldValue, double newValue) {
  AddBreadcrumb(false, "SetPanToUndoManager index = " + juce::String(index) + ", old_value = " +
                           juce::String(oldValue) + ", new_value = " + juce::String(newValue));
  if (!IsValidIndex(index)) return;
  undo_manager_.beginNewTransaction("Change PAN");
  Perform(new ChangePanAction(*this, index, oldValue, newValue), "Failed to change pan.");
  sendChangeMessage();
}

// Selects one track alone. With `selected` false the selection is cleared on all tracks, not just
// at `index`: of tracks 0 and 2 selected, a call with 2 and false leaves none.
void AudioController::SetSelected(int index, bool selected) {
  AddBreadcrumb(false, juce::String("SetSelected index = ") + juce::String(index) + ", is_selevted = " +
                           TrueFalse(selected));
  if (!IsValidIndex(index)) return;
  for (int other = 0; other < GetNumTracks(); ++other) {
    track_infos_[static_cast<size_t>(other)].selected = other == index && selected;
  }
  sendChangeMessage();
}

void AudioController::DrawMeasureGrid(juce::Graphics& g, const juce::Rectangle<float>& area, double startSeconds,
                                      double endSeconds) const {
  DrawMeasureGrid(g, area, startSeconds, endSeconds, false);
}

void AudioController::DrawMeasureGridOnContentArea(juce::Graphics& g, const juce::Rectangle<float>& area,
                                                   double startSeconds, double endSeconds) const {
  DrawMeasureGrid(g, area, startSeconds, endSeconds, true);
}

void AudioController::DrawMeasureGrid(juce::Graphics& g, const juce::Rectangle<float>& area, double startSeconds,
                                      double endSeconds, bool onContentArea) const {
  PaintTimelineMarks(g, LayOutMeasureGrid(tempo_track_, time_signature_track_, area, startSeconds, endSeconds,
                                          onContentArea, g.getCurrentFont()));
}

// A view that cannot be drawn is refused before anything is laid out. For an audio track one
// clip's waveform is drawn; a singer track ignores `eventIndex` and shows lines for its notes.
void AudioController::DrawTrackEvent(int trackIndex, juce::Graphics& g, const juce::Rectangle<int>& area,
                                     double startSeconds, double endSeconds, int eventIndex) const {
  if (!IsDrawableView(static_cast<float>(area.getWidth()), static_cast<float>(area.getHeight()), startSeconds,
                      endSeconds)) {
    return;
  }
  if (AudioTrackProcessor* track = AudioTrackOf(trackIndex)) {
    track->DrawWaveform(eventIndex, g, area, startSeconds, endSeconds);
    return;
  }
  const DWSingerWrapper* singer = SingerOf(trackIndex);
  if (singer == nullptr) return;
  for (const juce::Rectangle<float>& line :
       LayOutNotePreview(tempo_track_, singer->GetScore().note_track_.events_, area, startSeconds, endSeconds)) {
    g.fillRect(line);
  }
}

// True for anything but an audio track: it has no waveform to wait for, and a caller that repaints
// until loading ends can stop.
bool AudioController::IsWaveformFullyLoaded(int trackIndex, int eventIndex) const {
  const AudioTrackProcessor* track = AudioTrackOf(trackIndex);
  return track == nullptr || track->IsWaveformFullyLoaded(eventIndex);
}

double AudioController::GetTrackTime(int index) const {
  if (const AudioTrackProcessor* track = AudioTrackOf(index)) return track->GetAudioTrackTime();
  if (const SingerProcessor* singer = GetSingerProcessor(index)) return singer->GetScoreEndTime();
  return 0.0;
}

int AudioController::GetNumEvents(int index) const {
  const AudioTrackProcessor* track = AudioTrackOf(index);
  return track != nullptr ? static_cast<int>(track->events_.size()) : 0;
}

// The length in seconds of the measure in force at this time. 6/8 at a tempo of 120 gives 6 * (4 /
// 8) * (60 / 120) = 1.5. Where no answer can be worked out (a negative time, missing marks, a
// tempo or beat type of 0) it returns 1.0, so that callers always get a usable length.
double AudioController::GetMeasureLength(double seconds) const {
  if (seconds < 0.0) return 1.0;
  const int tick = tempo_track_.SecondsToTicks(seconds);
  int index = -1;
  const juce::ValueTree signature = time_signature_track_.GetEvent(tick, index);
  const juce::ValueTree tempo = tempo_track_.GetEvent(tick, index);
  if (!signature.isValid() || !tempo.isValid()) return 1.0;
  const double quarterPerMinute = tempo[ATTRIBUTE_TEMPO];
  const int beatType = signature[ATTRIBUTE_BEAT_TYPE];
  if (quarterPerMinute == 0.0 || beatType == 0) return 1.0;
  return static_cast<int>(signature[ATTRIBUTE_BEATS]) * (4.0 / beatType) * (60.0 / quarterPerMinute);
}

// Returns the shift to add to the time, zero or negative, and not the snapped time. The grid
// depends on the zoom: below 20 pixels per second it is 960 ticks, from there to just under 200 it
// is 240, and closer in nothing snaps.
double AudioController::GetSnappedTimeOffset(double seconds, double pixelsPerSecond) const {
  if (pixelsPerSecond == 0.0) return 0.0;
  const double spp = 1.0 / pixelsPerSecond;
  int grid = 0;
  if (spp > 0.05) {
    grid = 960;
  } else if (spp > 0.005) {
    grid = 240;
  } else {
    return 0.0;
  }
  const int tick = tempo_track_.SecondsToTicks(seconds);
  // The integer division drops the remainder, so it snaps to the grid line at or before the tick:
  // 1500 on a grid of 960 gives 960, and on 240 it gives 1440.
  return tempo_track_.TicksToSeconds(tick / grid * grid) - seconds;
}

bool AudioController::AddTrack(TrackType type, int index, juce::String path) {
  return AddTrack(type, true, index, std::move(path));
}

void AudioController::CopySelectedTracks() {
  AddBreadcrumb(false, "CopySelectedTracks");
  std::vector<int> selected;
  for (int index = 0; index < GetNumTracks(); ++index) {
    // Inserted at the front, which leaves the indices highest first, the order
    // CopySelectedTrackAction expects. With tracks 1 and 3 selected the list is {3, 1} and the
    // copies go in at 4, just below the lowest selected track on screen.
    if (track_infos_[static_cast<size_t>(index)].selected) selected.insert(selected.begin(), index);
  }
  const int insertAt = selected.empty() ? -1 : selected.front() + 1;
  undo_manager_.beginNewTransaction("Duplicate Track");
  Perform(new CopySelectedTrackAction(*this, insertAt, selected), "Failed to copy track.");
}

// The clips are removed as steps of their own, last one first, and then the emptied track. Undo
// runs backwards: the track returns first, so that the clips have somewhere to go, and they follow
// from index 0 up. The caller must have opened the transaction.
void AudioController::RecordTrackRemoval(int index) {
  for (int event = GetNumEvents(index) - 1; event >= 0; --event) {
    Perform(new RemoveAudioEventAction(*this, index, event), "Failed to delete event.");
  }
  Perform(new DeleteTrackAction(*this, index), "Failed to delete track.");
}

bool AudioController::DeleteTrack(int index) {
  AddBreadcrumb(false, "DeleteTrack index = " + juce::String(index));
  if (!IsValidIndex(index)) return false;
  undo_manager_.beginNewTransaction("Remove Track");
  RecordTrackRemoval(index);
  return true;
}

bool AudioController::DeleteSelectedTracks() {
  AddBreadcrumb(false, "DeleteSelectedTracks");
  undo_manager_.beginNewTransaction("Remove Track");
  // From the highest index down, so that a removal does not shift the selected tracks still to
  // come. All removals share one transaction and return with one undo.
  for (int index = GetNumTracks() - 1; index >= 0; --index) {
    if (track_infos_[static_cast<size_t>(index)].selected) RecordTrackRemoval(index);
  }
  return true;
}

bool AudioController::MoveSelectedTracks(int index) {
  AddBreadcrumb(false, "MoveSelectedTracks index = " + juce::String(index));
  std::vector<int> selected;
  for (int track = 0; track < GetNumTracks(); ++track) {
    if (track_infos_[static_cast<size_t>(track)].selected) selected.push_back(track);
  }
  // A drop position past the end would insert beyond the track lists.
  if (index < 0 || index > GetNumTracks() || selected.empty()) return false;
  // The action counts its target in the list without the selected tracks, so those before the drop
  // position are subtracted. Of A B C D E with A and D selected and dropped at 2, one lies before
  // it: the target is 1 in B C E, which gives B A D C E.
  const auto above = std::count_if(selected.begin(), selected.end(), [index](int track) { return track < index; });
  undo_manager_.beginNewTransaction("Move Track");
  Perform(new MoveSelectedTracksAction(*this, index - static_cast<int>(above), selected), "Failed to move track.");
  sendChangeMessage();
  return true;
}

// Opens a transaction for each clip, so each call is undone by itself. Imports that add several
// clips use AddAudioEventAction directly to stay inside their own transaction.
bool AudioController::AddEvent(int index, juce::String path, double offset) {
  AddBreadcrumb(false, "AddEvent index = " + juce::String(index) + ", path = " + path + ", offset = " +
                           juce::String(offset));
  if (AudioTrackOf(index) == nullptr) return false;
  undo_manager_.beginNewTransaction("Import Audio File");
  Perform(new AddAudioEventAction(*this, index, path, offset), "Failed to add event.");
  return true;
}

bool AudioController::RemoveEvents(int index, const std::vector<int>& eventIndices) {
  AddBreadcrumb(false, "RemoveEvents index = " + juce::String(index) + ", event_indices = " +
                           JoinIndices(eventIndices));
  if (AudioTrackOf(index) == nullptr || eventIndices.empty()) return false;
  undo_manager_.beginNewTransaction("Delete Audio File");
  // Each index is taken once and the highest first. For {1, 3, 1}, clip 3 goes before clip 1; in
  // rising order clip 3 would already have become clip 2, and a repeated 1 would remove a clip
  // that was not chosen.
  for (const int event : DistinctIndicesDescending(eventIndices)) {
    Perform(new RemoveAudioEventAction(*this, index, event), "Failed to remove event.");
  }
  return true;
}

// Within one track a clip changes its offset and keeps its index; to another track it is removed
// and added at the end, both in the same transaction. Both ends must be audio tracks.
bool AudioController::MoveEvents(int sourceIndex, const std::vector<int>& eventIndices, int destinationIndex,
                                 double delta) {
  AddBreadcrumb(false, "MoveEvents src_track_index = " + juce::String(sourceIndex) + ", event_indices = " +
                           JoinIndices(eventIndices) + ", dst_track_index = " + juce::String(destinationIndex) +
                           ", delta = " + juce::String(delta));
  if (AudioTrackOf(sourceIndex) == nullptr || AudioTrackOf(destinationIndex) == nullptr || eventIndices.empty()) {
    return false;
  }
  undo_manager_.beginNewTransaction("Move Audio File");
  for (const int event : DistinctIndicesDescending(eventIndices)) {
    EventInfo info;
    // Read before any change, since path and offset can no longer be asked for once the clip has
    // been removed from its track.
    const bool known = GetEventInfo(sourceIndex, event, info);
    if (sourceIndex == destinationIndex) {
      const double oldOffset = known ? info.offset : 0.0;
      // A clip cannot start before 0: an offset of 1.5 moved by -2.0 ends at 0.0.
      const double newOffset = known ? std::max(info.offset + delta, 0.0) : 0.0;
      if (!undo_manager_.perform(new MoveAudioEventAction(*this, sourceIndex, event, oldOffset, newOffset))) {
        std::cerr << "Failed to move event." << std::endl;
      }
      continue;
    }
    if (!known) {
      AddBreadcrumb(true, "Failed to get event info.");
      continue;
    }
    if (!undo_manager_.perform(new RemoveAudioEventAction(*this, sourceIndex, event))) {
      AddBreadcrumb(true, "Failed to remove event.");
      // Without the removal the clip must not be added to the other track, or it would play twice.
      continue;
    }
    Perform(new AddAudioEventAction(*this, destinationIndex, info.path, info.offset + delta), "Failed to add event.");
  }
  // Tells whether the clips changed tracks, not whether the move worked: a move within one track
  // returns false as well.
  return sourceIndex != destinationIndex;
}

void AudioController::StartFreezing(int index) {
  if (DWSingerWrapper* singer = SingerOf(index)) singer->StartFreezing();
}

void AudioController::Stop(int index) {
  if (DWSingerWrapper* singer = SingerOf(index)) singer->Stop();
}

void AudioController::Unlock(int index) {
  DWSingerWrapper* singer = SingerOf(index);
  if (singer == nullptr) return;
  singer->Unlock();
  PostTrackUnlocked();
}

std::uint64_t AudioController::GetFreezeProgress(int index) const {
  const DWSingerWrapper* singer = SingerOf(index);
  // A negative count is raised to 0 before the conversion, as -1 would turn into a huge unsigned
  // number.
  return singer != nullptr ? static_cast<std::uint64_t>(std::max<std::int64_t>(0, singer->GetSynthesizedSampleCount()))
                           : 0;
}

// In samples, like GetFreezeProgress, so the two can be compared: a song of 90 seconds at 48000
// gives 4320000. Without a singer or a length it is 0, which a caller must test before dividing.
std::uint64_t AudioController::GetFreezeTotalSize(int index) const {
  DWSingerWrapper* singer = SingerOf(index);
  double seconds = 0.0;
  if (singer == nullptr || !singer->GetEndTime(seconds) || seconds <= 0.0) return 0;
  return static_cast<std::uint64_t>(seconds * singer->GetOutputSampleRate());
}

juce::ValueTree AudioController::GetVoiceInformation(int index) const {
  const DWSingerWrapper* singer = SingerOf(index);
  // A ValueTree shares its data between handles. The copy keeps a caller's changes out of the
  // track's own voice information.
  return singer != nullptr ? singer->GetVoiceInformation().createCopy() : juce::ValueTree();
}

bool AudioController::LoadVoice(int index, const juce::ValueTree& voice) {
  DWSingerWrapper* singer = SingerOf(index);
  return singer != nullptr && singer->LoadVoice(voice);
}

AllSelectedVoicesMap::VoicesMap AudioController::GetAllSelectedVoicesMap(int index) const {
  const DWSingerWrapper* singer = SingerOf(index);
  return singer != nullptr ? singer->GetVoicesInUse() : AllSelectedVoicesMap::VoicesMap();
}

// Loads into a track that is already there, as the next three calls do; these pass true as the
// last flag in front of the result, or as the last argument, where the imports that opened a
// transaction of their own pass false. False is returned when the index has no singer.
bool AudioController::LoadDwsprj(int index, const juce::ValueTree& state, bool keepMarks, bool& voiceReplaced) {
  SingerProcessor* processor = GetSingerProcessor(index);
  if (processor == nullptr) return false;
  processor->ImportStateInformation(state, keepMarks, true, voiceReplaced);
  return true;
}

bool AudioController::LoadMidi(int index, const juce::MidiMessageSequence* notes,
                               const juce::MidiMessageSequence& tempo,
                               const juce::MidiMessageSequence& timeSignatures, short ticksPerQuarterNote,
                               double quantizeTicks, bool keepMarks, bool movableDo, const juce::String& lyric) {
  Singer* song = SongOf(index);
  return song != nullptr && song->LoadFromMIDI(notes, tempo, timeSignatures, ticksPerQuarterNote, quantizeTicks,
                                               keepMarks, keepMarks, movableDo, lyric, true);
}

bool AudioController::LoadQPX(int index, const dwsynthesisdata::DWSingerData& data, bool keepMarks) {
  Singer* song = SongOf(index);
  return song != nullptr && song->LoadFromQPX(data, keepMarks, keepMarks, true);
}

bool AudioController::LoadXml(int index, const std::string& musicXml, bool keepMarks, bool movableDo,
                              const juce::String& lyric) {
  Singer* song = SongOf(index);
  return song != nullptr && song->LoadFromMusicXML(musicXml, keepMarks, keepMarks, movableDo, lyric, true);
}

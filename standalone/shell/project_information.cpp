/*
 * Converts the open project into a value tree and loads such a tree back into the controller.
 * Saving is one synchronous pass through CreateProjectTree. Loading runs from Load through
 * ChooseAndLoad to Finish and may pause at two dialogs on the way; only Finish changes the open
 * project, so a load given up earlier leaves it alone. Since the loader or the controller may go
 * away during a pause, the callbacks hold a weak reference and each stage tests the controller
 * again.
 */
#include "standalone/shell/project_information.h"

#include <algorithm>
#include <cmath>

#include "app/document/host_tags.h"
#include "app/document/score.h"
#include "app/document/singer_tags.h"
#include "app/services/application_version.h"
#include "app/services/message_thread_check.h"
#include "app/document/common_utilities.h"
#include "standalone/audio/audio_controller.h"
#include "standalone/audio/audio_file_processor.h"
#include "standalone/audio/audio_track_processor.h"
#include "standalone/shell/musical_symbol_merge_component.h"

namespace {

// Turns the head's sample counts into seconds, so the saved times do not depend on the device's
// rate: 88200 samples at 44100 Hz become 2.0. The rate is read once, so that all three times are
// divided by the same value.
juce::ValueTree PlayControlOf(const HostAudioPlayHead& head) {
  // From the head's atomics: a device block that comes meanwhile moves the position on.
  const double rate = head.sample_rate_;
  const bool looping = head.looping_;
  const double loopStart = static_cast<double>(head.loop_start_) / rate;
  const double loopEnd = static_cast<double>(head.loop_end_) / rate;
  const double position = static_cast<double>(head.position_) / rate;

  juce::ValueTree play(TAG_PLAY_CONTROL);
  play.setProperty(ATTRIBUTE_LOOP, looping, nullptr);
  play.setProperty(ATTRIBUTE_LOOP_START, loopStart, nullptr);
  // The saved loop never ends before it starts: a start of 4 s with an end of 2 s is written as 4
  // and 4.
  play.setProperty(ATTRIBUTE_LOOP_END, std::max(loopEnd, loopStart), nullptr);
  play.setProperty(ATTRIBUTE_PLAY_POSITION, position, nullptr);
  return play;
}

// Appends one event for each node, even for one that is missing or is no audio file processor;
// that one keeps the defaults of EventInfo. Paths become relative only when there is a project
// folder, and an empty path stays empty.
void AddAudioEvents(const AudioTrackProcessor& audio, const juce::String& folder, juce::ValueTree& track) {
  for (const juce::AudioProcessorGraph::Node::Ptr& node : audio.events_) {
    ITrackControl::EventInfo info;
    auto* file = node != nullptr ? dynamic_cast<AudioFileProcessor*>(node->getProcessor()) : nullptr;
    if (file != nullptr) file->GetEventInfo(info);
    juce::String path = info.path;
    if (folder.isNotEmpty() && path.isNotEmpty()) path = juce::File(path).getRelativePathFrom(juce::File(folder));
    juce::ValueTree event(TAG_AUDIO_EVENT);
    event.setProperty(ATTRIBUTE_AUDIO_PATH, path, nullptr);
    // The event keeps its offset in whole milliseconds.
    event.setProperty(ATTRIBUTE_AUDIO_OFFSET, std::round(info.offset * 1000.0) / 1000.0, nullptr);
    track.appendChild(event, nullptr);
  }
}

// The general properties are written before the processor is looked up, so a track without one
// still takes its place in the list and the positions of the tracks after it hold.
juce::ValueTree TrackTree(AudioController& controller, int index, const juce::String& folder) {
  juce::ValueTree track(TAG_TRACK);
  ITrackControl::TrackInfo info;
  controller.GetTrackInfo(index, info);
  // Stored as an int because SingerCandidates skips a track whose type is not an int.
  track.setProperty(ATTRIBUTE_TRACK_TYPE, static_cast<int>(info.type), nullptr);
  track.setProperty(ATTRIBUTE_TRACK_NAME, info.name, nullptr);
  track.setProperty(ATTRIBUTE_TRACK_STATE, static_cast<int>(info.state), nullptr);
  track.setProperty(ATTRIBUTE_TRACK_VOLUME, info.volume, nullptr);
  track.setProperty(ATTRIBUTE_TRACK_PAN, info.pan, nullptr);

  const juce::AudioProcessorGraph::Node::Ptr node = controller.GetTrackNode(index);
  juce::AudioProcessor* processor = node != nullptr ? node->getProcessor() : nullptr;
  if (processor == nullptr) return track;
  // A singer track's state goes in as one binary block, which SingerCandidates later unpacks to
  // reach the song.
  if (info.type == ITrackControl::SINGER) {
    juce::MemoryBlock state;
    processor->getStateInformation(state);
    track.setProperty(ATTRIBUTE_PLUGIN_DATA, state, nullptr);
  } else if (info.type == ITrackControl::AUDIO) {
    if (const auto* audio = dynamic_cast<const AudioTrackProcessor*>(processor); audio != nullptr) {
      AddAudioEvents(*audio, folder, track);
    }
  }
  return track;
}

}  // namespace

// "/songs/a.dwsln" gives "/songs"; a path without a slash gives an empty string, with which
// AddAudioEvents leaves paths as they are.
juce::String ProjectFolderOf(const juce::String& projectPath) {
  const int slash = projectPath.lastIndexOfChar('/');
  return slash < 0 ? juce::String() : projectPath.substring(0, slash);
}

// Called off the message thread with a controller, it returns an invalid tree, which
// WriteProjectFile refuses, so the file on disk stays as it was.
juce::ValueTree CreateProjectTree(AudioController* controller, const juce::String& projectPath,
                                  const juce::ValueTree& arrangementState) {
  juce::ValueTree root(TAG_HOST_ROOT);
  root.setProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED, APPLICATION_VERSION, nullptr);
  if (controller != nullptr) {
    // The message thread alone changes the track list, the graph and the transport's loop and play state, and
    // a device block moves only the position's atomic: the tree is read without the lock device blocks render
    // under, so that playback sings on through a long save.
    if (!RequireMessageThread("CreateProjectTree")) return {};
    const juce::String folder = ProjectFolderOf(projectPath);
    root.appendChild(PlayControlOf(controller->GetPlayHead()), nullptr);
    juce::ValueTree tracks(TAG_TRACKS);
    for (int index = 0; index < controller->GetNumTracks(); ++index) {
      tracks.appendChild(TrackTree(*controller, index, folder), nullptr);
    }
    root.appendChild(tracks, nullptr);
  }
  juce::ValueTree gui(TAG_GUI_STATUS);
  // Copies only properties that are present, so a missing one stays absent instead of being saved
  // as an empty value.
  for (const juce::Identifier& name : {ATTRIBUTE_SCALE_X, ATTRIBUTE_SCALE_Y, ATTRIBUTE_GRID_MODE}) {
    if (arrangementState.hasProperty(name)) gui.setProperty(name, arrangementState[name], nullptr);
  }
  root.appendChild(gui, nullptr);
  return root;
}

// Keeps a reference to the owner's pointer, not the controller itself, so a controller replaced or
// removed later is noticed. The owner's pointer and the host must outlive the loader.
ProjectStateLoader::ProjectStateLoader(std::unique_ptr<AudioController>& controller, Host& host)
    : controller_(controller), host_(host) {}

ProjectStateLoader::~ProjectStateLoader() = default;

void ProjectStateLoader::Load(const juce::ValueTree& tree, const juce::String& projectPath,
                              std::function<void(bool loaded)> done) {
  // Anything but a project would reset the open one to nothing.
  if (controller_ == nullptr || !tree.hasType(TAG_HOST_ROOT)) {
    if (done) done(false);
    return;
  }
  if (tree.hasProperty(ATTRIBUTE_VERSION_OF_APP_FILE_SAVED)) {
    const juce::String version = tree[ATTRIBUTE_VERSION_OF_APP_FILE_SAVED].toString();
    // A negative result is taken to mean that the file's version is the newer one; a file without
    // the property skips this test.
    if (CommonUtilities::CompareVersionNumber(APPLICATION_VERSION, version) < 0) {
      // The text is translated with its XXX placeholder and the version put in afterwards, so the
      // lookup key is the same for every version. A translation must keep XXX.
      const juce::String text =
          TRANS("This file was created with a newer version of Arvelle (XXX) and some information may not be "
                "loaded correctly.\nPlease get the latest version of Arvelle from the website.")
              .replace("XXX", version);
      juce::WeakReference<ProjectStateLoader> self(this);
      // Closing the warning continues the load; it offers no way to cancel. If the loader is gone
      // by then, `done` is not called.
      host_.ShowNewerVersionWarning(text, [self, tree, projectPath, done]() {
        if (self != nullptr) self->ChooseAndLoad(tree, projectPath, done);
      });
      return;
    }
  }
  ChooseAndLoad(tree, projectPath, std::move(done));
}

// Collects the singer tracks whose type, state and name have the expected kinds of value; others
// are passed over. `child` is the position among all children of the track list, not among the
// candidates: an audio track followed by two singers yields 1 and 2.
std::vector<ProjectStateLoader::Candidate> ProjectStateLoader::SingerCandidates(const juce::ValueTree& tree) const {
  std::vector<Candidate> candidates;
  const juce::ValueTree tracks = tree.getChildWithName(TAG_TRACKS);
  for (int child = 0; child < tracks.getNumChildren(); ++child) {
    const juce::ValueTree track = tracks.getChild(child);
    const juce::var& type = track[ATTRIBUTE_TRACK_TYPE];
    const juce::var& data = track[ATTRIBUTE_PLUGIN_DATA];
    const juce::var& name = track[ATTRIBUTE_TRACK_NAME];
    if (!track.hasType(TAG_TRACK) || !type.isInt() || static_cast<int>(type) != ITrackControl::SINGER ||
        !data.isBinaryData() || !name.isString()) {
      continue;
    }
    Candidate candidate{child, name.toString(), std::make_unique<Score>()};
    const juce::ValueTree state = controller_->ExtractStateInformation(*data.getBinaryData());
    // A singer whose state holds no song stays a candidate with a newly made Score, and takes part
    // in the comparison as such.
    if (const juce::ValueTree song = state.getChildWithName(TAG_SONG); song.isValid()) {
      candidate.score->LoadScore(song, nullptr, false, false);
    }
    candidates.push_back(std::move(candidate));
  }
  return candidates;
}

void ProjectStateLoader::ChooseAndLoad(const juce::ValueTree& tree, const juce::String& projectPath,
                                       std::function<void(bool loaded)> done) {
  if (controller_ == nullptr) {
    if (done) done(false);
    return;
  }
  std::vector<Candidate> candidates = SingerCandidates(tree);
  // Comparing each song with the first is enough to find a disagreement. Without candidates all_of
  // is true and front() is never reached, so a project without singers loads without a question.
  const bool agree = std::all_of(candidates.begin(), candidates.end(), [&candidates](const Candidate& c) {
    return HaveSameMusicalSymbols(*candidates.front().score, *c.score);
  });
  if (agree) {
    // -1 says that no track was chosen, since no choice was needed.
    Finish(tree, -1, projectPath, done);
    return;
  }

  // Three parallel lists: names and songs go to the dialog, while the child positions stay with
  // the callback to translate the answer back.
  std::vector<juce::String> names;
  std::vector<int> children;
  std::vector<std::unique_ptr<Score>> scores;
  for (Candidate& candidate : candidates) {
    names.push_back(candidate.name);
    children.push_back(candidate.child);
    scores.push_back(std::move(candidate.score));
  }
  juce::WeakReference<ProjectStateLoader> self(this);
  host_.ChooseMarkTrack(names, std::move(scores), [self, tree, projectPath, done, children](int row) {
    if (self == nullptr) return;
    if (row < 1) {
      if (done) done(false);
      return;
    }
    // Row 2 over children {1, 3} gives index 1 and so child 3; a row past the end falls back to
    // the first candidate.
    const size_t chosen = static_cast<size_t>(row - 1) < children.size() ? static_cast<size_t>(row - 1) : 0;
    self->Finish(tree, children[chosen], projectPath, done);
  });
}

// The last stage of each load that goes through. The controller is tested again because the merge
// dialog may have been open for a while.
void ProjectStateLoader::Finish(const juce::ValueTree& tree, int markSourceIndex, const juce::String& projectPath,
                                const std::function<void(bool loaded)>& done) {
  if (controller_ == nullptr) {
    if (done) done(false);
    return;
  }
  controller_->LoadStateInformation(tree, markSourceIndex, ProjectFolderOf(projectPath));
  if (const juce::ValueTree gui = tree.getChildWithName(TAG_GUI_STATUS); gui.isValid()) {
    host_.LoadArrangementState(gui);
  }
  host_.UpdateTitleBarText();
  // Cleared after the load, so that no undo reaches back into the previous project and
  // UndoTransactionTime gives 0 for the new one.
  controller_->GetUndoManager().clearUndoHistory();
  if (done) done(true);
}

/*
 * Carries out edits to tracks and audio events as steps that can be undone. A track is spread over
 * three parallel lists in the controller (its node, its volume and pan node, and its info), and
 * one index must mean the same track in all of them. Removing a track moves its info, processor
 * state and singer document into the action, and undoing builds new nodes from what was kept.
 * Steps that insert or erase tracks suspend the graph meanwhile. Inserting doesn't connect the new
 * nodes; the action, or PostActionOfAddTrack after an add, has to do that.
 */
#include "standalone/audio/audio_actions.h"

#include <algorithm>
#include <utility>

#include "app/document/host_tags.h"
#include "app/wrapper/singer.h"
#include "standalone/audio/audio_file_processor.h"
#include "standalone/audio/audio_track_processor.h"
#include "standalone/audio/singer_processor.h"
#include "standalone/audio/track_post_processor.h"

namespace {

using Node = juce::AudioProcessorGraph::Node;

// Suspends the graph's processing for the life of the object.
class SuspendedGraph {
 public:
  // Suspension is a plain flag and not a count, so these objects must not be nested on one graph:
  // the inner one would resume processing too early.
  explicit SuspendedGraph(juce::AudioProcessorGraph& graph) : graph_(graph) { graph_.suspendProcessing(true); }
  ~SuspendedGraph() { graph_.suspendProcessing(false); }
  // A copy would resume the graph when it is destroyed, while the original still relies on the
  // suspension.
  SuspendedGraph(const SuspendedGraph&) = delete;
  SuspendedGraph& operator=(const SuspendedGraph&) = delete;

 private:
  juce::AudioProcessorGraph& graph_;
};

}  // namespace

void SetPostProcessorParameter(juce::AudioProcessor& post, int position, const juce::NormalisableRange<float>& range,
                               double value) {
  const auto& parameters = post.getParameters();
  // A position past the end is ignored without an error.
  if (position >= parameters.size()) return;
  // Processor parameters take values from 0 to 1, so the real value is mapped first: on a linear
  // range from -1 to 1, a 0 becomes 0.5.
  parameters[position]->setValue(range.convertTo0to1(static_cast<float>(value)));
}

// Returns null for an index out of range, a track of another type, an empty node or a processor of
// another class, so callers must test the result before using it.
AudioTrackProcessor* AbstractAudioAction::AudioTrackAt(int index) {
  if (index < 0 || index >= controller_.GetNumTracks()) return nullptr;
  if (Infos()[static_cast<size_t>(index)].type != ITrackControl::AUDIO) return nullptr;
  const Node::Ptr& node = TrackNodes()[static_cast<size_t>(index)];
  return node != nullptr ? dynamic_cast<AudioTrackProcessor*>(node->getProcessor()) : nullptr;
}

bool AbstractAudioAction::InsertTrackData(int index, const ITrackControl::TrackInfo& info,
                                          std::unique_ptr<Singer>& document, juce::MemoryBlock& stateBytes) {
  if (!IsInsertIndex(index) || controller_.graph_ == nullptr) return false;
  // An empty block means there is no saved state, which is passed on as an invalid tree.
  const juce::ValueTree state =
      stateBytes.isEmpty() ? juce::ValueTree() : juce::ValueTree::readFromData(stateBytes.getData(), stateBytes.getSize());
  std::unique_ptr<juce::AudioProcessor> processor = controller_.CreatePluginInstance(info.type, document, state);
  // The processor is created before any list is touched, so a failure here leaves the lists
  // aligned.
  if (processor == nullptr) return false;
  juce::AudioProcessorGraph& graph = *controller_.graph_;
  TrackNodes().insert(TrackNodes().begin() + index, graph.addNode(std::move(processor)));
  // The volume and pan node is always built new. Its settings come from the info, which is why the
  // info has to hold the current values at the time a track is erased.
  auto post = std::make_unique<TrackPostProcessor>();
  SetPostProcessorParameter(*post, 0, VOLUME_NORMALIZER, info.volume);
  SetPostProcessorParameter(*post, 1, PAN_NORMALIZER, info.pan);
  PostNodes().insert(PostNodes().begin() + index, graph.addNode(std::move(post)));
  // Completes the third list. Until this call the node lists are one entry longer than the infos.
  controller_.InsertTrackInfo(index, info);
  return true;
}

bool AbstractAudioAction::EraseTrackData(int index, std::unique_ptr<Singer>& document,
                                         juce::MemoryBlock& stateBytes) {
  if (index < 0 || index >= controller_.GetNumTracks() || controller_.graph_ == nullptr) return false;
  const auto i = static_cast<size_t>(index);
  // This counted reference keeps the processor alive after the graph and the list have dropped the
  // node, so its state can still be read below.
  Node::Ptr node = TrackNodes()[i];
  if (node == nullptr) return false;
  juce::AudioProcessorGraph& graph = *controller_.graph_;
  // The callback runs while the node is still part of the graph.
  if (controller_.on_removing_track_node_) controller_.on_removing_track_node_(node);
  graph.removeNode(node.get());
  if (juce::AudioProcessor* processor = node->getProcessor()) {
    stateBytes.reset();
    processor->getStateInformation(stateBytes);
    // The singer document is moved out rather than copied, after the state was written, so the
    // processor still had its document for that. For other tracks the caller's document stays as
    // it was.
    if (auto* singer = dynamic_cast<SingerProcessor*>(processor); singer != nullptr && singer->GetSinger() != nullptr) {
      document = singer->ReleaseSinger();
    }
  }
  TrackNodes().erase(TrackNodes().begin() + index);
  if (i >= PostNodes().size() || PostNodes()[i] == nullptr) return false;
  graph.removeNode(PostNodes()[i].get());
  PostNodes().erase(PostNodes().begin() + index);
  Infos().erase(Infos().begin() + index);
  return true;
}

bool AbstractAudioAction::EraseAndKeep(int index, KeptTrack& kept) {
  // Copied first, because the erasure removes the entry it comes from. The index must already be
  // checked. Clearing the selection makes the track come back unselected.
  kept.info = Infos()[static_cast<size_t>(index)];
  kept.info.selected = false;
  const bool erased = EraseTrackData(index, kept.document, kept.state);
  // The erased track may have been the last one on solo, so the silencing of the others is checked
  // again.
  ReleaseSilencedTracks();
  return erased;
}

bool AbstractAudioAction::InsertKept(int index, KeptTrack& kept) {
  // The state held in the kept info is overwritten: the track comes back as normal, or on solo if
  // another track is on solo at that moment. This also applies to the info handed to
  // AddTrackAction.
  kept.info.state = ITrackControl::NORMAL;
  const bool soloed = std::any_of(Infos().begin(), Infos().end(),
                                  [](const ITrackControl::TrackInfo& info) { return info.state == ITrackControl::SOLO; });
  if (!InsertTrackData(index, kept.info, kept.document, kept.state)) return false;
  if (soloed) controller_.SetState(index, ITrackControl::SOLO);
  return true;
}

// Does nothing while a track is still on solo. Otherwise only tracks silenced by a solo return to
// normal, and other states stay. If A is on solo with B and C silenced, deleting A makes B and C
// audible again.
void AbstractAudioAction::ReleaseSilencedTracks() {
  std::vector<ITrackControl::TrackInfo>& infos = Infos();
  if (std::any_of(infos.begin(), infos.end(),
                  [](const ITrackControl::TrackInfo& info) { return info.state == ITrackControl::SOLO; })) {
    return;
  }
  for (size_t i = 0; i < infos.size(); ++i) {
    if (infos[i].state == ITrackControl::SILENCED_BY_SOLO) controller_.SetState(static_cast<int>(i), ITrackControl::NORMAL);
  }
}

bool DeleteTrackAction::perform() {
  if (index_ < 0 || index_ >= controller_.GetNumTracks()) return false;
  // Declared before the erasure, so processing resumes only once the lists and the kept data are
  // complete.
  const SuspendedGraph suspended(controller_.GetGraph());
  EraseAndKeep(index_, kept_);
  return true;
}

bool DeleteTrackAction::undo() {
  // Tests for an insert position, not an existing track: after deleting track 2 of 0 to 2, only
  // two tracks remain and index 2 is one past the end.
  if (!IsInsertIndex(index_)) return false;
  const SuspendedGraph suspended(controller_.GetGraph());
  // Connecting needs the new nodes in the lists, so it follows a successful insertion.
  if (InsertKept(index_, kept_)) controller_.ConnectAudioNodes(index_, false);
  return true;
}

AddTrackAction::AddTrackAction(AudioController& controller, int index, const ITrackControl::TrackInfo& info)
    : AbstractAudioAction(controller), index_(index) {
  // Only the info is set, so the first perform creates a track without saved content. An undo
  // fills in document and state, and a redo then restores what the track contained.
  kept_.info = info;
}

bool AddTrackAction::perform() {
  if (!IsInsertIndex(index_)) return false;
  const SuspendedGraph suspended(controller_.GetGraph());
  // The nodes stay unconnected here; PostActionOfAddTrack connects them afterwards.
  return InsertKept(index_, kept_);
}

bool AddTrackAction::undo() {
  if (index_ < 0 || index_ >= controller_.GetNumTracks()) return false;
  const SuspendedGraph suspended(controller_.GetGraph());
  EraseAndKeep(index_, kept_);
  return true;
}

bool ChangeTrackNameAction::Apply(const juce::String& name) {
  if (index_ < 0 || index_ >= controller_.GetNumTracks()) return false;
  // The name is changed in the info alone; the nodes aren't touched.
  Infos()[static_cast<size_t>(index_)].name = name;
  return true;
}

// Only the lists are reordered; the nodes stay in the graph. The selection must be ascending,
// without duplicates and in range, and the target counts positions after the removal. Moving 1 and
// 3 of A B C D E to target 1 first leaves A C E and then gives A B D C E.
bool MoveSelectedTracksAction::perform() {
  std::vector<Node::Ptr> nodes;
  std::vector<Node::Ptr> posts;
  std::vector<ITrackControl::TrackInfo> infos;
  // Going from the back keeps the smaller indexes valid while entries are erased. Inserting at the
  // front of the buffers restores the original order.
  for (auto s = selected_.rbegin(); s != selected_.rend(); ++s) {
    const auto i = static_cast<size_t>(*s);
    nodes.insert(nodes.begin(), TrackNodes()[i]);
    posts.insert(posts.begin(), PostNodes()[i]);
    infos.insert(infos.begin(), Infos()[i]);
    TrackNodes().erase(TrackNodes().begin() + *s);
    PostNodes().erase(PostNodes().begin() + *s);
    Infos().erase(Infos().begin() + *s);
  }
  TrackNodes().insert(TrackNodes().begin() + target_, nodes.begin(), nodes.end());
  PostNodes().insert(PostNodes().begin() + target_, posts.begin(), posts.end());
  Infos().insert(Infos().begin() + target_, infos.begin(), infos.end());
  return true;
}

bool MoveSelectedTracksAction::undo() {
  std::vector<Node::Ptr> nodes;
  std::vector<Node::Ptr> posts;
  std::vector<ITrackControl::TrackInfo> infos;
  // The moved block is contiguous, so after each erasure its next track slides into the target
  // position.
  for (size_t n = 0; n < selected_.size(); ++n) {
    nodes.push_back(TrackNodes()[static_cast<size_t>(target_)]);
    posts.push_back(PostNodes()[static_cast<size_t>(target_)]);
    infos.push_back(Infos()[static_cast<size_t>(target_)]);
    TrackNodes().erase(TrackNodes().begin() + target_);
    PostNodes().erase(PostNodes().begin() + target_);
    Infos().erase(Infos().begin() + target_);
  }
  // Ascending order puts each track at its old index: from A C E, B goes to 1, giving A B C E, and
  // then D to 3.
  for (size_t n = 0; n < selected_.size(); ++n) {
    const int at = selected_[n];
    TrackNodes().insert(TrackNodes().begin() + at, nodes[n]);
    PostNodes().insert(PostNodes().begin() + at, posts[n]);
    controller_.InsertTrackInfo(at, infos[n]);
  }
  return true;
}

bool AddAudioEventAction::perform() {
  if (index_ < 0 || index_ >= controller_.GetNumTracks()) return false;
  // On a track that isn't an audio track nothing is added, yet the step counts as done.
  if (AudioTrackProcessor* track = AudioTrackAt(index_)) track->AddAudioEvent(path_, offset_);
  controller_.GetGraph().sendChangeMessage();
  return true;
}

bool AddAudioEventAction::undo() {
  if (index_ < 0 || index_ >= controller_.GetNumTracks()) return false;
  AudioTrackProcessor* track = AudioTrackAt(index_);
  // Takes away the last event, so it counts on the added one still being at the end. The test for
  // an empty list avoids an index of -1.
  if (track != nullptr && !track->events_.empty()) track->RemoveAudioEvent(static_cast<int>(track->events_.size()) - 1);
  controller_.GetGraph().sendChangeMessage();
  return true;
}

RemoveAudioEventAction::RemoveAudioEventAction(AudioController& controller, int trackIndex, int eventIndex)
    : AbstractAudioAction(controller), index_(trackIndex), event_index_(eventIndex) {
  ITrackControl::EventInfo info;
  // Path and offset are read at construction, since the event is gone by the time undo needs them.
  // The action must therefore be created while the event exists.
  if (controller_.GetEventInfo(trackIndex, eventIndex, info)) {
    path_ = info.path;
    offset_ = info.offset;
  }
}

bool RemoveAudioEventAction::perform() {
  AudioTrackProcessor* track = AudioTrackAt(index_);
  if (track == nullptr) return false;
  track->RemoveAudioEvent(event_index_);
  controller_.GetGraph().sendChangeMessage();
  return true;
}

bool RemoveAudioEventAction::undo() {
  AudioTrackProcessor* track = AudioTrackAt(index_);
  if (track == nullptr) return false;
  // An index equal to the size is allowed, as it restores an event that was last.
  if (event_index_ >= 0 && static_cast<size_t>(event_index_) <= track->events_.size()) {
    track->suspendProcessing(true);
    auto event = std::make_unique<AudioFileProcessor>(path_, std::max(offset_, 0.0));
    // Inserted at its old position rather than added as a new event, so the indexes of the events
    // after it are what they were before the removal. A negative offset becomes 0.
    track->events_.insert(track->events_.begin() + event_index_, track->addNode(std::move(event)));
    // Takes the position in the event list, so the event must already be inserted there.
    track->ConnectAudioNodes(event_index_);
    track->suspendProcessing(false);
    track->sendChangeMessage();
  }
  controller_.GetGraph().sendChangeMessage();
  return true;
}

bool MoveAudioEventAction::Apply(double offset) {
  AudioTrackProcessor* track = AudioTrackAt(index_);
  if (track == nullptr) return false;
  // Changes the offset of the event in place, so its index stays the same.
  track->ChangeAudioEventOffset(event_index_, offset);
  controller_.GetGraph().sendChangeMessage();
  return true;
}

bool CopySelectedTrackAction::perform() {
  if (!IsInsertIndex(insert_at_)) return false;
  const SuspendedGraph suspended(controller_.GetGraph());
  for (const int source : selected_) {
    if (source < 0 || source >= controller_.GetNumTracks()) return false;
    ITrackControl::TrackInfo info = Infos()[static_cast<size_t>(source)];
    info.name += "_copy";
    info.selected = false;
    // Content saved by an undo is used as it is, so a redo brings back the copy and not a new
    // reading of the source.
    if (state_.isEmpty()) {
      if (const Node::Ptr& node = TrackNodes()[static_cast<size_t>(source)]; node != nullptr) {
        node->getProcessor()->getStateInformation(state_);
      }
    }
    // Reading the source's events before the insertion, which may shift the source's index.
    std::vector<ITrackControl::EventInfo> events;
    for (int e = 0; e < controller_.GetNumEvents(source); ++e) {
      ITrackControl::EventInfo event;
      if (controller_.GetEventInfo(source, e, event)) events.push_back(event);
    }
    if (!InsertTrackData(insert_at_, info, document_, state_)) return false;
    controller_.ConnectAudioNodes(insert_at_, false);
    // Null for other track types, so events are added only to copies of audio tracks.
    if (AudioTrackProcessor* copy = AudioTrackAt(insert_at_)) {
      for (const ITrackControl::EventInfo& event : events) copy->AddAudioEvent(event.path, event.offset);
    }
  }
  return true;
}

bool CopySelectedTrackAction::undo() {
  // Checks that the whole block of copies can still be there before anything is erased.
  if (controller_.GetNumTracks() < insert_at_ + static_cast<int>(selected_.size())) return false;
  const SuspendedGraph suspended(controller_.GetGraph());
  for (size_t n = 0; n < selected_.size(); ++n) {
    // Erases at the same index each time, because the next copy moves down into it.
    if (!EraseTrackData(insert_at_, document_, state_)) return false;
  }
  ReleaseSilencedTracks();
  return true;
}

bool PostActionOfAddTrack::perform() {
  // A new singer track takes its voice now: without an audio device nothing would ever prepare it.
  if (SingerProcessor* singer = controller_.GetSingerProcessor(index_)) singer->LoadStateInformation();
  // Must run after AddTrackAction and with the same index, because that action leaves the nodes
  // unconnected.
  controller_.ConnectAudioNodes(index_, false);
  return true;
}

bool ChangePanAction::Apply(double pan) {
  if (index_ < 0 || index_ >= controller_.GetNumTracks()) return false;
  const auto i = static_cast<size_t>(index_);
  // The info is updated along with the live parameter, since InsertTrackData reads it when it
  // rebuilds the node after an undo.
  Infos()[i].pan = pan;
  if (const Node::Ptr& post = PostNodes()[i]; post != nullptr) {
    SetPostProcessorParameter(*post->getProcessor(), 1, PAN_NORMALIZER, pan);
  }
  return true;
}

bool ChangeVolAction::Apply(double volume) {
  if (index_ < 0 || index_ >= controller_.GetNumTracks()) return false;
  const auto i = static_cast<size_t>(index_);
  Infos()[i].volume = volume;
  if (const Node::Ptr& post = PostNodes()[i]; post != nullptr) {
    // Volume is parameter 0 and pan is 1; these positions must match those used in
    // InsertTrackData.
    SetPostProcessorParameter(*post->getProcessor(), 0, VOLUME_NORMALIZER, volume);
  }
  return true;
}

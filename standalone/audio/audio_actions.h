#pragma once

// The undoable changes of the standalone's track list, performed through the audio controller's undo manager
// inside a transaction the caller names. A removed track is kept whole (record, song document, state bytes)
// so that taking the removal back gives the same track at the same place.

#include <memory>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

#include "standalone/audio/audio_controller.h"

class AudioTrackProcessor;
class Singer;

class AbstractAudioAction : public juce::UndoableAction {
 public:
  explicit AbstractAudioAction(AudioController& controller) : controller_(controller) {}

 protected:
  // What a removed track leaves behind.
  struct KeptTrack {
    ITrackControl::TrackInfo info;
    std::unique_ptr<Singer> document;
    juce::MemoryBlock state;
  };

  // Makes the track's processor from `document` (taken) or `stateBytes`, and inserts its node, a new post
  // processor set to the record's volume and pan, and the record at `index`. Nothing is connected. False with
  // nothing changed for an index out of range or a type without a processor.
  bool InsertTrackData(int index, const ITrackControl::TrackInfo& info, std::unique_ptr<Singer>& document,
                       juce::MemoryBlock& stateBytes);
  // Removes the track at `index`, keeping its state bytes and, for a singer track, its document with the engine
  // released. False for an index out of range.
  bool EraseTrackData(int index, std::unique_ptr<Singer>& document, juce::MemoryBlock& stateBytes);

  // Removes the track and keeps it, its record unselected.
  bool EraseAndKeep(int index, KeptTrack& kept);
  // Inserts a kept track in state 0, or in state 1 when another track is soloed.
  bool InsertKept(int index, KeptTrack& kept);
  // After a removal: when no track is soloed any more, the tracks its solo silenced play again.
  void ReleaseSilencedTracks();
  // The audio track at `index`; null for anything else.
  AudioTrackProcessor* AudioTrackAt(int index);
  bool IsInsertIndex(int index) const { return index >= 0 && index <= controller_.GetNumTracks(); }

  // The controller's three parallel per-track lists, which only the actions change.
  std::vector<juce::AudioProcessorGraph::Node::Ptr>& TrackNodes() { return controller_.track_nodes_; }
  std::vector<juce::AudioProcessorGraph::Node::Ptr>& PostNodes() { return controller_.post_nodes_; }
  std::vector<ITrackControl::TrackInfo>& Infos() { return controller_.track_infos_; }

  AudioController& controller_;
};

class DeleteTrackAction : public AbstractAudioAction {
 public:
  DeleteTrackAction(AudioController& controller, int index) : AbstractAudioAction(controller), index_(index) {}
  bool perform() override;
  bool undo() override;

 private:
  int index_;
  KeptTrack kept_;
};

class AddTrackAction : public AbstractAudioAction {
 public:
  AddTrackAction(AudioController& controller, int index, const ITrackControl::TrackInfo& info);
  bool perform() override;
  bool undo() override;

 private:
  int index_;
  KeptTrack kept_;
};

class ChangeTrackNameAction : public AbstractAudioAction {
 public:
  ChangeTrackNameAction(AudioController& controller, int index, const juce::String& newName,
                        const juce::String& oldName)
      : AbstractAudioAction(controller), index_(index), new_name_(newName), old_name_(oldName) {}
  bool perform() override { return Apply(new_name_); }
  bool undo() override { return Apply(old_name_); }

 private:
  bool Apply(const juce::String& name);

  int index_;
  juce::String new_name_;
  juce::String old_name_;
};

// The selected tracks, in their old order, taken out and put at `target` of the list without them.
class MoveSelectedTracksAction : public AbstractAudioAction {
 public:
  MoveSelectedTracksAction(AudioController& controller, int target, std::vector<int> selected)
      : AbstractAudioAction(controller), target_(target), selected_(std::move(selected)) {}
  bool perform() override;
  bool undo() override;

 private:
  int target_;
  std::vector<int> selected_;  // increasing
};

class AddAudioEventAction : public AbstractAudioAction {
 public:
  AddAudioEventAction(AudioController& controller, int index, const juce::String& path, double offset)
      : AbstractAudioAction(controller), index_(index), path_(path), offset_(offset) {}
  bool perform() override;
  // Removes the track's last event.
  bool undo() override;

 private:
  int index_;
  juce::String path_;
  double offset_;
};

class RemoveAudioEventAction : public AbstractAudioAction {
 public:
  // Reads the event's path and offset now.
  RemoveAudioEventAction(AudioController& controller, int trackIndex, int eventIndex);
  bool perform() override;
  // Puts the event back at its index, at the kept offset (0 for a negative one).
  bool undo() override;

 private:
  int index_;
  int event_index_;
  juce::String path_;
  double offset_ = 0.0;
};

class MoveAudioEventAction : public AbstractAudioAction {
 public:
  MoveAudioEventAction(AudioController& controller, int index, int eventIndex, double oldOffset, double newOffset)
      : AbstractAudioAction(controller),
        index_(index),
        event_index_(eventIndex),
        old_offset_(oldOffset),
        new_offset_(newOffset) {}
  bool perform() override { return Apply(new_offset_); }
  bool undo() override { return Apply(old_offset_); }

 private:
  bool Apply(double offset);

  int index_;
  int event_index_;
  double old_offset_;
  double new_offset_;
};

// Copies of the selected tracks ("_copy" names, unselected) inserted at one place. A singer copy is made from
// its source's state on the first perform; a redo brings back that same copy.
class CopySelectedTrackAction : public AbstractAudioAction {
 public:
  CopySelectedTrackAction(AudioController& controller, int insertAt, std::vector<int> selected)
      : AbstractAudioAction(controller), insert_at_(insertAt), selected_(std::move(selected)) {}
  bool perform() override;
  bool undo() override;

 private:
  int insert_at_;
  std::vector<int> selected_;  // highest first
  std::unique_ptr<Singer> document_;
  juce::MemoryBlock state_;
};

// Wires a just-added track into the graph, a singer track with the state it was made with applied.
class PostActionOfAddTrack : public AbstractAudioAction {
 public:
  PostActionOfAddTrack(AudioController& controller, int index) : AbstractAudioAction(controller), index_(index) {}
  bool perform() override;
  bool undo() override { return true; }

 private:
  int index_;
};

class ChangePanAction : public AbstractAudioAction {
 public:
  ChangePanAction(AudioController& controller, int index, double oldPan, double newPan)
      : AbstractAudioAction(controller), index_(index), old_pan_(oldPan), new_pan_(newPan) {}
  bool perform() override { return Apply(new_pan_); }
  bool undo() override { return Apply(old_pan_); }

 private:
  bool Apply(double pan);

  int index_;
  double old_pan_;
  double new_pan_;
};

class ChangeVolAction : public AbstractAudioAction {
 public:
  ChangeVolAction(AudioController& controller, int index, double oldVolume, double newVolume)
      : AbstractAudioAction(controller), index_(index), old_volume_(oldVolume), new_volume_(newVolume) {}
  bool perform() override { return Apply(new_volume_); }
  bool undo() override { return Apply(old_volume_); }

 private:
  bool Apply(double volume);

  int index_;
  double old_volume_;
  double new_volume_;
};

// Sets parameter `position` of a track's post processor to `value` in its own unit, without notifying.
void SetPostProcessorParameter(juce::AudioProcessor& post, int position, const juce::NormalisableRange<float>& range,
                               double value);

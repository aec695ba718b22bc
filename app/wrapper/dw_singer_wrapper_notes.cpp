/*
 * Edits the note track, each edit as one named undo transaction. The methods mark the cached end
 * time as invalid, open the transaction and make their change inside PerformAroundScoreChange(),
 * which saves the parameters before and after it.
 */
#include <algorithm>
#include <functional>

#include "app/wrapper/dw_singer_wrapper.h"

namespace {

// Adds each note through the track's check; a refused note is skipped with a breadcrumb.
template <typename Report>
void AddNotes(NoteTrack& track, const std::vector<juce::ValueTree>& notes, juce::UndoManager* um, Report report) {
  for (const juce::ValueTree& note : notes) {
    if (!track.AddEvent(note, um)) report();
  }
}

}  // namespace

void DWSingerWrapper::ChangeNotes(const std::vector<int>& indices, const std::vector<juce::ValueTree>& notes) {
  if (indices.empty()) return;
  // Compares the pairs up to the shorter list and stops at the first difference, so that an edit
  // that changes nothing leaves no undo step.
  bool differs = false;
  for (size_t i = 0; i < indices.size() && i < notes.size() && !differs; ++i) {
    differs = !score_.note_track_.CreateCopyOfEvent(indices[i]).isEquivalentTo(notes[i]);
  }
  if (!differs) return;
  const juce::String failure = "Failed to change notes";
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Change Note");
  PerformAroundScoreChange(failure, true, [&] {
    // A refusal by the track is only noted. Returning false from the lambda would make
    // PerformAroundScoreChange() undo the whole transaction.
    if (!score_.note_track_.ChangeEvents(indices, notes, undo_manager_)) AddBreadcrumb(true, failure);
    return true;
  });
}

void DWSingerWrapper::DeleteNote(int index) {
  const juce::String failure = "Failed to delete note";
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Delete Note");
  PerformAroundScoreChange(failure, true, [&] {
    if (!score_.note_track_.RemoveEvent(index, undo_manager_)) AddBreadcrumb(true, failure);
    return true;
  });
}

void DWSingerWrapper::PasteNotes(const std::vector<juce::ValueTree>& notes) {
  const juce::String failure = "Failed to paste notes";
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Paste Note");
  PerformAroundScoreChange(failure, true, [&] {
    AddNotes(score_.note_track_, notes, undo_manager_, [&] { AddBreadcrumb(true, failure); });
    return true;
  });
}

void DWSingerWrapper::JoinNote(const std::vector<int>& indices, const juce::ValueTree& note) {
  if (indices.empty()) return;
  const juce::String failure = "Failed to join note";
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction("Join Note");
  PerformAroundScoreChange(failure, true, [&] {
    // Removing from the highest index down keeps the remaining indices right: 2, 5, 5 is taken as
    // 5, then 2. Going upwards, removing 2 would turn note 5 into note 4.
    for (int index : DistinctIndicesDescending(indices)) {
      if (!score_.note_track_.RemoveEvent(index, undo_manager_)) AddBreadcrumb(true, failure);
    }
    AddNotes(score_.note_track_, {note}, undo_manager_, [&] { AddBreadcrumb(true, failure); });
    return true;
  });
}

// Runs a caller's edit within the same frame as the methods above. The edit must pass on the undo
// manager it is given for its changes to join this step; its false result only leaves a
// breadcrumb, and what it changed until then stays.
void DWSingerWrapper::EditNoteTrack(const juce::String& name, const juce::String& failure,
                                    const std::function<bool(NoteTrack&, juce::UndoManager*)>& edit) {
  const TrackEdit tracked(*this);
  is_end_time_valid_ = false;
  undo_manager_->beginNewTransaction(name);
  PerformAroundScoreChange(failure, true, [&] {
    if (!edit(score_.note_track_, undo_manager_)) AddBreadcrumb(true, failure);
    return true;
  });
}

#include <utility>

#include "app/document/singer_tags.h"
#include "app/wrapper/dw_singer_wrapper.h"

bool TakeUndoStep(juce::UndoManager& history, bool redo, const std::function<bool()>& takeRefused) {
  takeRefused();
  // JUCE answers true for a step an action refused too, but clears the history then: the step just taken is not
  // there to take the other way. The tracks' own actions keep the history and note the refusal instead.
  const bool taken = redo ? history.redo() && history.canUndo() : history.undo() && history.canRedo();
  if (!takeRefused()) return taken;
  // The song went back while its engine still sings it as it was: the step taken the other way again leaves the
  // notes, their phonemes and the sung song one song, and the step where it stood.
  if (taken) {
    if (redo) {
      history.undo();
    } else {
      history.redo();
    }
    takeRefused();
  }
  return false;
}

bool IsLoadStep(const juce::String& name) {
  return name.startsWith("Load ") || name.startsWith("Import") || name == "Transfer MIDI";
}

bool DWSingerWrapper::Undo() { return TakeHistoryStep(false); }

bool DWSingerWrapper::Redo() { return TakeHistoryStep(true); }

bool DWSingerWrapper::TakeHistoryStep(bool redo) {
  // A load's step may bring another voice or song: the track is held back for it as for the load itself.
  const bool edit = !IsLoadStep(redo ? undo_manager_->getRedoDescription() : undo_manager_->getUndoDescription());
  const TrackEdit tracked(*this, edit ? TrackChange::EDIT : TrackChange::CHANGE);
  return TakeUndoStep(*undo_manager_, redo, [this] { return TakeRefusedStep(); });
}

bool DWSingerWrapper::TakeRefusedStep() {
  const bool refused = refused_step_;
  refused_step_ = false;
  return refused;
}

juce::String DWSingerWrapper::TakeRefusedEdit() {
  JUCE_ASSERT_MESSAGE_THREAD
  return std::exchange(refused_edit_, {});
}

bool DWSingerWrapper::RefuseStep() {
  if (!undo_manager_->isPerformingUndoRedo()) return false;
  refused_step_ = true;
  return true;
}

void DWSingerWrapper::SetInitialTempo(double tempo) {
  const EventTrack* const tracks[] = {score_.tempo_track_, score_.time_signature_track_, score_.key_track_,
                                      &score_.dynamics_track_, &score_.note_track_};
  for (const EventTrack* track : tracks) {
    if (track->IsEdited()) return;
  }
  juce::ValueTree first = score_.tempo_track_->CreateCopyOfEvent(0);
  if (!first.isValid()) return;
  first.setProperty(ATTRIBUTE_TEMPO, tempo, nullptr);
  // Marks the tempo track edited: the host's tempo is taken once per song.
  score_.tempo_track_->ChangeEvent(0, first, nullptr);
  score_.sendChangeMessage();
}

#include "app/document/singer_tags.h"
#include "app/wrapper/dw_singer_wrapper.h"

bool TakeUndoStep(juce::UndoManager& history, bool redo) {
  // JUCE answers true for a refused step too, but clears the history then: the step just taken is not there to
  // take the other way.
  return redo ? history.redo() && history.canUndo() : history.undo() && history.canRedo();
}

bool DWSingerWrapper::Undo() {
  if (before_change_) before_change_();
  const bool done = TakeUndoStep(*undo_manager_, false);
  if (after_change_) after_change_();
  return done;
}

bool DWSingerWrapper::Redo() {
  if (before_change_) before_change_();
  const bool done = TakeUndoStep(*undo_manager_, true);
  if (after_change_) after_change_();
  return done;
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

#include <functional>
#include <utility>

#include "app/document/singer_tags.h"
#include "app/wrapper/dw_singer_wrapper.h"
#include "app/wrapper/snapshot_actions.h"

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

bool DWSingerWrapper::PerformAction(juce::UndoableAction* action, const juce::String& failure) {
  if (undo_manager_->perform(action)) return true;
  AddBreadcrumb(true, failure);
  NoteRefusedEdit(failure);
  return false;
}

void DWSingerWrapper::NoteRefusedEdit(const juce::String& failure) {
  // The editors listen to the history: they take the refusal from there to the status bar.
  refused_edit_ = failure;
  undo_manager_->sendChangeMessage();
}

bool DWSingerWrapper::PerformAroundScoreChange(const juce::String& failure, bool changeWhenRefused,
                                               const std::function<bool()>& change, unsigned long curveMode) {
  BufferForParameterSaveAction::Ptr buffer = new BufferForParameterSaveAction(*this, 0, curveMode);
  const bool accepted = PerformAction(new ParameterSaveActionBeforeScoreChange(*this, buffer), failure);
  if (!accepted && !changeWhenRefused) return false;
  // Without its change or its after-action the step could not be redone as it was made.
  if (!change() || !PerformAction(new ParameterSaveActionAfterScoreChange(*this, buffer), failure)) {
    undo_manager_->undoCurrentTransactionOnly();
    return false;
  }
  return accepted;
}

/*
 * Carries a track's timing, curves and, for loads, its global values, tuning shift and style
 * ratios across a change of song. A buffer reads the old state from the wrapper in its
 * constructor, so it must be built before the change; the two actions of a pair then share it. The
 * before-action works only in undo and the after-action only in perform, so with the change
 * between them JUCE's reverse undo order runs each one after the score has been switched. Both
 * hand the song to the engine first and apply the values afterwards, ending in RefuseStep at the
 * first failure.
 */
#include "app/wrapper/snapshot_actions.h"

#include "app/wrapper/dw_singer_wrapper.h"

namespace {

// Array position and table row are the same number, so the table needs at least as many rows as
// the array has entries. Every entry is filled, which lets PerformAll and UndoAll dereference
// without a null test.
CurveSnapshots TakeCurves(DWSingerWrapper& wrapper, unsigned long mode) {
  CurveSnapshots curves;
  for (size_t row = 0; row < curves.size(); ++row) {
    curves[row] = std::make_unique<FrameParameterSave>(wrapper, FRAME_PARAM_ATTRIBUTE_TABLE[row].id, mode);
  }
  return curves;
}

// Old values are those in force; without a synthesizer there are none and a load changes nothing back.
std::array<std::unique_ptr<GlobalParameterChange>, 5> TakeGlobals(DWSingerWrapper& wrapper,
                                                                   const std::array<double, 5>& loaded) {
  std::array<std::unique_ptr<GlobalParameterChange>, 5> globals;
  const bool available = wrapper.IsGlobalParameterAvailable();
  // The ids double as indexes into both arrays, so they must run from 0 to 4 without a gap; an
  // entry left out would stay null and PerformGlobals would dereference it.
  for (int id = GLOBAL_TUNE; id <= GLOBAL_HUSKINESS; ++id) {
    const auto which = static_cast<DWGlobalParameterID>(id);
    const double loadedValue = loaded[static_cast<size_t>(id)];
    globals[static_cast<size_t>(id)] = std::make_unique<GlobalParameterChange>(
        wrapper, which, available ? wrapper.GetGlobalParameter(which) : loadedValue, loadedValue);
  }
  return globals;
}

// Stops at the first curve that fails. Curves already applied stay applied, so the caller has to
// treat false as a failed step as a whole.
bool PerformAll(const CurveSnapshots& curves) {
  for (const auto& curve : curves) {
    if (!curve->perform()) return false;
  }
  return true;
}

bool UndoAll(const CurveSnapshots& curves) {
  for (const auto& curve : curves) {
    if (!curve->undo()) return false;
  }
  return true;
}

// One loop serves both directions: `forward` applies the loaded values, otherwise the old ones
// come back. It stops at the first failure, as the curve loops do.
template <typename Globals>
bool PerformGlobals(const Globals& globals, bool forward) {
  for (const auto& global : globals) {
    if (!(forward ? global->perform() : global->undo())) return false;
  }
  return true;
}

}  // namespace

// Members are built in the order the class declares them, timing before curves, whatever the order
// written here.
BufferForParameterSaveAction::BufferForParameterSaveAction(DWSingerWrapper& wrapper, unsigned long timingMode,
                                                           unsigned long curveMode)
    : timing_(wrapper, timingMode), curves_(TakeCurves(wrapper, curveMode)) {}

// Mode 1 for both means that perform keeps the engine's own timing and empties the curves. The old
// tuning shift is read here, so the wrapper must still hold it when the buffer is built.
BufferForProjectLoadAction::BufferForProjectLoadAction(DWSingerWrapper& wrapper,
                                                       const std::array<double, 5>& loadedGlobals, double loadedShift)
    : timing_(wrapper, 1),
      curves_(TakeCurves(wrapper, 1)),
      globals_(TakeGlobals(wrapper, loadedGlobals)),
      tuning_(wrapper, wrapper.GetVocoderLogF0Shift(), loadedShift) {}

// As for a project load, timing and curves use mode 1 and the old shift is read at construction.
BufferForQPXLoadAction::BufferForQPXLoadAction(DWSingerWrapper& wrapper, const std::array<double, 5>& importedGlobals,
                                               const std::vector<double>& importedRatios, double importedShift)
    : timing_(wrapper, 1),
      curves_(TakeCurves(wrapper, 1)),
      globals_(TakeGlobals(wrapper, importedGlobals)),
      ratios_(wrapper, importedRatios),
      tuning_(wrapper, wrapper.GetVocoderLogF0Shift(), importedShift) {}

ParameterSaveActionBeforeScoreChange::ParameterSaveActionBeforeScoreChange(DWSingerWrapper& wrapper,
                                                                           BufferForParameterSaveAction::Ptr buffer)
    : wrapper_(wrapper), buffer_(std::move(buffer)) {}

bool ParameterSaveActionBeforeScoreChange::undo() {
  // A track without a usable voice has no analysis or timing to restore: only its stored curves come back.
  const auto sing = [this] {
    // The order matters: timing and curves belong to the analysis of the song handed over first.
    // The && chain stops at the first failure, so nothing is put back on a song the engine
    // refused.
    return wrapper_.SetScoreToDWSinger() && buffer_->timing_.undo() && UndoAll(buffer_->curves_);
  };
  const bool restored = wrapper_.IsVoiceLoaded() ? wrapper_.SingToTheCarriedEdits(sing) : UndoAll(buffer_->curves_);
  // The score's listeners hear of the step only when it succeeded; a refused one returns before
  // the change message.
  if (!restored) return wrapper_.RefuseStep();
  wrapper_.score_.sendChangeMessage();
  return true;
}

ParameterSaveActionAfterScoreChange::ParameterSaveActionAfterScoreChange(DWSingerWrapper& wrapper,
                                                                         BufferForParameterSaveAction::Ptr buffer)
    : wrapper_(wrapper), buffer_(std::move(buffer)) {}

// Runs on the first perform and again on every redo, each time from the same buffer, so the
// snapshot must stay unchanged between runs.
bool ParameterSaveActionAfterScoreChange::perform() {
  const auto sing = [this] {
    return wrapper_.SetScoreToDWSinger() && buffer_->timing_.perform() && PerformAll(buffer_->curves_);
  };
  // Without a usable voice there is no song to hand to the engine: the curves are carried over all the same.
  const bool carried = wrapper_.IsVoiceLoaded() ? wrapper_.SingToTheCarriedEdits(sing)
                                                : buffer_->timing_.perform() && PerformAll(buffer_->curves_);
  if (!carried) return wrapper_.RefuseStep();
  wrapper_.score_.sendChangeMessage();
  return true;
}

ParameterChangeActionBeforeProjectLoad::ParameterChangeActionBeforeProjectLoad(DWSingerWrapper& wrapper,
                                                                               BufferForProjectLoadAction::Ptr buffer)
    : wrapper_(wrapper), buffer_(std::move(buffer)) {}

// Returning true lets the rest of the undo go on, where false would report the whole step as
// failed.
bool ParameterChangeActionBeforeProjectLoad::undo() {
  // A track without a voice has no analysis to restore.
  if (!wrapper_.voice_information_.isValid()) return true;
  // The tests run left to right and stop at the first failure: song, tuning shift, globals,
  // timing, curves. SetVocoderLogF0Shift reports success as 0, the other calls as true, hence the
  // mixed tests.
  if (!wrapper_.SetScoreToDWSinger() || wrapper_.SetVocoderLogF0Shift(buffer_->tuning_.old_shift_) != 0 ||
      !PerformGlobals(buffer_->globals_, false) || !buffer_->timing_.undo() || !UndoAll(buffer_->curves_)) {
    return wrapper_.RefuseStep();
  }
  wrapper_.score_.sendChangeMessage();
  return true;
}

ParameterChangeActionAfterProjectLoad::ParameterChangeActionAfterProjectLoad(DWSingerWrapper& wrapper,
                                                                             BufferForProjectLoadAction::Ptr buffer)
    : wrapper_(wrapper), buffer_(std::move(buffer)) {}

bool ParameterChangeActionAfterProjectLoad::perform() {
  // The mirror of the before-action's undo, in the same order but with the loaded shift and
  // globals as the new values.
  if (!wrapper_.SetScoreToDWSinger() || wrapper_.SetVocoderLogF0Shift(buffer_->tuning_.new_shift_) != 0 ||
      !PerformGlobals(buffer_->globals_, true) || !buffer_->timing_.perform() || !PerformAll(buffer_->curves_)) {
    return wrapper_.RefuseStep();
  }
  wrapper_.score_.sendChangeMessage();
  return true;
}

ParameterChangeActionBeforeQPXLoad::ParameterChangeActionBeforeQPXLoad(DWSingerWrapper& wrapper,
                                                                       BufferForQPXLoadAction::Ptr buffer)
    : wrapper_(wrapper), buffer_(std::move(buffer)) {}

bool ParameterChangeActionBeforeQPXLoad::undo() {
  // The style ratios go back after the tuning shift and before the globals; otherwise the chain is
  // that of the project load.
  if (!wrapper_.SetScoreToDWSinger() || wrapper_.SetVocoderLogF0Shift(buffer_->tuning_.old_shift_) != 0 ||
      !buffer_->ratios_.undo() || !PerformGlobals(buffer_->globals_, false) || !buffer_->timing_.undo() ||
      !UndoAll(buffer_->curves_)) {
    return wrapper_.RefuseStep();
  }
  wrapper_.score_.sendChangeMessage();
  return true;
}

ParameterChangeActionAfterQPXLoad::ParameterChangeActionAfterQPXLoad(DWSingerWrapper& wrapper,
                                                                     BufferForQPXLoadAction::Ptr buffer)
    : wrapper_(wrapper), buffer_(std::move(buffer)) {}

bool ParameterChangeActionAfterQPXLoad::perform() {
  // Uses the same order as the undo above, so both directions set the values on a song that the
  // engine has already taken.
  if (!wrapper_.SetScoreToDWSinger() || wrapper_.SetVocoderLogF0Shift(buffer_->tuning_.new_shift_) != 0 ||
      !buffer_->ratios_.perform() || !PerformGlobals(buffer_->globals_, true) || !buffer_->timing_.perform() ||
      !PerformAll(buffer_->curves_)) {
    return wrapper_.RefuseStep();
  }
  wrapper_.score_.sendChangeMessage();
  return true;
}

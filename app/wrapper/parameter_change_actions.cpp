/*
 * Applies edits to a singer track's stored values and hands them to the synthesis engine through
 * the wrapper. An action captures what it needs to go back at construction, so it must be built
 * while the state to return to is still in force. The curve-stretch, timing, ratio and
 * global-value actions then feed their new or old values to one shared writer, so perform and undo
 * take the same path. juce::UndoManager clears its history when an undo returns false, which is
 * why ratios or global ids that do not apply count as success.
 */
#include "app/wrapper/parameter_change_actions.h"

#include <algorithm>

#include "app/document/singer_tags.h"
#include "app/document/song_limits.h"
#include "app/wrapper/dw_singer_wrapper.h"

namespace {

// Coarse ticks a curve may hold: one per 10 clock ticks up to the latest clock of a song.
constexpr std::uint64_t CURVE_LIMIT = MAX_SONG_CLOCK / 10 + 1;

// Copies `values` into `target` from `start` on, never past its end.
void Overwrite(std::vector<double>& target, std::uint64_t start, const std::vector<double>& values) {
  // Also keeps the unsigned subtraction below from wrapping. With 10 entries, start 8 and 5
  // values, 2 are copied and 3 dropped.
  if (start >= target.size()) return;
  const size_t count = std::min<size_t>(values.size(), target.size() - start);
  std::copy_n(values.begin(), count, target.begin() + static_cast<std::ptrdiff_t>(start));
}

}  // namespace

FrameParameterChange::FrameParameterChange(DWSingerWrapper& wrapper, std::uint64_t kind,
                                           const std::vector<double>& values, std::uint64_t start)
    : wrapper_(wrapper), kind_(kind), start_(start) {
  const std::vector<double>* curve = wrapper_.StoredCurve(kind_);
  if (curve == nullptr || start_ >= CURVE_LIMIT) return;
  // Values past the curve's end are kept, up to the latest clock of a song: perform() lengthens the curve with
  // "nothing drawn" for them, and undo takes that length back.
  drawn_size_ = curve->size();
  // The start was checked against the limit above, so the difference is at least 1. A start 3
  // ticks before the limit keeps the first 3 of 10 values.
  const size_t count = static_cast<size_t>(std::min<std::uint64_t>(values.size(), CURVE_LIMIT - start_));
  new_values_.assign(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(count));
  for (size_t i = 0; i < count; ++i) {
    const std::uint64_t at = start_ + i;
    // With a curve of 100 entries, start 98 and 4 values, this saves entries 98 and 99 and then
    // two unset markers; perform() lengthens the curve to 102 and undo() cuts it back to 100.
    old_values_.push_back(at < curve->size() ? (*curve)[static_cast<size_t>(at)] : DW_DONT_OVERWRITE);
  }
}

bool FrameParameterChange::perform() { return Write(new_values_); }

bool FrameParameterChange::undo() {
  if (!Write(old_values_)) return false;
  std::vector<double>* curve = wrapper_.StoredCurve(kind_);
  // Trimmed only after Write succeeded, which also proves that the curve exists. The entries cut
  // here lie past the length the curve had at construction.
  if (curve->size() > drawn_size_) curve->resize(drawn_size_);
  return true;
}

bool FrameParameterChange::Write(const std::vector<double>& values) {
  std::vector<double>* curve = wrapper_.StoredCurve(kind_);
  if (curve == nullptr) return false;
  // Copied before the resize, so that a refusal brings back the old length as well as the old
  // values.
  const std::vector<double> kept = *curve;
  // A change without values must not lengthen the curve, even when its start lies past the end.
  // With 5 entries, start 8 and 3 values the curve grows to 11, and entries 5 to 7 stay unset.
  if (!values.empty() && curve->size() < start_ + values.size()) {
    curve->resize(static_cast<size_t>(start_ + values.size()), DW_DONT_OVERWRITE);
  }
  Overwrite(*curve, start_, values);
  if (wrapper_.SetFrameParameterToDWSinger(kind_)) return true;
  // The engine did not take the curve: the stored one stays as it was, and goes back to the engine.
  *curve = kept;
  // The result is ignored: the edit has failed whatever the engine says to the restored curve.
  wrapper_.SetFrameParameterToDWSinger(kind_);
  return false;
}

FrameParameterSave::FrameParameterSave(DWSingerWrapper& wrapper, std::uint64_t kind, std::uint64_t mode)
    : wrapper_(wrapper), kind_(kind), mode_(mode) {
  // A kind without a stored curve leaves the snapshot empty; perform and undo then stop at their
  // own null check.
  if (const std::vector<double>* curve = wrapper_.StoredCurve(kind_)) snapshot_ = *curve;
}

bool FrameParameterSave::perform() {
  std::vector<double>* curve = wrapper_.StoredCurve(kind_);
  if (curve == nullptr) return false;
  if (mode_ == 0) *curve = snapshot_;
  if (mode_ == 1) curve->clear();
  // The curve goes to the engine in every mode, also when the mode left it untouched.
  return wrapper_.SetFrameParameterToDWSinger(kind_);
}

bool FrameParameterSave::undo() {
  std::vector<double>* curve = wrapper_.StoredCurve(kind_);
  if (curve == nullptr) return false;
  if (mode_ == 0 || mode_ == 1) *curve = snapshot_;
  return wrapper_.SetFrameParameterToDWSinger(kind_);
}

DurationParameterChange::DurationParameterChange(DWSingerWrapper& wrapper, const std::vector<double>& values,
                                                 std::uint64_t start, bool withCurveSnapshots)
    : wrapper_(wrapper), start_(start), with_curve_snapshots_(withCurveSnapshots) {
  if (with_curve_snapshots_) {
    for (const FrameParamAttribute& kind : FRAME_PARAM_ATTRIBUTE_TABLE) {
      // Mode 0 makes perform and undo alike: both put back the curve as it is now, whatever the
      // timing change does to it.
      curve_snapshots_.push_back(std::make_unique<FrameParameterSave>(wrapper_, kind.id, 0));
    }
  }
  std::vector<double> timing;
  wrapper_.GetElapsedTimeParameter(timing, false);
  // Both value lists stay empty here, so Write sends the timing in force back unaltered.
  if (start_ >= timing.size()) return;
  // As long as `values`, so entries past the timing's end hold 0.0; Overwrite drops them while the
  // timing keeps its length.
  old_values_.assign(values.size(), 0.0);
  const size_t count = std::min<size_t>(values.size(), timing.size() - start_);
  std::copy_n(timing.begin() + static_cast<std::ptrdiff_t>(start_), count, old_values_.begin());
  new_values_ = values;
}

bool DurationParameterChange::perform() { return Write(new_values_, true); }
bool DurationParameterChange::undo() { return Write(old_values_, false); }

bool DurationParameterChange::Write(const std::vector<double>& values, bool forward) {
  std::vector<double> timing;
  // Read afresh on each call: entries outside the stretch keep what they hold now, not what they
  // held at construction.
  wrapper_.GetElapsedTimeParameter(timing, false);
  const std::vector<double> kept = timing;
  Overwrite(timing, start_, values);
  if (!wrapper_.SetElapsedTimeParameterToDWSinger(timing)) {
    // The engine did not take the timing: the one in force before goes back.
    wrapper_.SetElapsedTimeParameterToDWSinger(kept);
    return false;
  }
  // The curves follow only once the engine has accepted the timing; a refused timing leaves them
  // alone.
  for (const auto& snapshot : curve_snapshots_) {
    if (!(forward ? snapshot->perform() : snapshot->undo())) return false;
  }
  return true;
}

GlobalInterpolationRatioChange::GlobalInterpolationRatioChange(DWSingerWrapper& wrapper,
                                                               const std::vector<double>& ratios)
    : wrapper_(wrapper), new_ratios_(ratios) {
  wrapper_.GetGlobalInterpolationRatio(old_ratios_);
}

bool GlobalInterpolationRatioChange::perform() { return Apply(new_ratios_); }
bool GlobalInterpolationRatioChange::undo() { return Apply(old_ratios_); }

bool GlobalInterpolationRatioChange::Apply(const std::vector<double>& ratios) {
  if (ratios.empty()) return true;
  juce::ValueTree styles = wrapper_.voice_information_.getChildWithName(TAG_EMOTION_LIST);
  // Ratios laid out for another voice are not applied.
  if (static_cast<size_t>(styles.getNumChildren()) != ratios.size()) return true;
  // The engine is asked first, so refused ratios never reach the voice record.
  if (wrapper_.singer_.SetGlobalInterpolationRatio(ratios, false) != 0) return false;
  for (int i = 0; i < styles.getNumChildren(); ++i) {
    // A juce::ValueTree is a handle to shared data, so this edits the wrapper's own record. No
    // undo manager is passed because this action is itself the undo step.
    styles.getChild(i).setProperty(ATTRIBUTE_RATIO, ratios[static_cast<size_t>(i)], nullptr);
  }
  wrapper_.voice_listeners_.call([this](DWSingerWrapper::VoiceListener& listener) {
    listener.GlobalInterpolationRatioChanged(wrapper_.GetGlobalInterpolationRatio());
  });
  return true;
}

GlobalParameterChange::GlobalParameterChange(DWSingerWrapper& wrapper, DWGlobalParameterID id, double oldValue,
                                             double newValue)
    : wrapper_(wrapper), id_(id), old_value_(oldValue), new_value_(newValue) {}

bool GlobalParameterChange::perform() { return Apply(new_value_); }
bool GlobalParameterChange::undo() { return Apply(old_value_); }

bool GlobalParameterChange::Apply(double value) {
  // The id indexes the attribute table below, so it must be within range before it is used.
  if (id_ < GLOBAL_TUNE || id_ > GLOBAL_HUSKINESS) return true;
  if (wrapper_.SetGlobalParameter(id_, value) != 0) return false;
  wrapper_.global_parameters_.setProperty(global_param_attributes[id_], value, nullptr);
  return true;
}

VoiceChange::VoiceChange(DWSingerWrapper& wrapper, const juce::ValueTree& voice)
    : wrapper_(wrapper), old_voice_(wrapper.voice_information_.createCopy()), new_voice_(voice.createCopy()) {}

bool VoiceChange::perform() {
  // Read before SetVoice and set again afterwards, so the new voice does not decide the shift.
  const double shift = wrapper_.GetVocoderLogF0Shift();
  // The track gets its own copy: later edits to its voice record, such as new style ratios, must
  // not alter what a redo brings back.
  if (!wrapper_.SetVoice(new_voice_.createCopy())) return false;
  return wrapper_.SetVocoderLogF0Shift(shift) == 0;
}

bool VoiceChange::undo() {
  const double shift = wrapper_.GetVocoderLogF0Shift();
  // The track had no voice when the action was built. Removing the voice counts as done whatever
  // SetVoice returns, and no shift is set again.
  if (!old_voice_.isValid()) {
    wrapper_.SetVoice(juce::ValueTree());
    return true;
  }
  if (!wrapper_.SetVoice(old_voice_.createCopy())) return false;
  return wrapper_.SetVocoderLogF0Shift(shift) == 0;
}

VocoderLogF0ShiftChange::VocoderLogF0ShiftChange(DWSingerWrapper& wrapper, double oldShift, double newShift)
    : wrapper_(wrapper), old_shift_(oldShift), new_shift_(newShift) {}

bool VocoderLogF0ShiftChange::perform() { return wrapper_.SetVocoderLogF0Shift(new_shift_) == 0; }
bool VocoderLogF0ShiftChange::undo() { return wrapper_.SetVocoderLogF0Shift(old_shift_) == 0; }

/*
 * Keeps a track's curves, timings, ratios, global parameters and marks in memory and makes edits
 * to them undoable. An edit is logged first, then may be refused by name or for bad arguments, and
 * after that opens a named transaction on the shared undo manager and performs its actions.
 * Curves, timings, ratios and the pitch shift are swapped as whole states, whereas marks and
 * global parameters pass the undo manager to the event tracks and the value tree. Reads of curves
 * and timings are logged as well, and may first fit the user data to its expected size.
 */
#include "tests/support/dw_fake_track.h"

#include <algorithm>

#include "app/document/singer_tags.h"
#include "app/wrapper/edit_names.h"
#include "app/wrapper/singer_parameter_formatter.h"

namespace {

// An undoable step that swaps in one state and back.
class SwapAction : public juce::UndoableAction {
 public:
  // Both functions must set a complete state rather than apply a difference, since redo calls
  // perform again after an undo.
  SwapAction(std::function<void()> perform, std::function<void()> undo)
      : perform_(std::move(perform)), undo_(std::move(undo)) {}
  bool perform() override {
    perform_();
    return true;
  }
  bool undo() override {
    undo_();
    return true;
  }

 private:
  std::function<void()> perform_;
  std::function<void()> undo_;
};

// The clocks of marks, as logged for the calls that take several.
std::vector<double> Clocks(const std::vector<juce::ValueTree>& marks) {
  // Keeps the order of the marks, and holds doubles because that is what a logged call stores.
  std::vector<double> clocks;
  for (const juce::ValueTree& mark : marks) clocks.push_back(ClockOf(mark));
  return clocks;
}

}  // namespace

FakeTrack::FakeTrack() {
  // The null undo manager keeps these starting values out of the undo history.
  for (const juce::Identifier& property : global_param_attributes)
    global_parameters_.setProperty(property, 0.0, nullptr);
}

// A kind counts as user-editable when it has an edit name.
bool FakeTrack::IsUserKind(std::size_t kind) const { return !GetCurveEditName(kind).isEmpty(); }

bool FakeTrack::Accept(Call call) {
  // Looked up before the call is moved into the log, which would empty its name. A refused call is
  // logged all the same.
  const bool refused = refused_.count(call.name) != 0;
  calls_.push_back(std::move(call));
  return !refused;
}

std::vector<FakeTrack::Call> FakeTrack::CallsNamed(const std::string& name) const {
  std::vector<Call> found;
  std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(found), [&](const Call& c) { return c.name == name; });
  return found;
}

void FakeTrack::GetFrameParameterInCoarseTicks(std::size_t kind, std::vector<double>& out, bool generated, int first,
                                               int count, bool wait) {
  calls_.push_back({generated ? "GetGenerated" : "GetUser", kind, first, {}, count, wait});
  out.clear();
  // A count of -1 is the one negative value let through; it means an open-ended read. Other bad
  // ranges leave the output empty.
  if (first < 0 || count == 0 || count < -1) return;
  if (generated) {
    if (generated_empty_) return;
    const std::vector<double>& curve = generated_curves_[kind];
    if (count == -1) {
      const TempoTrack& tempo = *score_.tempo_track_;
      // An open-ended read of a generated curve covers 2.5 seconds from first. Coarse ticks are 10
      // ticks wide, hence the factor and the division: if 2.5 seconds span 2400 ticks, first 100
      // starts at tick 1000, ends at 3400, and count becomes 340 - 100 = 240.
      count = tempo.SecondsToTicks(tempo.TicksToSeconds(10 * first) + 2.5) / 10 - first;
    }
    const auto begin = static_cast<std::size_t>(std::min<std::int64_t>(first, curve.size()));
    // The sum is formed in 64 bits so that a large count cannot overflow int. Both ends are
    // clamped to the curve, so a start past its end gives an empty result.
    const auto end = static_cast<std::size_t>(std::min<std::int64_t>(std::int64_t{first} + count, curve.size()));
    out.assign(curve.begin() + begin, curve.begin() + end);
    return;
  }
  if (!IsUserKind(kind)) return;
  std::vector<double>& curve = user_curves_[kind];
  // Reading fits the stored user curve to the data size, filling new places with the marker for
  // untouched values. The copy below relies on this length.
  curve.resize(static_cast<std::size_t>(data_size_), DW_DONT_OVERWRITE);
  if (first >= data_size_) return;
  // With a data size of 100 and first 90, a count of 20 gives 10 values, and -1 gives the same 10.
  const int taken = count == -1 ? data_size_ - first : std::min(count, data_size_ - first);
  out.assign(curve.begin() + first, curve.begin() + first + taken);
}

double FakeTrack::GetFrameParameterValue(std::size_t kind, bool generated, int tick) {
  if (tick < 0 || (generated && generated_empty_)) return DW_NO_VALUE;
  const std::vector<double>& curve = generated ? generated_curves_[kind] : user_curves_[kind];
  // Unlike the range read, this neither logs nor resizes; a position the curve does not reach has
  // no value.
  return static_cast<std::size_t>(tick) < curve.size() ? curve[static_cast<std::size_t>(tick)] : DW_NO_VALUE;
}

void FakeTrack::WriteCurve(std::size_t kind, const std::vector<double>& values, int first) {
  // The undo manager takes ownership of the action and performs it at once, within the transaction
  // the caller has begun.
  undo_manager_.perform(MakeCurveAction(kind, values, first));
}

juce::UndoableAction* FakeTrack::MakeCurveAction(std::size_t kind, const std::vector<double>& values, int first) {
  // Whole copies are taken, so undo restores the old length along with the old values. They are
  // taken now, which means the action has to be performed before the curve changes again.
  std::vector<double> before = user_curves_[kind];
  std::vector<double> after = before;
  // The curve grows if needed but never shrinks. Writing 2 values at 5 into a curve of 3 makes it
  // 7 long, with the marker in places 3 and 4.
  after.resize(std::max(after.size(), static_cast<std::size_t>(first) + values.size()), DW_DONT_OVERWRITE);
  std::copy(values.begin(), values.end(), after.begin() + first);
  return new SwapAction([this, kind, after] { user_curves_[kind] = after; },
                        [this, kind, before] { user_curves_[kind] = before; });
}

bool FakeTrack::ChangeFrameParameterInCoarseTicks(std::size_t kind, const std::vector<double>& values, int first) {
  if (!Accept({"ChangeFrameParameterInCoarseTicks", kind, first, values})) return false;
  if (!IsUserKind(kind) || first < 0) return false;
  undo_manager_.beginNewTransaction("Change " + GetCurveEditName(kind));
  WriteCurve(kind, values, first);
  return true;
}

bool FakeTrack::ChangeFrameVibratoParameterInCoarseTicks(std::size_t kind1, const std::vector<double>& values1,
                                                         int first1, std::size_t kind2,
                                                         const std::vector<double>& values2, int first2) {
  if (!Accept({"ChangeFrameVibratoParameterInCoarseTicks", kind1, first1, values1})) return false;
  // Accept has just appended this call, so back() is its entry; the second curve's values join the
  // first's there.
  calls_.back().values.insert(calls_.back().values.end(), values2.begin(), values2.end());
  // Both halves are checked before either is written, so a bad second half cannot leave the first
  // one changed.
  if (!IsUserKind(kind1) || !IsUserKind(kind2) || first1 < 0 || first2 < 0) return false;
  undo_manager_.beginNewTransaction("Change Vibrato");
  WriteCurve(kind1, values1, first1);
  // Shares the transaction with the first write, so one undo reverts both. If the two kinds are
  // equal, its snapshot already holds the first write.
  WriteCurve(kind2, values2, first2);
  return true;
}

void FakeTrack::GetElapsedTimeParameter(std::vector<double>& out, bool reference) {
  calls_.push_back({reference ? "GetGeneratedTiming" : "GetUserTiming", 0, 0, {}});
  if (reference) {
    out = generated_times_;
    return;
  }
  // User times start as a copy of the generated ones, and start over whenever the number of
  // generated times differs.
  if (user_times_.size() != generated_times_.size()) user_times_ = generated_times_;
  out = user_times_;
}

bool FakeTrack::ChangeElapsedTimeParameter(const std::vector<double>& values, std::size_t first) {
  if (!Accept({"ChangeElapsedTimeParameter", 0, static_cast<int>(first), values})) return false;
  if (user_times_.size() != generated_times_.size()) user_times_ = generated_times_;
  // Timings cannot grow: with 10 times, 3 values at 8 would end at 11 and are rejected.
  if (first + values.size() > user_times_.size()) return false;
  std::vector<double> before = user_times_;
  std::vector<double> after = before;
  std::copy(values.begin(), values.end(), after.begin() + static_cast<std::ptrdiff_t>(first));
  undo_manager_.beginNewTransaction("Change Timing");
  return undo_manager_.perform(
      new SwapAction([this, after] { user_times_ = after; }, [this, before] { user_times_ = before; }));
}

void FakeTrack::AddListenerToGlobalParameterTree(juce::ValueTree::Listener* listener) {
  global_parameters_.addListener(listener);
}

void FakeTrack::RemoveListenerToGlobalParameterTree(juce::ValueTree::Listener* listener) {
  global_parameters_.removeListener(listener);
}

void FakeTrack::ChangeGlobalInterpolationRatio(const std::vector<double>& ratios) {
  if (!Accept({"ChangeGlobalInterpolationRatio", 0, 0, ratios})) return;
  const std::vector<double> before = ratios_;
  undo_manager_.beginNewTransaction("Change Emotion Parameters");
  undo_manager_.perform(new SwapAction([this, ratios] { ratios_ = ratios; }, [this, before] { ratios_ = before; }));
}

void FakeTrack::ChangeGlobalParameter(DWGlobalParameterID id, double value) {
  if (!Accept({"ChangeGlobalParameter", static_cast<std::size_t>(id), 0, {value}})) return;
  // The id indexes the attribute and text tables below, so it is checked before either is used.
  if (id < 0 || id > GLOBAL_HUSKINESS) return;
  undo_manager_.beginNewTransaction(juce::String("Change ") + global_param_text_list[id]);
  // Going through the tree notifies its listeners of the change, and again when it is undone.
  global_parameters_.setProperty(global_param_attributes[id], value, &undo_manager_);
}

double FakeTrack::GetGlobalParameter(DWGlobalParameterID id) const {
  if (id < 0 || id > GLOBAL_HUSKINESS) return 0.0;
  return global_parameters_.getProperty(global_param_attributes[id]);
}

void FakeTrack::ChangeVocoderLogF0Shift(double shift) {
  if (!Accept({"ChangeVocoderLogF0Shift", 0, 0, {shift}})) return;
  const double before = log_f0_shift_;
  undo_manager_.beginNewTransaction("Change Tuning Pitch");
  undo_manager_.perform(
      new SwapAction([this, shift] { log_f0_shift_ = shift; }, [this, before] { log_f0_shift_ = before; }));
}

EventTrack* FakeTrack::TrackOfMark(const juce::Identifier& type) {
  // Marks are routed by their tag type; a type without a track gives null, which the callers turn
  // into a false result.
  if (type == TAG_SOUND) return score_.tempo_track_;
  if (type == TAG_TIME) return score_.time_signature_track_;
  if (type == TAG_KEY) return score_.key_track_;
  if (type == TAG_DYNAMICS) return &score_.dynamics_track_;
  return nullptr;
}

bool FakeTrack::Transaction(const juce::String& name, const std::function<bool()>& edit) {
  // Begun before the edit runs, so that everything the edit does forms one undo step.
  undo_manager_.beginNewTransaction(name);
  return edit();
}

bool FakeTrack::AddMark(const juce::ValueTree& mark, bool doremi) {
  if (!Accept({"AddMark", 0, ClockOf(mark), {}, 0, doremi})) return false;
  EventTrack* track = TrackOfMark(mark.getType());
  return track != nullptr &&
         Transaction("Add " + GetMusicalMarkName(mark.getType()), [&] { return track->AddEvent(mark, &undo_manager_); });
}

bool FakeTrack::AddMarks(const std::vector<juce::ValueTree>& marks, bool doremi) {
  if (!Accept({"AddMarks", 0, 0, Clocks(marks), 0, doremi})) return false;
  return Transaction("Add Mark", [&] {
    bool all = true;
    for (const juce::ValueTree& mark : marks) {
      EventTrack* track = TrackOfMark(mark.getType());
      // AddEvent stands before all in the condition, so an earlier failure does not stop later
      // marks. If the second of three has no track, the first and third are still tried and the
      // answer is false.
      all = track != nullptr && track->AddEvent(mark, &undo_manager_) && all;
    }
    return all;
  });
}

bool FakeTrack::ChangeMark(int index, const juce::ValueTree& mark, bool doremi) {
  if (!Accept({"ChangeMark", 0, index, {}, 0, doremi})) return false;
  EventTrack* track = TrackOfMark(mark.getType());
  if (track == nullptr) return false;
  // An unchanged mark succeeds without opening a transaction, though the call has been logged.
  if (track->CreateCopyOfEvent(index).isEquivalentTo(mark)) return true;
  return Transaction("Change " + GetMusicalMarkName(mark.getType()),
                     [&] { return track->ChangeEvent(index, mark, &undo_manager_); });
}

bool FakeTrack::ChangeMarks(const std::vector<int>& indices, const std::vector<juce::ValueTree>& marks, bool doremi) {
  if (!Accept({"ChangeMarks", 0, 0, Clocks(marks), 0, doremi})) return false;
  // The empty case must be ruled out before front() is read below.
  if (indices.empty() || indices.size() != marks.size()) return false;
  const juce::Identifier type = marks.front().getType();
  // One track takes the whole batch, so marks of mixed types are turned down before anything
  // changes.
  if (std::any_of(marks.begin(), marks.end(), [&](const juce::ValueTree& m) { return !m.hasType(type); })) return false;
  EventTrack* track = TrackOfMark(type);
  return track != nullptr &&
         Transaction("Change Mark", [&] { return track->ChangeEvents(indices, marks, &undo_manager_); });
}

bool FakeTrack::DeleteMark(int index, const juce::Identifier& type, bool doremi) {
  if (!Accept({"DeleteMark", 0, index, {}, 0, doremi})) return false;
  // Shares the removal helper rather than calling DeleteMarks, which would log a second call.
  return RemoveMarks({index}, type);
}

bool FakeTrack::DeleteMarks(const std::vector<int>& indices, const juce::Identifier& type, bool doremi) {
  const std::vector<double> logged(indices.begin(), indices.end());
  if (!Accept({"DeleteMarks", 0, indices.empty() ? -1 : indices.front(), logged, 0, doremi})) return false;
  return RemoveMarks(indices, type);
}

bool FakeTrack::RemoveMarks(const std::vector<int>& indices, const juce::Identifier& type) {
  EventTrack* track = TrackOfMark(type);
  if (track == nullptr) return false;
  std::vector<int> order = indices;
  // Removing from the highest index down keeps the remaining indices valid: for {1, 3}, taking 1
  // first would move the event at 3 to 2.
  std::sort(order.begin(), order.end(), std::greater<>());
  return Transaction("Delete " + GetMusicalMarkName(type), [&] {
    bool all = true;
    // The removal comes before all in the condition, so the other indices are still tried after
    // one fails.
    for (int index : order) all = track->RemoveEvent(index, &undo_manager_) && all;
    return all;
  });
}

/*
 * Keeps a song's tempo marks and turns them into a two-way map between ticks and seconds. Each
 * edit drops the cached map under lock_, and the next conversion rebuilds it from events_ and
 * searches it by bisection. Given an undo manager, the edit is wrapped in a LockedEdit, which
 * records the tree changes in an undo manager of its own, so undo and redo take the same lock. The
 * tree callbacks drop the cache as well, which covers changes that reach events_ by another route.
 */
#include "app/document/tempo_track.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>

#include "app/document/singer_tags.h"

namespace {

constexpr double SECONDS_PER_TICK_AT_ONE_BPM = 0.0625;  // 60 s / 960 ticks per quarter note
// The reciprocal of the constant above; the two must change together or ticks no longer survive a
// round trip through seconds.
constexpr double TICKS_PER_SECOND_AT_ONE_BPM = 16.0;
constexpr double DEFAULT_TEMPO = 120.0;

// Clamps before the cast, because converting a double outside the int range is undefined
// behaviour.
int SaturateToInt(double value) {
  if (value >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

TempoTrack::TempoTrack() : MarkTrack(TAG_TEMPO) {
  // Runs before the listener is attached, so the first fill triggers no callbacks. Virtual calls
  // made from here already reach TempoTrack's overrides, which they would not from the base
  // constructor.
  Clear(nullptr);
  events_.addListener(this);
}

TempoTrack::~TempoTrack() { events_.removeListener(this); }

juce::ValueTree TempoTrack::CreateTempoMark(int clock, double tempo) {
  juce::ValueTree mark(TAG_SOUND);
  mark.setProperty(ATTRIBUTE_CLOCK, std::max(clock, 0), nullptr);
  mark.setProperty(ATTRIBUTE_TEMPO, tempo, nullptr);
  return mark;
}

bool TempoTrack::IsValidEvent(const juce::ValueTree& event) const {
  if (!HasExactly(event, TAG_SOUND, {ATTRIBUTE_CLOCK, ATTRIBUTE_TEMPO})) return false;
  const juce::var& tempo = event[ATTRIBUTE_TEMPO];
  if (!event[ATTRIBUTE_CLOCK].isInt() || !tempo.isDouble()) return false;
  // A tempo of 0, a negative or a non-finite one stops or reverses time.
  const double value = tempo;
  return std::isfinite(value) && value > 0.0;
}

void TempoTrack::Clear(juce::UndoManager* um) {
  Edit(um, [this](juce::UndoManager* steps) {
    MarkTrack::Clear(steps);
    return true;
  });
}

bool TempoTrack::ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) {
  MarkEdited();
  // The qualified MarkTrack call in the lambda matters: an unqualified one would dispatch back to
  // this override and recurse.
  return Edit(um, [&](juce::UndoManager* steps) { return MarkTrack::ChangeEvent(index, event, steps); });
}

bool TempoTrack::ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                              juce::UndoManager* um) {
  MarkEdited();
  return Edit(um, [&](juce::UndoManager* steps) { return MarkTrack::ChangeEvents(indices, events, steps); });
}

bool TempoTrack::AddEvent(const juce::ValueTree& event, juce::UndoManager* um) {
  MarkEdited();
  return Edit(um, [&](juce::UndoManager* steps) { return MarkTrack::AddEvent(event, steps); });
}

bool TempoTrack::RemoveEvent(int index, juce::UndoManager* um) {
  MarkEdited();
  return Edit(um, [&](juce::UndoManager* steps) { return MarkTrack::RemoveEvent(index, steps); });
}

// One edit as a single undoable step whose first run, undo and redo each change the tree under the track's
// lock, so a conversion on another thread never reads the tree half-way through any of them.
class TempoTrack::LockedEdit : public juce::UndoableAction {
 public:
  LockedEdit(TempoTrack& track, const std::function<bool(juce::UndoManager*)>& edit, bool& result)
      : track_(track), edit_(edit), result_(result) {}

  bool perform() override {
    const juce::ScopedLock lock(track_.lock_);
    track_.DropCache();
    if (edit_) {
      result_ = edit_(&steps_);
      edit_ = nullptr;  // the caller's arguments live only as long as the first run
      // False when the edit changed nothing, so the outer undo manager does not record an empty
      // step.
      return steps_.canUndo();
    }
    return steps_.redo();
  }

  bool undo() override {
    const juce::ScopedLock lock(track_.lock_);
    track_.DropCache();
    // steps_ never starts a second transaction during the edit, so one undo takes back all of its
    // tree changes together.
    return steps_.undo();
  }

 private:
  TempoTrack& track_;
  std::function<bool(juce::UndoManager*)> edit_;
  bool& result_;             // read by Edit right after the first run only
  juce::UndoManager steps_;  // the tree changes of the edit
};

bool TempoTrack::Edit(juce::UndoManager* um, const std::function<bool(juce::UndoManager*)>& edit) {
  if (um == nullptr) {
    const juce::ScopedLock lock(lock_);
    DropCache();
    return edit(nullptr);
  }
  // Stays false if the undo manager does not run the action.
  bool result = false;
  um->perform(new LockedEdit(*this, edit, result));
  return result;
}

juce::ValueTree TempoTrack::CreateDefaultMark() const { return CreateTempoMark(0, DEFAULT_TEMPO); }

void TempoTrack::GetTempo(int clock, double& tempo) const {
  const int index = IndexInForceAt(clock);
  tempo = index < 0 ? DEFAULT_TEMPO : static_cast<double>(events_.getChild(index)[ATTRIBUTE_TEMPO]);
}

double TempoTrack::TicksToSeconds(int ticks) const {
  const juce::ScopedLock lock(lock_);
  // Must come before the guard below: it locks the same mutex, and std::mutex is not recursive.
  BuildCacheIfEmpty();
  if (ticks <= 0) return 0.0;

  const std::lock_guard<std::mutex> guard(tempo_info_.mutex_);
  const std::vector<int>& clocks = tempo_info_.clocks_;
  if (clocks.empty() || ticks < clocks.front()) return ticks * SECONDS_PER_TICK_AT_ONE_BPM / DEFAULT_TEMPO;
  // The last mark at or before the tick. The check above ensures there is one, so the index cannot
  // drop below 0.
  const auto at = static_cast<size_t>(std::upper_bound(clocks.begin(), clocks.end(), ticks) - clocks.begin() - 1);
  const double tempo = tempo_info_.tempos_[at];
  const double start = tempo_info_.start_seconds_[at];
  if (tempo == 0.0) return start;
  // With marks of 120 at clock 0 and 60 at clock 1920, the second starts at 1.0 s, so tick 2880
  // gives 1.0 + 960 * 0.0625 / 60 = 2.0 s.
  return start + (static_cast<double>(ticks) - clocks[at]) * SECONDS_PER_TICK_AT_ONE_BPM / tempo;
}

int TempoTrack::SecondsToTicks(double seconds) const {
  const juce::ScopedLock lock(lock_);
  BuildCacheIfEmpty();
  // Written as a negation so that NaN also returns 0; a plain <= 0.0 test would let it through.
  if (!(seconds > 0.0)) return 0;

  const std::lock_guard<std::mutex> guard(tempo_info_.mutex_);
  const std::vector<double>& starts = tempo_info_.start_seconds_;
  if (starts.empty() || seconds < starts.front()) {
    return SaturateToInt(std::round(seconds * DEFAULT_TEMPO * TICKS_PER_SECOND_AT_ONE_BPM));
  }
  const auto at = static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), seconds) - starts.begin() - 1);
  const double offset = std::round((seconds - starts[at]) * tempo_info_.tempos_[at] * TICKS_PER_SECOND_AT_ONE_BPM);
  return SaturateToInt(tempo_info_.clocks_[at] + offset);
}

void TempoTrack::DropCache() { tempo_info_.Clear(); }

void TempoTrack::BuildCacheIfEmpty() const {
  bool empty = false;
  {
    const std::lock_guard<std::mutex> guard(tempo_info_.mutex_);
    empty = tempo_info_.tempos_.empty();
  }
  if (empty) tempo_info_.Initialize(events_);
}

void TempoTrack::valueTreePropertyChanged(juce::ValueTree&, const juce::Identifier&) {
  // When an edit causes the callback, this thread already holds lock_; juce::CriticalSection is
  // re-entrant, so locking again does not deadlock.
  const juce::ScopedLock lock(lock_);
  DropCache();
}

void TempoTrack::valueTreeChildAdded(juce::ValueTree&, juce::ValueTree&) {
  const juce::ScopedLock lock(lock_);
  DropCache();
}

void TempoTrack::valueTreeChildRemoved(juce::ValueTree&, juce::ValueTree&, int) {
  const juce::ScopedLock lock(lock_);
  DropCache();
}

void TempoTrack::valueTreeChildOrderChanged(juce::ValueTree&, int, int) {
  const juce::ScopedLock lock(lock_);
  DropCache();
}

// Uses GetTempo, so it is bound to the message thread as well.
double MoveSecondsBetweenTempoMaps(const TempoTrack& from, const TempoTrack& to, double seconds) {
  const int ticks = from.SecondsToTicks(seconds);
  const double fromStart = from.TicksToSeconds(ticks);
  const double toStart = to.TicksToSeconds(ticks);
  double fromTempo = 0.0;
  double toTempo = 0.0;
  from.GetTempo(ticks, fromTempo);
  to.GetTempo(ticks, toTempo);
  if (fromStart == toStart && fromTempo == toTempo) return seconds;
  // The part of a tick the rounding left over, played at the tempo in force there.
  const double rest = seconds - fromStart;
  // The rest can be negative, since ticks round to the nearest. From 120 to 60, 1.0003 s rounds to
  // tick 1921, about 0.00022 s too late; doubling that rest and adding it to 2.00104 s gives
  // 2.0006 s.
  return toTempo > 0.0 ? toStart + rest * fromTempo / toTempo : toStart;
}

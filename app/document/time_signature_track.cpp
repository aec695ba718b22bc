#include "app/document/time_signature_track.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "app/document/singer_tags.h"

namespace {

constexpr int TICKS_PER_WHOLE_NOTE = 3840;
constexpr unsigned long DEFAULT_BEATS = 4;

// The measure length in whole ticks. Marks are laid on measure starts with it, so the measure arithmetic uses
// the same length: with an exact fraction a mark under a beat type that does not divide 3840 would fall into
// the measure before its own.
int64_t MeasureLength(const juce::ValueTree& mark) {
  return static_cast<int64_t>(static_cast<int>(mark[ATTRIBUTE_BEATS])) * TICKS_PER_WHOLE_NOTE /
         static_cast<int>(mark[ATTRIBUTE_BEAT_TYPE]);
}

void SetClock(juce::ValueTree mark, int64_t clock, juce::UndoManager* um) {
  const int value = static_cast<int>(clock);
  if (ClockOf(mark) != value) mark.setProperty(ATTRIBUTE_CLOCK, value, um);
}

// The clock of each mark when each stands at the start of its measure; the first mark stands at 0.
std::vector<int64_t> MeasureStarts(const std::vector<juce::ValueTree>& marks, const std::vector<int>& measures) {
  std::vector<int64_t> clocks;
  int64_t clock = 0;
  for (size_t i = 0; i < marks.size(); ++i) {
    clocks.push_back(clock);
    const int64_t step = i + 1 < marks.size() ? static_cast<int64_t>(measures[i + 1]) - measures[i] : 0;
    if (step >= 1) clock += MeasureLength(marks[i]) * step;
  }
  return clocks;
}

// Measures from clock 0 to `clock` over marks starting at `starts`.
double MeasureIndexOver(const std::vector<juce::ValueTree>& marks, const std::vector<int64_t>& starts, int clock) {
  double measures = 0.0;
  for (size_t i = 0; i < marks.size(); ++i) {
    const double length = static_cast<double>(MeasureLength(marks[i]));
    if (i + 1 == marks.size() || starts[i + 1] >= clock) return measures + (clock - starts[i]) / length;
    measures += (starts[i + 1] - starts[i]) / length;
  }
  return 0.0;
}

int WholeMeasure(double index) { return static_cast<int>(std::floor(index)); }

// The marks as an edit lays them out before any of it reaches the value tree, so an edit that cannot be placed
// is refused whole. `added` marks came in with the edit; the others are the track's own elements.
struct Layout {
  std::vector<juce::ValueTree> marks;
  std::vector<int> measures;  // whole measure of each mark, in list order
  std::vector<int64_t> clocks;
  std::vector<bool> added;

  explicit Layout(const juce::ValueTree& list) {
    for (const juce::ValueTree& mark : list) {
      marks.push_back(mark);
      clocks.push_back(ClockOf(mark));
      added.push_back(false);
    }
    for (const int64_t clock : clocks) measures.push_back(MeasureAt(static_cast<int>(clock)));
  }

  int MeasureAt(int clock) const { return WholeMeasure(MeasureIndexOver(marks, clocks, clock)); }

  // Index of one of the track's own marks, -1 when the edit has taken it out.
  int IndexOfOwn(const juce::ValueTree& mark) const {
    for (size_t i = 0; i < marks.size(); ++i) {
      if (!added[i] && marks[i] == mark) return static_cast<int>(i);
    }
    return -1;
  }

  void Erase(size_t index) {
    const auto at = static_cast<std::ptrdiff_t>(index);
    marks.erase(marks.begin() + at);
    measures.erase(measures.begin() + at);
    clocks.erase(clocks.begin() + at);
    added.erase(added.begin() + at);
  }

  // Removes every mark standing at `clock`.
  void EraseAt(int clock) {
    for (size_t i = marks.size(); i-- > 0;) {
      if (clocks[i] == clock) Erase(i);
    }
  }

  // Puts `event` into measure `measure`, after every mark that stands at or before its clock.
  void Insert(const juce::ValueTree& event, int measure) {
    size_t index = 0;
    while (index < clocks.size() && clocks[index] <= ClockOf(event)) ++index;
    const auto at = static_cast<std::ptrdiff_t>(index);
    marks.insert(marks.begin() + at, event);
    measures.insert(measures.begin() + at, measure);
    clocks.insert(clocks.begin() + at, ClockOf(event));
    added.insert(added.begin() + at, true);
  }

  // Of two marks in one measure only the later one stays.
  void KeepOnePerMeasure() {
    for (size_t i = 0; i + 1 < marks.size();) {
      if (measures[i] == measures[i + 1]) {
        Erase(i);
      } else {
        ++i;
      }
    }
  }

  // Puts every mark on the start of its measure. The first one stands at 0 and holds from measure 0; the
  // others keep their measure numbers.
  void Relay() {
    if (!measures.empty()) measures[0] = 0;
    clocks = MeasureStarts(marks, measures);
  }

  // Lays the marks out in `list` through `um`; false, with nothing changed, when a clock is out of range.
  bool ApplyTo(juce::ValueTree& list, juce::UndoManager* um) {
    Relay();
    if (!clocks.empty() && clocks.back() > INT_MAX) return false;
    for (int i = list.getNumChildren() - 1; i >= 0; --i) {
      if (IndexOfOwn(list.getChild(i)) < 0) list.removeChild(i, um);
    }
    for (size_t i = 0; i < marks.size(); ++i) {
      if (added[i]) list.addChild(marks[i].createCopy(), static_cast<int>(i), um);
      SetClock(list.getChild(static_cast<int>(i)), clocks[i], um);
    }
    return true;
  }
};

}  // namespace

void CheckAndCorrectClock(juce::ValueTree& list, const std::vector<int>& measures, juce::UndoManager* um) {
  const int count = list.getNumChildren();
  if (count == 0 || measures.size() != static_cast<size_t>(count)) return;
  std::vector<juce::ValueTree> marks(list.begin(), list.end());
  const std::vector<int64_t> clocks = MeasureStarts(marks, measures);
  for (int i = 0; i < count; ++i) SetClock(list.getChild(i), clocks[static_cast<size_t>(i)], um);
}

TimeSignatureTrack::TimeSignatureTrack() : MarkTrack(TAG_BEAT) { Clear(nullptr); }

juce::ValueTree TimeSignatureTrack::CreateBeatMark(int clock, unsigned long beats, unsigned long beatType) {
  juce::ValueTree mark(TAG_TIME);
  mark.setProperty(ATTRIBUTE_CLOCK, std::max(clock, 0), nullptr);
  mark.setProperty(ATTRIBUTE_BEATS, static_cast<int>(beats), nullptr);
  mark.setProperty(ATTRIBUTE_BEAT_TYPE, static_cast<int>(beatType), nullptr);
  return mark;
}

bool TimeSignatureTrack::IsValidEvent(const juce::ValueTree& event) const {
  if (!HasExactly(event, TAG_TIME, {ATTRIBUTE_CLOCK, ATTRIBUTE_BEATS, ATTRIBUTE_BEAT_TYPE}) ||
      !event[ATTRIBUTE_CLOCK].isInt() || !event[ATTRIBUTE_BEATS].isInt() || !event[ATTRIBUTE_BEAT_TYPE].isInt()) {
    return false;
  }
  // The measure arithmetic divides by BeatType and by the measure length, and multiplies Beats by 3840.
  const int beats = event[ATTRIBUTE_BEATS];
  const int beatType = event[ATTRIBUTE_BEAT_TYPE];
  return beats >= 1 && beatType >= 1 && beats <= INT_MAX / TICKS_PER_WHOLE_NOTE && MeasureLength(event) >= 1;
}

juce::ValueTree TimeSignatureTrack::CreateDefaultMark() const {
  return CreateBeatMark(0, DEFAULT_BEATS, DEFAULT_BEATS);
}

void TimeSignatureTrack::GetTimeSignature(int clock, int& beats, int& beatType) const {
  const int index = IndexInForceAt(clock);
  if (index < 0) {
    beats = static_cast<int>(DEFAULT_BEATS);
    beatType = static_cast<int>(DEFAULT_BEATS);
    return;
  }
  const juce::ValueTree mark = events_.getChild(index);
  beats = mark[ATTRIBUTE_BEATS];
  beatType = mark[ATTRIBUTE_BEAT_TYPE];
}

double TimeSignatureTrack::GetMeasureIndex(int clock) const {
  std::vector<juce::ValueTree> marks(events_.begin(), events_.end());
  std::vector<int64_t> starts;
  for (const juce::ValueTree& mark : marks) starts.push_back(ClockOf(mark));
  return MeasureIndexOver(marks, starts, clock);
}

int TimeSignatureTrack::GetMeasureClock(int measure) const {
  const int count = events_.getNumChildren();
  if (measure < 1 || count == 0) return 0;
  int64_t counted = 0;
  for (int i = 0; i < count; ++i) {
    const juce::ValueTree mark = events_.getChild(i);
    const int64_t length = MeasureLength(mark);
    const int64_t start = ClockOf(mark);
    if (i + 1 < count) {
      const int64_t reached = counted + (ClockOf(events_.getChild(i + 1)) - start) / length;
      if (reached < measure) {
        counted = reached;
        continue;
      }
    }
    // A measure beyond the last clock an int holds starts at that clock.
    return static_cast<int>(std::min<int64_t>(start + length * (measure - counted), INT_MAX));
  }
  return 0;
}

bool TimeSignatureTrack::AddEvent(const juce::ValueTree& event, juce::UndoManager* um) {
  MarkEdited();
  if (!IsValidEvent(event)) return false;
  Layout layout(events_);
  const int measure = layout.MeasureAt(ClockOf(event));
  layout.EraseAt(ClockOf(event));
  layout.Insert(event, measure);
  return layout.ApplyTo(events_, um);
}

bool TimeSignatureTrack::ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) {
  MarkEdited();
  if (!IsValidEvent(event) || !IsIndexInRange(index)) return false;
  Layout layout(events_);
  const int measure = layout.MeasureAt(ClockOf(event));
  layout.Erase(static_cast<size_t>(index));
  layout.EraseAt(ClockOf(event));
  layout.Insert(event, measure);
  return layout.ApplyTo(events_, um);
}

bool TimeSignatureTrack::RemoveEvent(int index, juce::UndoManager* um) {
  MarkEdited();
  if (!IsIndexInRange(index)) return false;
  Layout layout(events_);
  layout.Erase(static_cast<size_t>(index));
  return layout.ApplyTo(events_, um);
}

bool TimeSignatureTrack::ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                                      juce::UndoManager* um) {
  MarkEdited();
  if (indices.empty() || indices.size() != events.size() || HasRepeatedIndex(indices)) return false;
  for (size_t i = 0; i < indices.size(); ++i) {
    if (!IsValidEvent(events[i]) || !IsIndexInRange(indices[i])) return false;
  }

  // Each new mark is read against the marks as they stand after the changes before it, its old mark still in
  // place, as a single change would read it.
  Layout layout(events_);
  const std::vector<size_t> order = OrderByIndexDescending(indices);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const juce::ValueTree& event = events[*it];
    const int measure = layout.MeasureAt(ClockOf(event));
    const int old = layout.IndexOfOwn(events_.getChild(indices[*it]));
    if (old >= 0) layout.Erase(static_cast<size_t>(old));
    layout.Insert(event, measure);
    layout.KeepOnePerMeasure();
    layout.Relay();
  }
  return layout.ApplyTo(events_, um);
}

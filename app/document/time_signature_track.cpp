#include "app/document/time_signature_track.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "app/document/singer_tags.h"

namespace {

constexpr int TICKS_PER_WHOLE_NOTE = 3840;
constexpr unsigned long DEFAULT_BEATS = 4;

int MeasureLength(const juce::ValueTree& mark) {
  return static_cast<int>(mark[ATTRIBUTE_BEATS]) * TICKS_PER_WHOLE_NOTE / static_cast<int>(mark[ATTRIBUTE_BEAT_TYPE]);
}

double ExactMeasureLength(const juce::ValueTree& mark) {
  return static_cast<int>(mark[ATTRIBUTE_BEATS]) * static_cast<double>(TICKS_PER_WHOLE_NOTE) /
         static_cast<int>(mark[ATTRIBUTE_BEAT_TYPE]);
}

void SetClock(juce::ValueTree mark, int64_t clock, juce::UndoManager* um) {
  const int value = static_cast<int>(clock);
  if (ClockOf(mark) != value) mark.setProperty(ATTRIBUTE_CLOCK, value, um);
}

}  // namespace

void CheckAndCorrectClock(juce::ValueTree& list, const std::vector<int>& measures, juce::UndoManager* um) {
  const int count = list.getNumChildren();
  if (count == 0 || measures.size() != static_cast<size_t>(count)) return;
  int64_t clock = 0;
  for (int i = 0; i + 1 < count; ++i) {
    const juce::ValueTree mark = list.getChild(i);
    SetClock(mark, clock, um);
    const int64_t step = static_cast<int64_t>(measures[i + 1]) - measures[i];
    if (step >= 1) clock += MeasureLength(mark) * step;
  }
  SetClock(list.getChild(count - 1), clock, um);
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
  const int count = events_.getNumChildren();
  double measures = 0.0;
  for (int i = 0; i < count; ++i) {
    const juce::ValueTree mark = events_.getChild(i);
    const double start = ClockOf(mark);
    if (i + 1 == count || ClockOf(events_.getChild(i + 1)) >= clock) {
      return measures + (clock - start) / ExactMeasureLength(mark);
    }
    measures += (ClockOf(events_.getChild(i + 1)) - start) / ExactMeasureLength(mark);
  }
  return 0.0;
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
    return static_cast<int>(start + length * (measure - counted));
  }
  return 0;
}

int TimeSignatureTrack::MeasureOf(const juce::ValueTree& event) const {
  return static_cast<int>(std::floor(GetMeasureIndex(ClockOf(event))));
}

std::vector<int> TimeSignatureTrack::MeasuresOfMarks() const {
  std::vector<int> measures;
  for (const juce::ValueTree& mark : events_) measures.push_back(MeasureOf(mark));
  return measures;
}

void TimeSignatureTrack::Place(const juce::ValueTree& event, int measure, std::vector<int>& measures,
                               juce::UndoManager* um) {
  const int clock = ClockOf(event);
  for (int i = events_.getNumChildren() - 1; i >= 0; --i) {
    if (ClockOf(events_.getChild(i)) == clock) {
      events_.removeChild(i, um);
      measures.erase(measures.begin() + i);
    }
  }
  const int before = InsertEvent(events_, event, um);
  measures.insert(measures.begin() + (before + 1), measure);
  CheckAndCorrectClock(events_, measures, um);
}

bool TimeSignatureTrack::AddEvent(const juce::ValueTree& event, juce::UndoManager* um) {
  if (!IsValidEvent(event)) return false;
  const int measure = MeasureOf(event);
  std::vector<int> measures = MeasuresOfMarks();
  Place(event, measure, measures, um);
  return true;
}

bool TimeSignatureTrack::ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) {
  if (!IsValidEvent(event)) return false;
  const int measure = MeasureOf(event);
  if (!IsIndexInRange(index)) return false;
  std::vector<int> measures = MeasuresOfMarks();
  events_.removeChild(index, um);
  measures.erase(measures.begin() + index);
  Place(event, measure, measures, um);
  return true;
}

bool TimeSignatureTrack::RemoveEvent(int index, juce::UndoManager* um) {
  if (!IsIndexInRange(index)) return false;
  std::vector<int> measures = MeasuresOfMarks();
  events_.removeChild(index, um);
  measures.erase(measures.begin() + index);
  CheckAndCorrectClock(events_, measures, um);
  return true;
}

bool TimeSignatureTrack::ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                                      juce::UndoManager* um) {
  if (indices.empty() || indices.size() != events.size()) return false;
  const std::vector<size_t> order = OrderByIndexDescending(indices);
  std::vector<int> measures = MeasuresOfMarks();
  for (size_t position : order) {
    if (!IsValidEvent(events[position]) || !IsIndexInRange(indices[position])) return false;
    events_.removeChild(indices[position], um);
    measures.erase(measures.begin() + indices[position]);
  }
  CheckAndCorrectClock(events_, measures, um);

  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    const juce::ValueTree& event = events[*it];
    const int measure = MeasureOf(event);
    const int before = InsertEvent(events_, event, um);
    measures.insert(measures.begin() + (before + 1), measure);
    CheckAndCorrectClock(events_, measures, um);
    // Of two marks in one measure the later one (the new one) stays.
    for (size_t i = 0; i + 1 < measures.size();) {
      if (measures[i] == measures[i + 1]) {
        events_.removeChild(static_cast<int>(i), um);
        measures.erase(measures.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        ++i;
      }
    }
  }
  return true;
}

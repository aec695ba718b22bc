/*
 * Keeps a song's events in ascending clock order and carries out edits on them. EventTrack
 * supplies lookups, copies and index checks, and MarkTrack builds on them the rule of one mark per
 * clock. A changed mark is checked by its kind's IsValidEvent, the old one is taken out, and the
 * new one goes through InsertEvent, which finds its place by clock. The search for the event in
 * force stops at the first later clock, so it depends on that order.
 */
#include "app/document/event_track.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include "app/document/singer_tags.h"

int ClockOf(const juce::ValueTree& event) { return event[ATTRIBUTE_CLOCK]; }

int InsertEvent(juce::ValueTree& list, const juce::ValueTree& event, juce::UndoManager* um) {
  const int count = list.getNumChildren();
  const int clock = ClockOf(event);
  if (count == 0) {
    list.appendChild(event.createCopy(), um);
    return -1;
  }
  if (clock >= ClockOf(list.getChild(count - 1))) {
    list.appendChild(event.createCopy(), um);
    return count - 1;
  }
  if (clock < ClockOf(list.getChild(0))) {
    list.addChild(event.createCopy(), 0, um);
    return -1;
  }
  // Here the clock is at or after the first and before the last, so some neighbouring pair
  // encloses it and the search ends in time. Among clocks 0, 480, 960 a new 480 passes i = 0,
  // stops at i = 1 and goes in at 2.
  int i = 0;
  while (!(ClockOf(list.getChild(i)) <= clock && clock < ClockOf(list.getChild(i + 1)))) ++i;
  list.addChild(event.createCopy(), i + 1, um);
  return i;
}

std::vector<int> DistinctIndicesDescending(std::vector<int> indices) {
  std::sort(indices.begin(), indices.end(), std::greater<>());
  // unique drops only adjacent repeats, hence the sort first: {2, 5, 2} becomes {5, 2, 2}, then
  // {5, 2}.
  indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
  return indices;
}

EventTrack::EventTrack(const juce::Identifier& type) : events_(type) {}

int EventTrack::IndexInForceAt(int clock) const {
  int index = -1;
  for (int i = 0; i < events_.getNumChildren() && ClockOf(events_.getChild(i)) <= clock; ++i) index = i;
  return index;
}

bool EventTrack::IsIndexInRange(int index) const { return index >= 0 && index < events_.getNumChildren(); }

juce::ValueTree EventTrack::GetEvent(int clock, int& index) const {
  index = IndexInForceAt(clock);
  return index < 0 ? juce::ValueTree() : events_.getChild(index).createCopy();
}

juce::ValueTree EventTrack::CreateCopyOfEvent(int index) const {
  return IsIndexInRange(index) ? events_.getChild(index).createCopy() : juce::ValueTree();
}

juce::ValueTree EventTrack::CreateCopyOfEventWithClock(int clock) const {
  return events_.getChildWithProperty(ATTRIBUTE_CLOCK, clock).createCopy();
}

juce::ValueTree EventTrack::CreateCopyOfLastEvent() const {
  return CreateCopyOfEvent(events_.getNumChildren() - 1);
}

bool EventTrack::HasExactly(const juce::ValueTree& event, const juce::Identifier& type,
                            std::initializer_list<juce::Identifier> names) {
  if (!event.isValid() || !event.hasType(type) || event.getNumProperties() != static_cast<int>(names.size())) {
    return false;
  }
  // The property count has already matched, so finding every name leaves no room for an extra one.
  return std::all_of(names.begin(), names.end(), [&](const juce::Identifier& name) { return event.hasProperty(name); });
}

std::vector<size_t> EventTrack::OrderByIndexDescending(const std::vector<int>& indices) {
  std::vector<size_t> order(indices.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Sorts positions rather than indices, so that callers can address their parallel events vector:
  // {1, 4, 2} gives {1, 2, 0}.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return indices[a] > indices[b]; });
  return order;
}

bool EventTrack::HasRepeatedIndex(const std::vector<int>& indices) {
  std::vector<int> sorted = indices;
  std::sort(sorted.begin(), sorted.end());
  return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

bool EventTrack::RemoveAt(int index, juce::UndoManager* um) {
  if (!IsIndexInRange(index)) return false;
  events_.removeChild(index, um);
  return true;
}

void MarkTrack::Clear(juce::UndoManager* um) {
  for (int i = events_.getNumChildren() - 1; i >= 0; --i) events_.removeChild(i, um);
  events_.addChild(CreateDefaultMark(), 0, um);
}

bool MarkTrack::AddEvent(const juce::ValueTree& event, juce::UndoManager* um) {
  MarkEdited();
  if (!IsValidEvent(event)) return false;
  const juce::ValueTree same = events_.getChildWithProperty(ATTRIBUTE_CLOCK, event[ATTRIBUTE_CLOCK]);
  // InsertEvent would put the new mark behind one on the same clock, so that one leaves first.
  // Validation comes before this, so a refused mark removes nothing.
  if (same.isValid()) events_.removeChild(same, um);
  InsertEvent(events_, event, um);
  return true;
}

bool MarkTrack::ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) {
  MarkEdited();
  if (!IsValidEvent(event) || !IsIndexInRange(index)) return false;
  events_.removeChild(index, um);
  // AddEvent may replace a further mark: moving the mark at 960 to an occupied clock 0 leaves the
  // track one mark shorter.
  return AddEvent(event, um);
}

bool MarkTrack::RemoveEvent(int index, juce::UndoManager* um) {
  MarkEdited();
  return RemoveAt(index, um);
}

bool MarkTrack::ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                             juce::UndoManager* um) {
  MarkEdited();
  if (indices.empty() || indices.size() != events.size() || HasRepeatedIndex(indices)) return false;
  const std::vector<size_t> order = OrderByIndexDescending(indices);
  for (size_t position : order) {
    if (!IsValidEvent(events[position]) || !IsIndexInRange(indices[position])) return false;
    events_.removeChild(indices[position], um);
  }
  bool added = false;
  // Adding starts once the old marks are out. If marks at 480 and 960 swapped clocks one at a
  // time, the first one added would replace the other before it had moved.
  for (size_t position : order) {
    added = AddEvent(events[position], um);
    if (!added) break;
  }
  return added;
}

#include "app/document/dynamics_track.h"

#include <algorithm>

#include "app/document/singer_tags.h"

namespace {
constexpr unsigned long NORMAL_DYNAMICS = 5;
}

DynamicsTrack::DynamicsTrack() : EventTrack(TAG_SCORE) {
  ClearToDefault(CreateSuddenDynamicsMark(0, NORMAL_DYNAMICS), nullptr);
}

juce::ValueTree DynamicsTrack::CreateSuddenDynamicsMark(int clock, unsigned long value) {
  juce::ValueTree mark(TAG_DYNAMICS);
  mark.setProperty(ATTRIBUTE_CLOCK, std::max(clock, 0), nullptr);
  mark.setProperty(ATTRIBUTE_VALUE, static_cast<int>(value), nullptr);
  return mark;
}

bool DynamicsTrack::IsValidEvent(const juce::ValueTree& event) const {
  return HasExactly(event, TAG_DYNAMICS, {ATTRIBUTE_CLOCK, ATTRIBUTE_VALUE}) && event[ATTRIBUTE_CLOCK].isInt() &&
         event[ATTRIBUTE_VALUE].isInt();
}

void DynamicsTrack::Clear(juce::UndoManager* um) { ClearToDefault(CreateSuddenDynamicsMark(0, NORMAL_DYNAMICS), um); }

bool DynamicsTrack::ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) {
  return ChangeMark(index, event, um);
}

bool DynamicsTrack::ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                                 juce::UndoManager* um) {
  return ChangeMarks(indices, events, um);
}

bool DynamicsTrack::AddEvent(const juce::ValueTree& event, juce::UndoManager* um) { return AddMark(event, um); }

bool DynamicsTrack::RemoveEvent(int index, juce::UndoManager* um) { return RemoveAt(index, um); }

#include "app/document/dynamics_track.h"

#include <algorithm>

#include "app/document/singer_tags.h"

namespace {
constexpr unsigned long NORMAL_DYNAMICS = 5;
}

DynamicsTrack::DynamicsTrack() : MarkTrack(TAG_SCORE) { Clear(nullptr); }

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

juce::ValueTree DynamicsTrack::CreateDefaultMark() const { return CreateSuddenDynamicsMark(0, NORMAL_DYNAMICS); }

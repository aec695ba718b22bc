/*
 * Builds and checks loudness marks, leaving storage and editing to MarkTrack. The edit methods
 * there call IsValidEvent, which takes its verdict on the value from DescribeValueProblem, so a
 * refused value and the text that explains it stay in step.
 */
#include "app/document/dynamics_track.h"

#include <algorithm>

#include "app/document/singer_tags.h"

namespace {
constexpr unsigned long NORMAL_DYNAMICS = 5;
constexpr int LOUDEST_DYNAMICS = 10;
}  // namespace

// Clear calls the virtual CreateDefaultMark. That works in this constructor body, but in
// MarkTrack's constructor the function would still be pure virtual.
DynamicsTrack::DynamicsTrack() : MarkTrack(TAG_SCORE) { Clear(nullptr); }

juce::ValueTree DynamicsTrack::CreateSuddenDynamicsMark(int clock, unsigned long value) {
  juce::ValueTree mark(TAG_DYNAMICS);
  mark.setProperty(ATTRIBUTE_CLOCK, std::max(clock, 0), nullptr);
  mark.setProperty(ATTRIBUTE_VALUE, static_cast<int>(value), nullptr);
  return mark;
}

bool DynamicsTrack::IsValidEvent(const juce::ValueTree& event) const {
  return HasExactly(event, TAG_DYNAMICS, {ATTRIBUTE_CLOCK, ATTRIBUTE_VALUE}) && event[ATTRIBUTE_CLOCK].isInt() &&
         DescribeValueProblem(event).isEmpty();
}

juce::String DynamicsTrack::DescribeValueProblem(const juce::ValueTree& event) {
  const juce::var& value = event[ATTRIBUTE_VALUE];
  // Only the int type passes: a double 5.0 or a text "5" is refused as well.
  if (!value.isInt()) return "Dynamics value \"" + value.toString() + "\" is not a whole number";
  const int level = value;
  if (level < 0 || level > LOUDEST_DYNAMICS) {
    return "Dynamics value " + juce::String(level) + " is outside 0 to " + juce::String(LOUDEST_DYNAMICS);
  }
  return {};
}

juce::ValueTree DynamicsTrack::CreateDefaultMark() const { return CreateSuddenDynamicsMark(0, NORMAL_DYNAMICS); }

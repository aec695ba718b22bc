#pragma once

#include "app/document/event_track.h"

// Dynamics marks ("Dynamics": "Clock", "Value" 0..10, both int); the normal level 5 at 0 by default.
class DynamicsTrack : public MarkTrack {
 public:
  DynamicsTrack();

  // A new mark; a negative clock is stored as 0.
  static juce::ValueTree CreateSuddenDynamicsMark(int clock, unsigned long value);

  // A valid mark's "Value" is an index into the ten levels the engine knows; any other value is refused.
  bool IsValidEvent(const juce::ValueTree& event) const override;
  // Why a "Dynamics" mark's value is refused; empty when it is an int from 0 to 10.
  static juce::String DescribeValueProblem(const juce::ValueTree& event);

 protected:
  juce::ValueTree CreateDefaultMark() const override;
};

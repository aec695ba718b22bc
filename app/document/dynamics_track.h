#pragma once

#include "app/document/event_track.h"

// Dynamics marks ("Dynamics": "Clock", "Value" 0..10, both int); the normal level 5 at 0 by default.
class DynamicsTrack : public MarkTrack {
 public:
  DynamicsTrack();

  // A new mark; a negative clock is stored as 0.
  static juce::ValueTree CreateSuddenDynamicsMark(int clock, unsigned long value);

  bool IsValidEvent(const juce::ValueTree& event) const override;

 protected:
  juce::ValueTree CreateDefaultMark() const override;
};

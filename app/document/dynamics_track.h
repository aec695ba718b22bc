#pragma once

#include "app/document/event_track.h"

// Dynamics marks ("Dynamics": "Clock", "Value" 0..10, both int); the normal level 5 at 0 by default.
class DynamicsTrack : public EventTrack {
 public:
  DynamicsTrack();

  // A new mark; a negative clock is stored as 0.
  static juce::ValueTree CreateSuddenDynamicsMark(int clock, unsigned long value);

  bool IsValidEvent(const juce::ValueTree& event) const override;
  void Clear(juce::UndoManager* um) override;
  bool ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) override;
  bool ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                    juce::UndoManager* um) override;
  bool AddEvent(const juce::ValueTree& event, juce::UndoManager* um) override;
  bool RemoveEvent(int index, juce::UndoManager* um) override;
};

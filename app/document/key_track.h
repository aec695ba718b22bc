#pragma once

#include "app/document/event_track.h"

// Key-signature marks ("Key": "Clock", "Fifths" -7..7, "Mode" 0 major / 1 minor, all int); C major at 0 by default.
class KeyTrack : public MarkTrack {
 public:
  KeyTrack();

  // A new mark; a negative clock is stored as 0.
  static juce::ValueTree CreateKeyMark(int clock, unsigned long mode, int fifths);

  bool IsValidEvent(const juce::ValueTree& event) const override;

  // The values of the mark at `index` and true. Out of range: the first mark's values (index < 0) or the
  // last one's (index >= count) and false; an empty track gives 0, 0, 0 and false.
  bool GetKeySignature(int index, int& clock, unsigned long& mode, int& fifths) const;

 protected:
  juce::ValueTree CreateDefaultMark() const override;
};

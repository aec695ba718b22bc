#pragma once

#include "app/document/event_track.h"

// Puts the marks of `list` back on measure starts. `measures` holds one whole measure number per mark, in
// list order; each mark's clock becomes the sum of the measure lengths before it. A list whose size differs
// from `measures` is left alone.
void CheckAndCorrectClock(juce::ValueTree& list, const std::vector<int>& measures, juce::UndoManager* um);

// Time-signature marks ("Time": "Clock", "Beats", "BeatType", all int), 4/4 at 0 by default. Every mark
// stands on a measure start; a measure under a mark lasts Beats * 3840 / BeatType ticks (integer division).
// Edits keep every other mark in its measure, and refuse, changing nothing, a mark whose clock would pass the
// int range or a change list that names one mark twice.
class TimeSignatureTrack : public MarkTrack {
 public:
  TimeSignatureTrack();

  // A new mark; a negative clock is stored as 0.
  static juce::ValueTree CreateBeatMark(int clock, unsigned long beats, unsigned long beatType);

  bool IsValidEvent(const juce::ValueTree& event) const override;
  bool ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) override;
  bool ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                    juce::UndoManager* um) override;
  bool AddEvent(const juce::ValueTree& event, juce::UndoManager* um) override;
  bool RemoveEvent(int index, juce::UndoManager* um) override;

  // Beats and BeatType in force at `clock`; 4/4 before the first mark.
  void GetTimeSignature(int clock, int& beats, int& beatType) const;
  // Measures from clock 0 to `clock`, fractional inside a measure.
  double GetMeasureIndex(int clock) const;
  // The clock at which measure `measure` (from 0) starts.
  int GetMeasureClock(int measure) const;

 protected:
  juce::ValueTree CreateDefaultMark() const override;
};

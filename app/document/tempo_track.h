#pragma once

#include <functional>

#include "app/document/event_track.h"
#include "app/document/common_utilities.h"

// Tempo marks ("Sound": "Clock" int, "Tempo" double in quarter notes per minute) and the one conversion
// between ticks and seconds. Conversions may run on any thread: every edit, its undo and redo, listener callback
// and conversion holds lock_, so a conversion sees the tree either before or after an edit, never half-way.
class TempoTrack : public MarkTrack, public juce::ValueTree::Listener {
 public:
  TempoTrack();
  ~TempoTrack() override;

  // A new mark; a negative clock is stored as 0.
  static juce::ValueTree CreateTempoMark(int clock, double tempo);

  bool IsValidEvent(const juce::ValueTree& event) const override;
  void Clear(juce::UndoManager* um) override;
  bool ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) override;
  bool ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                    juce::UndoManager* um) override;
  bool AddEvent(const juce::ValueTree& event, juce::UndoManager* um) override;
  bool RemoveEvent(int index, juce::UndoManager* um) override;

  // Tempo in force at `clock`; 120 before the first mark. Message thread only: takes no lock.
  void GetTempo(int clock, double& tempo) const;

  // Clocks before the first mark, and every clock of an empty track, count at 120 from clock 0.
  double TicksToSeconds(int ticks) const;
  // Rounds half away from zero; results beyond the int range saturate.
  int SecondsToTicks(double seconds) const;

  void valueTreePropertyChanged(juce::ValueTree& tree, const juce::Identifier& property) override;
  void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
  void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;
  void valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex, int newIndex) override;

 protected:
  juce::ValueTree CreateDefaultMark() const override;

 private:
  class LockedEdit;
  // Runs `edit` under lock_, recorded in `um` as one step whose undo and redo also take lock_.
  bool Edit(juce::UndoManager* um, const std::function<bool(juce::UndoManager*)>& edit);
  void DropCache();                // caller holds lock_
  void BuildCacheIfEmpty() const;  // caller holds lock_

  // Taken before tempo_info_.mutex_, never after it.
  mutable juce::CriticalSection lock_;
  mutable CommonUtilities::TempoInfo tempo_info_;  // rebuilt from events_ under lock_
};

// `seconds` on the tempo map of `from` moved to the same musical position on `to`, without rounding to whole
// ticks: a time on two equal maps stays exactly as it was.
double MoveSecondsBetweenTempoMaps(const TempoTrack& from, const TempoTrack& to, double seconds);

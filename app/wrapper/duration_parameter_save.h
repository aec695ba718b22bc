#pragma once

// Keeps a track's adjusted timing across a note edit: a snapshot of the timing and of the note-to-phoneme layout
// before the edit, carried over afterwards to the phonemes of the same notes and pauses.

#include <memory>
#include <string>
#include <vector>

#include <juce_data_structures/juce_data_structures.h>

class DWSingerWrapper;
class Score;

class DurationParameterSave : public juce::UndoableAction {
 public:
  // One stretch of the phoneme sequence: a note from the second measure on, or the phonemes before it.
  struct Event {
    int clock = 0;     // note: its "Clock"; pause: the end of the previous event, 0 for the first
    int duration = 0;  // note: its "Duration"; pause: up to the next note, never below 0
    juce::StringArray phonemes;
    juce::Range<int> states;  // timing indexes covered: five per phoneme
    bool is_pause = false;
    int note_index = -1;  // the note's index in the note track; -1 for a pause
  };

  // Follows insertions, removals and reorderings of the note track: for every note now there, its index when
  // the snapshot was taken, or -1 for a note added since.
  class NoteChangeTracker : public juce::ValueTree::Listener {
   public:
    NoteChangeTracker(juce::ValueTree notes, int count);
    ~NoteChangeTracker() override;
    void valueTreeChildAdded(juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved(juce::ValueTree& parent, juce::ValueTree& child, int index) override;
    void valueTreeChildOrderChanged(juce::ValueTree& parent, int oldIndex, int newIndex) override;

    std::vector<int> origins_;

   private:
    juce::ValueTree notes_;
  };

  // mode 0 carries the saved timing over on perform; mode 1 only stops following the notes.
  DurationParameterSave(DWSingerWrapper& wrapper, unsigned long mode);
  bool perform() override;
  bool undo() override;

  // The events of a phoneme sequence over the song it was analysed from; false when a note's phonemes are not
  // found in order.
  static bool GetEventSequence(const std::vector<std::string>& phonemes, const Score& score, std::vector<Event>& events);

 private:
  // The carried-over timing of the new analysis; false when it cannot be built.
  bool CarryOver(const std::vector<int>& origins);

  DWSingerWrapper& wrapper_;
  unsigned long mode_;
  std::unique_ptr<NoteChangeTracker> tracker_;
  std::vector<Event> saved_events_;
  std::vector<double> saved_offsets_;  // per state: saved tick minus reference tick
  std::vector<double> saved_timing_;
  std::vector<double> saved_ticks_;
  std::vector<double> result_;
};

#pragma once

#include <string>

#include "app/document/event_track.h"

// Puts `note` into `list` so that no two notes overlap: as a deep copy, or, when `old` (an element of the
// list being changed) is given, by copying the note's properties onto `old` and moving it into place.
// Notes the new one covers are removed, notes it overlaps are trimmed; notes in `pending` (and `old`) are
// left alone. An `old` that is invalid or not in the list changes nothing.
void ChangeOrInsertNote(juce::ValueTree& list, const juce::ValueTree& note, juce::ValueTree* old,
                        const std::vector<juce::ValueTree>& pending, juce::UndoManager* um);

// The notes of a song in Clock order, never overlapping. Starts empty.
class NoteTrack : public EventTrack {
 public:
  NoteTrack();

  // A new "Note". A negative clock is stored as 0 and a duration that is not positive as 0 (such a note is
  // refused by the track). syllabic 2 or 3 puts "-" in front of the lyric; slur 1 starts, 2 stops a slur.
  static juce::ValueTree CreateNote(int clock, int duration, const std::string& lyric, unsigned long noteNumber,
                                    unsigned long slur, unsigned long syllabic, bool accent, bool staccato,
                                    bool breath, bool doremi);

  // A "Note" with its six typed properties, a positive duration, a note number 0 to 127 and an end no later
  // than MAX_SONG_CLOCK.
  bool IsValidEvent(const juce::ValueTree& event) const override;
  // Why a note whose clock and duration are whole numbers ends past MAX_SONG_CLOCK; empty when it does not.
  static juce::String DescribeClockProblem(const juce::ValueTree& note);
  void Clear(juce::UndoManager* um) override;
  // Notes change through ChangeEvents only: this one refuses.
  bool ChangeEvent(int index, const juce::ValueTree& event, juce::UndoManager* um) override;
  // Changes nothing when it refuses (a repeated index is refused). Of two changed notes that collide, the lower
  // index wins.
  bool ChangeEvents(const std::vector<int>& indices, const std::vector<juce::ValueTree>& events,
                    juce::UndoManager* um) override;
  bool AddEvent(const juce::ValueTree& event, juce::UndoManager* um) override;
  bool RemoveEvent(int index, juce::UndoManager* um) override;
};

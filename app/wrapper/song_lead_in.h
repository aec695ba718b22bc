#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <juce_data_structures/juce_data_structures.h>

#include "datalib/dw_synthesis_data_manager.h"
#include "engine/synthesis/api/dw_score.h"

// The first bar of a song is never sung. An imported song whose notes begin inside it gets a bar of rest in front:
// the marks of its start stay at the start, everything else moves one bar later. Message thread only.
namespace SongLeadIn {

// Measures a song's opening: where its first note starts and how long its first bar is.
class Opening : public dwsinger2::IDWScore {
 public:
  unsigned long AddKeyMark(unsigned long, int) override { return 0; }
  unsigned long AddBeatMark(unsigned long beats, unsigned long beatType) override;
  unsigned long AddTempoMark(double) override { return 0; }
  unsigned long AddSuddenDynamicsMark(unsigned long) override { return 0; }
  unsigned long AddGradualDynamicsMark(unsigned long) override { return 0; }
  unsigned long AddNote(unsigned long length, const std::string&, unsigned long, bool, bool, unsigned long,
                        unsigned long, unsigned long, bool, unsigned long) override;
  unsigned long AddRest(unsigned long length) override;
  // Whether a note starts inside the first bar.
  bool NoteInFirstBar() const { return first_note_ && *first_note_ < bar_; }
  // The first bar's length in song clocks.
  unsigned long Bar() const { return bar_; }

 private:
  std::uint64_t clock_ = 0;
  std::optional<std::uint64_t> first_note_;
  unsigned long bar_ = 3840;  // a 4/4 bar until a time signature opens the song
  bool started_ = false;      // a note or rest was seen: later marks do not open the song
};

// Writes `song` into `moved` with a rest of `bar` clocks in front of its first note or rest. 0, or the status of
// the first item `moved` refused.
unsigned long MoveLater(const dwsinger2::DWScore& song, unsigned long bar, dwsinger2::DWScore& moved);

// When a note of any song track of `project` starts inside its first bar, moves every song track one bar later,
// its saved timing and curves with it, and the audio clips by the first song track's bar. False, with the project
// as it was, when a song cannot take the move.
bool MovePastFirstBar(dwsynthesisdata::DWSynthesisDataManager& project);

// When a note of a singer track's saved state ("StateInformation") starts inside its first bar, moves its song one
// bar later with its saved timing and curves; a frozen rendering of the old song is dropped with it. A song that
// a bar would push past the longest song stays as it is.
void MoveTrackStatePastFirstBar(juce::ValueTree& state);

}  // namespace SongLeadIn

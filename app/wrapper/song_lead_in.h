#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include <juce_data_structures/juce_data_structures.h>

#include "app/document/tempo_track.h"
#include "app/document/time_signature_track.h"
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
  bool NoteInFirstBar() const { return FirstNoteBefore(bar_); }
  // Whether a note starts before `clock`.
  bool FirstNoteBefore(std::uint64_t clock) const { return first_note_ && *first_note_ < clock; }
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

// One bar of the marks a song sings on: its length in song clocks and in seconds at the tempo in force at the start.
struct Bar {
  unsigned long clocks = 0;
  double seconds = 0.0;
};

// The first bar of song track `index` of `project` at the tempo it opens with; none for a track that is no song
// track or does not read.
std::optional<Bar> FirstBarOf(const dwsynthesisdata::DWSynthesisDataManager& project, std::size_t index);
// The first bar of the marks of a song or project.
Bar FirstBarOf(const TempoTrack& tempo, const TimeSignatureTrack& signatures);

// `bar` when a note of any song track of `project` starts before it ends: the lead-in that a project whose tracks
// come in together, on marks whose first bar is `bar`, needs: every song by `bar.clocks` (MoveLater), the audio
// clips by `bar.seconds`. None when the project sings only later.
std::optional<Bar> LeadInOf(const dwsynthesisdata::DWSynthesisDataManager& project, const Bar& bar);

// Puts a rest of `clocks` in front of `song` and moves its saved timing and curves, which count seconds from the
// start on the song's own tempo, by what the rest lasts at the tempo the song opens with. False, with the song as
// it was, when its score cannot take the rest.
bool MoveLater(dwsynthesisdata::DWSingerData& song, unsigned long clocks);

// For a project of which one song track comes in alone, on its own marks: when a note of any song track starts
// inside that track's first bar, moves each song track one bar of its own later with its saved timing and curves.
// The audio clips, which such a load leaves out, stay. False, with the project as it was, when a song cannot take
// the move.
bool MoveEachSongPastFirstBar(dwsynthesisdata::DWSynthesisDataManager& project);

// When a note of a singer track's saved state ("StateInformation") starts inside its first bar, moves its song one
// bar later with its saved timing and curves; a frozen rendering of the old song is dropped with it. A song that
// a bar would push past the longest song stays as it is.
void MoveTrackStatePastFirstBar(juce::ValueTree& state);

}  // namespace SongLeadIn

#pragma once

#include "engine/score/dw_score_slur.h"
#include "engine/score/dw_temporal_score.h"

namespace dwsinger2 {

// The in-memory score behind every engine score: records events like TemporalScore and
// repairs each note on the way in. Lyrics get "&apos;" turned into an apostrophe; numbered
// slurs collapse into the per-note phrase start and stop flags; a tie that is not continued
// at the same pitch is dropped (at its start note) or closed (at the last equal note).
class ScoreDoctor : public TemporalScore {
 public:
  ScoreDoctor() = default;

  // Records a repaired copy of `note`; may correct the ties of notes recorded earlier.
  void AddNote(const ScoreNote& note) override;
  // Deletes the events and forgets the open tie and the open slurs.
  void Clear() override;

 private:
  void RepairSlurs(ScoreNote& note);
  // Drops or closes the open tie when `note` does not continue it.
  void BreakTieUnlessContinued(const ScoreNote& note);
  void CloseTie();

  // Recorded note at which the open tie ends so far; set exactly when is_tied_.
  NoteAdder* tied_note_ = nullptr;
  bool is_tied_ = false;
  // Slur numbers opened by earlier notes and not closed yet.
  ScoreSlur open_slur_;
};

}  // namespace dwsinger2

#include "engine/score/dw_score_doctor.h"

#include <string>

namespace dwsinger2 {
namespace {

const std::string APOSTROPHE_STR = "&apos;";

// The lyric with each "&apos;" replaced by "'"; the scan goes on after each replacement.
std::string ReplaceApostrophes(const std::string& lyric) {
  std::string replaced;
  std::size_t from = 0;
  for (std::size_t pos = lyric.find(APOSTROPHE_STR); pos != std::string::npos;
       pos = lyric.find(APOSTROPHE_STR, from)) {
    replaced.append(lyric, from, pos - from).push_back('\'');
    from = pos + APOSTROPHE_STR.size();
  }
  return replaced.append(lyric, from);
}

}  // namespace

void ScoreDoctor::AddNote(const ScoreNote& note) {
  ScoreNote repaired = note;
  repaired.SetLyric(ReplaceApostrophes(note.GetLyric()));
  RepairSlurs(repaired);

  BreakTieUnlessContinued(repaired);
  if (repaired.IsTieStop()) {
    CloseTie();
  }
  NoteAdder& recorded = Record<NoteAdder>(repaired);
  if (repaired.IsTieStart() || is_tied_) {
    // A new tie starts here, or this note continues the open one at the same pitch.
    is_tied_ = true;
    tied_note_ = &recorded;
  }
}

void ScoreDoctor::Clear() {
  TemporalScore::Clear();
  CloseTie();
  open_slur_.Clear();
}

void ScoreDoctor::RepairSlurs(ScoreNote& note) {
  if (note.GetSlur().NoSlur()) {
    return;  // phrase flags set by the caller stay as they came
  }
  const bool was_open = !open_slur_.NoSlur();
  // Stops first, so a stop and a start of one number on one note continue the phrase.
  // A stop that closes no open slur is ignored: kept, it would hold the phrase open forever.
  for (const std::int32_t number : note.GetSlur().GetStopNumberList()) {
    open_slur_.RemoveFromStartNumberList(number);
  }
  for (const std::int32_t number : note.GetSlur().GetStartNumberList()) {
    open_slur_.AddStart(number);
  }
  const bool is_open = !open_slur_.NoSlur();
  note.GetSlur().Clear();
  note.SetSlurStart(!was_open && is_open);
  note.SetSlurStop(was_open && !is_open);
}

void ScoreDoctor::BreakTieUnlessContinued(const ScoreNote& note) {
  if (!is_tied_) {
    return;
  }
  ScoreNote& tied = tied_note_->GetNote();
  if (!note.IsRest() && note.GetPitch() == tied.GetPitch()) {
    return;
  }
  if (tied.IsTieStart()) {
    tied.SetTieStart(false);
  } else {
    tied.SetTieStop(true);
  }
  CloseTie();
}

void ScoreDoctor::CloseTie() {
  is_tied_ = false;
  tied_note_ = nullptr;
}

}  // namespace dwsinger2

/*
 * Holds what the score says about a single note or rest, as plain values that are set and read one
 * by one. No setter checks its argument or adjusts another field, so whoever fills a note keeps
 * duration, written type, dots and tuplet ratio in agreement. Copies are independent, which lets a
 * note be cut in two by copying it and changing both durations.
 */
#pragma once

#include <ostream>
#include <string>

#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_score_pitch.h"
#include "engine/score/dw_score_slur.h"
#include "engine/score/dw_score_words.h"

namespace dwsinger2 {

// One note or rest of a score, with its marks and lyric. Durations are ticks, 960 per quarter.
class ScoreNote {
 public:
  ScoreNote() = default;
  ScoreNote(const ScoreNote&) = default;
  ScoreNote& operator=(const ScoreNote&) = default;
  virtual ~ScoreNote() = default;

  bool IsRest() const { return is_rest_; }
  void SetRest(bool is_rest) { is_rest_ = is_rest; }
  unsigned long GetDuration() const { return duration_; }
  // Changes the ticks only; type, dots and tuplet ratio keep describing the note as written, even
  // when a piece is shortened.
  void SetDuration(unsigned long duration) { duration_ = duration; }
  bool HasBreathToNext() const { return breath_to_next_; }
  void SetBreathToNext(bool breath) { breath_to_next_ = breath; }
  bool HasAccent() const { return accent_; }
  void SetAccent(bool accent) { accent_ = accent; }
  bool HasStaccato() const { return staccato_; }
  void SetStaccato(bool staccato) { staccato_ = staccato; }
  bool IsTieStart() const { return tie_start_; }
  void SetTieStart(bool tie_start) { tie_start_ = tie_start; }
  bool IsTieStop() const { return tie_stop_; }
  // Independent of the start mark: a note in the middle of a tied chain carries both.
  void SetTieStop(bool tie_stop) { tie_stop_ = tie_stop; }
  // Numbered slurs as read from MusicXML.
  const ScoreSlur& GetSlur() const { return slur_; }
  // Edits the numbered slurs in place; the phrase flags below are stored separately and do not
  // follow.
  ScoreSlur& GetSlur() { return slur_; }
  void SetSlur(const ScoreSlur& slur) { slur_ = slur; }
  // A slurred phrase starts / ends at this note.
  bool IsSlurStart() const { return slur_start_; }
  // The note labeler decides slur starts and stops from these two flags, not from the numbered
  // slurs.
  void SetSlurStart(bool slur_start) { slur_start_ = slur_start; }
  bool IsSlurStop() const { return slur_stop_; }
  void SetSlurStop(bool slur_stop) { slur_stop_ = slur_stop; }
  // MusicXML note-type name ("quarter", "eighth" ...).
  const std::string& GetType() const { return type_; }
  void SetType(const std::string& type) { type_ = type; }
  unsigned long GetDots() const { return dots_; }
  void SetDots(unsigned long dots) { dots_ = dots; }
  // Tuplet ratio; 0 and 0 when the note is not in a tuplet.
  unsigned long GetActualNotes() const { return actual_notes_; }
  void SetActualNotes(unsigned long actual_notes) { actual_notes_ = actual_notes; }
  unsigned long GetNormalNotes() const { return normal_notes_; }
  void SetNormalNotes(unsigned long normal_notes) { normal_notes_ = normal_notes; }
  AnalysisLanguage GetLanguage() const { return language_; }
  void SetLanguage(AnalysisLanguage language) { language_ = language; }
  // Ignored for rests.
  const ScorePitch& GetPitch() const { return pitch_; }
  // Stored even while the note is a rest, and SetRest does not clear it, so check IsRest before
  // using the pitch.
  void SetPitch(const ScorePitch& pitch) { pitch_ = pitch; }
  const ScoreSyllabic& GetSyllabic() const { return syllabic_; }
  void SetSyllabic(const ScoreSyllabic& syllabic) { syllabic_ = syllabic; }
  const std::string& GetLyric() const { return lyric_; }
  void SetLyric(const std::string& lyric) { lyric_ = lyric; }

 private:
  // A default note is a rest of zero ticks; a sounding note needs SetRest(false) as well as a
  // pitch.
  bool is_rest_ = true;
  unsigned long duration_ = 0;
  bool breath_to_next_ = false;
  bool accent_ = false;
  bool staccato_ = false;
  bool tie_start_ = false;
  bool tie_stop_ = false;
  ScoreSlur slur_;
  bool slur_start_ = false;
  bool slur_stop_ = false;
  std::string type_;
  unsigned long dots_ = 0;
  // A triplet has 3 actual notes in the time of 2 normal ones.
  unsigned long actual_notes_ = 0;
  unsigned long normal_notes_ = 0;
  // While this is UNKNOWN, adding the note to a labeler leaves the labeler's language undecided.
  AnalysisLanguage language_ = AnalysisLanguage::UNKNOWN;
  ScorePitch pitch_;
  ScoreSyllabic syllabic_;
  std::string lyric_;
};

// Prints "[pitch(960) C4 la (tie:Start) (slur:)]"; a rest prints "[rest(480)  (tie:) (slur:)]".
std::ostream& operator<<(std::ostream& out, const ScoreNote& note);

}  // namespace dwsinger2

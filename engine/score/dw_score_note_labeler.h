#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/lyrics/dw_lyric_converter.h"
#include "engine/score/dw_score_beat.h"
#include "engine/score/dw_score_key.h"
#include "engine/score/dw_score_label_interfaces.h"
#include "engine/score/dw_score_label_measure.h"
#include "engine/score/dw_score_label_position.h"
#include "engine/score/dw_score_note.h"
#include "engine/score/dw_score_note_group.h"
#include "engine/score/dw_score_syllable_labeler.h"
#include "engine/score/dw_score_words.h"

namespace dwsinger2 {

// One note of the label maker: a score note, several tied pieces of one pitch, or a run of rests.
// The lyric converters fill its syllables through IConvertable; the maker places it in its measure
// and groups and has it write its part of each label.
class ScoreNoteLabeler : public IConvertable {
 public:
  using SyllableList = std::vector<std::unique_ptr<ScoreSyllableLabeler>>;

  // One piece: a score note and the tempo in force when it arrived.
  class NoteData {
   public:
    NoteData(const ScoreNote& note, double tempo) : note_(note), tempo_(tempo) {}
    virtual ~NoteData() = default;

    const ScoreNote& GetNote() const { return note_; }
    ScoreNote& GetNote() { return note_; }
    double GetTempo() const { return tempo_; }
    // Count 1, the piece's ticks at its tempo.
    ScoreLabelPosition GetLength() const { return ScoreLabelPosition(note_.GetDuration(), tempo_); }

   private:
    ScoreNote note_;
    double tempo_;
  };

  ScoreNoteLabeler(const ScoreBeat& beat, const ScoreDynamics& dynamics, const ScoreKey& key)
      : beat_(beat), dynamics_(dynamics), key_(key) {}
  ScoreNoteLabeler(const ScoreNoteLabeler&) = delete;
  ScoreNoteLabeler& operator=(const ScoreNoteLabeler&) = delete;

  // The first piece is a rest. std::runtime_error without pieces.
  bool IsRest() const override;
  bool IsConverted() const override { return !syllable_list_.empty(); }
  bool AnalyzePresetPronunciation(const ICharRange* range) override;
  // The pieces' lyrics joined. std::runtime_error without pieces.
  std::string GetLyric() const override;
  AnalysisLanguage GetLanguage() const override { return language_; }
  // The role of the merged note: a word begun on one tied piece and ended on the next is single.
  // std::runtime_error without pieces.
  ScoreSyllabic GetSyllabic() const override;
  bool HasBreathToNext() const override;
  const std::vector<std::vector<std::string>>& GetPresetPronunciation() const override { return preset_pronunciation_; }
  // Appends a syllable of these phonemes; counts it in the note's phrase; a known language becomes
  // the note's language.
  void AddInfo(const std::vector<ScorePhonemeInfo>& phonemes, AnalysisLanguage language, const std::string& info) override;

  // Writes the note's fields. A rest carries no pitch, pitch differences, accent or staccato.
  // std::runtime_error for a key whose reduced fifths are 12 or more; the adapters' range errors
  // pass through.
  virtual void SetLabel(IScoreNoteLabel& label) const;

  // Appends a piece; its ticks also count (without a note) in the note's measure.
  void AddNote(const ScoreNote& note, double tempo);
  // Ticks of all pieces.
  unsigned long GetDuration() const;
  // The pieces' positions summed, counted as one note.
  ScoreLabelPosition GetLength() const;
  // The first piece's pitch. std::runtime_error without pieces.
  ScorePitch GetPitch() const;
  const ScoreBeat& GetBeat() const { return beat_; }
  const ScoreDynamics& GetDynamics() const { return dynamics_; }
  const ScoreKey& GetKey() const { return key_; }
  // Where the note begins in its measure: the notes before it and their length.
  const ScoreLabelPosition& GetMeasureIdx() const { return position_in_measure_; }
  ScoreNoteGroup* GetPhrase() const { return phrase_; }
  size_t GetSyllableNum() const { return syllable_list_.size(); }
  SyllableList::const_iterator ChildBegin() const { return syllable_list_.begin(); }
  SyllableList::const_iterator ChildEnd() const { return syllable_list_.end(); }

  // Places the note at the current end of `measure` and counts it there; null for none.
  void SetMeasure(ScoreLabelMeasure* measure);
  // Places the note at the current end of the group and adds its whole length to it; null for none.
  void SetPhrase(ScoreNoteGroup* phrase);
  void SetCrescendo(ScoreNoteGroup* crescendo);
  void SetDiminuendo(ScoreNoteGroup* diminuendo);
  void SetPrevPhrase(const ScoreNoteGroup* phrase) { prev_phrase_ = phrase; }
  void SetNextPhrase(const ScoreNoteGroup* phrase) { next_phrase_ = phrase; }
  void SetInSlurFromPrev(bool slur) { in_slur_from_prev_ = slur; }
  void SetInSlurToNext(bool slur) { in_slur_to_next_ = slur; }
  void SetPrevAccentPosition(const ScoreLabelPosition& length) { length_from_prev_accent_ = length; }
  void SetNextAccentPosition(const ScoreLabelPosition& length) { length_to_next_accent_ = length; }
  void SetPrevStaccatoPosition(const ScoreLabelPosition& length) { length_from_prev_staccato_ = length; }
  void SetNextStaccatoPosition(const ScoreLabelPosition& length) { length_to_next_staccato_ = length; }
  // Semitones from this note to `other`. std::runtime_error without pieces; std::invalid_argument
  // when the difference does not fit an int.
  void SetPrevPitch(const ScorePitch& other);
  void SetNextPitch(const ScorePitch& other);

  // The last piece carrying a slur mark decides; without marks both are false.
  bool IsSlurStart() const;
  bool IsSlurStop() const;
  bool HasAccent() const;
  bool HasStaccato() const;

  // Appends a phoneme to the last syllable with the score flag of that syllable's first phoneme;
  // nothing when there is no syllable or it has no phoneme.
  void PushBackPhoneme(const std::string& type, const std::string& phoneme);
  // The last syllable's RemoveLastPhoneme; nothing without syllables.
  void RemoveLastPhoneme();
  // ScorePhonemeLabeler::EMPTY_STR when there is no syllable or the last one is empty.
  const std::string& GetLastPhoneme() const;

  // Keeps the first `cut` ticks and appends everything after them to `target` as pieces at their
  // tempos. This note's lyric and measure keep what they had.
  void MoveTo(ScoreNoteLabeler& target, unsigned long cut);

  // Numbers the syllables and their phonemes.
  void SetPositions();

 private:
  void CheckPieces(const char* message) const;
  // Semitones from this note's first piece to `other`.
  int PitchDifference(const ScorePitch& other) const;
  // Copies the group's position as the note's place in it and adds the note's length to it.
  void JoinGroup(ScoreNoteGroup* group, ScoreNoteGroup*& member, ScoreLabelPosition& position);

  SyllableList syllable_list_;
  std::string lyric_;
  std::vector<std::vector<std::string>> preset_pronunciation_;
  ScoreBeat beat_;
  ScoreDynamics dynamics_;
  ScoreKey key_;
  bool in_slur_from_prev_ = false;
  bool in_slur_to_next_ = false;
  int pitch_difference_from_prev_ = 0;
  int pitch_difference_to_next_ = 0;
  bool has_prev_pitch_ = false;
  bool has_next_pitch_ = false;
  ScoreLabelPosition length_from_prev_accent_;
  ScoreLabelPosition length_to_next_accent_;
  ScoreLabelPosition length_from_prev_staccato_;
  ScoreLabelPosition length_to_next_staccato_;
  ScoreLabelMeasure* measure_ = nullptr;
  ScoreNoteGroup* phrase_ = nullptr;
  ScoreNoteGroup* crescendo_ = nullptr;
  ScoreNoteGroup* diminuendo_ = nullptr;
  const ScoreNoteGroup* prev_phrase_ = nullptr;
  const ScoreNoteGroup* next_phrase_ = nullptr;
  ScoreLabelPosition position_in_measure_;
  ScoreLabelPosition position_in_phrase_;
  ScoreLabelPosition position_in_crescendo_;
  ScoreLabelPosition position_in_diminuendo_;
  std::vector<std::unique_ptr<NoteData>> data_list_;
  AnalysisLanguage language_ = AnalysisLanguage::UNKNOWN;
};

}  // namespace dwsinger2

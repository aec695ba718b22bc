#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/lyrics/dw_score_converter.h"
#include "engine/score/dw_analyzed_label.h"
#include "engine/score/dw_score_label_data.h"
#include "engine/score/dw_score_label_interfaces.h"
#include "engine/score/dw_score_label_measure.h"
#include "engine/score/dw_score_note_group.h"
#include "engine/score/dw_score_note_labeler.h"
#include "engine/score/dw_temporal_score.h"

namespace dwsinger2 {

// Turns a score into singing context labels, one per phoneme. The score is replayed into it event by
// event; it cuts measures, merges tied notes and runs of rests into note labelers and records which
// notes share a measure, a crescendo or a diminuendo. Fix closes the score, forms phrases, has the
// lyric converter fill every note's syllables, adds breath and closure phonemes and numbers
// everything; OutputLabel then writes the labels. Once fixed, every further event throws.
class ScoreLabelMaker : public IScoreWritable {
 public:
  class LabelOutputOptions {
   public:
    virtual ~LabelOutputOptions() = default;

    // Each context holds only the phoneme name.
    bool monophone_ = false;
    OverwriteEnableFlag overwrite_enable_flag_ = OVERWRITE_NONE;
    // 0: no times; 1: every phoneme of a note carries the note's begin and end; otherwise the
    // note's first phoneme carries its begin and its last phoneme its end.
    int32_t time_output_ = 0;
  };

  // `split_rests` cuts long rests at measure boundaries.
  ScoreLabelMaker(const ScoreConverter& converter, bool split_rests)
      : converter_(converter), split_rests_(split_rests) {}
  ScoreLabelMaker(const ScoreLabelMaker&) = delete;
  ScoreLabelMaker& operator=(const ScoreLabelMaker&) = delete;

  // Reads the on/off keys "ADD_CL_AT_STACCATO" and "REMOVE_CL_BEFORE_BR" (absent or empty: off).
  // False at the first value that is neither on nor off.
  bool SetConfiguration(const Configuration& configuration);

  void SetEncoding(const std::string& encoding) override;
  void AddTempoMark(double tempo) override;
  void AddBeatMark(const ScoreBeat& beat) override;
  void AddDynamicsMark(const ScoreDynamics& dynamics) override;
  void AddKeyMark(const ScoreKey& key) override;
  // A mark that arrives while a tie or a rest is still open takes effect after that note.
  void StartCrescendo() override;
  void StartDiminuendo() override;
  void StopCrescendo() override;
  void StopDiminuendo() override;
  // A note of no length is dropped. A song never starts with a sung note: the first one is
  // preceded by a rest of one measure.
  void AddNote(const ScoreNote& note) override;

  // Ends the song with a rest up to (or a measure past) the last barline and converts the lyrics.
  void Fix();

  // Appends one line per phoneme, in singing order, to `label`.
  void OutputLabel(AnalyzedLabel& label, const LabelOutputOptions& options) const;

 private:
  // A phoneme of the song: indexes of its note, its syllable in the note and itself in the syllable.
  struct Place {
    size_t note;
    size_t syllable;
    size_t phoneme;
  };

  void CheckNotFixed(const char* operation) const;
  void JoinRunningSpans(ScoreNoteLabeler& note);
  void CloseLastNote();
  // Applies the measures begun so far, cutting a long rest at their barlines.
  void ApplyMeasures();
  // Replays the marks that waited for the open note.
  void ReplayStock();
  void ApplyStocks();
  // Cuts the last labeler at `cut` ticks; the rest becomes a new labeler in `measure`.
  void CutLastNote(unsigned long cut, ScoreLabelMeasure& measure);
  // Rest cutting for the front stocked measure; true when the last labeler was cut.
  bool SplitRestAtStockedMeasure();
  ScoreLabelMeasure* GetLastMeasure();
  ScoreNoteLabeler& AppendNote(const ScoreBeat& beat, const ScoreDynamics& dynamics, const ScoreKey& key,
                               ScoreLabelMeasure* measure);
  void AddRest(unsigned long ticks);

  void FormPhrasesAndNeighbours();
  void SetAccentAndStaccatoDistances();
  void SetPrevAndNextPhrases();
  void AddBreathsAndClosures();

  const ScoreSyllableLabeler& SyllableAt(const Place& place) const;
  const ScorePhonemeLabeler& PhonemeAt(const Place& place) const;
  // Steps across syllable and note boundaries, passing over notes without syllables (and rests when
  // `skip_rests`); false, the place unchanged, off either end.
  bool MoveToPrevNote(size_t& note, bool skip_rests) const;
  bool MoveToNextNote(size_t& note, bool skip_rests) const;
  bool MoveToPrevSyllable(Place& place, bool skip_rests) const;
  bool MoveToNextSyllable(Place& place, bool skip_rests) const;
  // Passes over syllables without phonemes.
  bool MoveToPrevPhoneme(Place& place) const;
  bool MoveToNextPhoneme(Place& place) const;
  void SetLabelData(ScoreLabelData& data, const Place& place, OverwriteEnableFlag flag) const;

  const ScoreConverter& converter_;
  std::string encoding_ = "utf-8";
  bool split_rests_;
  bool fixed_ = false;
  // Crescendo and diminuendo marks that arrived while a note was open, replayed when it closes.
  TemporalScore stock_;
  double tempo_ = 100.0;
  ScoreKey key_;
  ScoreBeat beat_;
  ScoreDynamics dynamics_;
  uint64_t total_syllable_num_ = 0;
  // The last labeler still takes pieces: a rest, or a note whose last piece starts a tie.
  bool continuing_ = false;
  bool in_crescendo_ = false;
  bool in_diminuendo_ = false;
  // Running position inside the current measure.
  ScoreLabelPosition position_;
  // Ticks left until the end of the current measure.
  int64_t residual_ = 0;
  std::deque<std::unique_ptr<ScoreLabelMeasure>> stock_measures_;
  std::vector<std::unique_ptr<ScoreLabelMeasure>> measures_;
  std::vector<std::unique_ptr<ScoreNoteGroup>> phrases_;
  std::vector<std::unique_ptr<ScoreNoteGroup>> crescendos_;
  std::vector<std::unique_ptr<ScoreNoteGroup>> diminuendos_;
  std::vector<std::unique_ptr<ScoreNoteLabeler>> notes_;
  bool add_cl_at_staccato_ = false;
  bool remove_cl_before_br_ = false;
};

}  // namespace dwsinger2

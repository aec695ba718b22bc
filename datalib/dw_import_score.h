#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/synthesis/api/dw_score.h"

namespace dwsynthesisdata {

// A score sink that keeps what a DWScore replays into it as indexed lists, each entry stamped with the
// tick (960 per quarter note) at which it arrived. Getters answer 4 past the end and then leave their
// out-arguments untouched.
class DWImportScore : public dwsinger2::IDWScore {
 public:
  unsigned long AddKeyMark(unsigned long mode, int fifths) override;
  unsigned long AddBeatMark(unsigned long beats, unsigned long beatType) override;
  unsigned long AddTempoMark(double tempo) override;
  unsigned long AddSuddenDynamicsMark(unsigned long value) override;
  unsigned long AddGradualDynamicsMark(unsigned long kind) override;
  // The lyric language is not kept.
  unsigned long AddNote(unsigned long duration, const std::string& lyric, unsigned long noteNumber, bool accent,
                        bool staccato, unsigned long tie, unsigned long slur, unsigned long syllabic, bool breath,
                        unsigned long language) override;
  unsigned long AddRest(unsigned long duration) override;

  unsigned long GetKeyMark(unsigned long index, unsigned long& clock, unsigned long& mode, int& fifths) const;
  unsigned long GetBeatMark(unsigned long index, unsigned long& clock, unsigned long& beats,
                            unsigned long& beatType) const;
  unsigned long GetTempoMark(unsigned long index, unsigned long& clock, double& tempo) const;
  unsigned long GetSuddenDynamicsMark(unsigned long index, unsigned long& clock, unsigned long& value) const;
  unsigned long GetGradualDynamicsMark(unsigned long index, unsigned long& clock, unsigned long& kind) const;
  // Rests come out with isRest true, an empty lyric and every other field 0 or false.
  unsigned long GetNote(unsigned long index, unsigned long& clock, unsigned long& duration, std::string& lyric,
                        unsigned long& noteNumber, bool& accent, bool& staccato, unsigned long& tie,
                        unsigned long& slur, unsigned long& syllabic, bool& breath, bool& isRest) const;

  std::size_t KeyMarkCount() const { return key_marks_.size(); }
  std::size_t BeatMarkCount() const { return beat_marks_.size(); }
  std::size_t TempoMarkCount() const { return tempo_marks_.size(); }
  std::size_t SuddenDynamicsMarkCount() const { return sudden_dynamics_marks_.size(); }
  std::size_t GradualDynamicsMarkCount() const { return gradual_dynamics_marks_.size(); }
  // Notes and rests together.
  std::size_t NoteCount() const { return notes_.size(); }

 private:
  struct _KeyMark {
    unsigned long clock;
    unsigned long mode;
    int fifths;
  };
  struct _BeatMark {
    unsigned long clock;
    unsigned long beats;
    unsigned long beat_type;
  };
  struct _TempoMark {
    unsigned long clock;
    double tempo;
  };
  struct _SuddenDynamicsMark {
    unsigned long clock;
    unsigned long value;
  };
  struct _GradualDynamicsMark {
    unsigned long clock;
    unsigned long kind;
  };
  struct _Note {
    unsigned long clock;
    unsigned long duration;
    std::string lyric;
    unsigned long note_number;
    bool accent;
    bool staccato;
    unsigned long tie;
    unsigned long slur;
    unsigned long syllabic;
    bool breath;
    bool is_rest;
  };

  unsigned long clock_ = 0;
  std::vector<_KeyMark> key_marks_;
  std::vector<_BeatMark> beat_marks_;
  std::vector<_TempoMark> tempo_marks_;
  std::vector<_SuddenDynamicsMark> sudden_dynamics_marks_;
  std::vector<_GradualDynamicsMark> gradual_dynamics_marks_;
  std::vector<_Note> notes_;
};

}  // namespace dwsynthesisdata

/*
 * Turns a sequence of score events into lists that can be read back by index. One running clock,
 * starting at 0, ties them together: notes and rests are stamped with it and then move it on by
 * their duration, while marks are stamped and leave it alone. The caller therefore has to add a
 * mark before the note it belongs to. Values are stored as given, without checks, and every adder
 * answers 0.
 */
#include "datalib/dw_import_score.h"

namespace dwsynthesisdata {

unsigned long DWImportScore::AddKeyMark(unsigned long mode, int fifths) {
  // Added before the first note, the mark gets clock 0; added after one note of 960 ticks, it gets
  // 960.
  key_marks_.push_back({clock_, mode, fifths});
  return 0;
}

unsigned long DWImportScore::AddBeatMark(unsigned long beats, unsigned long beatType) {
  beat_marks_.push_back({clock_, beats, beatType});
  return 0;
}

unsigned long DWImportScore::AddTempoMark(double tempo) {
  // Two marks at the same tick are both kept, in the order they came; nothing merges or replaces
  // them.
  tempo_marks_.push_back({clock_, tempo});
  return 0;
}

unsigned long DWImportScore::AddSuddenDynamicsMark(unsigned long value) {
  sudden_dynamics_marks_.push_back({clock_, value});
  return 0;
}

unsigned long DWImportScore::AddGradualDynamicsMark(unsigned long kind) {
  gradual_dynamics_marks_.push_back({clock_, kind});
  return 0;
}

unsigned long DWImportScore::AddNote(unsigned long duration, const std::string& lyric, unsigned long noteNumber,
                                     bool accent, bool staccato, unsigned long tie, unsigned long slur,
                                     unsigned long syllabic, bool breath, unsigned long /*language*/) {
  // The stamp is taken before the clock moves, so it is the note's start: a note of 480 added at
  // 960 is stored with 960 and leaves the clock at 1440. The values are matched to the fields of
  // _Note by position, so a change to the struct's order must be made here and in AddRest too.
  notes_.push_back({clock_, duration, lyric, noteNumber, accent, staccato, tie, slur, syllabic, breath, false});
  clock_ += duration;
  return 0;
}

unsigned long DWImportScore::AddRest(unsigned long duration) {
  // Rests share the notes' list, so each entry starts where the one before it ended and index
  // order is time order.
  notes_.push_back({clock_, duration, std::string(), 0, false, false, 0, 0, 0, false, true});
  clock_ += duration;
  return 0;
}

unsigned long DWImportScore::GetKeyMark(unsigned long index, unsigned long& clock, unsigned long& mode,
                                        int& fifths) const {
  // Each list has its own indices. A caller can count up from 0 until 4 comes back, without asking
  // for the size.
  if (index >= key_marks_.size()) return 4;
  const _KeyMark& mark = key_marks_[index];
  clock = mark.clock;
  mode = mark.mode;
  fifths = mark.fifths;
  return 0;
}

unsigned long DWImportScore::GetBeatMark(unsigned long index, unsigned long& clock, unsigned long& beats,
                                         unsigned long& beatType) const {
  if (index >= beat_marks_.size()) return 4;
  const _BeatMark& mark = beat_marks_[index];
  clock = mark.clock;
  beats = mark.beats;
  beatType = mark.beat_type;
  return 0;
}

unsigned long DWImportScore::GetTempoMark(unsigned long index, unsigned long& clock, double& tempo) const {
  if (index >= tempo_marks_.size()) return 4;
  clock = tempo_marks_[index].clock;
  tempo = tempo_marks_[index].tempo;
  return 0;
}

unsigned long DWImportScore::GetSuddenDynamicsMark(unsigned long index, unsigned long& clock,
                                                   unsigned long& value) const {
  if (index >= sudden_dynamics_marks_.size()) return 4;
  clock = sudden_dynamics_marks_[index].clock;
  value = sudden_dynamics_marks_[index].value;
  return 0;
}

unsigned long DWImportScore::GetGradualDynamicsMark(unsigned long index, unsigned long& clock,
                                                    unsigned long& kind) const {
  if (index >= gradual_dynamics_marks_.size()) return 4;
  clock = gradual_dynamics_marks_[index].clock;
  kind = gradual_dynamics_marks_[index].kind;
  return 0;
}

unsigned long DWImportScore::GetNote(unsigned long index, unsigned long& clock, unsigned long& duration,
                                     std::string& lyric, unsigned long& noteNumber, bool& accent, bool& staccato,
                                     unsigned long& tie, unsigned long& slur, unsigned long& syllabic, bool& breath,
                                     bool& isRest) const {
  // The check comes before any write, so a failed call leaves the caller's previous values in
  // place.
  if (index >= notes_.size()) return 4;
  const _Note& note = notes_[index];
  clock = note.clock;
  duration = note.duration;
  // The lyric is copied out, so the caller's string stays valid when a later AddNote makes the
  // list move its entries.
  lyric = note.lyric;
  noteNumber = note.note_number;
  accent = note.accent;
  staccato = note.staccato;
  tie = note.tie;
  slur = note.slur;
  syllabic = note.syllabic;
  breath = note.breath;
  // This flag alone tells a rest from a note: AddNote also accepts an empty lyric and note number
  // 0.
  isRest = note.is_rest;
  return 0;
}

}  // namespace dwsynthesisdata

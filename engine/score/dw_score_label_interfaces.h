#pragma once

#include <cstdint>
#include <string>

namespace dwsinger2 {

class ScoreBeat;
class ScoreDynamics;
class ScoreLabelPosition;
class ScorePitch;

// How the phoneme labeler treats the disable bit of each phoneme's score flag.
enum OverwriteEnableFlag : int32_t {
  OVERWRITE_NONE = 0,     // as the converter gave it
  OVERWRITE_ENABLE = 1,   // cleared
  OVERWRITE_DISABLE = 2,  // set
};

// What a note contributes to a singing label. The label maker hands the note labeler one
// implementation per role: the current note, or the previous or next one, which take fewer fields.
// Group positions come as `start` (the notes of the group before this one) and `whole`.
class IScoreNoteLabel {
 public:
  virtual ~IScoreNoteLabel() = default;
  virtual void SetAbsolutePitch(const ScorePitch& pitch) = 0;
  virtual void SetRelativePitch(unsigned long pitch) = 0;
  virtual void SetKey(unsigned long fifths) = 0;
  virtual void SetBeat(const ScoreBeat& beat) = 0;
  virtual void SetTempo(double tempo) = 0;
  virtual void SetSyllableNum(unsigned long count) = 0;
  virtual void SetLength(const ScoreLabelPosition& length) = 0;
  virtual void SetPositionInMeasure(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) = 0;
  virtual void SetPositionInPhrase(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) = 0;
  virtual void SetSlurFromPrev(bool slur) = 0;
  virtual void SetSlurToNext(bool slur) = 0;
  virtual void SetDynamics(const ScoreDynamics& dynamics) = 0;
  virtual void SetAccent(bool accent) = 0;
  virtual void SetLengthFromPrevAccent(const ScoreLabelPosition& length) = 0;
  virtual void SetLengthToNextAccent(const ScoreLabelPosition& length) = 0;
  virtual void SetStaccato(bool staccato) = 0;
  virtual void SetLengthFromPrevStaccato(const ScoreLabelPosition& length) = 0;
  virtual void SetLengthToNextStaccato(const ScoreLabelPosition& length) = 0;
  virtual void SetPositionInCrescendo(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) = 0;
  virtual void SetPositionInDiminuendo(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) = 0;
  // Semitones: the other note's pitch minus this one's.
  virtual void SetPitchDifferenceFromPrev(int difference) = 0;
  virtual void SetPitchDifferenceToNext(int difference) = 0;
  virtual void SetPrevPhraseInfo(unsigned long syllables, unsigned long notes) = 0;
  virtual void SetPhraseInfo(unsigned long syllables, unsigned long notes) = 0;
  virtual void SetNextPhraseInfo(unsigned long syllables, unsigned long notes) = 0;
};

// What a syllable contributes to a singing label, as the current, previous or next syllable.
class IScoreSyllableLabel {
 public:
  virtual ~IScoreSyllableLabel() = default;
  virtual void SetPhonemeNum(unsigned long count) = 0;
  // `idx` counts from 0 among the `num` syllables of the note.
  virtual void SetPositionInNote(unsigned long idx, unsigned long num) = 0;
  virtual void SetLanguage(const std::string& language) = 0;
  virtual void SetLanguageDependentInfo(const std::string& info) = 0;
};

// What a phoneme contributes to a singing label, as the current one or a neighbour up to two away.
class IScorePhonemeLabel {
 public:
  virtual ~IScorePhonemeLabel() = default;
  virtual void SetType(const std::string& type) = 0;
  virtual void SetName(const std::string& name) = 0;
  virtual void SetFlag(const std::string& flag) = 0;
  // `idx` counts from 0 among the `num` phonemes of the syllable.
  virtual void SetPositionInSyllable(unsigned long idx, unsigned long num) = 0;
  virtual void SetCountFromPrevVowel(unsigned long count) = 0;
  virtual void SetCountToNextVowel(unsigned long count) = 0;
};

}  // namespace dwsinger2

#pragma once

#include <string>

#include "engine/score/dw_score_label_data.h"
#include "engine/score/dw_score_label_interfaces.h"

// The adapters through which the labelers fill one ScoreLabelData: each call becomes fields of the
// record, with their text form, units and limits. Only the label maker creates them, one set per
// label; an adapter owns nothing and lives while that label is filled.
namespace dwsinger2::detail {

// The fields every note role carries (x1 to x8 of its category); the rest is ignored.
class NoteLabelBase : public IScoreNoteLabel {
 public:
  NoteLabelBase(ScoreLabelData& data, char category) : data_(data), category_(category) {}

  void SetAbsolutePitch(const ScorePitch& pitch) override;
  void SetRelativePitch(unsigned long pitch) override;
  void SetKey(unsigned long fifths) override;
  void SetBeat(const ScoreBeat& beat) override;
  // Rounded half up, at most 199; std::range_error for 0 or less.
  void SetTempo(double tempo) override;
  // At most 3.
  void SetSyllableNum(unsigned long count) override;
  // Hundredths of a second (at most 499) and points (at most 199).
  void SetLength(const ScoreLabelPosition& length) override;
  void SetPositionInMeasure(const ScoreLabelPosition&, const ScoreLabelPosition&) override {}
  void SetPositionInPhrase(const ScoreLabelPosition&, const ScoreLabelPosition&) override {}
  void SetSlurFromPrev(bool) override {}
  void SetSlurToNext(bool) override {}
  void SetDynamics(const ScoreDynamics&) override {}
  void SetAccent(bool) override {}
  void SetLengthFromPrevAccent(const ScoreLabelPosition&) override {}
  void SetLengthToNextAccent(const ScoreLabelPosition&) override {}
  void SetStaccato(bool) override {}
  void SetLengthFromPrevStaccato(const ScoreLabelPosition&) override {}
  void SetLengthToNextStaccato(const ScoreLabelPosition&) override {}
  void SetPositionInCrescendo(const ScoreLabelPosition&, const ScoreLabelPosition&) override {}
  void SetPositionInDiminuendo(const ScoreLabelPosition&, const ScoreLabelPosition&) override {}
  void SetPitchDifferenceFromPrev(int) override {}
  void SetPitchDifferenceToNext(int) override {}
  void SetPrevPhraseInfo(unsigned long, unsigned long) override {}
  void SetPhraseInfo(unsigned long, unsigned long) override {}
  void SetNextPhraseInfo(unsigned long, unsigned long) override {}

 protected:
  ScoreLabelData& data_;
  char category_;
};

// The current note ('e') with its places in groups, marks and neighbours, and the phrases (g, h, i).
// Group positions are written as eight fields: start count + 1, notes from here to the end, start
// and rest in tenths of a second, start and rest in points, and the start's share of the group's
// time in percent with its complement. Negative counts, times or points throw std::range_error.
class NoteLabel : public NoteLabelBase {
 public:
  explicit NoteLabel(ScoreLabelData& data) : NoteLabelBase(data, 'e') {}

  void SetPositionInMeasure(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) override;
  void SetPositionInPhrase(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) override;
  void SetSlurFromPrev(bool slur) override;
  void SetSlurToNext(bool slur) override;
  void SetDynamics(const ScoreDynamics& dynamics) override;
  void SetAccent(bool accent) override;
  void SetLengthFromPrevAccent(const ScoreLabelPosition& length) override;
  void SetLengthToNextAccent(const ScoreLabelPosition& length) override;
  void SetStaccato(bool staccato) override;
  void SetLengthFromPrevStaccato(const ScoreLabelPosition& length) override;
  void SetLengthToNextStaccato(const ScoreLabelPosition& length) override;
  void SetPositionInCrescendo(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) override;
  void SetPositionInDiminuendo(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) override;
  // "m7" below, "p0" and "p12" at or above.
  void SetPitchDifferenceFromPrev(int difference) override;
  void SetPitchDifferenceToNext(int difference) override;
  void SetPrevPhraseInfo(unsigned long syllables, unsigned long notes) override;
  void SetPhraseInfo(unsigned long syllables, unsigned long notes) override;
  void SetNextPhraseInfo(unsigned long syllables, unsigned long notes) override;
};

class PrevNoteLabel : public NoteLabelBase {
 public:
  explicit PrevNoteLabel(ScoreLabelData& data) : NoteLabelBase(data, 'd') {}
};

class NextNoteLabel : public NoteLabelBase {
 public:
  explicit NextNoteLabel(ScoreLabelData& data) : NoteLabelBase(data, 'f') {}
};

// Fields x1 to x5 of a syllable category; counts at most 9.
class SyllableLabel : public IScoreSyllableLabel {
 public:
  SyllableLabel(ScoreLabelData& data, char category) : data_(data), category_(category) {}

  void SetPhonemeNum(unsigned long count) override;
  void SetPositionInNote(unsigned long idx, unsigned long num) override;
  void SetLanguage(const std::string& language) override;
  void SetLanguageDependentInfo(const std::string& info) override;

 private:
  ScoreLabelData& data_;
  char category_;
};

class CurrentSyllableLabel : public SyllableLabel {
 public:
  explicit CurrentSyllableLabel(ScoreLabelData& data) : SyllableLabel(data, 'b') {}
};

class PrevSyllableLabel : public SyllableLabel {
 public:
  explicit PrevSyllableLabel(ScoreLabelData& data) : SyllableLabel(data, 'a') {}
};

class NextSyllableLabel : public SyllableLabel {
 public:
  explicit NextSyllableLabel(ScoreLabelData& data) : SyllableLabel(data, 'c') {}
};

// A neighbouring phoneme at `offset` (-2 to 2): its name into p(4 + offset) and its flag into
// p(9 + offset), each only when not empty.
class PhonemeLabel : public IScorePhonemeLabel {
 public:
  PhonemeLabel(ScoreLabelData& data, int offset) : data_(data), offset_(offset) {}

  void SetType(const std::string&) override {}
  void SetName(const std::string& name) override;
  void SetFlag(const std::string& flag) override;
  void SetPositionInSyllable(unsigned long, unsigned long) override {}
  void SetCountFromPrevVowel(unsigned long) override {}
  void SetCountToNextVowel(unsigned long) override {}

 protected:
  ScoreLabelData& data_;

 private:
  int offset_;
};

// The current phoneme adds its type (p1), its place in the syllable (p12, p13) and its distances
// from the vowels around it (p14, p15, only when not 0); counts at most 9.
class CurrentPhonemeLabel : public PhonemeLabel {
 public:
  explicit CurrentPhonemeLabel(ScoreLabelData& data) : PhonemeLabel(data, 0) {}

  void SetType(const std::string& type) override;
  void SetPositionInSyllable(unsigned long idx, unsigned long num) override;
  void SetCountFromPrevVowel(unsigned long count) override;
  void SetCountToNextVowel(unsigned long count) override;
};

class PrevPrevPhonemeLabel : public PhonemeLabel {
 public:
  explicit PrevPrevPhonemeLabel(ScoreLabelData& data) : PhonemeLabel(data, -2) {}
};

class PrevPhonemeLabel : public PhonemeLabel {
 public:
  explicit PrevPhonemeLabel(ScoreLabelData& data) : PhonemeLabel(data, -1) {}
};

class NextPhonemeLabel : public PhonemeLabel {
 public:
  explicit NextPhonemeLabel(ScoreLabelData& data) : PhonemeLabel(data, 1) {}
};

class NextNextPhonemeLabel : public PhonemeLabel {
 public:
  explicit NextNextPhonemeLabel(ScoreLabelData& data) : PhonemeLabel(data, 2) {}
};

}  // namespace dwsinger2::detail

/*
 * Turns typed facts about notes, syllables and phonemes into numbered text fields of one
 * ScoreLabelData. A setter knows its field numbers, while the category letter or the offset given
 * at construction decides whose fields they are. Shared helpers cap values that exceed a field's
 * limit, whereas a negative count, start time or point in a group position or distance throws
 * std::range_error. Checks and writes alternate, so a throw leaves the fields written before it in
 * place. A setter that is not called leaves its field at the record's "xx".
 */
#include "engine/score/dw_score_label_adapters_internal.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/score/dw_score_beat.h"
#include "engine/score/dw_score_label_position.h"
#include "engine/score/dw_score_pitch.h"
#include "engine/score/dw_score_words.h"

namespace dwsinger2::detail {

namespace {

// Upper limits of the three field pairs of a group position or a distance.
struct Limits {
  unsigned long count;
  // In tenths of a second for groups and distances, so 199 caps a time at 19.9 s.
  unsigned long time;
  unsigned long point;
};

constexpr Limits MEASURE_LIMITS = {49, 49, 96};
constexpr Limits PHRASE_LIMITS = {49, 199, 499};
constexpr Limits SPAN_LIMITS = {49, 99, 499};
constexpr Limits DISTANCE_LIMITS = {9, 99, 99};

constexpr unsigned long TEMPO_LIMIT = 199;
constexpr unsigned long SYLLABLE_LIMIT = 3;
constexpr unsigned long LENGTH_TIME_LIMIT = 499;
constexpr unsigned long LENGTH_POINT_LIMIT = 199;
constexpr unsigned long IN_UNIT_LIMIT = 9;

// Value and limit are unsigned long so that Set deduces its specialization for numbers; an int
// would select one that has no definition.
void SetLimited(ScoreLabelData& data, char category, unsigned long number, unsigned long value, unsigned long limit) {
  data.Set(category, number, std::min(value, limit));
}

// Writes `value` truncated toward zero, at most `limit` (infinity included). A NaN or a value of
// -1 or less, which truncates to no count, leaves the field unset; rounding noise below 0 gives 0.
void SetLimitedTime(ScoreLabelData& data, char category, unsigned long number, double value, unsigned long limit) {
  // The test is negated because a comparison with NaN is false, which sends NaN out here as well.
  if (!(value > -1.0)) return;
  // The limit is compared as a double before the cast, since converting a double too large for the
  // integer type is undefined. With a limit of 99, 250.0 gives 99 and 12.9 gives 12.
  const unsigned long truncated =
      value >= static_cast<double>(limit) ? limit : static_cast<unsigned long>(std::max(value, 0.0));
  data.Set(category, number, truncated);
}

// Does not return. The callers rely on the throw to keep a negative value from reaching the write
// that follows their check.
void Refuse(const char* operation, const char* what) {
  throw std::range_error(std::string(operation) + "() " + what + " is out of range");
}

// Eight fields from `first` on; see NoteLabel.
void SetGroupPosition(ScoreLabelData& data, unsigned long first, const char* operation, const Limits& limits,
                      const ScoreLabelPosition& start, const ScoreLabelPosition& whole) {
  // What remains from the start of this note to the end of the group, the note itself included. A
  // start count of 2 in a group of 5 therefore writes 3 (third note) and 3 (notes left).
  const ScoreLabelPosition rest = whole - start;
  if (start.IsCountNegative()) Refuse(operation, "count");
  SetLimited(data, 'e', first, start.GetCount() + 1, limits.count);
  if (rest.IsCountNegative()) Refuse(operation, "count");
  SetLimited(data, 'e', first + 1, rest.GetCount(), limits.count);
  if (start.GetTime() < 0.0) Refuse(operation, "time");
  SetLimitedTime(data, 'e', first + 2, start.GetTime() * 10.0, limits.time);
  // The remaining time has no check of its own: a difference that rounding pushes slightly below 0
  // is written as 0.
  SetLimitedTime(data, 'e', first + 3, rest.GetTime() * 10.0, limits.time);
  if (start.IsPointNegative()) Refuse(operation, "point");
  SetLimited(data, 'e', first + 4, start.GetPoint(), limits.point);
  if (rest.IsPointNegative()) Refuse(operation, "point");
  SetLimited(data, 'e', first + 5, rest.GetPoint(), limits.point);
  // The share in percent has no value for a group without time.
  const double share = start.GetTime() * 100.0 / whole.GetTime();
  // A group of zero length makes the share NaN or infinite; the last two of the eight fields then
  // stay unset while the first six are already written.
  if (!std::isfinite(share) || share >= 1e18) return;
  const unsigned long percent = static_cast<unsigned long>(share);
  data.Set('e', first + 6, percent);
  // The subtraction is unsigned and would wrap for a share above 100, so the complement is 0
  // there. A start at 1.5 s in a group of 2.0 s gives 75 and 25.
  data.Set('e', first + 7, percent <= 100 ? 100 - percent : 0UL);
}

// Three fields: count, tenths of a second, points.
void SetDistance(ScoreLabelData& data, unsigned long count_number, unsigned long time_number,
                 unsigned long point_number, const char* operation, const ScoreLabelPosition& length) {
  // The caller passes three separate field numbers because the fields of one distance are not
  // adjacent. A length of 0.75 s is written as 7.
  if (length.IsCountNegative()) Refuse(operation, "count");
  SetLimited(data, 'e', count_number, length.GetCount(), DISTANCE_LIMITS.count);
  if (length.GetTime() < 0.0) Refuse(operation, "time");
  SetLimitedTime(data, 'e', time_number, length.GetTime() * 10.0, DISTANCE_LIMITS.time);
  if (length.IsPointNegative()) Refuse(operation, "point");
  SetLimited(data, 'e', point_number, length.GetPoint(), DISTANCE_LIMITS.point);
}

std::string PitchDifferenceStr(int difference) {
  // The lowest int has no positive counterpart in int, so the value is widened before it is
  // negated.
  if (difference < 0) return "m" + std::to_string(-static_cast<long long>(difference));
  return "p" + std::to_string(difference);
}

}  // namespace

// These setters serve three note roles: category_ is 'd' for the previous note, 'e' for the
// current one and 'f' for the next.
void NoteLabelBase::SetAbsolutePitch(const ScorePitch& pitch) { data_.Set(category_, 1, pitch); }
void NoteLabelBase::SetRelativePitch(unsigned long pitch) { data_.Set(category_, 2, pitch); }
void NoteLabelBase::SetKey(unsigned long fifths) { data_.Set(category_, 3, fifths); }
void NoteLabelBase::SetBeat(const ScoreBeat& beat) { data_.Set(category_, 4, beat); }

void NoteLabelBase::SetTempo(double tempo) {
  // Negated so that a NaN tempo throws too.
  if (!(tempo > 0.0)) throw std::range_error("_NoteLabel::SetTempo()");
  // Adding 0.5 before the truncation does the rounding: 120.4 gives 120 and 120.5 gives 121.
  SetLimitedTime(data_, category_, 5, tempo + 0.5, TEMPO_LIMIT);
}

void NoteLabelBase::SetSyllableNum(unsigned long count) { SetLimited(data_, category_, 6, count, SYLLABLE_LIMIT); }

void NoteLabelBase::SetLength(const ScoreLabelPosition& length) {
  // Hundredths here, not the tenths of the group and distance fields: 1.25 s gives 125. A negative
  // time does not throw; it ends up as 0 or leaves the field unset.
  SetLimitedTime(data_, category_, 7, length.GetTime() * 100.0, LENGTH_TIME_LIMIT);
  if (length.IsPointNegative()) throw std::range_error("SetLength() point is out of range");
  SetLimited(data_, category_, 8, length.GetPoint(), LENGTH_POINT_LIMIT);
}

void NoteLabel::SetPositionInMeasure(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) {
  // Fills e10 to e17, and the phrase position follows at e18 to e25. The blocks touch, so a ninth
  // field in SetGroupPosition would overwrite the start of the next one.
  SetGroupPosition(data_, 10, "SetPositionInMeasure", MEASURE_LIMITS, start, whole);
}

void NoteLabel::SetPositionInPhrase(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) {
  SetGroupPosition(data_, 18, "SetPositionInPhrase", PHRASE_LIMITS, start, whole);
}

void NoteLabel::SetSlurFromPrev(bool slur) { data_.Set('e', 26, slur); }
void NoteLabel::SetSlurToNext(bool slur) { data_.Set('e', 27, slur); }
void NoteLabel::SetDynamics(const ScoreDynamics& dynamics) { data_.Set('e', 28, dynamics); }
// The accent and staccato flags are the last two fields of the category, apart from their
// distances in e29 to e40.
void NoteLabel::SetAccent(bool accent) { data_.Set('e', 59, accent); }

// Distances ahead and back interleave: e29, e31 and e33 look to the next accent, e30, e32 and e34
// to the previous one. Staccato repeats the pattern in e35 to e40.
void NoteLabel::SetLengthFromPrevAccent(const ScoreLabelPosition& length) {
  SetDistance(data_, 30, 32, 34, "SetLengthFromPrevAccent", length);
}

void NoteLabel::SetLengthToNextAccent(const ScoreLabelPosition& length) {
  SetDistance(data_, 29, 31, 33, "SetLengthToNextAccent", length);
}

void NoteLabel::SetStaccato(bool staccato) { data_.Set('e', 60, staccato); }

void NoteLabel::SetLengthFromPrevStaccato(const ScoreLabelPosition& length) {
  SetDistance(data_, 36, 38, 40, "SetLengthFromPrevStaccato", length);
}

void NoteLabel::SetLengthToNextStaccato(const ScoreLabelPosition& length) {
  SetDistance(data_, 35, 37, 39, "SetLengthToNextStaccato", length);
}

void NoteLabel::SetPositionInCrescendo(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) {
  // Fills e41 to e48; the diminuendo takes e49 to e56, ending just before the pitch differences at
  // e57 and e58.
  SetGroupPosition(data_, 41, "SetPositionInCrescendo", SPAN_LIMITS, start, whole);
}

void NoteLabel::SetPositionInDiminuendo(const ScoreLabelPosition& start, const ScoreLabelPosition& whole) {
  SetGroupPosition(data_, 49, "SetPositionInDiminuendo", SPAN_LIMITS, start, whole);
}

void NoteLabel::SetPitchDifferenceFromPrev(int difference) { data_.Set('e', 57, PitchDifferenceStr(difference)); }
void NoteLabel::SetPitchDifferenceToNext(int difference) { data_.Set('e', 58, PitchDifferenceStr(difference)); }

// The phrase counts in g, h and i are written without a cap, unlike the syllable count of a note.
void NoteLabel::SetPrevPhraseInfo(unsigned long syllables, unsigned long notes) {
  data_.Set('g', 1, syllables);
  data_.Set('g', 2, notes);
}

void NoteLabel::SetPhraseInfo(unsigned long syllables, unsigned long notes) {
  data_.Set('h', 1, syllables);
  data_.Set('h', 2, notes);
}

void NoteLabel::SetNextPhraseInfo(unsigned long syllables, unsigned long notes) {
  data_.Set('i', 1, syllables);
  data_.Set('i', 2, notes);
}

void SyllableLabel::SetPhonemeNum(unsigned long count) { SetLimited(data_, category_, 1, count, IN_UNIT_LIMIT); }

// idx counts from 0 and must be below num. The fields give the place from the front and from the
// back, both from 1: idx 0 of 3 writes 1 and 3, idx 2 writes 3 and 1. A larger idx would wrap the
// unsigned difference, which the cap then turns into 9.
void SyllableLabel::SetPositionInNote(unsigned long idx, unsigned long num) {
  SetLimited(data_, category_, 2, idx + 1, IN_UNIT_LIMIT);
  SetLimited(data_, category_, 3, num - idx, IN_UNIT_LIMIT);
}

void SyllableLabel::SetLanguage(const std::string& language) { data_.Set(category_, 4, language); }
void SyllableLabel::SetLanguageDependentInfo(const std::string& info) { data_.Set(category_, 5, info); }

// Offsets -2 to 2 put the names into p2 to p6 and the flags into p7 to p11. The current phoneme
// thus lands in p4, the field a monophone label is made of. An empty name keeps "xx" instead of
// blanking the field.
void PhonemeLabel::SetName(const std::string& name) {
  if (!name.empty()) data_.Set('p', static_cast<unsigned long>(4 + offset_), name);
}

void PhonemeLabel::SetFlag(const std::string& flag) {
  if (!flag.empty()) data_.Set('p', static_cast<unsigned long>(9 + offset_), flag);
}

void CurrentPhonemeLabel::SetType(const std::string& type) {
  if (!type.empty()) data_.Set('p', 1, type);
}

// Counts from both ends as SyllableLabel::SetPositionInNote does, with the same need for idx below
// num.
void CurrentPhonemeLabel::SetPositionInSyllable(unsigned long idx, unsigned long num) {
  SetLimited(data_, 'p', 12, idx + 1, IN_UNIT_LIMIT);
  SetLimited(data_, 'p', 13, num - idx, IN_UNIT_LIMIT);
}

// A 0 keeps "xx", so a number in p14 or p15 is between 1 and 9.
void CurrentPhonemeLabel::SetCountFromPrevVowel(unsigned long count) {
  if (count != 0) SetLimited(data_, 'p', 14, count, IN_UNIT_LIMIT);
}

void CurrentPhonemeLabel::SetCountToNextVowel(unsigned long count) {
  if (count != 0) SetLimited(data_, 'p', 15, count, IN_UNIT_LIMIT);
}

}  // namespace dwsinger2::detail

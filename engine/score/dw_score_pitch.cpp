/*
 * Keeps a pitch as a step of 0 to 11 semitones above C plus an octave, and brings every change
 * back into that form through one normalising function. Setting a pitch may yield a negative
 * octave, but shifting may not take a pitch from octave 0 or above to below 0. The operators all
 * build on Shift and so share its checks.
 */
#include "engine/score/dw_score_pitch.h"

#include <limits>
#include <stdexcept>

#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {
namespace {

struct Normalised {
  std::int32_t step;
  std::int32_t octave;
};

// Brings `semitone` into 0..11, moving the octave by whole octaves. With `allow_negative`
// false, an octave that is not negative yet must not become negative. 64-bit throughout,
// so no int input can overflow before the range check.
Normalised Normalise(std::int64_t semitone, std::int64_t octave, bool allow_negative) {
  // Division rounds toward zero, so a negative semitone needs the correction below: C4 lowered by
  // one gives shift 0 and step -1, which become step 11 and octave 3, that is B3.
  std::int64_t octave_shift = semitone / 12;
  std::int64_t step = semitone % 12;
  if (step < 0) {
    step += 12;
    --octave_shift;
  }
  const std::int64_t new_octave = octave + octave_shift;
  if (!allow_negative && octave >= 0 && new_octave < 0) {
    throw std::range_error("ScorePitch octave is out of range : octave < 0");
  }
  if (new_octave < std::numeric_limits<std::int32_t>::min() ||
      new_octave > std::numeric_limits<std::int32_t>::max()) {
    throw std::range_error("ScorePitch octave is out of range : octave does not fit in 32 bits");
  }
  return {static_cast<std::int32_t>(step), static_cast<std::int32_t>(new_octave)};
}

// Index of a natural step name; the flat names never match an upper-cased text.
int FindStep(const std::string& name) {
  std::string upper = name;
  ToUpper(upper);
  for (std::size_t i = 0; i < ScorePitch::STEPS.size(); ++i) {
    if (ScorePitch::STEPS[i] == upper) {
      return static_cast<int>(i);
    }
  }
  throw std::runtime_error("ScorePitch::Set() invalid argument");
}

}  // namespace

// The index is the number of semitones above C, which is why FindStep can return it as a step.
// Black keys have flat names only, so C altered by 1 prints as Db.
const std::array<std::string, 12> ScorePitch::STEPS = {
    "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};

ScorePitch::ScorePitch(int step, int octave, int alter) { Set(step, octave, alter); }

ScorePitch::ScorePitch(const std::string& step, int octave, int alter) { Set(step, octave, alter); }

void ScorePitch::Set(int step, int octave, int alter) {
  // The alteration may cross the octave: step 0 in octave 4 with alter -1 is stored as B3.
  const Normalised pitch = Normalise(std::int64_t{step} + alter, octave, true);
  step_ = pitch.step;
  octave_ = pitch.octave;
}

void ScorePitch::Set(const std::string& step, int octave, int alter) {
  Set(FindStep(step), octave, alter);
}

// The members are assigned only after Normalise returns, so a refused shift leaves the pitch
// unchanged. Lowering C0 by one throws here, while Set with alter -1 accepts it as octave -1.
void ScorePitch::Shift(std::int64_t semitones) {
  const Normalised pitch = Normalise(step_ + semitones, octave_, false);
  step_ = pitch.step;
  octave_ = pitch.octave;
}

ScorePitch& ScorePitch::operator+=(int semitones) {
  Shift(semitones);
  return *this;
}

ScorePitch& ScorePitch::operator-=(int semitones) {
  // Widened before the sign is changed, because the lowest int has no positive counterpart in int.
  Shift(-std::int64_t{semitones});
  return *this;
}

ScorePitch& ScorePitch::operator++() { return *this += 1; }

ScorePitch& ScorePitch::operator--() { return *this -= 1; }

ScorePitch operator+(const ScorePitch& pitch, int semitones) {
  ScorePitch result = pitch;
  return result += semitones;
}

ScorePitch operator-(const ScorePitch& pitch, int semitones) {
  ScorePitch result = pitch;
  return result -= semitones;
}

// Chosen for const pitches and temporaries bound as const: returns the raised pitch and leaves the
// operand as it was, whereas the member operator changes a pitch that is not const.
ScorePitch operator++(const ScorePitch& pitch) { return pitch + 1; }

ScorePitch operator--(const ScorePitch& pitch) { return pitch - 1; }

std::ostream& operator<<(std::ostream& out, const ScorePitch& pitch) {
  return out << pitch.GetStepStr() << pitch.GetOctave();
}

}  // namespace dwsinger2

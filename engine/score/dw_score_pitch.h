#pragma once

#include <array>
#include <cstdint>
#include <ostream>
#include <string>

namespace dwsinger2 {

// A pitch as a semitone step within the octave (0 = C .. 11 = B) and an octave number.
// Construction and Set normalise step + alter into 0..11 and accept any resulting octave;
// the arithmetic operators throw std::range_error instead of taking a non-negative octave
// below 0, and leave the pitch unchanged when they throw.
class ScorePitch {
 public:
  static const std::array<std::string, 12> STEPS;  // "C", "Db", ... "B"

  ScorePitch() = default;
  ScorePitch(int step, int octave, int alter);
  // `step` is a natural step name ("C" .. "B", any case); throws std::runtime_error otherwise.
  ScorePitch(const std::string& step, int octave, int alter);

  void Set(int step, int octave, int alter);
  void Set(const std::string& step, int octave, int alter);

  int GetStep() const { return step_; }
  int GetOctave() const { return octave_; }
  const std::string& GetStepStr() const { return STEPS[step_]; }

  ScorePitch& operator+=(int semitones);
  ScorePitch& operator-=(int semitones);
  ScorePitch& operator++();
  ScorePitch& operator--();

  friend bool operator==(const ScorePitch& a, const ScorePitch& b) {
    return a.step_ == b.step_ && a.octave_ == b.octave_;
  }

 private:
  // Moves the pitch by a signed number of semitones, throwing before any change.
  void Shift(std::int64_t semitones);

  std::int32_t step_ = 0;
  std::int32_t octave_ = 4;
};

ScorePitch operator+(const ScorePitch& pitch, int semitones);
ScorePitch operator-(const ScorePitch& pitch, int semitones);
// One semitone higher or lower than `pitch`, which stays unchanged.
ScorePitch operator++(const ScorePitch& pitch);
ScorePitch operator--(const ScorePitch& pitch);

// Prints the step name and the octave: "C4", "Bb3".
std::ostream& operator<<(std::ostream& out, const ScorePitch& pitch);

}  // namespace dwsinger2

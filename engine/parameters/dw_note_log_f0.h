#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace dwsinger2 {

// ln 2 / 12: one equal-tempered semitone in natural-log units of hertz.
inline constexpr double LOG_F0_PER_SEMITONE = 0.05776226504666211;
// ln of C0, note number 0; note number 57 (A4) then lies at ln 440.
inline constexpr double LOG_F0_OF_C0 = 2.7943256192525667;

// The natural log of a note number's frequency.
inline double NoteNumberLogF0(double note_number) { return note_number * LOG_F0_PER_SEMITONE + LOG_F0_OF_C0; }

// The pitch class a note name begins with, and the length of its letters.
struct PitchClassPrefix {
  int pitch_class;  // 0 = C .. 11 = B
  std::size_t length;
};

// Tries "C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B" in that order, so that a flat
// is found before its natural; nullopt when the name begins with none of them. Sharps are not known:
// "C#4" is "C" followed by "#4".
std::optional<PitchClassPrefix> FindPitchClass(const std::string& note);

// The log F0 of a note name whose octave is an unsigned decimal number: an octave that does not
// parse, or that begins with a minus sign, counts as 0. nullopt when the name has no pitch class.
std::optional<double> NoteLogF0WithUnsignedOctave(const std::string& note);

}  // namespace dwsinger2

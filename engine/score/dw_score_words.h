#pragma once

#include <array>
#include <ostream>
#include <string>

namespace dwsinger2 {

// The score marks whose value is one word of a fixed table. Each holds the word's index;
// lookup is case-insensitive and an unknown word throws std::runtime_error, keeping the old value.

// Dynamics mark. Accepts the label words ("p4" .. "f4") and the MusicXML element names
// ("pppp" .. "ffff"); prints the label word.
class ScoreDynamics {
 public:
  static const std::array<std::string, 11> DYNAMICSES;
  static const std::array<std::string, 11> DYNAMICS_TAGS;
  static const ScoreDynamics PPPP, PPP, PP, P, MP, N, MF, F, FF, FFF, FFFF;

  constexpr ScoreDynamics() = default;
  explicit ScoreDynamics(const std::string& word);
  virtual ~ScoreDynamics() = default;

  void Set(const std::string& word);
  const std::string& GetStr() const;     // label word, "n" for the default
  const std::string& GetTagStr() const;  // MusicXML element name, "other-dynamics" for the default

  friend bool operator==(const ScoreDynamics& a, const ScoreDynamics& b) { return a.index_ == b.index_; }

 private:
  constexpr explicit ScoreDynamics(unsigned long index) : index_(index) {}

  unsigned long index_ = 5;
};

std::ostream& operator<<(std::ostream& out, const ScoreDynamics& dynamics);

// Mode of a key signature; the word is the text of the MusicXML mode element.
class ScoreMode {
 public:
  static const std::array<std::string, 10> MODES;
  static const ScoreMode MAJOR, MINOR, DORIAN, PHRYGIAN, LYDIAN, MIXOLYDIAN, AEOLIAN, IONIAN,
      LOCRIAN, NONE;

  constexpr ScoreMode() = default;
  explicit ScoreMode(const std::string& word);
  virtual ~ScoreMode() = default;

  void Set(const std::string& word);
  const std::string& Get() const;

  friend bool operator==(const ScoreMode& a, const ScoreMode& b) { return a.index_ == b.index_; }

 private:
  constexpr explicit ScoreMode(unsigned long index) : index_(index) {}

  unsigned long index_ = 0;
};

std::ostream& operator<<(std::ostream& out, const ScoreMode& mode);

// Syllabic role of a lyric; the word is the text of the MusicXML syllabic element.
class ScoreSyllabic {
 public:
  static const std::array<std::string, 4> SYLLABICS;
  static const ScoreSyllabic SINGLE, BEGIN, END, MIDDLE;

  constexpr ScoreSyllabic() = default;
  explicit ScoreSyllabic(const std::string& word);
  virtual ~ScoreSyllabic() = default;

  void Set(const std::string& word);
  const std::string& Get() const;

  friend bool operator==(const ScoreSyllabic& a, const ScoreSyllabic& b) { return a.index_ == b.index_; }

 private:
  constexpr explicit ScoreSyllabic(unsigned long index) : index_(index) {}

  unsigned long index_ = 0;
};

std::ostream& operator<<(std::ostream& out, const ScoreSyllabic& syllabic);

// The role of tied pieces sung as one, `whole` so far followed by a piece of role `piece`: a word
// begun on one piece and ended on the next is a single syllable.
ScoreSyllabic CombineSyllabic(const ScoreSyllabic& whole, const ScoreSyllabic& piece);

}  // namespace dwsinger2

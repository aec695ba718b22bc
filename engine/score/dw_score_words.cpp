/*
 * Represents dynamics, modes and syllable roles as indexes into fixed tables of words. Parsing
 * lower-cases a word and looks up its index, and printing reads the table at that index, so the
 * order of each table and the numbers in the constants must change together. CombineSyllabic works
 * on the finished values and folds the roles of several notes into one.
 */
#include "engine/score/dw_score_words.h"

#include <initializer_list>
#include <span>
#include <stdexcept>

#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {
namespace {

// Index of the first word equal to `word` lower-cased, searching the tables in order.
unsigned long LookUp(const std::string& word, std::initializer_list<std::span<const std::string>> tables,
                     const char* error) {
  std::string lowered = word;
  ToLower(lowered);
  for (const std::span<const std::string> table : tables) {
    for (std::size_t i = 0; i < table.size(); ++i) {
      if (table[i] == lowered) {
        // The index is relative to the table that matched, so tables searched together must have
        // the same meaning at each position. The entries must be lower case, since only the
        // searched word is lowered.
        return i;
      }
    }
  }
  throw std::runtime_error(error);
}

}  // namespace

const std::array<std::string, 11> ScoreDynamics::DYNAMICSES = {
    "p4", "p3", "p2", "p1", "mp", "n", "mf", "f1", "f2", "f3", "f4"};
// Parallel to DYNAMICSES: "F" is not found there, matches "f" here at 7, and GetStr then gives
// "f1".
const std::array<std::string, 11> ScoreDynamics::DYNAMICS_TAGS = {
    "pppp", "ppp", "pp", "p", "mp", "other-dynamics", "mf", "f", "ff", "fff", "ffff"};

// The constants hold table indexes only, so they are ready before any other static code runs.
constinit const ScoreDynamics ScoreDynamics::PPPP{0ul};
constinit const ScoreDynamics ScoreDynamics::PPP{1ul};
constinit const ScoreDynamics ScoreDynamics::PP{2ul};
constinit const ScoreDynamics ScoreDynamics::P{3ul};
constinit const ScoreDynamics ScoreDynamics::MP{4ul};
constinit const ScoreDynamics ScoreDynamics::N{5ul};
constinit const ScoreDynamics ScoreDynamics::MF{6ul};
constinit const ScoreDynamics ScoreDynamics::F{7ul};
constinit const ScoreDynamics ScoreDynamics::FF{8ul};
constinit const ScoreDynamics ScoreDynamics::FFF{9ul};
constinit const ScoreDynamics ScoreDynamics::FFFF{10ul};

ScoreDynamics::ScoreDynamics(const std::string& word) { Set(word); }

void ScoreDynamics::Set(const std::string& word) {
  // The index is assigned only after the lookup succeeds, so an unknown word throws and leaves the
  // previous value in place.
  index_ = LookUp(word, {DYNAMICSES, DYNAMICS_TAGS}, "ScoreDynamics::Set() invalid argument");
}

const std::string& ScoreDynamics::GetStr() const { return DYNAMICSES[index_]; }

const std::string& ScoreDynamics::GetTagStr() const { return DYNAMICS_TAGS[index_]; }

std::ostream& operator<<(std::ostream& out, const ScoreDynamics& dynamics) {
  return out << dynamics.GetStr();
}

const std::array<std::string, 10> ScoreMode::MODES = {
    "major", "minor", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "ionian", "locrian", "none"};

// Each number is the position of the word in MODES. "none" is an ordinary entry at 9, so it parses
// and prints like the others.
constinit const ScoreMode ScoreMode::MAJOR{0ul};
constinit const ScoreMode ScoreMode::MINOR{1ul};
constinit const ScoreMode ScoreMode::DORIAN{2ul};
constinit const ScoreMode ScoreMode::PHRYGIAN{3ul};
constinit const ScoreMode ScoreMode::LYDIAN{4ul};
constinit const ScoreMode ScoreMode::MIXOLYDIAN{5ul};
constinit const ScoreMode ScoreMode::AEOLIAN{6ul};
constinit const ScoreMode ScoreMode::IONIAN{7ul};
constinit const ScoreMode ScoreMode::LOCRIAN{8ul};
constinit const ScoreMode ScoreMode::NONE{9ul};

ScoreMode::ScoreMode(const std::string& word) { Set(word); }

void ScoreMode::Set(const std::string& word) {
  index_ = LookUp(word, {MODES}, "ScoreMode::Set() invalid argument");
}

const std::string& ScoreMode::Get() const { return MODES[index_]; }

std::ostream& operator<<(std::ostream& out, const ScoreMode& mode) { return out << mode.Get(); }

const std::array<std::string, 4> ScoreSyllabic::SYLLABICS = {"single", "begin", "end", "middle"};

// The numbers follow SYLLABICS, where "end" comes before "middle"; they don't give the order
// within a word.
constinit const ScoreSyllabic ScoreSyllabic::SINGLE{0ul};
constinit const ScoreSyllabic ScoreSyllabic::BEGIN{1ul};
constinit const ScoreSyllabic ScoreSyllabic::END{2ul};
constinit const ScoreSyllabic ScoreSyllabic::MIDDLE{3ul};

ScoreSyllabic::ScoreSyllabic(const std::string& word) { Set(word); }

void ScoreSyllabic::Set(const std::string& word) {
  index_ = LookUp(word, {SYLLABICS}, "ScoreSyllabic::Set() invalid argument");
}

const std::string& ScoreSyllabic::Get() const { return SYLLABICS[index_]; }

std::ostream& operator<<(std::ostream& out, const ScoreSyllabic& syllabic) {
  return out << syllabic.Get();
}

// Folds notes one at a time, with the result so far as the whole. Starting from SINGLE, the pieces
// BEGIN, MIDDLE, END give BEGIN, BEGIN and finally SINGLE, as the whole word now lies inside.
ScoreSyllabic CombineSyllabic(const ScoreSyllabic& whole, const ScoreSyllabic& piece) {
  // A BEGIN after an END gives MIDDLE: the whole then connects to a syllable before it and to one
  // after it.
  if (piece == ScoreSyllabic::BEGIN) return whole == ScoreSyllabic::END ? ScoreSyllabic::MIDDLE : ScoreSyllabic::BEGIN;
  if (piece == ScoreSyllabic::END) return whole == ScoreSyllabic::BEGIN ? ScoreSyllabic::SINGLE : ScoreSyllabic::END;
  // MIDDLE replaces only SINGLE, so a BEGIN or END already found is kept. A SINGLE piece never
  // changes the whole.
  if (piece == ScoreSyllabic::MIDDLE && whole == ScoreSyllabic::SINGLE) return ScoreSyllabic::MIDDLE;
  return whole;
}

}  // namespace dwsinger2

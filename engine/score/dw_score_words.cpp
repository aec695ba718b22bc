#include "engine/score/dw_score_words.h"

#include <optional>
#include <span>
#include <stdexcept>

#include "engine/foundation/dw_string_utils.h"

namespace dwsinger2 {
namespace {

std::string Lowered(std::string word) {
  ToLower(word);
  return word;
}

// Index of the first table word equal to `lowered`.
std::optional<unsigned long> FindWord(const std::string& lowered, std::span<const std::string> table) {
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] == lowered) {
      return i;
    }
  }
  return std::nullopt;
}

}  // namespace

const std::array<std::string, 11> ScoreDynamics::DYNAMICSES = {
    "p4", "p3", "p2", "p1", "mp", "n", "mf", "f1", "f2", "f3", "f4"};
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
  const std::string lowered = Lowered(word);
  std::optional<unsigned long> index = FindWord(lowered, DYNAMICSES);
  if (!index) {
    index = FindWord(lowered, DYNAMICS_TAGS);
  }
  if (!index) {
    throw std::runtime_error("ScoreDynamics::Set() invalid argument");
  }
  index_ = *index;
}

const std::string& ScoreDynamics::GetStr() const { return DYNAMICSES[index_]; }

const std::string& ScoreDynamics::GetTagStr() const { return DYNAMICS_TAGS[index_]; }

std::ostream& operator<<(std::ostream& out, const ScoreDynamics& dynamics) {
  return out << dynamics.GetStr();
}

const std::array<std::string, 10> ScoreMode::MODES = {
    "major", "minor", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "ionian", "locrian", "none"};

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
  const std::optional<unsigned long> index = FindWord(Lowered(word), MODES);
  if (!index) {
    throw std::runtime_error("ScoreMode::Set() invalid argument");
  }
  index_ = *index;
}

const std::string& ScoreMode::Get() const { return MODES[index_]; }

std::ostream& operator<<(std::ostream& out, const ScoreMode& mode) { return out << mode.Get(); }

const std::array<std::string, 4> ScoreSyllabic::SYLLABICS = {"single", "begin", "end", "middle"};

constinit const ScoreSyllabic ScoreSyllabic::SINGLE{0ul};
constinit const ScoreSyllabic ScoreSyllabic::BEGIN{1ul};
constinit const ScoreSyllabic ScoreSyllabic::END{2ul};
constinit const ScoreSyllabic ScoreSyllabic::MIDDLE{3ul};

ScoreSyllabic::ScoreSyllabic(const std::string& word) { Set(word); }

void ScoreSyllabic::Set(const std::string& word) {
  const std::optional<unsigned long> index = FindWord(Lowered(word), SYLLABICS);
  if (!index) {
    throw std::runtime_error("ScoreSyllabic::Set() invalid argument");
  }
  index_ = *index;
}

const std::string& ScoreSyllabic::Get() const { return SYLLABICS[index_]; }

std::ostream& operator<<(std::ostream& out, const ScoreSyllabic& syllabic) {
  return out << syllabic.Get();
}

}  // namespace dwsinger2

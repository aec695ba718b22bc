#include "engine/score/dw_score_words.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

namespace dwsinger2 {
namespace {

template <typename T>
std::string Printed(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

TEST(ScoreDynamics, AcceptsBothVocabulariesInAnyCase) {
  struct Case {
    const char* word;
    ScoreDynamics expected;
    const char* printed;
    const char* tag;
  };
  const Case cases[] = {
      {"FF", ScoreDynamics::FF, "f2", "ff"},
      {"f2", ScoreDynamics::FF, "f2", "ff"},
      {"p1", ScoreDynamics::P, "p1", "p"},
      {"P", ScoreDynamics::P, "p1", "p"},
      {"n", ScoreDynamics::N, "n", "other-dynamics"},
      {"Other-Dynamics", ScoreDynamics::N, "n", "other-dynamics"},
      {"mf", ScoreDynamics::MF, "mf", "mf"},
      {"pppp", ScoreDynamics::PPPP, "p4", "pppp"},
      {"f4", ScoreDynamics::FFFF, "f4", "ffff"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    const ScoreDynamics dynamics(c.word);
    EXPECT_EQ(dynamics, c.expected);
    EXPECT_EQ(Printed(dynamics), c.printed);
    EXPECT_EQ(dynamics.GetStr(), c.printed);
    EXPECT_EQ(dynamics.GetTagStr(), c.tag);
  }
}

TEST(ScoreDynamics, NamedConstantsFollowTheirWords) {
  const ScoreDynamics constants[] = {ScoreDynamics::PPPP, ScoreDynamics::PPP, ScoreDynamics::PP,
                                     ScoreDynamics::P,    ScoreDynamics::MP,  ScoreDynamics::N,
                                     ScoreDynamics::MF,   ScoreDynamics::F,   ScoreDynamics::FF,
                                     ScoreDynamics::FFF,  ScoreDynamics::FFFF};
  for (std::size_t i = 0; i < std::size(constants); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(constants[i], ScoreDynamics(ScoreDynamics::DYNAMICS_TAGS[i]));
    EXPECT_EQ(constants[i].GetStr(), ScoreDynamics::DYNAMICSES[i]);
  }
  EXPECT_EQ(ScoreDynamics(), ScoreDynamics::N);
  EXPECT_NE(ScoreDynamics::F, ScoreDynamics::FF);
}

TEST(ScoreMode, LooksUpModesIgnoringCase) {
  EXPECT_EQ(ScoreMode(), ScoreMode::MAJOR);
  EXPECT_NE(ScoreMode(), ScoreMode::NONE);
  EXPECT_EQ(ScoreMode().Get(), "major");
  EXPECT_EQ(ScoreMode("DORIAN"), ScoreMode::DORIAN);
  EXPECT_EQ(Printed(ScoreMode("Locrian")), "locrian");
  EXPECT_EQ(ScoreMode("none"), ScoreMode::NONE);
}

TEST(ScoreSyllabic, LooksUpSyllabicsIgnoringCase) {
  EXPECT_EQ(ScoreSyllabic(), ScoreSyllabic::SINGLE);
  EXPECT_EQ(ScoreSyllabic("END"), ScoreSyllabic::END);
  EXPECT_EQ(Printed(ScoreSyllabic("END")), "end");
  EXPECT_EQ(ScoreSyllabic("middle").Get(), "middle");
  EXPECT_EQ(ScoreSyllabic("Begin"), ScoreSyllabic::BEGIN);
}

TEST(ScoreWords, InvalidWordThrowsAndKeepsTheOldValue) {
  ScoreDynamics dynamics = ScoreDynamics::MF;
  try {
    dynamics.Set("p5");
    FAIL() << "p5 accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ScoreDynamics::Set() invalid argument");
  }
  EXPECT_EQ(dynamics, ScoreDynamics::MF);

  ScoreMode mode = ScoreMode::MINOR;
  try {
    mode.Set("major ");
    FAIL() << "padded word accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ScoreMode::Set() invalid argument");
  }
  EXPECT_EQ(mode, ScoreMode::MINOR);

  ScoreSyllabic syllabic = ScoreSyllabic::BEGIN;
  try {
    syllabic.Set("");
    FAIL() << "empty word accepted";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "ScoreSyllabic::Set() invalid argument");
  }
  EXPECT_EQ(syllabic, ScoreSyllabic::BEGIN);

  EXPECT_THROW(ScoreDynamics("p5"), std::runtime_error);
  EXPECT_THROW(ScoreMode("majeur"), std::runtime_error);
  EXPECT_THROW(ScoreSyllabic("single\n"), std::runtime_error);
}

}  // namespace
}  // namespace dwsinger2

/*
 * Checks the word types of a score, which turn a text into one of a fixed set of values: dynamics,
 * mode and syllabic position. Each looks its word up without regard to case, but otherwise
 * exactly, and throws on anything else. Dynamics differ from the others in having two spellings
 * per value, a short one for printing and a tag.
 */
#include "engine/score/dw_score_words.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/engine/score/printed.h"

namespace dwsinger2 {
namespace {

TEST(ScoreDynamics, AcceptsBothVocabulariesInAnyCase) {
  struct Case {
    const char* word;
    ScoreDynamics expected;
    const char* printed;
    const char* tag;
  };
  // Either spelling leads to the same value, and output no longer depends on which was given: "FF"
  // and "f2" both print f2 with the tag ff. N has no tag of its own name and uses other-dynamics.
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
  // The order must follow DYNAMICS_TAGS and DYNAMICSES, softest first with N between MP and MF,
  // because the loop pairs the three by index.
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
  // NONE is a mode that has to be named; a mode built without a word is major.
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

// Set(word) must throw `message` and leave `value` as it was.
template <typename Word>
void ExpectRefused(Word value, const char* word, const char* message) {
  SCOPED_TRACE(word);
  // The value is passed by copy, so the named constants handed in by the tests cannot be altered
  // by Set().
  const Word before = value;
  try {
    value.Set(word);
    // A non-fatal failure, so the checks after the try block still run.
    ADD_FAILURE() << "accepted as " << value;
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), message);
  }
  EXPECT_EQ(value, before);
  // The constructor must refuse the same words as Set().
  EXPECT_THROW(Word{word}, std::runtime_error);
}

TEST(ScoreWords, InvalidWordThrowsAndKeepsTheOldValue) {
  // Nothing is trimmed or shortened to fit: "major " and "single\n" fail on one extra character,
  // p5 lies one past the softest dynamic, and f2 is a dynamic but not a mode.
  ExpectRefused(ScoreDynamics::MF, "p5", "ScoreDynamics::Set() invalid argument");
  ExpectRefused(ScoreDynamics::MF, "", "ScoreDynamics::Set() invalid argument");
  ExpectRefused(ScoreMode::MINOR, "major ", "ScoreMode::Set() invalid argument");
  ExpectRefused(ScoreMode::MINOR, "f2", "ScoreMode::Set() invalid argument");
  ExpectRefused(ScoreSyllabic::BEGIN, "", "ScoreSyllabic::Set() invalid argument");
  ExpectRefused(ScoreSyllabic::BEGIN, "single\n", "ScoreSyllabic::Set() invalid argument");
}

}  // namespace
}  // namespace dwsinger2

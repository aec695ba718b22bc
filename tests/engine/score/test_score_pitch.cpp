/*
 * Checks the arithmetic of pitches, keys and beats, above all where values wrap or leave their
 * range. A pitch adds step and alteration and carries whole twelves into the octave; a key reduces
 * its fifths modulo 12 but remembers the number it was given; a beat turns its fraction into
 * ticks. Errors must come as exceptions with fixed texts, and a failed change must leave the
 * object as it was.
 */
#include "engine/score/dw_score_pitch.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <stdexcept>

#include "engine/score/dw_score_beat.h"
#include "engine/score/dw_score_key.h"
#include "tests/engine/score/printed.h"

namespace dwsinger2 {
namespace {

TEST(ScorePitch, NormalisesAndShiftsSemitones) {
  struct Case {
    const char* name;
    std::function<ScorePitch()> make;
    std::optional<const char*> expected;  // printed pitch; none when it must throw the octave error
  };
  // Carrying rounds downwards: step -13 is two octaves down plus 11, so octave 4 becomes B2, and
  // C4 - 25 is three octaves down plus 11, B1. The octave error belongs to the operators and
  // arises only when they cross from octave 0 or higher to below it. The constructor may build
  // B-1, and a pitch already below 0 may go lower.
  const Case cases[] = {
      {"default", [] { return ScorePitch(); }, "C4"},
      {"c alter 1", [] { return ScorePitch("c", 4, 1); }, "Db4"},
      {"B alter 1 wraps up", [] { return ScorePitch("B", 3, 1); }, "C4"},
      {"C alter -1 below octave 0", [] { return ScorePitch("C", 0, -1); }, "B-1"},
      {"step -13", [] { return ScorePitch(-13, 4, 0); }, "B2"},
      {"step 24", [] { return ScorePitch(24, 4, 0); }, "C6"},
      {"step and alter add", [] { return ScorePitch(9, 2, 1); }, "Bb2"},
      {"step 10 octave 3", [] { return ScorePitch(10, 3, 0); }, "Bb3"},
      {"B4 + 1", [] { return ScorePitch(11, 4, 0) + 1; }, "C5"},
      {"C4 - 25", [] { return ScorePitch(0, 4, 0) - 25; }, "B1"},
      {"C4 + 26", [] { return ScorePitch(0, 4, 0) + 26; }, "D6"},
      {"C4 + -1", [] { return ScorePitch(0, 4, 0) + -1; }, "B3"},
      {"C1 - 12 reaches octave 0", [] { return ScorePitch(0, 1, 0) - 12; }, "C0"},
      {"C0 - 1", [] { return ScorePitch(0, 0, 0) - 1; }, std::nullopt},
      {"C1 - 13", [] { return ScorePitch(0, 1, 0) - 13; }, std::nullopt},
      {"C0 + -1", [] { return ScorePitch(0, 0, 0) + -1; }, std::nullopt},
      {"free -- of C0", [] { return --ScorePitch(0, 0, 0); }, std::nullopt},
      {"negative octave goes lower", [] { return ScorePitch(0, -1, 0) - 1; }, "B-2"},
      {"free ++ of B4", [] { return ++ScorePitch(11, 4, 0); }, "C5"},
      {"free -- of C4", [] { return --ScorePitch(0, 4, 0); }, "B3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.expected) {
      EXPECT_EQ(Printed(c.make()), *c.expected);
    } else {
      // Catching only std::range_error lets an exception of another type escape and fail the test.
      try {
        c.make();
        FAIL() << "no octave error";
      } catch (const std::range_error& e) {
        EXPECT_STREQ(e.what(), "ScorePitch octave is out of range : octave < 0");
      }
    }
  }
}

TEST(ScorePitch, RefusesStepNamesOtherThanTheNaturals) {
  // Only a single natural letter, in either case, is a step name; flats have to come through the
  // alteration argument.
  for (const char* name : {"Bb", "db", "H", "", "C "}) {
    SCOPED_TRACE(name);
    try {
      ScorePitch pitch(name, 4, 0);
      FAIL() << "accepted as " << pitch;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), "ScorePitch::Set() invalid argument");
    }
  }
  ScorePitch pitch(2, 5, 0);
  EXPECT_THROW(pitch.Set("Bb", 4, 0), std::runtime_error);
  // The refused Set() must not have written the octave or step before it threw.
  EXPECT_EQ(pitch, ScorePitch(2, 5, 0));
  // G is step 7, and the alteration -1 makes it 6, which is spelled Gb.
  pitch.Set("g", 3, -1);
  EXPECT_EQ(pitch, ScorePitch(6, 3, 0));
  EXPECT_EQ(pitch.GetStepStr(), "Gb");
}

TEST(ScorePitch, InPlaceOperatorsChangeThePitchAndKeepItOnError) {
  ScorePitch pitch(11, 4, 0);
  ++pitch;
  EXPECT_EQ(pitch, ScorePitch(0, 5, 0));
  --pitch;
  --pitch;
  EXPECT_EQ(pitch, ScorePitch(10, 4, 0));
  // 10 + 14 = 24 carries two octaves and leaves step 0, so Bb4 becomes C6.
  pitch += 14;
  EXPECT_EQ(pitch, ScorePitch(0, 6, 0));
  (pitch -= 12) -= 1;
  // C6 - 12 is C5, and one more down is B4. The second subtraction reaches the same pitch because
  // -= returns the object itself, not a copy.
  EXPECT_EQ(pitch, ScorePitch(11, 4, 0));

  ScorePitch low(1, 0, 0);
  EXPECT_THROW(low -= 2, std::range_error);
  EXPECT_EQ(low, ScorePitch(1, 0, 0));

  const ScorePitch fixed(5, 4, 0);
  // On a const pitch ++ can only pick the operator that returns a new value, so fixed stays at
  // step 5.
  EXPECT_EQ(++fixed, ScorePitch(6, 4, 0));
  EXPECT_EQ(fixed - 1, ScorePitch(4, 4, 0));
  EXPECT_EQ(fixed, ScorePitch(5, 4, 0));
}

TEST(ScorePitch, ExtremeArgumentsThrowInsteadOfOverflowing) {
  // The sum 4294967294 does not fit an int, so it has to be formed in a wider type: 357913941
  // octaves of 12 with 2 left over.
  EXPECT_EQ(ScorePitch(INT_MAX, 0, INT_MAX), ScorePitch(2, 357913941, 0));
  // Step 12 carries one octave beyond INT_MAX, and step -1 below takes one from INT_MIN; both must
  // throw, not wrap.
  EXPECT_THROW(ScorePitch(12, INT_MAX, 0), std::range_error);
  EXPECT_THROW(ScorePitch(-1, INT_MIN, 0), std::range_error);
  EXPECT_THROW(ScorePitch(0, INT_MAX, 0) + 12, std::range_error);
  EXPECT_EQ(ScorePitch(0, 0, 0) + INT_MAX, ScorePitch(7, 178956970, 0));
}

TEST(ScoreKey, ReducesFifthsAndKeepsTheGivenNumber) {
  const ScoreKey one_flat(ScoreMode::MAJOR, -1);
  EXPECT_EQ(one_flat.GetFifths(), 11u);
  EXPECT_EQ(one_flat.GetOrigFifths(), -1);
  // -1 and 11 both reduce to 11, yet the keys differ because equality also looks at the given
  // number.
  EXPECT_NE(one_flat, ScoreKey(ScoreMode::MAJOR, 11));
  EXPECT_EQ(one_flat, ScoreKey(ScoreMode::MAJOR, -1));
  EXPECT_NE(one_flat, ScoreKey(ScoreMode::MINOR, -1));

  ScoreKey key;
  EXPECT_EQ(Printed(key), "mode:major, fifths:0");
  // The remainder is always brought into 0 to 11: -13 gives 11, and INT_MIN, whose remainder is
  // -8, gives 4.
  for (const auto& [given, reduced] : {std::pair{-12, 0}, {-13, 11}, {13, 1}, {INT_MIN, 4}}) {
    SCOPED_TRACE(given);
    key.SetFifths(given);
    EXPECT_EQ(key.GetFifths(), static_cast<unsigned long>(reduced));
    EXPECT_EQ(key.GetOrigFifths(), given);
  }
  EXPECT_EQ(Printed(ScoreKey(ScoreMode::MINOR, -3)), "mode:minor, fifths:9");
}

TEST(ScoreBeat, MeasuresTicksAndRefusesZero) {
  struct Case {
    unsigned long beats, beat_type, ticks;
    const char* printed;
  };
  // A whole note has 3840 ticks, so a measure is 3840 * beats / beat_type: 6/8 gives 23040 / 8 =
  // 2880. The beat type need not be a power of two, as 1/3 shows.
  const Case cases[] = {
      {4, 4, 3840, "4/4"}, {3, 4, 2880, "3/4"}, {6, 8, 2880, "6/8"},
      {7, 8, 3360, "7/8"}, {3, 16, 720, "3/16"}, {5, 16, 1200, "5/16"}, {1, 3, 1280, "1/3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.printed);
    const ScoreBeat beat(c.beats, c.beat_type);
    EXPECT_EQ(GetMeasureDuration(beat), c.ticks);
    EXPECT_EQ(Printed(beat), c.printed);
  }
  EXPECT_EQ(Printed(ScoreBeat()), "4/4");

  try {
    ScoreBeat beat(3, 0);
    FAIL() << "beat type 0 accepted";
  } catch (const std::range_error& e) {
    EXPECT_STREQ(e.what(), "ScoreBeat::SetBeatType() invalid value");
  }
  EXPECT_THROW(ScoreBeat(0, 4), std::range_error);

  ScoreBeat beat(3, 8);
  // Both setters refuse zero before storing it, so the beat still prints 3/8.
  EXPECT_THROW(beat.SetBeats(0), std::range_error);
  EXPECT_THROW(beat.SetBeatType(0), std::range_error);
  EXPECT_EQ(Printed(beat), "3/8");
}

}  // namespace
}  // namespace dwsinger2

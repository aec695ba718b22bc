/*
 * Checks both directions between a musical mark and its text: the getters turn properties into
 * text, and the Update functions parse typed text into an existing mark. The getters answer with
 * an empty text for a value of the wrong kind or range. The parsers report refusal by false and
 * must then leave the mark untouched, which CheckParser verifies for the four of them.
 */
#include <gtest/gtest.h>

#include "app/document/musical_symbol_utilities.h"
#include "tests/app/document/track_test_util.h"

using namespace MusicalSymbolUtilities;

namespace {

using Update = bool (*)(juce::ValueTree&, const juce::String&);

struct ParseCase {
  const char* text;
  bool accepted;
  std::vector<std::pair<juce::Identifier, juce::var>> expected;  // properties after a change
};

// Applies each text to a fresh copy of `mark`: an accepted one sets exactly the expected values with their
// kinds, a refused one leaves the mark as it was.
void CheckParser(Update update, const juce::ValueTree& mark, const std::vector<ParseCase>& cases) {
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.text);
    // createCopy makes separate data; a plain assignment would share it and carry one case's
    // change into the next.
    juce::ValueTree copy = mark.createCopy();
    EXPECT_EQ(update(copy, juce::String::fromUTF8(c.text)), c.accepted);
    if (!c.accepted) {
      EXPECT_TRUE(copy.isEquivalentTo(mark));
      continue;
    }
    for (const auto& [name, value] : c.expected) {
      SCOPED_TRACE(name.toString());
      // juce::var counts 20 and 20.0 as equal, so the value check alone would miss a tempo stored
      // as int or a beat count stored as double.
      EXPECT_TRUE(copy[name].hasSameTypeAs(value));
      EXPECT_EQ(copy[name], value);
    }
  }
}

}  // namespace

TEST(MusicalSymbolUtilities, TempoTextAndParser) {
  struct Case {
    juce::var tempo;
    const char* text;
  };
  // Text has at most two decimals, with trailing zeros dropped: 70.9998 rounds to 71.00 and shows
  // as 71. An int tempo is accepted too.
  const Case cases[] = {{120.0, "120"}, {70.9998, "71"}, {120.5, "120.5"}, {99.126, "99.13"}, {96, "96"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetTempoText(Element(TAG_SOUND, {{ATTRIBUTE_TEMPO, c.tempo}})), c.text);
  }
  EXPECT_EQ(GetTempoText(Element(TAG_SOUND, {{ATTRIBUTE_TEMPO, juce::int64{90}}})), "90");
  // A string is not converted, even when it reads as a number.
  EXPECT_EQ(GetTempoText(Element(TAG_SOUND, {{ATTRIBUTE_TEMPO, "120"}})), "");

  const juce::ValueTree mark = Element(TAG_SOUND, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_TEMPO, 120.0}});
  // The tempo is rounded to three decimals before the range of 20 to 400 is checked. So 19.9995
  // becomes 20 and 400.0004 becomes 400, both accepted, while 400.001 survives rounding and is
  // refused. Text after the number is ignored.
  CheckParser(UpdateTempoMark, mark,
              {
                  {"19.9995", true, {{ATTRIBUTE_TEMPO, 20.0}}},
                  {"400.0004", true, {{ATTRIBUTE_TEMPO, 400.0}}},
                  {"20", true, {{ATTRIBUTE_TEMPO, 20.0}}},
                  {"133.33333 bpm", true, {{ATTRIBUTE_TEMPO, 133.333}}},
                  {"400.001", false, {}},
                  {"10", false, {}},
                  {"fast", false, {}},
                  {"", false, {}},
                  {"1e400", false, {}},
              });
}

TEST(MusicalSymbolUtilities, TimeSignatureTextAndParser) {
  EXPECT_EQ(GetTimeSignatureText(Element(TAG_TIME, {{ATTRIBUTE_BEATS, 4}, {ATTRIBUTE_BEAT_TYPE, 4}})), "4/4");
  EXPECT_EQ(GetTimeSignatureText(Element(TAG_TIME, {{ATTRIBUTE_BEATS, 3.0}, {ATTRIBUTE_BEAT_TYPE, 4}})), "");

  const juce::ValueTree mark =
      Element(TAG_TIME, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_BEATS, 4}, {ATTRIBUTE_BEAT_TYPE, 4}});
  // Beats run from 1 to 99. A space before the beats or letters after them are skipped, but a
  // space after the slash or a second slash is refused.
  CheckParser(UpdateTimeSignatureMark, mark,
              {
                  {"3/4", true, {{ATTRIBUTE_BEATS, 3}, {ATTRIBUTE_BEAT_TYPE, 4}}},
                  {"6/8", true, {{ATTRIBUTE_BEATS, 6}, {ATTRIBUTE_BEAT_TYPE, 8}}},
                  {" 99x/32", true, {{ATTRIBUTE_BEATS, 99}, {ATTRIBUTE_BEAT_TYPE, 32}}},
                  {"3/5", false, {}},
                  {"0/4", false, {}},
                  {"100/4", false, {}},
                  {"99999999999999999999/4", false, {}},
                  {"3/4/", false, {}},
                  {"3/ 4", false, {}},
                  {"3", false, {}},
                  {"", false, {}},
              });
}

TEST(MusicalSymbolUtilities, KeySignatureTextAndParser) {
  struct TextCase {
    juce::var mode;
    juce::var fifths;
    const char* text;
  };
  // Fifths must lie within -7 to 7, and Mode is 0 for major or 1 for minor; both must be ints, as
  // the last two rows show.
  const TextCase texts[] = {{0, 0, "C"},  {0, -7, "Cb"}, {0, 7, "C#"}, {1, 0, "Am"}, {1, 5, "G#m"},
                            {2, 0, ""},   {0, 8, ""},    {1, -8, ""},  {"0", 0, ""}, {0, 1.0, ""}};
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetKeySignatureText(Element(TAG_KEY, {{ATTRIBUTE_FIFTHS, c.fifths}, {ATTRIBUTE_MODE, c.mode}})), c.text);
  }

  const juce::ValueTree mark = Element(TAG_KEY, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_FIFTHS, 0}, {ATTRIBUTE_MODE, 0}});
  // A key that would need more than seven accidentals is stored as its enharmonic twin: A# major
  // would take ten sharps and becomes Bb with -2, and Db minor would take eight flats and becomes
  // C# minor with 4. Upper and lower case are equal.
  CheckParser(UpdateKeySingnatureMark, mark,
              {
                  {"A#", true, {{ATTRIBUTE_FIFTHS, -2}, {ATTRIBUTE_MODE, 0}}},
                  {"am", true, {{ATTRIBUTE_FIFTHS, 0}, {ATTRIBUTE_MODE, 1}}},
                  {"G#m", true, {{ATTRIBUTE_FIFTHS, 5}, {ATTRIBUTE_MODE, 1}}},
                  {"dbm", true, {{ATTRIBUTE_FIFTHS, 4}, {ATTRIBUTE_MODE, 1}}},
                  {"B#", true, {{ATTRIBUTE_FIFTHS, 0}, {ATTRIBUTE_MODE, 0}}},
                  {"f#", true, {{ATTRIBUTE_FIFTHS, 6}, {ATTRIBUTE_MODE, 0}}},
                  {"Cbm", false, {}},
                  {"H", false, {}},
                  {"", false, {}},
              });
}

TEST(MusicalSymbolUtilities, DynamicsTextAndParser) {
  struct TextCase {
    juce::var value;
    const char* text;
  };
  // The scale has eleven values, 0 to 10, with N in the middle at 5.
  const TextCase texts[] = {{0, "pppp"}, {5, "N"}, {10, "ffff"}, {-1, ""}, {11, ""}, {5.0, ""}};
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(GetDynamicsText(Element(TAG_DYNAMICS, {{ATTRIBUTE_VALUE, c.value}})), c.text);
  }

  const juce::ValueTree mark = Element(TAG_DYNAMICS, {{ATTRIBUTE_CLOCK, 0}, {ATTRIBUTE_VALUE, 5}});
  // Case is ignored, and one space may split the four-letter names; two spaces are refused.
  CheckParser(UpdateDynamicsMark, mark,
              {
                  {"MF", true, {{ATTRIBUTE_VALUE, 6}}},
                  {"n", true, {{ATTRIBUTE_VALUE, 5}}},
                  {"pp pp", true, {{ATTRIBUTE_VALUE, 0}}},
                  {"FF FF", true, {{ATTRIBUTE_VALUE, 10}}},
                  {"fffff", false, {}},
                  {"pp  pp", false, {}},
                  {"", false, {}},
              });
}

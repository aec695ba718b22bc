/*
 * Drives the small adapters that write score values into one ScoreLabelData record. An adapter
 * stands for a role, such as the current note or the previous syllable, and that role picks the
 * category letter and field number. Values are converted to label units, capped at the field's
 * limit and stored as text. Negative amounts raise range_error, and unusable values such as an
 * empty name leave the field at "xx". A call that fills several fields writes them one by one, so
 * an exception can leave the earlier ones filled.
 */
#include "engine/score/dw_score_label_adapters_internal.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/score/dw_score_beat.h"
#include "engine/score/dw_score_label_position.h"
#include "engine/score/dw_score_pitch.h"
#include "engine/score/dw_score_words.h"

namespace dwsinger2 {
namespace {

using detail::CurrentPhonemeLabel;
using detail::CurrentSyllableLabel;
using detail::NextNextPhonemeLabel;
using detail::NextNoteLabel;
using detail::NoteLabel;
using detail::PrevNoteLabel;
using detail::PrevPhonemeLabel;
using detail::PrevSyllableLabel;

// ticks / (16 x tempo) seconds: 62.5 makes ticks thousandths of a second.
ScoreLabelPosition Seconds(double seconds) { return ScoreLabelPosition(static_cast<unsigned long>(seconds * 1000 + 0.5), 62.5); }

// The position is taken by value, so the caller's constant keeps its own count.
ScoreLabelPosition Counted(ScoreLabelPosition position, unsigned long count) {
  position.SetCount(count);
  return position;
}

// Flattens the record into its field texts, so that two states can be compared as a whole.
std::vector<std::string> Fields(const ScoreLabelData& data) {
  AnalyzedContext context;
  LabelTime time;
  data.SetContextAndTime(context, time);
  return context.GetFields();
}

TEST(ScoreLabelAdaptersTest, FieldValuesUnitsAndLimits) {
  struct Case {
    const char* name;
    std::function<void(ScoreLabelData&)> write;
    char category;
    unsigned long number;
    std::string expected;
  };
  // Two seconds holding four notes. For a note 0.5 s and one note in, the number from the front is
  // 1 + 1 = 2, the rest is 4 - 1 = 3, and the shares are 25 and 75 percent.
  const ScoreLabelPosition measure = Counted(Seconds(2.0), 4);
  // Units differ by field: note lengths count hundredths of a second, so 4.995 s gives 499, while
  // positions and distances count tenths, so 2.4 s gives 24. Both round down, as 1.25 s giving 12
  // shows; tempo rounds to the nearest whole number. A point is 40 ticks: 960 ticks are 24 points,
  // and 9600 ticks would be 240 but stop at 199. Caps belong to the field: 6 s into a measure
  // stops at 49, whereas 12 s into a phrase still gives 120.
  const Case cases[] = {
      {"pitch", [](ScoreLabelData& d) { NoteLabel(d).SetAbsolutePitch(ScorePitch(10, 3, 0)); }, 'e', 1, "Bb3"},
      {"previous note's pitch", [](ScoreLabelData& d) { PrevNoteLabel(d).SetAbsolutePitch(ScorePitch(0, 4, 0)); }, 'd', 1, "C4"},
      {"next note's beat", [](ScoreLabelData& d) { NextNoteLabel(d).SetBeat(ScoreBeat(6, 8)); }, 'f', 4, "6/8"},
      {"tempo rounds down", [](ScoreLabelData& d) { NoteLabel(d).SetTempo(120.4); }, 'e', 5, "120"},
      {"tempo rounds half up", [](ScoreLabelData& d) { NoteLabel(d).SetTempo(120.5); }, 'e', 5, "121"},
      {"tempo capped", [](ScoreLabelData& d) { NoteLabel(d).SetTempo(250.0); }, 'e', 5, "199"},
      {"infinite tempo capped", [](ScoreLabelData& d) { NoteLabel(d).SetTempo(std::numeric_limits<double>::infinity()); }, 'e', 5, "199"},
      {"three syllables", [](ScoreLabelData& d) { NoteLabel(d).SetSyllableNum(3); }, 'e', 6, "3"},
      {"five syllables capped", [](ScoreLabelData& d) { NoteLabel(d).SetSyllableNum(5); }, 'e', 6, "3"},
      {"length in hundredths", [](ScoreLabelData& d) { NoteLabel(d).SetLength(Seconds(4.995)); }, 'e', 7, "499"},
      {"length capped", [](ScoreLabelData& d) { NoteLabel(d).SetLength(Seconds(5.2)); }, 'e', 7, "499"},
      {"length points capped", [](ScoreLabelData& d) { NoteLabel(d).SetLength(ScoreLabelPosition(9600, 120.0)); }, 'e', 8, "199"},
      {"start of measure", [=](ScoreLabelData& d) { NoteLabel(d).SetPositionInMeasure(Counted(Seconds(0.5), 1), measure); }, 'e', 10, "2"},
      {"notes left in measure", [=](ScoreLabelData& d) { NoteLabel(d).SetPositionInMeasure(Counted(Seconds(0.5), 1), measure); }, 'e', 11, "3"},
      {"time into measure", [](ScoreLabelData& d) { NoteLabel(d).SetPositionInMeasure(Seconds(2.4), Seconds(8.0)); }, 'e', 12, "24"},
      {"time into measure capped", [](ScoreLabelData& d) { NoteLabel(d).SetPositionInMeasure(Seconds(6.0), Seconds(8.0)); }, 'e', 12, "49"},
      {"share of measure", [=](ScoreLabelData& d) { NoteLabel(d).SetPositionInMeasure(Counted(Seconds(0.5), 1), measure); }, 'e', 16, "25"},
      {"rest of measure share", [=](ScoreLabelData& d) { NoteLabel(d).SetPositionInMeasure(Counted(Seconds(0.5), 1), measure); }, 'e', 17, "75"},
      {"share of a timeless group unset", [](ScoreLabelData& d) { NoteLabel(d).SetPositionInPhrase(ScoreLabelPosition(), ScoreLabelPosition()); }, 'e', 24, "xx"},
      {"rest share of a timeless group unset", [](ScoreLabelData& d) { NoteLabel(d).SetPositionInPhrase(ScoreLabelPosition(), ScoreLabelPosition()); }, 'e', 25, "xx"},
      {"phrase time capped higher", [](ScoreLabelData& d) { NoteLabel(d).SetPositionInPhrase(Seconds(12.0), Seconds(30.0)); }, 'e', 20, "120"},
      {"crescendo rest time", [](ScoreLabelData& d) { NoteLabel(d).SetPositionInCrescendo(Seconds(1.0), Seconds(30.0)); }, 'e', 44, "99"},
      {"diminuendo start", [](ScoreLabelData& d) { NoteLabel(d).SetPositionInDiminuendo(ScoreLabelPosition(), Seconds(3.0)); }, 'e', 49, "1"},
      {"accent distance count", [](ScoreLabelData& d) { NoteLabel(d).SetLengthToNextAccent(Counted(Seconds(1.0), 12)); }, 'e', 29, "9"},
      {"accent distance time", [](ScoreLabelData& d) { NoteLabel(d).SetLengthFromPrevAccent(Seconds(1.25)); }, 'e', 32, "12"},
      {"staccato distance points", [](ScoreLabelData& d) { NoteLabel(d).SetLengthToNextStaccato(ScoreLabelPosition(960, 120.0)); }, 'e', 39, "24"},
      {"staccato distance from", [](ScoreLabelData& d) { NoteLabel(d).SetLengthFromPrevStaccato(Seconds(20.0)); }, 'e', 38, "99"},
      {"pitch falls", [](ScoreLabelData& d) { NoteLabel(d).SetPitchDifferenceFromPrev(-7); }, 'e', 57, "m7"},
      {"pitch stays", [](ScoreLabelData& d) { NoteLabel(d).SetPitchDifferenceFromPrev(0); }, 'e', 57, "p0"},
      {"pitch rises", [](ScoreLabelData& d) { NoteLabel(d).SetPitchDifferenceToNext(12); }, 'e', 58, "p12"},
      {"slur", [](ScoreLabelData& d) { NoteLabel(d).SetSlurToNext(true); }, 'e', 27, "1"},
      {"dynamics", [](ScoreLabelData& d) { NoteLabel(d).SetDynamics(ScoreDynamics("mf")); }, 'e', 28, "mf"},
      {"staccato", [](ScoreLabelData& d) { NoteLabel(d).SetStaccato(false); }, 'e', 60, "0"},
      {"previous phrase", [](ScoreLabelData& d) { NoteLabel(d).SetPrevPhraseInfo(250, 7); }, 'g', 1, "250"},
      {"next phrase notes", [](ScoreLabelData& d) { NoteLabel(d).SetNextPhraseInfo(2, 7); }, 'i', 2, "7"},
      {"syllable phonemes capped", [](ScoreLabelData& d) { CurrentSyllableLabel(d).SetPhonemeNum(12); }, 'b', 1, "9"},
      {"syllable number", [](ScoreLabelData& d) { PrevSyllableLabel(d).SetPositionInNote(1, 3); }, 'a', 2, "2"},
      {"syllables from the end", [](ScoreLabelData& d) { PrevSyllableLabel(d).SetPositionInNote(1, 3); }, 'a', 3, "2"},
      {"syllable language", [](ScoreLabelData& d) { CurrentSyllableLabel(d).SetLanguage("JPN"); }, 'b', 4, "JPN"},
      {"phoneme name", [](ScoreLabelData& d) { CurrentPhonemeLabel(d).SetName("a"); }, 'p', 4, "a"},
      {"empty name leaves the field", [](ScoreLabelData& d) { CurrentPhonemeLabel(d).SetName(""); }, 'p', 4, "xx"},
      {"empty flag leaves the field", [](ScoreLabelData& d) { CurrentPhonemeLabel(d).SetFlag(""); }, 'p', 9, "xx"},
      {"previous phoneme name", [](ScoreLabelData& d) { PrevPhonemeLabel(d).SetName("k"); }, 'p', 3, "k"},
      {"phoneme two ahead flag", [](ScoreLabelData& d) { NextNextPhonemeLabel(d).SetFlag("10"); }, 'p', 11, "10"},
      {"phoneme type", [](ScoreLabelData& d) { CurrentPhonemeLabel(d).SetType("v"); }, 'p', 1, "v"},
      {"phonemes from the end capped", [](ScoreLabelData& d) { CurrentPhonemeLabel(d).SetPositionInSyllable(0, 11); }, 'p', 13, "9"},
      {"vowel distance", [](ScoreLabelData& d) { CurrentPhonemeLabel(d).SetCountToNextVowel(2); }, 'p', 15, "2"},
      {"no vowel distance leaves the field", [](ScoreLabelData& d) { CurrentPhonemeLabel(d).SetCountFromPrevVowel(0); }, 'p', 14, "xx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh record per case, so an "xx" result really means that the call wrote nothing.
    ScoreLabelData data;
    c.write(data);
    EXPECT_EQ(data.Get(c.category, c.number), c.expected);
  }
}

// Details such as position, accent, slur and phoneme type have fields for the current role only.
// The other roles accept the same calls and ignore them, so a caller can treat the roles alike.
// Comparing whole snapshots also catches a value that lands in another role's field.
TEST(ScoreLabelAdaptersTest, NeighbourRolesIgnoreWhatOnlyTheCurrentNoteCarries) {
  ScoreLabelData data;
  const std::vector<std::string> before = Fields(data);
  const ScoreLabelPosition quarter(960, 120.0);
  PrevNoteLabel previous(data);
  previous.SetPositionInMeasure(quarter, quarter);
  previous.SetSlurFromPrev(true);
  previous.SetAccent(true);
  previous.SetLengthToNextAccent(quarter);
  previous.SetPitchDifferenceToNext(2);
  previous.SetPhraseInfo(1, 1);
  PrevPhonemeLabel phoneme(data);
  phoneme.SetType("v");
  phoneme.SetPositionInSyllable(0, 1);
  phoneme.SetCountToNextVowel(1);
  EXPECT_EQ(Fields(data), before);
}

TEST(ScoreLabelAdaptersTest, NegativeValuesAreRefusedWithTheOperationsText) {
  const ScoreLabelPosition none;
  const ScoreLabelPosition quarter(960, 120.0);
  // Count, time and points are all negative here, yet the messages below name the count, so the
  // count is checked first. The next two values keep the count at 0 to reach the later checks.
  const ScoreLabelPosition negative_count = none - quarter;
  // Same ticks, the first at half the tempo: count and points 0, time negative.
  const ScoreLabelPosition negative_time = quarter - ScoreLabelPosition(960, 60.0);
  // Fewer ticks taking longer: time positive, points negative.
  const ScoreLabelPosition negative_point = ScoreLabelPosition(480, 30.0) - quarter;
  struct Case {
    const char* name;
    std::function<void(NoteLabel&)> write;
    const char* message;
  };
  // Either argument can cause the refusal. For "measure rest count" the position is fine, but 0
  // notes in the measure minus 1 note before gives -1. For "diminuendo rest points" the remaining
  // count is 1 and the remaining time is 1 s - 0.5 s, both valid, while the points are 12 - 24 =
  // -12.
  const Case cases[] = {
      {"tempo 0", [](NoteLabel& l) { l.SetTempo(0.0); }, "_NoteLabel::SetTempo()"},
      {"negative tempo", [](NoteLabel& l) { l.SetTempo(-3.0); }, "_NoteLabel::SetTempo()"},
      {"length points", [=](NoteLabel& l) { l.SetLength(negative_point); }, "SetLength() point is out of range"},
      {"measure start count", [=](NoteLabel& l) { l.SetPositionInMeasure(negative_count, quarter); }, "SetPositionInMeasure() count is out of range"},
      {"measure rest count", [=](NoteLabel& l) { l.SetPositionInMeasure(quarter, none); }, "SetPositionInMeasure() count is out of range"},
      {"phrase time", [=](NoteLabel& l) { l.SetPositionInPhrase(negative_time, quarter); }, "SetPositionInPhrase() time is out of range"},
      {"crescendo points", [=](NoteLabel& l) { l.SetPositionInCrescendo(negative_point, negative_point); }, "SetPositionInCrescendo() point is out of range"},
      {"diminuendo rest points", [=](NoteLabel& l) { l.SetPositionInDiminuendo(Counted(quarter, 0), Counted(ScoreLabelPosition(480, 30.0), 1)); }, "SetPositionInDiminuendo() point is out of range"},
      {"accent count", [=](NoteLabel& l) { l.SetLengthFromPrevAccent(negative_count); }, "SetLengthFromPrevAccent() count is out of range"},
      {"accent time", [=](NoteLabel& l) { l.SetLengthToNextAccent(negative_time); }, "SetLengthToNextAccent() time is out of range"},
      {"staccato points", [=](NoteLabel& l) { l.SetLengthFromPrevStaccato(negative_point); }, "SetLengthFromPrevStaccato() point is out of range"},
      {"staccato count", [=](NoteLabel& l) { l.SetLengthToNextStaccato(negative_count); }, "SetLengthToNextStaccato() count is out of range"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScoreLabelData data;
    NoteLabel label(data);
    // Another exception type is not caught here and fails the test through the framework.
    try {
      c.write(label);
      ADD_FAILURE() << "no exception";
    } catch (const std::range_error& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(ScoreLabelAdaptersTest, FieldsBeforeARefusedValueStayWritten) {
  ScoreLabelData data;
  NoteLabel label(data);
  const ScoreLabelPosition quarter(960, 120.0);
  // The position is 1 note, 0.5 s and 24 points; the measure is 1 note, 1 s and 12 points, because
  // 480 ticks at tempo 30 take longer than 960 at 120. Fields 10 to 14 succeed with 1 + 1 = 2, 1 -
  // 1 = 0, 5 tenths, 10 - 5 = 5 tenths and 24 points. Field 15 would be 12 - 24 = -12, so the call
  // throws there and the field keeps "xx".
  EXPECT_THROW(label.SetPositionInMeasure(quarter, ScoreLabelPosition(480, 30.0)), std::range_error);
  EXPECT_EQ(data.Get('e', 10), "2");
  EXPECT_EQ(data.Get('e', 11), "0");
  EXPECT_EQ(data.Get('e', 12), "5");
  EXPECT_EQ(data.Get('e', 13), "5");
  EXPECT_EQ(data.Get('e', 14), "24");
  EXPECT_EQ(data.Get('e', 15), "xx");
}

}  // namespace
}  // namespace dwsinger2

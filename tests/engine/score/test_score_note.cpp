/*
 * Checks the small value types of a score: the note with its pitch, ties and slurs, the slur
 * number lists, the language code tables and the phoneme record. Most checks compare a printed
 * form or a getter with a literal, so the print format is fixed here along with the values. The
 * slur tests carry the real logic: a stop cancels an open start of the same number, which makes
 * the order of calls matter both when recording and when merging.
 */
#include "engine/score/dw_score_note.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/score/dw_analysis_language.h"
#include "engine/score/dw_score_phoneme_info.h"
#include "engine/score/dw_score_slur.h"
#include "tests/engine/score/printed.h"

namespace dwsinger2 {
namespace {

using Numbers = std::vector<std::int32_t>;

TEST(ScoreNote, PrintsRestsAndNotes) {
  ScoreNote rest;
  rest.SetDuration(480);
  // The two blanks after the duration stand around the empty lyric; a rest prints no pitch.
  EXPECT_EQ(Printed(rest), "[rest(480)  (tie:) (slur:)]");

  ScoreNote note;
  note.SetRest(false);
  note.SetDuration(960);
  note.SetLyric("la");
  note.SetTieStart(true);
  EXPECT_EQ(Printed(note), "[pitch(960) C4 la (tie:Start) (slur:)]");

  note.SetTieStop(true);
  note.SetSlurStart(true);
  note.SetSlurStop(true);
  // Step 10 counts semitones above C, so with octave 3 it prints as Bb3.
  note.SetPitch(ScorePitch(10, 3, 0));
  EXPECT_EQ(Printed(note), "[pitch(960) Bb3 la (tie:StopStart) (slur:StopStart)]");
}

TEST(ScoreNote, DefaultsAndDeepCopies) {
  const ScoreNote fresh;
  EXPECT_TRUE(fresh.IsRest());
  EXPECT_EQ(fresh.GetDuration(), 0u);
  EXPECT_EQ(fresh.GetPitch(), ScorePitch(0, 4, 0));
  EXPECT_EQ(fresh.GetSyllabic(), ScoreSyllabic::SINGLE);
  EXPECT_EQ(fresh.GetLanguage(), AnalysisLanguage::UNKNOWN);
  EXPECT_TRUE(fresh.GetSlur().NoSlur());
  EXPECT_EQ(fresh.GetActualNotes(), 0u);
  EXPECT_EQ(fresh.GetNormalNotes(), 0u);

  ScoreNote note;
  note.SetLyric("ka");
  // GetSlur() hands out the note's own slur, so this changes the note in place.
  note.GetSlur().AddStart(1);
  ScoreNote copy(note);
  note.SetLyric("ki");
  note.GetSlur().AddStart(2);
  EXPECT_EQ(copy.GetLyric(), "ka");
  // The copy still holds only 1 although 2 was added to the source, so a copied note must not
  // share its slur lists.
  EXPECT_EQ(copy.GetSlur().GetStartNumberList(), Numbers{1});
  copy = note;
  EXPECT_EQ(copy.GetSlur().GetStartNumberList(), (Numbers{1, 2}));
}

TEST(ScoreSlur, KeepsNumbersOnceAndCancelsStartsByStops) {
  ScoreSlur slur;
  EXPECT_TRUE(slur.NoSlur());
  EXPECT_EQ(Printed(slur), "Start: , Stop: ");
  slur.AddStart(1);
  // Adding a number that is already listed leaves the list as it was.
  slur.AddStart(1);
  slur.AddStop(2);
  EXPECT_EQ(slur.GetStartNumberList(), Numbers{1});
  EXPECT_EQ(slur.GetStopNumberList(), Numbers{2});
  // Start 1 is open, so this stop removes it and is not recorded itself. Stop 2 met no start and
  // stays listed.
  slur.AddStop(1);
  EXPECT_EQ(slur.GetStartNumberList(), Numbers{});
  EXPECT_EQ(slur.GetStopNumberList(), Numbers{2});
  slur.AddStop(2);
  EXPECT_EQ(slur.GetStopNumberList(), Numbers{2});

  slur.AddStart(2);  // a stop 2 already recorded does not hide a new start 2
  slur.AddStop(2);   // closing it removes 2 from both lists
  EXPECT_TRUE(slur.NoSlur());

  slur.AddStart(1);
  slur.AddStart(2);
  slur.AddStop(3);
  EXPECT_EQ(Printed(slur), "Start: 1, 2, Stop: 3");
  EXPECT_TRUE(slur.RemoveFromStartNumberList(1));
  EXPECT_FALSE(slur.RemoveFromStartNumberList(1));
  slur.Clear();
  EXPECT_TRUE(slur.NoSlur());
}

TEST(ScoreSlur, MergeAppliesStopsBeforeStarts) {
  // Recorded the other way round, AddStop would cancel the start.
  ScoreSlur stop_then_start;
  stop_then_start.AddStop(1);
  stop_then_start.AddStart(1);
  ScoreSlur target;
  // The target ends with 1 in both lists. Were the starts merged first, the stop 1 would cancel
  // the start 1 and both lists would end up empty.
  stop_then_start.MergeTo(target);
  EXPECT_EQ(target.GetStopNumberList(), Numbers{1});
  EXPECT_EQ(target.GetStartNumberList(), Numbers{1});

  ScoreSlur open;
  open.AddStart(1);
  open.AddStart(2);
  ScoreSlur closing;
  closing.AddStop(1);
  closing.AddStart(3);
  closing.MergeTo(open);
  // Stop 1 cancels the open start 1 and leaves {2}, then start 3 is appended, giving {2, 3}. The
  // stop is used up, so the stop list stays empty.
  EXPECT_EQ(open.GetStartNumberList(), (Numbers{2, 3}));
  EXPECT_EQ(open.GetStopNumberList(), Numbers{});
}

TEST(AnalysisLanguage, ConvertsCodesBothWays) {
  struct Case {
    int number;
    const char* xml;
    const char* label;
  };
  // Numbers outside 1 to 6 give empty strings, not null. 3 and 4 share the label CHI, so a label
  // cannot lead back to zh-TW.
  const Case cases[] = {
      {0, "", ""},         {1, "ja-JP", "JPN"}, {2, "en-US", "ENG"}, {3, "zh-CN", "CHI"}, {4, "zh-TW", "CHI"},
      {5, "ko-KR", "KOR"}, {6, "fr-FR", "FRA"}, {7, "", ""},         {-1, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    const auto language = static_cast<AnalysisLanguage>(c.number);
    EXPECT_STREQ(ConvertToXmlLanguageStr(language), c.xml);
    EXPECT_STREQ(ConvertToLabelLanguageStr(language), c.label);
  }

  struct Back {
    const char* code;
    AnalysisLanguage expected;
  };
  // The match is exact: lower case, a trailing blank, a shortened code and the XML form all give
  // UNKNOWN.
  const Back backs[] = {
      {"JPN", AnalysisLanguage::JAPANESE}, {"ENG", AnalysisLanguage::ENGLISH},
      {"CHI", AnalysisLanguage::MANDARIN}, {"KOR", AnalysisLanguage::KOREAN},
      {"FRA", AnalysisLanguage::FRENCH},   {"jpn", AnalysisLanguage::UNKNOWN},
      {"JPN ", AnalysisLanguage::UNKNOWN}, {"", AnalysisLanguage::UNKNOWN},
      {"JP", AnalysisLanguage::UNKNOWN},   {"ja-JP", AnalysisLanguage::UNKNOWN},
  };
  for (const Back& b : backs) {
    SCOPED_TRACE(b.code);
    EXPECT_EQ(ConvertFromLabelLanguageStr(b.code), b.expected);
  }
}

TEST(ScorePhonemeInfo, HoldsTypeNameAndFlags) {
  ScorePhonemeInfo info("v", "a", 8);
  info.SetPhoneme("o");
  EXPECT_EQ(info.GetType(), ScorePhonemeInfo::TYPE_VOWEL);
  EXPECT_EQ(info.GetPhoneme(), "o");
  EXPECT_EQ(info.GetScoreFlag(), 8);

  ScorePhonemeInfo copy;
  EXPECT_EQ(copy.GetType(), "");
  EXPECT_EQ(copy.GetScoreFlag(), 0);
  copy = info;
  // Assigning through a reference to the same object makes this a self-assignment, which must keep
  // all three values.
  const ScorePhonemeInfo& self = copy;
  copy = self;
  EXPECT_EQ(copy.GetType(), "v");
  EXPECT_EQ(copy.GetPhoneme(), "o");
  EXPECT_EQ(copy.GetScoreFlag(), 8);
}

}  // namespace
}  // namespace dwsinger2

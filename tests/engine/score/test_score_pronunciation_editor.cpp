/*
 * Drives the pronunciation editor the way a score does: tempo marks and notes go in, the editor
 * groups tied notes into units with times in seconds, and a converter or a given phoneme sequence
 * then fills in the pronunciations. Results are read back either by replaying the editor into an
 * event log, which shows the bracketed text on each note, or from the units themselves. Tempo
 * marks have to come before the notes they time. The sequence tests write label files whose times
 * are in units of 100 ns, so 5000000 is half a second.
 */
#include "engine/score/dw_score_pronunciation_editor.h"

#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "engine/lyrics/dw_score_converter.h"
#include "tests/engine/score/lyric_test_rows.h"
#include "tests/engine/score/score_notes.h"
#include "tests/engine/score/score_event_log.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

// Ticks of a quarter note; it lasts 0.5 s at tempo 120 and 1 s at tempo 60.
constexpr unsigned long QUARTER = 960;

ScoreNote Sung(const std::string& lyric, bool tie_start = false, bool tie_stop = false) {
  ScoreNote note = SungQuarter(lyric);
  note.SetTieStart(tie_start);
  note.SetTieStop(tie_stop);
  return note;
}

ScoreNote Rest() { return RestOf(QUARTER); }

// A test converter loaded for Japanese with the vowel information "1f". The load is checked with
// EXPECT because the ASSERT macros return from the function and cannot be used in a constructor.
struct Converter {
  Converter() : converter(std::vector<LanguageRow>{SplitLyricRow("1f")}) {
    EXPECT_TRUE(converter.SetLanguages("ja_JP", "", Configuration()));
  }
  ScoreConverter converter;
};

// The lyrics of the replayed notes, "+br" after a note with a breath, joined by blanks.
std::string Lyrics(const ScorePronunciationEditor& editor) {
  ScoreEventLog log;
  log << editor;
  std::string text;
  for (const ScoreNote& note : log.notes) {
    if (!text.empty()) text += ' ';
    // The quotes keep an empty lyric visible, and they make the text non-empty after the first
    // note, so the blank check above stays right.
    text += "'" + note.GetLyric() + "'" + (note.HasBreathToNext() ? "+br" : "");
  }
  return text;
}

std::string Printed(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// Begin and end of every unit, in seconds.
std::string Times(const ScorePronunciationEditor& editor) {
  std::string text;
  for (const auto& unit : editor.GetUnits()) {
    if (!text.empty()) text += ' ';
    text += Printed(unit->GetBeginTime()) + "-" + Printed(unit->GetEndTime());
  }
  return text;
}

TEST(ScorePronunciationEditorTest, TiedNotesFormOneUnitAndRestsBreakTheChain) {
  Converter c;
  ScorePronunciationEditor editor;
  editor.AddTempoMark(120.0);
  editor.AddNote(Sung("k,a", true, false));
  editor.AddNote(Sung("", true, true));
  editor.AddNote(Sung("", false, true));
  editor.AddNote(Sung("s,a", true, false));
  editor.AddNote(Rest());
  editor.AddTempoMark(60.0);
  editor.AddNote(Sung("t,a", false, true));
  ASSERT_EQ(editor.GetUnits().size(), 4u);
  // Three tied quarters at 120 give 0 to 1.5 s. The tie begun on "s,a" meets a rest, so the later
  // tie stop finds no chain and "t,a" becomes a unit of its own, 1 s long because the tempo is 60
  // by then.
  EXPECT_EQ(Times(editor), "0-1.5 1.5-2 2-2.5 2.5-3.5");
  EXPECT_EQ(editor.GetUnits()[0]->GetLyric(), "k,a");

  editor.AddPronunciation(c.converter);
  // The pronunciation of a tied unit is written on its first note; the notes tied to it are
  // replayed with empty lyrics.
  EXPECT_EQ(Lyrics(editor), "'k,a[k,a]' '' '' 's,a[s,a]' '[pau]' 't,a[t,a]'");
}

TEST(ScorePronunciationEditorTest, UnitJoinsLyricsRolesAndBreaths) {
  ScorePronunciationEditor editor;
  ScoreNote first = Sung("ka", true, false);
  first.SetSyllabic(ScoreSyllabic::BEGIN);
  first.SetLanguage(AnalysisLanguage::JAPANESE);
  ScoreNote second = Sung("N", false, true);
  second.SetSyllabic(ScoreSyllabic::END);
  second.SetBreathToNext(true);
  editor.AddNote(first);
  editor.AddNote(second);
  const ScorePronunciationEditor::NotePronConv& unit = *editor.GetUnits()[0];
  // The unit's lyric is the notes' lyrics put together without a separator. BEGIN followed by END
  // covers a whole word, so the unit counts as SINGLE, and the breath of the last note becomes the
  // unit's.
  EXPECT_EQ(unit.GetLyric(), "kaN");
  EXPECT_EQ(unit.GetSyllabic(), ScoreSyllabic::SINGLE);
  EXPECT_TRUE(unit.HasBreathToNext());
  EXPECT_EQ(unit.GetLanguage(), AnalysisLanguage::JAPANESE);

  second.SetLanguage(AnalysisLanguage::JAPANESE);
  ScorePronunciationEditor both;
  both.AddNote(first);
  both.AddNote(second);
  EXPECT_EQ(both.GetUnits()[0]->GetLanguage(), AnalysisLanguage::UNKNOWN);
}

TEST(ScorePronunciationEditorTest, RemovesWrittenPronunciations) {
  Converter c;
  ScorePronunciationEditor editor;
  editor.AddNote(Sung("ka[k,a]"));
  editor.AddNote(Sung(" ta [t,a|N] "));
  editor.RemovePronunciation(c.converter);
  // Removing the bracketed part also trims the blanks around the lyric: " ta [t,a|N] " becomes
  // "ta".
  EXPECT_EQ(Lyrics(editor), "'ka' 'ta'");
  EXPECT_TRUE(editor.GetUnits()[0]->GetPresetPronunciation().empty());
  EXPECT_EQ(editor.GetUnits()[0]->GetLyric(), "ka");

  // With the written ones gone, the converters derive the pronunciation from the lyric.
  editor.AddPronunciation(c.converter);
  EXPECT_EQ(Lyrics(editor), "'ka[ka]' 'ta[ta]'");

  // A bracket that is never closed is not taken as a pronunciation, so the lyric keeps its full
  // text.
  ScorePronunciationEditor unclosed;
  unclosed.AddNote(Sung("ma[m"));
  unclosed.RemovePronunciation(c.converter);
  EXPECT_EQ(Lyrics(unclosed), "'ma[m'");
}

TEST(ScorePronunciationEditorTest, WrittenPronunciationIsKeptAndVowelsCarryTheirFlags) {
  Converter c;
  ScorePronunciationEditor editor;
  ScoreNote note = Sung("ka[k,o|N]");
  note.SetLanguage(AnalysisLanguage::JAPANESE);
  editor.AddNote(note);
  // Only the vowel o gets the flag; k and the N after the syllable bar stay plain, and the written
  // o is not replaced by the a of the lyric.
  editor.AddPronunciation(c.converter);
  // Information "1f" is read as hexadecimal 31.
  EXPECT_EQ(Lyrics(editor), "'ka[k,o#31|N]'");
}

// A one-unit score of `converted` (the unit's lyric) against a sequence of one note of `given`
// from 0 to 0.5 s with a breath: the pronunciation written.
std::string Aligned(const std::string& converted, const std::vector<std::string>& given, bool& result) {
  // All given lines share one time range, so they form one note, and at tempo 120 it covers
  // exactly the single quarter added below. The "br" line turns into the breath mark of the unit
  // and not into a phoneme.
  Converter c;
  dwtest::TempDir dir;
  std::string file;
  for (const std::string& name : given) file += "0 5000000 " + name + "\n";
  file += "0 5000000 br\n";
  PhonemeSequence sequence;
  EXPECT_TRUE(sequence.Read(dir.Write("given.lab", file)));
  ScorePronunciationEditor editor;
  editor.AddTempoMark(120.0);
  editor.AddNote(Sung(converted));
  result = editor.AddPronunciation(c.converter, sequence);
  // The phoneme types of all syllables run together, such as "cvc", so that one string checks both
  // the names and the types.
  std::string types;
  for (const auto& syllable : editor.GetUnits()[0]->GetSyllables()) {
    for (const ScorePhonemeInfo& phoneme : syllable.phonemes) types += phoneme.GetType();
  }
  return Lyrics(editor) + " " + types;
}

TEST(ScorePronunciationEditorTest, GivenPhonemesAreLaidOverTheConvertedOnes) {
  struct Case {
    const char* converted;
    std::vector<std::string> given;
    const char* expected;
  };
  // Names come from the given phonemes, types and syllable bars from the converted ones. For "k,a"
  // against k, o the o takes the vowel type of a. For "k,a|t,o" against k, a, o the t is skipped
  // and o lands in the second syllable, giving "k,a|o" with types cvv.
  const Case cases[] = {
      {"k,a,N", {"k", "a", "a", "N"}, "'k,a,N[k,a,a,N]'+br cvcc"},
      {"k,a,i", {"s", "a"}, "'k,a,i[s,a]'+br cv"},
      {"k,a", {"k", "o"}, "'k,a[k,o]'+br cv"},
      {"k,a", {"a"}, "'k,a[a]'+br c"},
      {"sh,i", {"s", "h", "i"}, "'sh,i[s,h,i]'+br ccv"},
      {"k,a|N", {"k", "a", "N"}, "'k,a|N[k,a|N]'+br cvc"},
      {"k,a|t,o", {"k", "a", "o"}, "'k,a|t,o[k,a|o]'+br cvv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.converted);
    bool result = false;
    EXPECT_EQ(Aligned(c.converted, c.given, result), c.expected);
    EXPECT_TRUE(result);
  }
}

TEST(ScorePronunciationEditorTest, UnitsWithoutPhonemesOnOneSideAreNotAligned) {
  // Starts as true so that the false checked below must have been written by the call.
  bool result = true;
  // A lone bar holds no phonemes, so nothing can be aligned: the lyric stays as it is, the given
  // breath is not taken over, and the list of types is empty.
  EXPECT_EQ(Aligned("|", {"a"}, result), "'|' ");
  EXPECT_FALSE(result);
}

TEST(ScorePronunciationEditorTest, SequenceNotesMatchUnitsByTheirTimes) {
  Converter c;
  dwtest::TempDir dir;
  ScorePronunciationEditor editor;
  editor.AddTempoMark(120.0);
  editor.AddNote(Sung("k,a"));
  editor.AddNote(Rest());
  editor.AddNote(Sung("s,a", true, false));
  editor.AddNote(Sung("", false, true));
  editor.AddNote(Sung("t,a"));
  // Given notes: one beginning after the first unit began (no match), two beginning before the
  // tied unit (passed over; the second inside the rest, which takes none), then the tied unit's,
  // 10 μs late, within the tolerance; the last unit is past the given notes.
  const std::string file =
      "2500000 5000000 z\n"
      "8000000 9000000 x\n"
      "10000100 20000000 s\n10000100 20000000 o\n";
  PhonemeSequence sequence;
  ASSERT_TRUE(sequence.Read(dir.Write("given.lab", file)));
  EXPECT_TRUE(editor.AddPronunciation(c.converter, sequence));
  // Units without a matching note keep the converter's pronunciation, and passing notes over does
  // not make the result false. The tied unit spans 1 to 2 s and takes s, o on its first note.
  EXPECT_EQ(Lyrics(editor), "'k,a[k,a]' '[pau]' 's,a[s,o]' '' 't,a[t,a]'");

  ScorePronunciationEditor mismatch;
  mismatch.AddTempoMark(120.0);
  mismatch.AddNote(Sung("k,a"));
  mismatch.AddNote(Sung("s,a"));
  PhonemeSequence short_note;
  // The second note ends at 0.9 s while its unit runs from 0.5 to 1.0 s, far beyond the tolerance.
  ASSERT_TRUE(short_note.Read(dir.Write("short.lab", "0 5000000 k\n5000000 9000000 s\n")));
  EXPECT_FALSE(mismatch.AddPronunciation(c.converter, short_note));
  // The failure stops at the second unit and does not undo the first, which already carries its
  // [k]. A caller that gets false must expect a partly changed score.
  EXPECT_EQ(Lyrics(mismatch), "'k,a[k]' 's,a'");
}

TEST(ScorePronunciationEditorTest, UnitWithoutNotesRefusesQuestions) {
  Converter c;
  // A unit can exist before it has notes, but questions about its content then throw instead of
  // giving a default.
  ScorePronunciationEditor::NotePronConv unit(0.0, 0.0);
  dwtest::ExpectThrowWithText<std::runtime_error>([&] { unit.IsRest(); }, "NotePronConv::IsRest() note is empty");
  dwtest::ExpectThrowWithText<std::runtime_error>([&] { unit.FixPronunciation(c.converter); },
                                                  "NotePronConv::fixPronunciation() note is empty");
}

TEST(ScorePronunciationEditorTest, ClearForgetsEverythingButTheTempo) {
  ScorePronunciationEditor editor;
  editor.SetEncoding("shift_jis");
  editor.AddTempoMark(60.0);
  editor.AddNote(Sung("a", true, false));
  editor.Clear();
  editor.AddNote(Sung("i", false, true));
  ScoreEventLog log;
  log << editor;
  EXPECT_EQ(log.events.size(), 1u);
  // The time restarts at 0 and the quarter lasts 1 s, so tempo 60 survived Clear(). The open tie
  // did not, as the tie stop on "i" starts a unit of its own.
  EXPECT_EQ(Times(editor), "0-1");
}

}  // namespace
}  // namespace dwsinger2

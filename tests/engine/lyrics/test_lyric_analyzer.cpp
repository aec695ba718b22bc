/*
 * Follows a run of notes through LyricAnalyzer: SetScore groups the notes into words and joins
 * them into one sentence, a text analyzer answers with words and their syllables, and these are
 * spread back over the notes. ScriptedTextAnalyzer takes the analyzer's place, giving a prepared
 * answer and recording the texts it was handed. NoteRun holds the notes of one run and turns their
 * results into text for comparison. Failing runs must leave their notes unconverted, so results
 * are checked after a false answer as well.
 */
#include "engine/lyrics/dw_lyric_analyzer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/lyrics/dw_score_sentence.h"
#include "tests/support/dw_expect_message.h"
#include "tests/support/dw_fake_language_info.h"
#include "tests/support/dw_fake_lyrics.h"
#include "tests/support/dw_scripted_text_analyzer.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeLanguageInfo;
using dwtest::FakeNote;
using dwtest::ScriptedTextAnalyzer;

const ScoreSyllabic S = ScoreSyllabic::SINGLE, B = ScoreSyllabic::BEGIN, M = ScoreSyllabic::MIDDLE,
                    E = ScoreSyllabic::END;

FakeNote Note(std::string lyric, ScoreSyllabic syllabic = ScoreSyllabic::SINGLE) {
  FakeNote note(std::move(lyric), AnalysisLanguage::ENGLISH);
  note.Syllabic(syllabic);
  return note;
}

// Each word as its notes' lyrics joined by "+", words joined by "|".
std::string DescribeWords(const ScoreSentence& sentence) {
  std::string text;
  for (size_t i = 0; i < sentence.Size(); ++i) {
    if (i > 0) text += "|";
    const ScoreWord& word = sentence.Word(i);
    // A note without text still gets its plus, so "go+" means a word of two notes whose second
    // lyric is empty.
    for (size_t n = 0; n < word.notes.size(); ++n) text += (n > 0 ? "+" : "") + word.notes[n].lyric;
  }
  return text;
}

// Every note's syllables, notes joined by " ; ".
std::string DescribeNotes(const std::vector<FakeNote>& notes) {
  std::string text;
  for (size_t i = 0; i < notes.size(); ++i) text += (i > 0 ? " ; " : "") + notes[i].Describe();
  return text;
}

// Keeps the notes together with the pointers into them. The pointers of a copied NoteRun would
// still lead to the notes of the original, so each test builds its run in place.
struct NoteRun {
  std::vector<FakeNote> notes;
  std::vector<IConvertable*> pointers;

  explicit NoteRun(std::vector<FakeNote> run_notes) : notes(std::move(run_notes)) {
    // Preset pronunciations have to be read before Convert runs, or the bracketed part of a lyric
    // such as hey[hh,ey*] would not be known as a preset.
    for (FakeNote& note : notes) note.AnalyzePresetPronunciation(nullptr);
    pointers = dwtest::Pointers(notes);
  }
  bool Convert(const LyricAnalyzer& converter) { return converter.Convert("utf-8", pointers.begin(), pointers.end()); }
  std::string Describe() const { return DescribeNotes(notes); }
};

TEST(LyricAnalyzer, GroupsNotesIntoWordsBySyllabic) {
  struct Case {
    const char* name;
    std::vector<FakeNote> notes;
    std::string words;
    std::string text;
  };
  // Once a word is open, only an END note closes it: a BEGIN or SINGLE inside it is simply joined,
  // so begin, single, end gives abc. A MIDDLE note opens a word if none is open, and an END note
  // with no open word stands alone. A lyric that is blank or holds only marks joins the word
  // before it, even when that word is already complete.
  const Case cases[] = {
      {"begin and end", {Note("hel", B), Note("lo", E)}, "hel+lo", "hello"},
      {"single notes", {Note("I"), Note("love"), Note("you")}, "I|love|you", "I love you"},
      {"begin, begin, end", {Note("a", B), Note("b", B), Note("c", E)}, "a+b+c", "abc"},
      {"begin, single, end", {Note("a", B), Note("b"), Note("c", E)}, "a+b+c", "abc"},
      {"end, middle, single", {Note("a", E), Note("b", M), Note("c")}, "a|b+c", "a bc"},
      {"opening in a word", {Note("a", M), Note("b"), Note("c"), Note("d", E)}, "a+b+c+d", "abcd"},
      {"ending on a begin note", {Note("a"), Note("b", E), Note("c", B)}, "a|b|c", "a b c"},
      {"blank note joins the word before", {Note("go"), Note("  "), Note("on")}, "go+|on", "go on"},
      {"flag-only note joins the word before", {Note("go"), Note("#"), Note("on")}, "go+|on", "go on"},
      {"blanks around lyrics", {Note(" hel ", B), Note(" lo ", E)}, "hel+lo", "hello"},
  };
  FakeLanguageInfo info;
  ScriptedTextAnalyzer analyzer;
  const LyricAnalyzer converter(analyzer, info);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NoteRun run(c.notes);
    ScoreSentence sentence;
    ASSERT_TRUE(converter.SetScore(run.pointers.begin(), run.pointers.end(), sentence));
    EXPECT_EQ(DescribeWords(sentence), c.words);
    EXPECT_EQ(sentence.GetString(), c.text);
  }
}

TEST(LyricAnalyzer, RefusesARunWhoseFirstWordHasNoText) {
  FakeLanguageInfo info;
  ScriptedTextAnalyzer analyzer;
  analyzer.Answer({{"hello", "hh,ah|l,ow"}});
  const LyricAnalyzer converter(analyzer, info);
  // Text-less notes join the word before them, and the first note has none. The run is refused
  // before the analyzer is asked, which is why no text is recorded.
  for (const char* first : {"", " ", "#$"}) {
    SCOPED_TRACE(first);
    NoteRun run({Note(first), Note("hello")});
    EXPECT_FALSE(run.Convert(converter));
    EXPECT_EQ(run.Describe(), " ; ");
    EXPECT_TRUE(analyzer.Texts().empty());
  }
  // A run of no notes is refused too, unlike in the Korean analyzer, where an empty range
  // succeeds.
  NoteRun empty({});
  EXPECT_FALSE(empty.Convert(converter));
}

TEST(LyricAnalyzer, HandsTheSentenceWithBreathMarksToTheAnalyser) {
  FakeLanguageInfo info;
  ScriptedTextAnalyzer analyzer;
  analyzer.Answer({{"hello", "hh,ah|l,ow"}, ScriptedTextAnalyzer::Mark("/"), {"world", "w,er,l,d"}});
  const LyricAnalyzer converter(analyzer, info);
  FakeNote hello = Note("hello");
  hello.BreathToNext();
  NoteRun run({hello, Note("world")});

  ASSERT_TRUE(run.Convert(converter));

  ASSERT_EQ(analyzer.Texts().size(), 1u);
  // The breath mark follows its word directly, ahead of the blank that parts the words.
  EXPECT_EQ(analyzer.Texts()[0], "hello/ world");
  EXPECT_EQ(analyzer.Marks()[0], "/");
  EXPECT_FALSE(analyzer.GotPhonemes());
  // After the colon, the tens digit is 1 on the first syllable of a word, 2 on the last and 3 on
  // one that is both. The two syllables of hello therefore get 10 and 20, and world gets 30. The
  // mark in the answer uses up no note.
  EXPECT_EQ(run.Describe(), "c/hh/00,v/ah/00@2:10 | c/l/00,v/ow/00@2:20 ; c/w/00,c/er/00,c/l/00,c/d/00@2:30");
}

TEST(LyricAnalyzer, MatchesAnalysedWordsToScoreWords) {
  struct Case {
    const char* name;
    std::vector<FakeNote> notes;
    std::vector<ScriptedTextAnalyzer::Word> analysed;
    std::string expected;
  };
  // The analysed do and n't together cover the score word don't, so their syllables are pooled
  // before being handed to its two notes. No score word reads "ten", so it goes to the word whose
  // turn it is, 10, and cats matches again afterwards. Surplus analysed words and score words left
  // without an answer are both tolerated: Convert still returns true.
  const Case cases[] = {
      {"split word pools its syllables",
       {Note("do", B), Note("n't", E)},
       {{"do", "d,uw"}, {"n't", "n,t"}},
       "c/d/00,v/uw/00@2:10 ; c/n/00,c/t/00@2:20"},
      {"rewritten word goes where the matching stands",
       {Note("I"), Note("have"), Note("10"), Note("cats")},
       {{"I", "ay"}, {"have", "hh,ae,v"}, {"ten", "t,eh,n"}, {"cats", "k,ae,t,s"}},
       "c/ay/00@2:30 ; c/hh/00,c/ae/00,c/v/00@2:30 ; c/t/00,v/eh/00,c/n/00@2:30 ; c/k/00,c/ae/00,c/t/00,c/s/00@2:30"},
      {"marks are skipped whatever their syllables",
       {Note("oh"), Note("no")},
       {{"oh", "ow"}, {",", "x", {}, true}, {"no", "n,ow"}},
       "v/ow/00@2:30 ; c/n/00,v/ow/00@2:30"},
      {"a word past the last score word is dropped",
       {Note("oh")},
       {{"oh", "ow"}, {"extra", "eh,k|s,t,r,ah"}},
       "v/ow/00@2:30"},
      {"a score word nothing reaches stays unconverted",
       {Note("oh"), Note("no")},
       {{"oh", "ow"}},
       "v/ow/00@2:30 ; "},
  };
  FakeLanguageInfo info;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTextAnalyzer analyzer;
    analyzer.Answer(c.analysed);
    NoteRun run(c.notes);
    EXPECT_TRUE(run.Convert(LyricAnalyzer(analyzer, info)));
    EXPECT_EQ(run.Describe(), c.expected);
  }
}

TEST(LyricAnalyzer, SpreadsSyllablesOverTheNotesOfAWord) {
  struct Case {
    const char* name;
    std::vector<FakeNote> notes;
    ScriptedTextAnalyzer::Word analysed;
    std::string expected;
  };
  // The units digit after the colon holds the stress. For love over two notes, the first gets l,
  // ah with 10 + 3 = 13, and the second repeats ah, takes the final v and ends the word with 20,
  // without stress. A note between them has 0 in the tens. If there are more syllables than notes
  // with text, l,ah|v,iy stays on the first note and the empty one holds iy. A preset keeps its
  // own phonemes, and its * adds 1 to 30.
  const Case cases[] = {
      {"one note, two syllables", {Note("hello")}, {"hello", "hh,ah|l,ow"},
       "c/hh/00,v/ah/00@2:10 | c/l/00,v/ow/00@2:20"},
      {"one note, one syllable", {Note("go")}, {"go", "g,ow", {"1"}}, "c/g/00,v/ow/00@2:31"},
      {"held over an empty note", {Note("love", B), Note("#", E)}, {"love", "l,ah,v", {"3"}},
       "c/l/00,v/ah/00@2:13 ; v/ah/10,c/v/10@2:20"},
      {"second syllable stays on the first note", {Note("love", B), Note("", E)}, {"love", "l,ah|v,iy"},
       "c/l/00,v/ah/00@2:10 | c/v/00,v/iy/00@2:00 ; v/iy/00@2:20"},
      {"one syllable over three notes", {Note("lo", B), Note("o", M), Note("ve", E)}, {"love", "l,ah,v", {"3"}},
       "c/l/00,v/ah/00@2:13 ; v/ah/00@2:00 ; v/ah/00,c/v/00@2:20"},
      {"preset syllables are kept and flagged", {Note("hey[hh,ey*]")}, {"hey", "hh,ey|iy"},
       "c/hh/00,c/ey/00@2:31"},
  };
  FakeLanguageInfo info;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTextAnalyzer analyzer;
    analyzer.Answer({c.analysed});
    NoteRun run(c.notes);
    EXPECT_TRUE(run.Convert(LyricAnalyzer(analyzer, info)));
    EXPECT_EQ(run.Describe(), c.expected);
  }
}

// The word oh could be converted by itself, but hello covers two notes and receives no syllable.
// Since oh must stay empty as well, nothing may be written until every word has been worked out.
TEST(LyricAnalyzer, WritesNothingWhenAWordOfSeveralNotesGetsNoSyllable) {
  FakeLanguageInfo info;
  ScriptedTextAnalyzer analyzer;
  analyzer.Answer({{"oh", "ow"}, {"hello", ""}});
  NoteRun run({Note("oh"), Note("hel", B), Note("lo", E)});
  EXPECT_FALSE(run.Convert(LyricAnalyzer(analyzer, info)));
  EXPECT_EQ(run.Describe(), " ;  ; ");
}

TEST(LyricAnalyzer, WritesNothingWhenTheAnalyserFails) {
  FakeLanguageInfo info;
  ScriptedTextAnalyzer analyzer;
  analyzer.Fails();
  NoteRun run({Note("hel", B), Note("lo", E)});
  EXPECT_FALSE(run.Convert(LyricAnalyzer(analyzer, info)));
  // The recorded text shows that the run got as far as the analyzer, so the failure is the
  // analyzer's and not that of the grouping.
  EXPECT_EQ(analyzer.Texts(), std::vector<std::string>{"hello"});
  EXPECT_EQ(run.Describe(), " ; ");
}

TEST(LyricAnalyzer, TakesTheLanguageOfItsLanguageInformation) {
  ScriptedTextAnalyzer analyzer;
  const FakeLanguageInfo french(AnalysisLanguage::FRENCH);
  const FakeLanguageInfo japanese_mode(AnalysisLanguage::JAPANESE);
  const LyricAnalyzer french_converter(analyzer, french);
  const LyricAnalyzer companion(analyzer, japanese_mode);
  // Runs over the numeric values of AnalysisLanguage, where French is 6 and Japanese is 1;
  // renumbering them breaks this test.
  for (int language = 0; language <= 6; ++language) {
    SCOPED_TRACE(language);
    EXPECT_EQ(french_converter.IsSameLanguage(static_cast<AnalysisLanguage>(language)), language == 6);
    EXPECT_EQ(companion.IsSameLanguage(static_cast<AnalysisLanguage>(language)), language == 1);
  }
  EXPECT_EQ(companion.GetSilStr(), "sil");
}

TEST(LyricAnalyzer, GivesTheFlagTextOnlyForItsLanguage) {
  ScriptedTextAnalyzer analyzer;
  const FakeLanguageInfo english;
  const LyricAnalyzer converter(analyzer, english);
  std::string out = "untouched";
  EXPECT_TRUE(converter.GetLanguageDependentFlagStr(3, AnalysisLanguage::ENGLISH, out));
  EXPECT_EQ(out, "*~");
  // `out` is set back so that the refused call can be seen to write nothing.
  out = "untouched";
  EXPECT_FALSE(converter.GetLanguageDependentFlagStr(3, AnalysisLanguage::FRENCH, out));
  EXPECT_EQ(out, "untouched");
}

}  // namespace
}  // namespace dwsinger2

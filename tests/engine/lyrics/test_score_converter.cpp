#include "engine/lyrics/dw_score_converter.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/foundation/dw_configuration.h"
#include "tests/support/dw_fake_lyrics.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeCharRangeConverter;
using dwtest::FakeConverter;
using dwtest::FakeNote;
using Pieces = std::vector<std::vector<std::string>>;

// Notes from a text of blank-separated words: "R" is a rest, "R" followed by more characters a rest
// with those characters as its lyric, any other word a sung note of no language with that lyric.
std::vector<FakeNote> Notes(const std::string& words) {
  std::vector<FakeNote> notes;
  std::istringstream in(words);
  for (std::string word; in >> word;) {
    // Extraction skips blanks and never yields an empty word, so word[0] exists. "R#" becomes a
    // rest with the lyric "#", plain "R" a rest with an empty one.
    notes.push_back(word[0] == 'R' ? FakeNote::Rest(word.substr(1)) : FakeNote(word));
  }
  return notes;
}

// A front whose "k" row loads `converter` (a Korean converter) and whose "j" row loads a Japanese
// analyser stand-in reading "utf-8" with its own table.
class ScoreConverterTest : public ::testing::Test {
 protected:
  // The loaders capture this and run later, inside SetLanguages, when the pointer fields declared
  // after front_ have been initialised.
  ScoreConverterTest()
      : front_({{AnalysisLanguage::KOREAN,
                 [this](LyricConverterManager& manager, const LanguageData&) {
                   auto converter = std::make_unique<FakeConverter>("ko", std::vector{AnalysisLanguage::KOREAN});
                   converter->ConvertsAll().SilStr("Q");
                   // The raw pointer is taken before the move, as ownership then passes to the
                   // manager. It can be used only as long as the manager keeps the converter, and
                   // a later load of "k" sets it anew.
                   korean_ = converter.get();
                   manager.AddConverter(std::move(converter));
                   return true;
                 }},
                {AnalysisLanguage::JAPANESE, [this](LyricConverterManager& manager, const LanguageData&) {
                   auto analyzer = std::make_unique<FakeCharRangeConverter>(
                       "ja", std::vector{AnalysisLanguage::JAPANESE}, "utf-8");
                   japanese_range_ = analyzer->GetMultibyteCharRange();
                   manager.AddJapaneseAnalyzer(std::move(analyzer));
                   return true;
                 }}}) {}

  // Converts the notes in place through pointers to them, so the caller can inspect them
  // afterwards. Each description lists type/name/flags per phoneme, then '@', the language number,
  // ':' and the language-dependent flags; "v/b/00@5:07" is phoneme b of type v with no score
  // flags, language 5 and flags 07.
  std::vector<std::string> Convert(std::vector<FakeNote>& notes, const std::string& encoding = "utf-8") {
    std::vector<IConvertable*> pointers = dwtest::Pointers(notes);
    EXPECT_TRUE(front_.Convert(encoding, pointers.begin(), pointers.end()));
    std::vector<std::string> result;
    for (const FakeNote& note : notes) result.push_back(note.Describe());
    return result;
  }

  ScoreConverter front_;
  Configuration configuration_;
  // Not owned; set by the "k" loader for looking at the pieces the converter was given.
  const FakeConverter* korean_ = nullptr;
  const ICharRange* japanese_range_ = nullptr;
};

TEST_F(ScoreConverterTest, RestsGetPauseBesideSungNotesElseTheFirstConvertersSilence) {
  struct Case {
    const char* name;
    const char* languages;
    const char* notes;
    std::vector<std::string> expected;
  };
  // A rest directly beside a sung note becomes "pau", any other rest silence. In "R R a" the first
  // rest touches only another rest and gets "sil", the second touches a and gets "pau". With
  // Korean loaded the silence is named "Q", after that converter's SilStr.
  const Case cases[] = {
      {"empty range", "", "", {}},
      {"rests only", "", "R R", {"s/sil/00@0:", "s/sil/00@0:"}},
      {"rests only, a language loaded", "k", "R R", {"s/Q/00@0:", "s/Q/00@0:"}},
      {"between notes", "", "a R b", {"/xx/00@0:", "p/pau/00@0:", "/xx/00@0:"}},
      {"leading", "", "R a", {"p/pau/00@0:", "/xx/00@0:"}},
      {"trailing", "", "a R", {"/xx/00@0:", "p/pau/00@0:"}},
      {"two leading", "", "R R a", {"s/sil/00@0:", "p/pau/00@0:", "/xx/00@0:"}},
      {"flags of the rest's lyric", "", "R# R$", {"s/sil/10@0:", "s/sil/08@0:"}},
      {"a language loaded", "k", "R a R R", {"p/pau/00@0:", "v/ko/00@0:", "p/pau/00@0:", "s/Q/00@0:"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share front_, so each call must replace the languages of the case before;
    // otherwise "between notes" would still be sung in Korean.
    ASSERT_TRUE(front_.SetLanguages(c.languages, "/voice", configuration_));
    std::vector<FakeNote> notes = Notes(c.notes);
    const std::vector<FakeNote> before = notes;
    EXPECT_EQ(Convert(notes), c.expected);
    // Flag markers such as '#' are read for the phonemes, but the lyric held by the note has to
    // keep them.
    for (size_t i = 0; i < notes.size(); ++i) EXPECT_EQ(notes[i].GetLyric(), before[i].GetLyric());
  }
}

TEST_F(ScoreConverterTest, ConvertedNotesSplitRunsAndAreNeverTouched) {
  ASSERT_TRUE(front_.SetLanguages("k", "/voice", configuration_));
  std::vector<FakeNote> notes = Notes("a b c R d");
  // Notes b and the rest already carry a syllable before the conversion. Both must come out as
  // they went in, and b must not show up among the pieces given to the Korean converter.
  notes[1].AddInfo({ScorePhonemeInfo("v", "b", 0)}, AnalysisLanguage::KOREAN, "07");
  notes[3].AddInfo({ScorePhonemeInfo("s", "rest", 0)}, AnalysisLanguage::UNKNOWN, "");

  EXPECT_EQ(Convert(notes),
            (std::vector<std::string>{"v/ko/00@0:", "v/b/00@5:07", "v/ko/00@0:", "s/rest/00@0:", "v/ko/00@0:"}));
  EXPECT_EQ(korean_->Pieces(), (Pieces{{"a"}, {"c"}, {"d"}}));
}

TEST_F(ScoreConverterTest, RestsInsideAWordStayOutOfTheBatchButGetTheirPhoneme) {
  const ScoreSyllabic S = ScoreSyllabic::SINGLE, B = ScoreSyllabic::BEGIN, M = ScoreSyllabic::MIDDLE,
                      E = ScoreSyllabic::END;
  struct Case {
    const char* name;
    const char* notes;
    std::vector<ScoreSyllabic> syllabics;
    Pieces pieces;
  };
  // The syllabics decide where words end, and the mark on a rest does not close a word. In the
  // last case B, M and E join a, b and c across two rests into one piece, while the rest after E
  // separates d.
  const Case cases[] = {
      {"rest inside a word", "a R b", {B, S, E}, {{"a", "b"}}},
      {"rest between words", "a R b", {S, S, S}, {{"a"}, {"b"}}},
      {"the end note closes the word", "a b R c", {B, E, S, S}, {{"a", "b"}, {"c"}}},
      {"two rests in a word, then a rest after it", "a R b R c R d", {B, S, M, S, E, S, S},
       {{"a", "b", "c"}, {"d"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(front_.SetLanguages("k", "/voice", configuration_));
    std::vector<FakeNote> notes = Notes(c.notes);
    for (size_t i = 0; i < notes.size(); ++i) notes[i].Syllabic(c.syllabics[i]);

    const std::vector<std::string> syllables = Convert(notes);

    EXPECT_EQ(korean_->Pieces(), c.pieces);
    for (size_t i = 0; i < notes.size(); ++i) {
      // Every rest in these cases has a sung neighbour, so each gets "pau", inside a word or not.
      EXPECT_EQ(syllables[i], notes[i].IsRest() ? "p/pau/00@0:" : "v/ko/00@0:") << "note " << i;
    }
  }
}

TEST_F(ScoreConverterTest, PresetPronunciationsAreReadWithTheTableOfTheEncoding) {
  struct Case {
    const char* name;
    const char* languages;
    const char* encoding;
    bool table;
  };
  // The table is handed out only if a Japanese analyser is loaded and the encoding asked for is
  // its own, "utf-8"; otherwise the answer is null and the presets are read without a table.
  const Case cases[] = {
      {"no Japanese analyser", "", "utf-8", false},
      {"Japanese analyser, its encoding", "k,j", "utf-8", true},
      {"Japanese analyser, another encoding", "j", "shift_jis", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(front_.SetLanguages(c.languages, "/voice", configuration_));
    // The rest's preset is extracted too, but a rest gets its pause all the same.
    std::vector<FakeNote> notes{FakeNote("ka#[k,a|N]", AnalysisLanguage::FRENCH), FakeNote::Rest("[x]")};

    // '#' stands outside the brackets, yet its flag 0x10 reaches all three preset phonemes. '|'
    // makes two syllables, and the phonemes carry no type and language 0, although the note is
    // marked French.
    EXPECT_EQ(Convert(notes, c.encoding), (std::vector<std::string>{"/k/10,/a/10@0: | /N/10@0:", "p/pau/00@0:"}));
    EXPECT_EQ(front_.GetCharRange(c.encoding), c.table ? japanese_range_ : nullptr);
    for (const FakeNote& note : notes) {
      // Extraction must happen exactly once per note, as the bracketed part is to be read from the
      // lyric a single time.
      EXPECT_EQ(note.PresetCalls(), 1);
      EXPECT_EQ(note.LastRange(), front_.GetCharRange(c.encoding));
    }
  }
}

// SetLanguages is not called here, so this is the state of a new ScoreConverter: the note's own
// language makes no difference, but its flags still count, "c$" giving 08.
TEST_F(ScoreConverterTest, WithoutLanguagesEverySungNoteGetsThePlaceholder) {
  std::vector<FakeNote> notes{FakeNote("a", AnalysisLanguage::JAPANESE), FakeNote("b", AnalysisLanguage::FRENCH),
                              FakeNote("c$")};
  EXPECT_EQ(Convert(notes), (std::vector<std::string>{"/xx/00@0:", "/xx/00@0:", "/xx/08@0:"}));

  std::string out = "untouched";
  EXPECT_FALSE(front_.GetLanguageDependentFlagStr(1, AnalysisLanguage::JAPANESE, out));
  // A false answer must leave the output string alone.
  EXPECT_EQ(out, "untouched");
}

}  // namespace
}  // namespace dwsinger2

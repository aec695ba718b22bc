/*
 * Checks how pinyin lyrics with tone digits become phonemes, tones and flags on notes. The
 * converter joins the letters of a word across its notes, cuts them into syllables, looks each up
 * in a syllable table and asks a pair of trained models about those it lacks. The phonemes then go
 * back to the notes, where a vowel held over several notes is repeated or split by a rule. Helpers
 * load small tables and predictable models from memory, run one Convert and compare the text form
 * of each note. The later tests call the parts directly: boundaries, rules and the estimator.
 * Vowels and rules must be configured before a load, and a failed load drops them.
 */
#include "engine/lyrics/dw_pinyin_to_phoneme_converter.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/foundation/dw_string_input_stream.h"
#include "engine/lyrics/dw_pinyin_to_phoneme_converter_internal.h"
#include "tests/engine/lyrics/chinese_fixtures.h"
#include "tests/support/dw_fake_lyrics.h"
#include "tests/support/dw_temp_dir.h"

namespace dwsinger2 {
namespace {

using dwtest::FakeNote;
using Texts = std::vector<std::string>;

// A BEGIN note and the notes up to END form one word, whose letters are read together; a SINGLE
// note is a word by itself.
const ScoreSyllabic S = ScoreSyllabic::SINGLE;
const ScoreSyllabic B = ScoreSyllabic::BEGIN;
const ScoreSyllabic E = ScoreSyllabic::END;

// Keys carry no tone. A syllable that is not listed in this form, such as "ma5", goes to the
// estimator.
const std::string SYLLABLES =
    "zhong zh o ng\n"
    "guo g u o\n"
    "xi x i\n"
    "an a n\n"
    "ma m a\n";

struct Note {
  std::string lyric;
  ScoreSyllabic syllabic;
};

Configuration MakeConfiguration(const std::string& rules) {
  Configuration configuration;
  // The blanks around the names must be trimmed, or these phonemes would come out typed "c"
  // instead of "v".
  configuration.Set(PinyinToPhonemeConverter::VOWELS, " a, i,u ,e,o");
  configuration.Set(PinyinToPhonemeConverter::VOWEL_STRETCH_RULES, rules);
  return configuration;
}

// Loads the syllable table, an echo initial model that knows "ma" and a final model that always says "K".
bool LoadStage(PinyinToPhonemeConverter& converter, const std::string& final_model = dwtest::ConstantSyllableModel("K")) {
  ConverterFromStringToInputStream table(SYLLABLES);
  ConverterFromStringToInputStream initial(dwtest::EchoSyllableModel({"ma"}));
  ConverterFromStringToInputStream final(final_model);
  return converter.LoadFromStream(table, initial, final);
}

// Each note's syllables (FakeNote::Describe) after one Convert of all notes.
Texts Convert(const PinyinToPhonemeConverter& converter, const std::vector<Note>& notes) {
  std::vector<FakeNote> fakes;
  for (const Note& note : notes) fakes.push_back(FakeNote(note.lyric).Syllabic(note.syllabic));
  // Reads pronunciations given in brackets, such as [zh,o2|g,u,o3], and must come before Convert,
  // which then uses them in place of the lyric.
  for (FakeNote& fake : fakes) fake.AnalyzePresetPronunciation(nullptr);
  std::vector<IConvertable*> pointers = dwtest::Pointers(fakes);
  EXPECT_TRUE(converter.Convert("utf-8", pointers.begin(), pointers.end()));
  Texts described;
  for (const FakeNote& fake : fakes) described.push_back(fake.Describe());
  return described;
}

struct Case {
  const char* name;
  std::vector<Note> notes;
  Texts expected;
};

void ExpectCases(const PinyinToPhonemeConverter& converter, const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Convert(converter, c.notes), c.expected);
  }
}

// In the expected texts a phoneme reads type/name/flags, @3 is Mandarin, the digit after the colon
// is the tone, and a bar parts two syllables on one note. A syllable over several notes is cut at
// its first vowel, which both sides keep: "zh" and "ong1" give zh, o and then o, ng. Notes between
// the first and the last hold the vowel alone.
TEST(PinyinToPhonemeConverter, ReadsSyllablesWithTonesAcrossNotes) {
  PinyinToPhonemeConverter converter(AnalysisLanguage::MANDARIN);
  converter.SetConfiguration(MakeConfiguration(""));
  ASSERT_TRUE(LoadStage(converter));
  // Digits 1 to 4 are used as tones and close a syllable; without one the tone is 0. The 5 in
  // "ma5" closes nothing, so the table misses and the estimator sees "ma", padded to ma---- and
  // ----ma. A note that is empty, blank or just "#" continues the syllable before it, whereas one
  // with a lyric begins a new one. In the two-syllable preset g, u, o3 spreads to the blank note
  // as g, u and u, o, both with tone 3.
  ExpectCases(converter, {
      {"two syllables on one note", {{"zhong1guo2", S}},
       {"c/zh/00,v/o/00,c/ng/00@3:1 | c/g/00,v/u/00,v/o/00@3:2"}},
      {"one syllable spread over two notes", {{"zh", B}, {"ong1", E}},
       {"c/zh/00,v/o/00@3:1", "v/o/00,c/ng/00@3:1"}},
      {"a toneless syllable waits inside the word and gets 0 at its end", {{"zho", B}, {"ng", E}},
       {"c/zh/00,v/o/00@3:0", "v/o/00,c/ng/00@3:0"}},
      {"toneless letters waiting when the word ends on an empty note get 0 there", {{"xi", B}, {"", E}},
       {"c/x/00,v/i/00@3:0", "v/i/00@3:0"}},
      {"an apostrophe separates toneless syllables", {{"xi'an", S}}, {"c/x/00,v/i/00@3:0 | v/a/00,c/n/00@3:0"}},
      {"an apostrophe after a tone keeps the tone", {{"xi1'an1", S}}, {"c/x/00,v/i/00@3:1 | v/a/00,c/n/00@3:1"}},
      {"a digit other than a tone stays in the syllable, the estimator sees the letters", {{"ma5", S}},
       {"c/ma--------ma/00,c/K/00@3:0"}},
      {"a tone with no letters is ignored", {{"1ma3", S}, {"4", S}}, {"c/m/00,v/a/00@3:3", ""}},
      {"flag marks go to every phoneme of the note", {{"an2#", S}}, {"v/a/10,c/n/10@3:2"}},
      {"a syllable over two following empty notes repeats the vowel", {{"zhong1", S}, {"", S}, {"#", S}},
       {"c/zh/00,v/o/00@3:1", "v/o/00@3:1", "v/o/10,c/ng/10@3:1"}},
      {"a note with a lyric stops the empty notes", {{"an1", S}, {"ma1", S}},
       {"v/a/00,c/n/00@3:1", "c/m/00,v/a/00@3:1"}},
      {"a two-syllable preset: the first on the note, the last spread, tones from the phonemes",
       {{"[zh,o2|g,u,o3]", S}, {" ", S}, {"an", S}},
       {"c/zh/00,v/o/00@3:2 | c/g/00,v/u/00@3:3", "v/u/00,v/o/00@3:3", "v/a/00,c/n/00@3:0"}},
      {"a preset note's own lyric reaches no note", {{"ma1[a]", S}}, {"v/a/00@3:0"}},
  });
}

// The rule turns a held o with tone 1 into a with tone 1 on the first note and e with tone 4 on
// the rest. The closing ng stays on the last note and takes the new tone 4; @4 is Taiwanese.
TEST(PinyinToPhonemeConverter, SplitsAHeldVowelByItsRule) {
  PinyinToPhonemeConverter converter(AnalysisLanguage::TAIWANESE);
  converter.SetConfiguration(MakeConfiguration("o1:a1,e4"));
  ASSERT_TRUE(LoadStage(converter));
  ExpectCases(converter, {
      {"front on the first note, back carried on with its tone", {{"zhong1", S}, {"", S}, {"", S}},
       {"c/zh/00,v/a/00@4:1", "v/e/00@4:4", "v/e/00,c/ng/00@4:4"}},
  });
}

// A rule reads key:front,back, each a phoneme with its tone, and semicolons separate rules. A
// malformed one is skipped without harm to the next.
TEST(PinyinToPhonemeConverter, IgnoresMalformedRulesAndKeepsTheFirstOfAKey) {
  struct RuleCase {
    const char* name;
    std::string rules;
    Texts expected;
  };
  // What "an1" over two notes gives without a rule: the a is repeated and keeps tone 1.
  const Texts repeated = {"v/a/00@3:1", "v/a/00,c/n/00@3:1"};
  const RuleCase cases[] = {
      {"an empty front", "a1:,e4", repeated},
      {"an empty back", "a1: e4 , ", repeated},
      {"no comma", "a1:e4", repeated},
      {"three texts", "a1:e4,o1,u1", repeated},
      {"two colons", "a1:b:c,d", repeated},
      {"a good rule after a bad one", "a1:e4; a1 : o2 , u3 ", {"v/o/00@3:2", "v/u/00,c/n/00@3:3"}},
      {"the first rule of a key stays", "a1:o2,u3;a1:e1,e1", {"v/o/00@3:2", "v/u/00,c/n/00@3:3"}},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    PinyinToPhonemeConverter converter(AnalysisLanguage::MANDARIN);
    // A new converter for each case, configured before loading, so no rule carries over from the
    // case before.
    converter.SetConfiguration(MakeConfiguration(c.rules));
    ASSERT_TRUE(LoadStage(converter));
    EXPECT_EQ(Convert(converter, {{"an1", S}, {"", S}}), c.expected);
  }
}

// Taiwanese is refused because the converter was made for Mandarin, and the output then keeps its
// old text.
TEST(PinyinToPhonemeConverter, GivesFlagTextsForItsOwnLanguageOnly) {
  PinyinToPhonemeConverter converter(AnalysisLanguage::MANDARIN);
  std::string out = "old";
  EXPECT_TRUE(converter.GetLanguageDependentFlagStr(12, AnalysisLanguage::MANDARIN, out));
  EXPECT_EQ(out, "12");
  out = "old";
  EXPECT_FALSE(converter.GetLanguageDependentFlagStr(12, AnalysisLanguage::TAIWANESE, out));
  EXPECT_EQ(out, "old");
  EXPECT_EQ(converter.GetSilStr(), "sil");
}

TEST(PinyinToPhonemeConverter, AFailedLoadLeavesEverythingEmpty) {
  PinyinToPhonemeConverter converter(AnalysisLanguage::MANDARIN);
  converter.SetConfiguration(MakeConfiguration(""));
  // The table and the initial model are good; the broken final model alone undoes the whole load.
  EXPECT_FALSE(LoadStage(converter, "not a model"));
  Texts pronunciation = {"old"};
  // "zhong" is in the table text, yet the call throws, since nothing of that load was kept.
  EXPECT_THROW(converter.AnalyzePronunciation("zhong", pronunciation), std::logic_error);
  // The vowels went with the failed load: a reload types every phoneme as a consonant.
  ASSERT_TRUE(LoadStage(converter));
  // To get vowels back, SetConfiguration has to be called again before the reload. Without it the
  // a is typed "c".
  EXPECT_EQ(Convert(converter, {{"an1", S}}), Texts{"c/a/00,c/n/00@3:1"});
  EXPECT_TRUE(converter.AnalyzePronunciation("an", pronunciation));
  EXPECT_EQ(pronunciation, (Texts{"a", "n"}));
}

TEST(PinyinToPhonemeConverter, LoadsTheModelsFromFiles) {
  dwtest::TempDir dir;
  const std::string initial = dir.Write("initial.bin", dwtest::EchoSyllableModel({"ma"}));
  const std::string final = dir.Write("final.bin", dwtest::ConstantSyllableModel("K"));
  PinyinToPhonemeConverter converter(AnalysisLanguage::MANDARIN);
  ConverterFromStringToInputStream table(SYLLABLES);
  ASSERT_TRUE(converter.Load(table, initial, final));
  Texts pronunciation;
  EXPECT_TRUE(converter.AnalyzePronunciation("ma5", pronunciation));
  // "ma5" misses the table. The echo model returns the row of letters it was given and the other
  // one its constant K.
  EXPECT_EQ(pronunciation, (Texts{"ma--------ma", "K"}));

  // A new stream, as the load above has read the first one.
  ConverterFromStringToInputStream again(SYLLABLES);
  // The missing file also discards the models loaded before, so the next call throws instead of
  // using the old ones.
  EXPECT_FALSE(converter.Load(again, initial, dir.File("missing.bin")));
  EXPECT_THROW(converter.AnalyzePronunciation("ma5", pronunciation), std::logic_error);
}

// Returns the index where the syllable starting at the given position ends: at the tone digit, at
// the apostrophe, or at the end of the text. In "ma5" the 5 is no tone, so the boundary is 3, the
// full length.
TEST(PinyinToPhonemeConverter, FindsSyllableBoundaries) {
  EXPECT_EQ(GetSyllableBoundary("zhong1guo2", 0), 5u);
  EXPECT_EQ(GetSyllableBoundary("zhong1guo2", 6), 9u);
  EXPECT_EQ(GetSyllableBoundary("xi'an", 0), 2u);
  EXPECT_EQ(GetSyllableBoundary("ma5", 0), 3u);
}

// With no phonemes there is no vowel to spread over the two notes, so both must stay unconverted
// instead of getting an empty syllable.
TEST(ReflectToNotes, SkipsAnEmptyPhonemeListOverSeveralNotes) {
  FakeNote first("a");
  FakeNote second("");
  std::vector<detail::NoteUnit> units{{&first, AnalysisLanguage::MANDARIN, 0}, {&second, AnalysisLanguage::MANDARIN, 0}};
  detail::ReflectToNotes(units, {}, "1", {}, DiphthongConverter());
  EXPECT_FALSE(first.IsConverted());
  EXPECT_FALSE(second.IsConverted());
}

// A key without a rule comes back unchanged as front and as back, which is why a held vowel
// without a rule is simply repeated. A second rule for a key is refused and the first stays.
TEST(DiphthongConverter, KeepsTheFirstRuleAndAnswersTheKeyWithoutOne) {
  DiphthongConverter rules;
  EXPECT_TRUE(rules.Insert("ai1", "a1", "i1"));
  EXPECT_FALSE(rules.Insert("ai1", "e1", "e1"));
  EXPECT_EQ(rules.GetFront("ai1"), "a1");
  EXPECT_EQ(rules.GetBack("ai1"), "i1");
  EXPECT_EQ(rules.GetFront("o2"), "o2");
  rules.Clear();
  EXPECT_EQ(rules.GetBack("ai1"), "ai1");
}

// The estimator with an echo initial model, so each test sees the feature row it built.
class SyllableEstimatorTest : public ::testing::Test {
 protected:
  bool Load(const std::string& final_model) {
    // The echo model knows these two letter groups; for others it gives the label "-", meaning no
    // phoneme.
    ConverterFromStringToInputStream initial(dwtest::EchoSyllableModel({"zhi", "abcdefgh"}));
    ConverterFromStringToInputStream final(final_model);
    return estimator_.LoadFromStream(initial, final);
  }

  MandarinSyllableToPhoneme estimator_;
  // Starts with an old entry, so tests can see that a failed estimate clears the list.
  Texts out_ = {"old"};
};

// The letters end at the first digit, so "zhi3" counts as "zhi". Its first six places read zhi---
// and its last six ---zhi, joined to zhi------zhi. With eight letters the halves overlap: abcdef
// and cdefgh.
TEST_F(SyllableEstimatorTest, BuildsTheRowFromTheFirstAndLastSixLetters) {
  ASSERT_TRUE(Load(dwtest::ConstantSyllableModel("K")));
  ASSERT_TRUE(estimator_.Estimate("zhi3", out_));
  EXPECT_EQ(out_, (Texts{"zhi------zhi", "K"}));
  ASSERT_TRUE(estimator_.Estimate("abcdefgh", out_));
  EXPECT_EQ(out_, (Texts{"abcdefcdefgh", "K"}));
}

// "xyz" is unknown to the echo model, so its "-" is left out and K remains. When both models say
// "-", no phoneme is left and the estimate fails with an empty list.
TEST_F(SyllableEstimatorTest, TheNoLetterLabelAddsNothing) {
  ASSERT_TRUE(Load(dwtest::ConstantSyllableModel("K")));
  ASSERT_TRUE(estimator_.Estimate("xyz", out_));
  EXPECT_EQ(out_, Texts{"K"});
  ASSERT_TRUE(Load(dwtest::ConstantSyllableModel("-")));
  EXPECT_FALSE(estimator_.Estimate("xyz", out_));
  EXPECT_TRUE(out_.empty());
}

TEST_F(SyllableEstimatorTest, TheThirdModelRunsOnlyWhenLoaded) {
  ConverterFromStringToInputStream initial(dwtest::EchoSyllableModel({"zhi"}));
  ConverterFromStringToInputStream final(dwtest::ConstantSyllableModel("K"));
  ConverterFromStringToInputStream third(dwtest::ConstantSyllableModel("T"));
  ASSERT_TRUE(estimator_.LoadFromStream(initial, final, third));
  ASSERT_TRUE(estimator_.Estimate("zhi", out_));
  EXPECT_EQ(out_, (Texts{"zhi------zhi", "K", "T"}));

  // Loading two models drops the third one of the earlier load, so its T no longer appears.
  ASSERT_TRUE(Load(dwtest::ConstantSyllableModel("K")));
  ASSERT_TRUE(estimator_.Estimate("zhi", out_));
  EXPECT_EQ(out_, (Texts{"zhi------zhi", "K"}));
}

// A digit in front leaves no leading letters, the same as an empty text: the call returns false
// and does not throw, as the models are loaded.
TEST_F(SyllableEstimatorTest, ASyllableWithoutLeadingLettersFails) {
  ASSERT_TRUE(Load(dwtest::ConstantSyllableModel("K")));
  EXPECT_FALSE(estimator_.Estimate("1zhi", out_));
  EXPECT_TRUE(out_.empty());
  EXPECT_FALSE(estimator_.Estimate("", out_));
}

// The initial model was readable but is cleared along with the broken one. Estimating without
// models throws, which sets it apart from a syllable that merely gives no result.
TEST_F(SyllableEstimatorTest, AFailedLoadClearsEveryModel) {
  EXPECT_FALSE(Load("broken"));
  EXPECT_THROW(estimator_.Estimate("zhi", out_), std::logic_error);
}

}  // namespace
}  // namespace dwsinger2

/*
 * Follows a word from its text to syllables of typed phonemes with stress. The analyser tries a
 * written pronunciation first, then the user dictionary, then the system dictionary, and for words
 * found in none of them it goes through the parts, using letter-to-sound rules where a part has no
 * entry. Pronouncer loads both dictionaries over one word table, so a single word id finds
 * candidates in either. In the expected strings ',' separates phonemes and '|' separates
 * syllables.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_string_id_tree.h"
#include "engine/text/dw_english_dependent_flag_analyzer.h"
#include "engine/text/dw_english_pronunciation_analyzer.h"
#include "engine/text/dw_text_attribute.h"
#include "tests/engine/text/letter_to_sound_fixture.h"
#include "tests/support/dw_fake_streams.h"

namespace dwsinger2 {
namespace {

// A system and a user dictionary over one word table, with the letter-to-sound fixture behind them.
struct Pronouncer {
  explicit Pronouncer(const std::string& system_text, const std::string& user_text = "") {
    dwtest::ScriptedInputStream system_in(system_text);
    EXPECT_TRUE(system.LoadFromStream(system_in, words));
    dwtest::ScriptedInputStream user_in(user_text);
    // Most tests pass no user text, so an empty stream has to load successfully as an empty
    // dictionary.
    EXPECT_TRUE(user.LoadFromStream(user_in, words));
    words.Add("_OOV_");
  }

  // A word with the table id of `name` (0 when unknown), its POS when given, and its parts.
  StructuredText::Word& Word(const std::string& name, const char* pos = nullptr,
                             const std::vector<std::string>& parts = {}) {
    StructuredText::Word& word = text.data_manager.InsertWord(text.data_manager.GetNumWords(), name, false, false);
    word.word_id = words.GetId(name);
    if (pos != nullptr) word.SetAttribute(Attribute::POS, pos);
    for (const std::string& part : parts) word.PushBackPart(part, words.GetId(part));
    return word;
  }

  std::string Pronounce(StructuredText::Word& word) const {
    EXPECT_TRUE(analyzer.AnalyzeWord(word));
    return dwtest::SyllableText(word);
  }

  StringIdTree words;
  WordDictionary system;
  WordDictionary user;
  dwtest::LetterToSound g2p{""};
  // Members are initialised in the order they are declared, so this has to stay below the
  // dictionaries and g2p. The constructor body fills the dictionaries afterwards, so the analyser
  // must see their later contents.
  EnglishPronunciationAnalyzer analyzer{system, user, g2p.analyzer};
  StructuredText text;
};

TEST(EnglishPronunciationAnalyzer, ChoosesTheCandidateByPos) {
  Pronouncer p(
      "lead [l,iy1,d] POS=NN\n"
      "lead [l,eh1,d] POS=VB\n"
      "lead [l,ah1,d]\n"
      "wind [w,ih1,n,d] POS=NN\n"
      "wind [w,ay1,n,d] POS=VB\n"
      "read [r,iy1,d]\n"
      "read [r,eh1,d]\n",
      "wind [w,ih2,n,d] POS=NN\n"
      "wind [w,ay2,n,d] POS=VB\n");
  struct Case {
    const char* word;
    const char* pos;
    const char* expected;
  };
  const Case cases[] = {
      {"lead", "NN", "l,iy,d"},   {"lead", "VB", "l,eh,d"},
      {"lead", "JJ", "l,ah,d"},   {"lead", nullptr, "l,ah,d"},  // no POS: the candidate without POS
      {"wind", "VB", "w,ay,n,d"},                               // the user dictionary first
      {"wind", "JJ", "w,ih,n,d"},                               // user: no choice; system: the first
      {"read", "NN", "r,eh,d"},                                 // two without POS: the second
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.word) + "/" + (c.pos == nullptr ? "none" : c.pos));
    EXPECT_EQ(p.Pronounce(p.Word(c.word, c.pos)), c.expected);
  }
  // The user dictionary's side of "wind"/JJ: no POS match, no candidate without POS, no first fallback.
  StructuredText::Word& word = p.Word("wind", "JJ");
  // Asked directly because the digits are gone from the analysed result: "w,ih,n,d" could be the
  // user's ih2 or the system's ih1. Without the first-candidate fallback the user dictionary
  // declines, which lets the system dictionary answer.
  EXPECT_FALSE(SelectCandidate(p.user.GetCandidateList(word.word_id), "JJ", word, false));
  EXPECT_TRUE(SelectCandidate(p.user.GetCandidateList(word.word_id), "JJ", word, true));
  // The digit is still there because selecting a candidate just copies the phonemes; types and
  // stress are worked out in a later step.
  EXPECT_EQ(dwtest::SyllableText(word), "w,ih2,n,d");
  // Id 0 has no candidates, so even the fallback finds nothing to take.
  EXPECT_FALSE(SelectCandidate(p.user.GetCandidateList(0), "JJ", word, true));
}

TEST(EnglishPronunciationAnalyzer, WrittenPronunciationSkipsTheDictionaries) {
  Pronouncer p("hello [hh,eh1|l,ow0]\n");
  StructuredText::Word& word = p.Word("hello");
  // Differs from the dictionary entry in its first vowel, ah against eh, so the result shows which
  // source was used.
  word.SetAttribute(Attribute::PRONUNCIATION, "hh,ah0|l,ow1");
  EXPECT_EQ(p.Pronounce(word), "hh,ah|l,ow");
}

TEST(EnglishPronunciationAnalyzer, SetsTypesAndStressFromTheDigits) {
  Pronouncer p("");
  StructuredText::Word& word = p.Word("x");
  // A digit may stand anywhere in a symbol and is removed from it: "1x" becomes "x" and "m2i0"
  // becomes "mi". Having a digit is also what makes a phoneme a vowel, so "x" gets type v.
  word.SetAttribute(Attribute::PRONUNCIATION, "k,ae1,t|b,ao2|ax0|1x|m2i0");
  ASSERT_TRUE(p.analyzer.AnalyzeWord(word));
  EXPECT_EQ(dwtest::SyllableText(word), "k,ae,t|b,ao|ax|x|mi");
  struct Expected {
    const char* types;
    const char* stress;
    const char* attr1;
    const char* attr2;
  };
  // Digit 1 is stored as stress 3, digit 2 as 1 and digit 0 as 0. In "m2i0" the 2 decides, not the
  // 0 after it.
  const Expected expected[] = {
      {"cvc", "3", "1", "1"}, {"cv", "1", "1", "0"}, {"v", "0", "0", "0"}, {"v", "3", "1", "1"}, {"v", "1", "1", "0"},
  };
  ASSERT_EQ(word.syllables.size(), 5u);
  for (size_t s = 0; s < 5; ++s) {
    SCOPED_TRACE(s);
    const StructuredText::Syllable& syllable = word.syllables[s];
    std::string types;
    for (const StructuredText::Phoneme& phoneme : syllable.phonemes) types += phoneme.type;
    EXPECT_EQ(types, expected[s].types);
    EXPECT_EQ(StructuredText::GetAttribute(syllable, Attribute_en_US::STRESS_ACCENT), expected[s].stress);
    EXPECT_EQ(StructuredText::GetAttribute(syllable, Attribute::LANG_DEPENDENT_FLAG), expected[s].stress);
    EXPECT_EQ(StructuredText::GetAttribute(syllable, Attribute::LANG_DEPENDENT_ATTR1), expected[s].attr1);
    EXPECT_EQ(StructuredText::GetAttribute(syllable, Attribute::LANG_DEPENDENT_ATTR2), expected[s].attr2);
  }
}

TEST(EnglishPronunciationAnalyzer, EmptySymbolsKeepTheirTypeAndEmptySyllablesGetZeroFlags) {
  StructuredText text;
  StructuredText::Word& word = text.data_manager.InsertWord(0, "x", false, false);
  word.syllables.resize(2);
  // The type "xx" is neither c nor v, so finding it afterwards shows that a phoneme without a
  // symbol was passed over.
  word.syllables[0].phonemes.emplace_back("", "xx");
  EnglishDependentFlagAnalyzer().Analyze(word);
  EXPECT_EQ(word.syllables[0].phonemes[0].type, "xx");
  EXPECT_EQ(StructuredText::GetAttribute(word.syllables[1], Attribute_en_US::STRESS_ACCENT), "0");
  EXPECT_EQ(StructuredText::GetAttribute(word.syllables[1], Attribute::LANG_DEPENDENT_ATTR2), "0");
}

TEST(EnglishPronunciationAnalyzer, PronouncesUnknownWordsPartByPart) {
  Pronouncer p("dog [d,ao1,g]\n");
  // The first part from the dictionary, the blank-free separator part adds nothing, the last part by letters.
  StructuredText::Word& word = p.Word("dog-sat", nullptr, {"dog", "-", "sat"});
  // What follows the bar is produced by the letter-to-sound fixture, so a change to its rules
  // changes this string.
  EXPECT_EQ(p.Pronounce(word), "d,ao,g|s,t,ae,t");
  // No id and no parts: no syllables.
  EXPECT_EQ(p.Pronounce(p.Word("zzz")), "");
}

TEST(EnglishPronunciationAnalyzer, PronouncesEveryWordButTheMarks) {
  // The comma has an entry and a valid id here, so its mark flag alone keeps it silent.
  Pronouncer p("dog [d,ao1,g]\n, [k,aa1,m,ah0]\n");
  p.Word("dog");
  StructuredText::Word& mark = p.text.data_manager.InsertWord(1, ",", true, false);
  mark.word_id = p.words.GetId(",");
  EXPECT_TRUE(p.analyzer.Analyze(p.text));
  EXPECT_EQ(dwtest::SyllableText(p.text.data_manager.GetWord(0)), "d,ao,g");
  EXPECT_TRUE(p.text.data_manager.GetWord(1).syllables.empty());
}

TEST(EnglishPronunciationAnalyzer, RefusesBlankPhonemesKeepingEarlierSyllables) {
  StructuredText text;
  StructuredText::Word& word = text.data_manager.InsertWord(0, "x", false, false);
  // A syllable is added once it is complete: "a" is in place before the blank phoneme is met,
  // while the unfinished "b" is dropped. Nothing between two commas is tolerated, but a blank
  // there is an error.
  EXPECT_FALSE(AnalyzePronunciation("a|b, ,c", word));
  EXPECT_EQ(dwtest::SyllableText(word), "a");
  EXPECT_TRUE(AnalyzePronunciation(" a ,, b||c|", word));  // appended; runs of separators count as one
  EXPECT_EQ(dwtest::SyllableText(word), "a|a,b|c");
  EXPECT_TRUE(AnalyzePronunciation("", word));
  EXPECT_EQ(word.syllables.size(), 3u);
}

TEST(EnglishPronunciationAnalyzer, FailedSourceLeavesNothingBehind) {
  Pronouncer p("hello [hh,ah0|l,ow1]\n", "hello [y,eh1|, ,s]\n");
  StructuredText::Word& word = p.Word("hello");
  // The written form and the user entry both fail after one good syllable, "x,ey" and "y,eh".
  // Since AnalyzePronunciation leaves such syllables in the word, they have to be cleared before
  // the next source is tried, or they would precede the system's "hh,ah|l,ow".
  word.SetAttribute(Attribute::PRONUNCIATION, "x,ey1|, ,");
  word.syllables.emplace_back();  // syllables from an earlier run are replaced
  EXPECT_EQ(p.Pronounce(word), "hh,ah|l,ow");
}

}  // namespace
}  // namespace dwsinger2

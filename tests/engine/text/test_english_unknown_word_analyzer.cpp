/*
 * Checks how a spelling is turned into syllables of phonemes by separate decision trees for onset,
 * vowel and coda. The feature lists the trees read are pinned first, column by column; the next
 * tests run Analyze on a word inserted into a StructuredText, while a fixture supplies small trees
 * and the letters that end a syllable. The last tests compare the analyser's stored bytes, which
 * show that a copy read from a stream equals its source and that a failed load leaves no tree
 * behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/foundation/dw_memory_stream.h"
#include "engine/text/dw_english_text_internal.h"
#include "engine/text/dw_english_unknown_word_analyzer.h"
#include "tests/engine/text/letter_to_sound_fixture.h"

namespace dwsinger2 {
namespace {

using Features = std::vector<std::string>;

TEST(EnglishUnknownWordAnalyzer, BuildsTheFeaturesOfEachTree) {
  struct Case {
    const char* letters;
    Features onset;
    Features vowel;
    Features coda;
  };
  // Each list opens with the letter count, the syllable's index and the number of syllables after
  // it. Letter windows follow, filled up with "-" where the letters run out: "eat" opens with a
  // vowel, so its onset consonants are "-", "--", "---", while its coda consonants are "t", "-t",
  // "--t". In "queue" the "u" counts as a vowel, which leaves "q" as the only onset consonant. The
  // order is part of the contract, because a tree asks for a feature by its column number.
  const Case cases[] = {
      {"str",
       {"3", "0", "0", "s", "st", "str", "r", "tr", "str", "-", "--"},
       {"3", "0", "0", "str", "tr-", "r--", "str", "-st", "--s", "-", "--", "-", "--", "r", "tr", "r", "tr"},
       {"3", "0", "0", "r", "tr", "str", "r", "tr", "-tr", "-", "--"}},
      {"eat",
       {"3", "0", "0", "e", "ea", "eat", "-", "--", "---", "e", "ea"},
       {"3", "0", "0", "eat", "at-", "t--", "eat", "-ea", "--e", "e", "ea", "a", "ea", "-", "--", "t", "-t"},
       {"3", "0", "0", "t", "at", "eat", "t", "-t", "--t", "a", "ea"}},
      {"queue",
       {"5", "0", "0", "q", "qu", "que", "q", "-q", "--q", "u", "ue"},
       {"5", "0", "0", "que", "ueu", "eue", "eue", "ueu", "que", "u", "ue", "e", "ue", "q", "-q", "-", "--"},
       {"5", "0", "0", "e", "ue", "eue", "-", "--", "---", "e", "ue"}},
      {"a",
       {"1", "0", "0", "a", "a-", "a--", "-", "--", "---", "a", "a-"},
       {"1", "0", "0", "a--", "---", "---", "--a", "---", "---", "a", "a-", "a", "-a", "-", "--", "-", "--"},
       {"1", "0", "0", "a", "-a", "--a", "-", "--", "---", "a", "-a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    EXPECT_EQ(detail::MakeOnsetFeatures(c.letters, 0, 1), c.onset);
    EXPECT_EQ(detail::MakeVowelFeatures(c.letters, 0, 1), c.vowel);
    EXPECT_EQ(detail::MakeCodaFeatures(c.letters, 0, 1), c.coda);
  }
  // Position and the syllables after it.
  const Features middle = detail::MakeOnsetFeatures("ba", 1, 4);
  // The last argument is a total, not an index: syllable 1 of 4 has 4 - 1 - 1 = 2 syllables after
  // it.
  EXPECT_EQ(Features(middle.begin(), middle.begin() + 3), (Features{"2", "1", "2"}));
}

TEST(EnglishUnknownWordAnalyzer, PronouncesSyllablesFromTheTrees) {
  struct Case {
    const char* text;
    const char* syllable_ends;
    const char* expected;
  };
  // Expected texts put "|" between syllables and "," between phonemes. Text without letters is no
  // error: Analyze returns true and adds no phonemes. With "a" as end letter "banana" splits into
  // ba, na, na.
  const Case cases[] = {
      {"42", "a", ""},
      {"'", "a", ""},
      {"Don't", "a", "d,ao1,t"},       // letters only, lower-cased; no end label: one syllable
      {"banana", "a", "ae1|ae0|ae0"},  // only the call's first vowel carries "1"
      {"beta", "ae", "|ae1"},          // a "-" vowel answer passes the "1" on
      {"sat", "", "s,t,ae1,t"},        // "s/t" gives two onset phonemes
      {"o", "", "ao1"},                // one letter, one syllable
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dwtest::LetterToSound g2p(c.syllable_ends);
    StructuredText text;
    StructuredText::Word& word = text.data_manager.InsertWord(0, c.text, false, false);
    EXPECT_TRUE(g2p.analyzer.Analyze(c.text, word));
    EXPECT_EQ(dwtest::SyllableText(word), c.expected);
  }
}

TEST(EnglishUnknownWordAnalyzer, TypesOnsetAndCodaConsonantAndVowelsVowel) {
  // No letter ends a syllable here, so "sat" stays whole and syllable 0 holds all four phonemes;
  // the first two both come from the onset "s".
  dwtest::LetterToSound g2p("");
  StructuredText text;
  StructuredText::Word& word = text.data_manager.InsertWord(0, "sat", false, false);
  ASSERT_TRUE(g2p.analyzer.Analyze("sat", word));
  std::vector<std::string> types;
  for (const StructuredText::Phoneme& phoneme : word.syllables.at(0).phonemes) types.push_back(phoneme.type);
  EXPECT_EQ(types, (std::vector<std::string>{"c", "c", "v", "c"}));
}

TEST(EnglishUnknownWordAnalyzer, TreeFailureKeepsTheSyllablesBefore) {
  dwtest::LetterToSoundTrees trees;
  trees.vowel = "((c9 is a) ((ae)) ((c17 is x) ((x)) ((y))))";  // column 17 lies beyond the 17 features
  dwtest::LetterToSound g2p("ae", trees);
  StructuredText text;
  StructuredText::Word& word = text.data_manager.InsertWord(0, "babe", false, false);
  word.syllables.emplace_back();  // syllables the caller already holds stay too
  // The word splits into ba and be. Column 9 of the vowel features is the first vowel letter: "a"
  // answers "ae" for ba, but the "e" of be leads to the question about column 17, where the call
  // fails.
  EXPECT_FALSE(g2p.analyzer.Analyze("babe", word));
  EXPECT_EQ(dwtest::SyllableText(word), "|ae1");
}

std::vector<unsigned char> StoredForm(const EnglishUnknownWordAnalyzer& analyzer) {
  MemoryStream stream;
  stream << analyzer;
  return stream.GetBuffer();
}

TEST(EnglishUnknownWordAnalyzer, StreamFormAnswersAsTheLoadedAnalyser) {
  dwtest::LetterToSound g2p;
  MemoryStream stream;
  stream << g2p.analyzer;
  // Reading has to start at the first byte written, so the stream is rewound between the two
  // steps.
  stream.ResetPointer();
  EnglishUnknownWordAnalyzer copy(g2p.syllable_model);
  stream >> copy;
  EXPECT_EQ(StoredForm(copy), StoredForm(g2p.analyzer));
  StructuredText text;
  StructuredText::Word& word = text.data_manager.InsertWord(0, "sat", false, false);
  EXPECT_TRUE(copy.Analyze("sat", word));
  EXPECT_EQ(dwtest::SyllableText(word), "s,t,ae1|t");
}

TEST(EnglishUnknownWordAnalyzer, FailedLoadEmptiesAllTrees) {
  // An analyser that never loaded anything gives the bytes of the empty state. Comparing whole
  // stored forms also catches a tree that survives when a different one fails to load.
  const std::vector<unsigned char> empty = StoredForm(EnglishUnknownWordAnalyzer(CrfClassifier()));
  dwtest::LetterToSound g2p;
  EXPECT_FALSE(g2p.analyzer.Load(nullptr));
  EXPECT_EQ(StoredForm(g2p.analyzer), empty);

  // A good load comes first so that the next failure has trees to clear; one missing file must
  // empty them all.
  ASSERT_TRUE(g2p.analyzer.Load(g2p.dir.Path().string().c_str()));
  std::filesystem::remove(g2p.dir.File("g2p_r.tree"));
  EXPECT_FALSE(g2p.analyzer.Load(g2p.dir.Path().string().c_str()));
  EXPECT_EQ(StoredForm(g2p.analyzer), empty);
  StructuredText text;
  StructuredText::Word& word = text.data_manager.InsertWord(0, "sat", false, false);
  EXPECT_FALSE(g2p.analyzer.Analyze("sat", word));
  EXPECT_TRUE(word.syllables.empty());
}

}  // namespace
}  // namespace dwsinger2

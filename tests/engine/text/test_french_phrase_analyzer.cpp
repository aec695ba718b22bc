/*
 * Checks where a French sentence is divided into acoustic phrases. A sentence is first cut by the
 * word separator and then handed to the phrase analyser, which marks phrase ends after punctuation
 * and before a capitalised word that follows a full stop. Results are indexes of separated words,
 * blanks included.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/dw_string_converter.h"
#include "engine/foundation/dw_string_id_tree.h"
#include "engine/text/dw_french_phrase_analyzer.h"
#include "engine/text/dw_french_word_separator.h"
#include "tests/engine/text/french_fixtures.h"

namespace dwsinger2 {
namespace {

using Ends = std::vector<unsigned long>;

struct Phrasing {
  Phrasing() { EXPECT_TRUE(lower.AddRules("I:i")); }

  // Separates the sentence, then marks its phrase ends.
  Ends Analyze(const std::string& sentence) {
    dwtest::SetSentence(text, sentence);
    const FrenchWordSeparator separator(words, lower, multibyte);
    EXPECT_TRUE(separator.Analyze(text));
    EXPECT_TRUE(analyzer.Analyze(text));
    return dwtest::AcousticPhraseEnds(text);
  }

  StringIdTree words;
  StringConverter lower;
  std::vector<std::string> multibyte;
  // Initialised from the converter, so it has to be declared after it; the rule for "I" is added
  // later, in the constructor body.
  FrenchPhraseAnalyzer analyzer{lower};
  StructuredText text;
};

TEST(FrenchPhraseAnalyzer, EndsPhrasesAtPunctuationAndSentenceStarts) {
  struct Case {
    const char* name;
    std::string sentence;
    Ends ends;
  };
  // Word indexes: "Il pleut. Il neige" is Il, " ", pleut., " ", Il, " ", neige.
  const Case cases[] = {
      {"blanks only", "il pleut il neige", {6}},
      {"comma, bang and question marks", "a, b! c? d", {1, 3, 5, 6}},
      {"full stop inside the word, found by the look-back", "Il pleut. Il neige", {2, 6}},
      // Il, " ", pleut, " ", ".", " ", Il, " ", neige.
      {"full stop as a mark word", "Il pleut . Il neige", {4, 8}},
      {"capital after a word without full stop", "il pleut Il neige", {6}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Phrasing phrasing;
    EXPECT_EQ(phrasing.Analyze(c.sentence), c.ends);
  }
}

TEST(FrenchPhraseAnalyzer, LeavesFixedPhrasesAlone) {
  Phrasing phrasing;
  StructuredText& text = phrasing.text;
  dwtest::SetSentence(text, "a");
  text.data_manager.InsertWord(1, ",", true, false);
  text.data_manager.InsertWord(2, "b", false, false);
  // The comma at index 1 would normally end a phrase; in a fixed phrase only the existing end at
  // index 2 remains.
  text.data_manager.GetAcousticPhrase(0).is_fixed = true;
  EXPECT_TRUE(phrasing.analyzer.Analyze(text));
  EXPECT_EQ(dwtest::AcousticPhraseEnds(text), (Ends{2}));
}

}  // namespace
}  // namespace dwsinger2
